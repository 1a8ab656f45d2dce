// SIGINT, SIGTERM and SIGHUP: `cleanUp` runs from the event loop (the sandbox ended, its files
// removed), then the demo dies of the signal as it would have without this, so its exit status
// still tells which.
#pragma once

#include <functional>

void leaveOnSignals(std::function<void()> cleanUp);
