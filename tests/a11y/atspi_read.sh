#!/bin/sh
# Runs atspi_read.py on a private D-Bus session; exit status 77 (skipped) when a part is missing.
demo=$1
skip() { echo "skipped: $1 (Debian: xvfb at-spi2-core python3-pyatspi dbus)"; exit 77; }
command -v Xvfb >/dev/null 2>&1 || skip "no Xvfb"
command -v dbus-run-session >/dev/null 2>&1 || skip "no dbus-run-session"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no AT-SPI bus launcher"
/usr/bin/python3 -c "import pyatspi" >/dev/null 2>&1 || skip "no pyatspi for /usr/bin/python3"
# The AT-SPI bus lives under XDG_RUNTIME_DIR (else ~/.cache): a folder of this run's own, so runs
# side by side do not share one bus.
XDG_RUNTIME_DIR=$(mktemp -d) || exit 1
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/atspi_read.py" "$demo"
