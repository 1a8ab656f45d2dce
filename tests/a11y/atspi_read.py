"""Lists, from outside the process and as Orca reads them, the role and name of every focusable
item of three screens of ekyc-demo (step one, the OTP screen, 4.1); fails on one without a name.

Run on a D-Bus session of its own (atspi_read.sh): it starts Xvfb, then the demo per screen
(the applicant robot walks there and holds the screen), reads the screen over AT-SPI and ends
what it started by process id.
"""
import os
import re
import subprocess
import sys
import threading
import time

import pyatspi

SCREENS = ["step_one/EKycStepOne", "EKycOtp", "EKycStepFourPointOne"]
WAIT_S = 90
# The applicant's values in what is printed: numbers and dates, e-mail addresses, names in
# capitals, as the demo's own reader lines mask them.
NUMBERS = re.compile(r"\S+@\S+|\d[\d/.\- ]{2,}\d")
CAPITALS = re.compile(r"\b[^\W\d_]{2,}(?:\s+[^\W\d_]{2,})+\b")


def masked(spoken):
    def capitals(m):
        words = m.group(0).split()
        # Only the run of words wholly in capitals, two or more of them.
        out, run = [], []
        for w in words + [""]:
            if w and w.isupper():
                run.append(w)
                continue
            out.append("•••" if len(run) >= 2 else " ".join(run))
            run = []
            if w:
                out.append(w)
        return " ".join(x for x in out if x)
    return CAPITALS.sub(capitals, NUMBERS.sub("•••", spoken))


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "480x900x24", "-nolisten", "tcp"],
        pass_fds=(write_end,))
    os.close(write_end)
    display = os.read(read_end, 16).decode().strip()
    os.close(read_end)
    if not display:
        raise RuntimeError("Xvfb gave no display")
    return xvfb, ":" + display


def start_demo(demo, display, route):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QUICK_BACKEND="software")
    proc = subprocess.Popen([demo, "--journey", "happy", "--journey-until", route, "--journey-hold"],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    arrived = threading.Event()
    lines = []

    def follow():
        for line in proc.stdout:
            lines.append(line.rstrip("\n"))
            if line.startswith("JOURNEY "):
                arrived.set()
        arrived.set()

    threading.Thread(target=follow, daemon=True).start()
    return proc, arrived, lines


def end(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def demo_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def focusable(app):
    """(role, name) of every shown focusable item, in the tree's order."""
    found = []

    def walk(acc, depth):
        if acc is None or depth > 80:
            return
        try:
            states = acc.getState()
            if not states.contains(pyatspi.STATE_VISIBLE):
                return
            if states.contains(pyatspi.STATE_FOCUSABLE):
                found.append((acc.getRoleName(), (acc.name or "").strip()))
            children = list(acc)
        except Exception:
            return
        for child in children:
            walk(child, depth + 1)

    walk(app, 0)
    return found


def read_screen(pid):
    """The focusable items once two readings half a second apart agree."""
    deadline = time.time() + WAIT_S
    last = None
    while time.time() < deadline:
        app = demo_application(pid)
        items = focusable(app) if app is not None else []
        if items and items == last:
            return items
        last = items
        time.sleep(0.5)
    return last or []


def main():
    demo = sys.argv[1]
    xvfb, display = start_xvfb()
    failures = []
    try:
        for route in SCREENS:
            proc, arrived, lines = start_demo(demo, display, route)
            try:
                if not arrived.wait(WAIT_S) or not any(
                        l.startswith("JOURNEY ") and " ok " in l for l in lines):
                    failures.append(f"{route}: the robot did not reach it: " + " | ".join(lines[-5:]))
                    continue
                items = read_screen(proc.pid)
                if not items:
                    failures.append(f"{route}: no focusable item over AT-SPI")
                for role, name in items:
                    print(f"AT-SPI {route} {role} {masked(name)}".rstrip(), flush=True)
                    if not name:
                        failures.append(f"{route}: a focusable {role} without a name")
            finally:
                end(proc)
    finally:
        end(xvfb)
    for failure in failures:
        print("FAILED " + failure, flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
