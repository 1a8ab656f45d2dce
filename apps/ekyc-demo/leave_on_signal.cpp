/*
 * The signal handler only passes the signal's number through a pipe; a notifier reads it in the
 * event loop, where clean-up may run ordinary code, then raises the signal again with its default
 * action.
 */
#include "leave_on_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onSignal(int signal) {
  const unsigned char byte = static_cast<unsigned char>(signal);
  // write() is among the few calls allowed in a signal handler.
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
}

}  // namespace

void leaveOnSignals(std::function<void()> cleanUp) {
  if (pipe2(g_pipe, O_CLOEXEC) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [cleanUp] {
    unsigned char signal = 0;
    if (read(g_pipe[0], &signal, 1) != 1) return;
    cleanUp();
    ::signal(signal, SIG_DFL);
    raise(signal);
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // A second signal while the first is handled ends the demo at once.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  // Installed last, once the pipe and its reader exist.
  for (const int s : kSignals) sigaction(s, &action, nullptr);
}
