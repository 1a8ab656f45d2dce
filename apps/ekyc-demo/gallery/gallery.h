// The screenshot gallery: drives the real flow against the service the module points at, with
// the sandbox's test values, and writes one PNG per screen state into a folder.
#pragma once

#include <QQuickWindow>
#include <QString>
#include <QStringList>

namespace ekyc {
class ManualClock;
}

namespace ekyc::gallery {

// The states, in the order they are shot; each file is DIR/<name>.png.
QStringList stateNames();

// Runs the flow from the step-one screen (the module must be started in `window`, and its
// "dev" service set). Each state is walked (page_walker.h) before it is written: a line per
// finding and "WALK <state> findings=N" on stdout. Returns 0 when every state was written with
// no finding; otherwise the number of states that could not be reached or written or that have
// findings (each is named on stderr). `clock` is the module's clock
// (Clock::setInstance): the gallery moves time itself, the toasts' and the countdowns'.
int runGallery(QQuickWindow& window, const QString& dir, ManualClock& clock);

}  // namespace ekyc::gallery
