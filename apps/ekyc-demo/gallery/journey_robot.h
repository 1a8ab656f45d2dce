// The applicant robot: walks the real screens as a person would (taps and typed text on the
// scene's items, found by objectName), one table row per screen, from step one to the success
// page. The journeys are data (journey_file.h reads them from JSON): a screen that joins the
// flow adds a row.
#pragma once

#include <QList>
#include <QMap>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <functional>

namespace ekyc {
class ManualClock;
}

namespace ekyc::gallery {

// One thing a person does on a screen.
struct JourneyAction {
  enum class Kind {
    Tap,        // the item `target`
    TapFirst,   // the first visible item whose objectName begins with `target`
    TapLink,    // the link `text` of the rich text item `target`
    Fill,       // a form field `target` (its "fieldItem"): emptied, then `text` typed
    TypeInto,   // tap `target`, then type `text`
    WaitItem,   // until the item `target` is visible
    WaitTrue,   // until the property `text` of the item `target` holds (a button enabled)
    Scene,      // the virtual camera now films the scene `text`
    Wait,       // a person waits `text` seconds (on the manual clock when there is one)
    WaitText,   // until the item `target` shows the text `text`
    Camera,     // the top screen's camera runs, its checks are loaded and it has sent fresh frames
    Tick,       // the clock moves a second at a time until `target`'s property `text` is `value`
    WaitEvent,  // until the host has received the event `target` since this screen's actions
                // began (a code asked again: its SMS comes once the service has answered)
    Pick,       // the picker `target` opens its searchable list, `value` (else `text`) is typed
                // into the search and the entry of code `text` is tapped
    Choose,     // the drop-down `target` opens and its entry that reads `text` is tapped
  };
  Kind kind = Kind::Tap;
  QString target;
  QString text;
  QString value;
};

// What the applicant does on each screen, by route name. A screen reached again (the OTP
// screen of the final step, a camera after a refused picture) takes its next list; the last
// list repeats.
struct Journey {
  QString name;
  QString about;
  QMap<QString, QList<QList<JourneyAction>>> screens;
};

struct JourneyOptions {
  QString shotsDir;     // one PNG per screen reached, when set
  QString stopAtRoute;  // ends with success once this route is reached (a partial walk)
  int screenTimeoutMs = 60000;
  // The module's clock when it is a manual one: the robot moves it by `paceMs` after each
  // action (a person's pace: toasts pass, debounced lookups run) and by the waits of the table.
  ManualClock* clock = nullptr;
  int paceMs = 1000;
  // Prints one line of the run (SCREEN ..., JOURNEY ...).
  std::function<void(const QString&)> print;
  // A "MEMORY <route> rss_kb=... anon_kb=... file_kb=... peak_kb=..." line after each SCREEN
  // line: where along the flow the resident set grows.
  bool memoryPerScreen = false;
  // "TEXT <route> <objectName|-> <text>" for each text the applicant can see (texts, field
  // hints), once per route and text, on arrival and after each action: a check of the
  // screens' language reads them.
  bool textsPerScreen = false;
  // True once the host has received the "success" text.
  std::function<bool()> succeeded;
  // The names the host has received on its "event" channel, oldest first.
  std::function<QStringList()> events;
};

struct JourneyResult {
  bool ok = false;
  QString error;
  QStringList screens;  // route names in the order reached
  qint64 elapsedMs = 0;
  int requests = 0;       // requests the module sent to the service
  qint64 rssFirstKb = 0;  // resident set when the first screen was reached
  qint64 rssLastKb = 0;   // ... and when the last one was
  qint64 rssPeakKb = 0;   // the process's highest resident set when the walk ended
};

// The process's memory as /proc/self/status gives it, in KiB (0 where it is not known).
struct ResidentMemory {
  qint64 rssKb = 0;   // VmRSS
  qint64 anonKb = 0;  // RssAnon: the heap and the threads' stacks
  qint64 fileKb = 0;  // RssFile: mapped libraries and files
  qint64 peakKb = 0;  // VmHWM: the highest VmRSS so far
};
ResidentMemory residentMemory();

// Runs `journey` in the module shown in `window`, from the step-one screen.
JourneyResult runJourney(QQuickWindow& window, const Journey& journey,
                         const JourneyOptions& options);
// One line: "JOURNEY <name> ok|failed journey_<name>_ms=... screens=... requests=...
// rss_first_kb=... rss_last_kb=... rss_peak_kb=...".
QString journeySummary(const Journey& journey, const JourneyResult& result);

}  // namespace ekyc::gallery
