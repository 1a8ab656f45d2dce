/*
 * Walks a running app through a journey: it waits for a new screen, reports it, performs the
 * actions the journey has for it, and starts over until the flow ends, a chosen route is reached
 * or something fails. Robot::run holds that loop and fills the JourneyResult, perform carries out
 * one visit's actions through the SceneDriver, and the wait helpers poll the scene up to the
 * screen timeout. Failures travel upwards as texts, an empty one meaning success. While a walk
 * runs, the console sink is replaced to count requests, and it is put back before run returns.
 */
#include "journey_robot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "helpers/clock.h"
#include "helpers/console.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "scene_driver.h"
#include "shell/run_context.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_three/view/card_camera_screen.h"
#include "step_three/view/liveness_screen.h"

#ifdef EKYC_HAVE_CAMERA
#include "camera/scene_control.h"
#endif

namespace ekyc::gallery {

namespace {

using Actions = QList<JourneyAction>;

// Pads the number so that files sort in the order of the walk, and replaces slashes, which would
// name a directory: index 3 with route "a/b" gives "03_a_b".
QString shotName(int index, const QString& route) {
  QString name = route;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return QStringLiteral("%1_%2").arg(index, 2, 10, QLatin1Char('0')).arg(name);
}

}  // namespace

ResidentMemory residentMemory() {
  ResidentMemory memory;
  QFile status(QStringLiteral("/proc/self/status"));
  // Where the system has no such file, the result stays as it was constructed and the walk goes on
  // without figures.
  if (!status.open(QIODevice::ReadOnly)) return memory;
  const std::pair<const char*, qint64*> fields[] = {{"VmRSS:", &memory.rssKb},
                                                    {"RssAnon:", &memory.anonKb},
                                                    {"RssFile:", &memory.fileKb},
                                                    {"VmHWM:", &memory.peakKb}};
  // A line such as "VmRSS:   1234 kB" loses its key, is trimmed and split at the space, which
  // leaves 1234. Fields whose line is absent keep their initial value.
  for (const QByteArray& line : status.readAll().split('\n'))
    for (const auto& [key, value] : fields)
      if (line.startsWith(key))
        *value = line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
  return memory;
}

namespace {

// The top route a person looks at: the one under a passing toast.
std::optional<Route> shownRoute() {
  // Searches from the top of the stack down. The result is empty when the stack is empty or holds
  // nothing but toasts.
  const QList<Route>& routes = Navigator::instance().routes();
  for (auto it = routes.rbegin(); it != routes.rend(); ++it)
    if (it->name != QLatin1String(ToastHelper::kRouteName)) return *it;
  return std::nullopt;
}

// Plays one journey on one window. The clock, the current route's name and the set of printed
// texts last for the whole walk, so a new walk takes a new Robot.
class Robot {
 public:
  Robot(QQuickWindow& window, const JourneyOptions& options) : d(window), m_options(options) {}

  JourneyResult run(const Journey& journey) {
    m_clock.start();
    JourneyResult result;
    // Every request writes its address first ("API_REQUEST: https://..."); the lines still go
    // where they went before.
    int* requests = &result.requests;
    // Declared before the call because the sink refers to it by reference and setSink fills it
    // with the sink that was in place.
    Console::Sink previous;
    // The lambda points at locals of run, so it must not outlive this call. That is why the loop
    // is left by break, which leads to the restoring call at the end, and not by return.
    previous = Console::setSink([requests, &previous](const QString& text) {
      if (text.startsWith(QLatin1String("API_REQUEST: http"))) ++*requests;
      if (previous) {
        previous(text);
      } else {
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
      }
    });
    QMap<QString, int> visits;
    // Stands for no screen seen yet, so the route already on top at the start counts as new.
    int lastId = -1;
    while (true) {
      const std::optional<Route> route = waitForNewRoute(lastId);
      if (!route) {
        // Tells two timeouts apart: a new route is on top but no item was built for it, or the
        // flow did not move on from the last screen.
        const std::optional<Route> top = shownRoute();
        if (top && top->id != lastId)
          result.error = QStringLiteral("the flow went to ") + top->name +
                         QStringLiteral(", whose screen could not be shown");
        else
          result.error =
              QStringLiteral("no new screen after ") +
              (result.screens.isEmpty() ? QStringLiteral("the start") : result.screens.last());
        break;
      }
      // Screens are told apart by id and not by name, so a route of the same name with another id
      // counts as a further visit.
      lastId = route->id;
      result.screens.append(route->name);
      // Read before the screenshot, so the memory that taking it needs is not counted for this
      // screen.
      const ResidentMemory memory = residentMemory();
      result.rssLastKb = memory.rssKb;
      if (result.screens.size() == 1) result.rssFirstKb = result.rssLastKb;
      print(QStringLiteral("SCREEN %1 %2").arg(route->name).arg(m_clock.elapsed()));
      if (m_options.memoryPerScreen)
        print(QStringLiteral("MEMORY %1 rss_kb=%2 anon_kb=%3 file_kb=%4 peak_kb=%5")
                  .arg(route->name)
                  .arg(memory.rssKb)
                  .arg(memory.anonKb)
                  .arg(memory.fileKb)
                  .arg(memory.peakKb));
      if (!m_options.shotsDir.isEmpty())
        d.save(m_options.shotsDir, shotName(int(result.screens.size()), route->name));
      // Must be set before printTexts, which writes the route's name into its lines and uses it to
      // tell repeated texts apart.
      m_textRoute = route->name;
      printTexts();
      // Comes before the lookup of the row, so the journey needs no actions for the route where a
      // partial walk ends.
      if (!m_options.stopAtRoute.isEmpty() && route->name == m_options.stopAtRoute) {
        result.ok = true;
        break;
      }
      const auto row = journey.screens.constFind(route->name);
      // The test for an empty row also protects the index below, which would be -1 for a row
      // without visits.
      if (row == journey.screens.constEnd() || row->isEmpty()) {
        result.error = QStringLiteral("the journey has no actions for screen ") + route->name;
        break;
      }
      const int visit = visits[route->name]++;
      // The visit counts from 0 and stops at the last list: with two lists, visits 0, 1, 2 and 3
      // use lists 0, 1, 1 and 1.
      const Actions& actions = row->at(qMin(visit, int(row->size()) - 1));
      if (const QString failed = perform(actions); !failed.isEmpty()) {
        result.error = route->name + QStringLiteral(": ") + failed;
        break;
      }
      // Reaching the last screen is not enough: its actions must succeed and then the host must
      // report success within the timeout. This needs the succeeded callback to be set.
      if (route->name == QLatin1String("EKycSuccess")) {
        result.ok = d.waitFor([this] { return m_options.succeeded && m_options.succeeded(); },
                              m_options.screenTimeoutMs);
        if (!result.ok) result.error = QStringLiteral("the host received no success text");
        break;
      }
    }
    // What the applicant looked at when the walk stopped.
    if (!result.ok && !m_options.shotsDir.isEmpty())
      d.save(m_options.shotsDir, QStringLiteral("stopped"));
    result.elapsedMs = m_clock.elapsed();
    // VmHWM is the peak since the process started, so it includes whatever ran before this
    // journey.
    result.rssPeakKb = residentMemory().peakKb;
    // Has to happen before the return, while the locals that the replaced sink refers to still
    // exist.
    Console::setSink(previous);
    return result;
  }

 private:
  void print(const QString& line) const {
    if (m_options.print) m_options.print(line);
  }

  // The texts shown now (the screen, a dialog or a toast over it) that were not printed yet
  // for this route.
  void printTexts() {
    if (!m_options.textsPerScreen) return;
    QList<std::pair<QString, QString>> shown;
    collectTexts(d.window().contentItem(), shown);
    for (const auto& [name, text] : shown) {
      QString flat = text;
      // Keeps a text of several lines on one output line, so that a line of output is one text.
      flat.replace(QLatin1Char('\n'), QLatin1String("\\n"));
      const QString line = QStringLiteral("TEXT %1 %2 %3").arg(m_textRoute, name, flat);
      // Compares route, item name and text together. A label that changes is printed again, while
      // an unchanged one is not, even on a later visit to the same screen.
      if (m_printedTexts.contains(line)) continue;
      m_printedTexts.insert(line);
      print(line);
    }
  }

  // Goes through the tree parent first and cuts off at an invisible item, so texts inside a hidden
  // branch are left out even if their own items would be visible.
  static void collectTexts(QQuickItem* item, QList<std::pair<QString, QString>>& out) {
    if (!item || !item->isVisible()) return;
    const QString name = item->objectName().isEmpty() ? QStringLiteral("-") : item->objectName();
    for (const char* property : {"text", "placeholderText"}) {
      const QVariant value = item->property(property);
      // An item without the property gives an invalid value, which fails the type test, so items
      // need no check of their kind.
      if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
        out.append({name, value.toString()});
    }
    for (QQuickItem* child : item->childItems()) collectTexts(child, out);
  }

  // Until a route other than `lastId` is on top and built (or the one below a toast).
  std::optional<Route> waitForNewRoute(int lastId) {
    std::optional<Route> found;
    const bool ok = d.waitFor(
        [&] {
          // Looked up again at each poll because the flow may move through several routes before
          // one is built; the route found is the one on top at that moment.
          const std::optional<Route> top = shownRoute();
          if (!top || top->id == lastId) return false;
          // A partial walk ends where the flow routes, whether or not that screen exists yet.
          if (top->name == m_options.stopAtRoute) {
            found = top;
            return true;
          }
          for (QQuickItem* item : d.routeItems())
            if (item->property("routeId").toInt() == top->id) {
              found = top;
              return true;
            }
          return false;
        },
        m_options.screenTimeoutMs);
    if (!ok) return std::nullopt;
    // Done before the caller takes the screenshot and looks for items to tap.
    d.layOut();
    return found;
  }

  // Gives null after the timeout, which the callers turn into their own message. The pointer is
  // meant for immediate use, as a later screen change may remove the item.
  QQuickItem* waitFind(const QString& name) {
    QQuickItem* item = nullptr;
    d.waitFor([&] { return (item = d.find(name)) != nullptr; }, m_options.screenTimeoutMs);
    return item;
  }

  QQuickItem* waitFindPrefix(const QString& prefix) {
    QQuickItem* item = nullptr;
    d.waitFor(
        [&] {
          // The top route is fetched at each poll, so a screen that changes during the wait is not
          // searched through an old pointer.
          QQuickItem* top = d.topRoute();
          item = top ? firstWithPrefix(top, prefix) : nullptr;
          return item != nullptr;
        },
        m_options.screenTimeoutMs);
    return item;
  }

  // A parent is tested before its children and siblings in child order, so the first match is the
  // outermost. Invisible items, and those searchesInside refuses, are not entered.
  static QQuickItem* firstWithPrefix(QQuickItem* item, const QString& prefix) {
    if (!item->isVisible()) return nullptr;
    if (item->objectName().startsWith(prefix)) return item;
    if (!SceneDriver::searchesInside(item)) return nullptr;
    for (QQuickItem* child : item->childItems())
      if (QQuickItem* hit = firstWithPrefix(child, prefix)) return hit;
    return nullptr;
  }

  // The property of the item `name`; invalid while there is no such item.
  QVariant propertyOf(const QString& name, const QString& property) const {
    // A missing item gives an invalid value, which reads as false or as an empty text, so the
    // polling conditions need no separate test for it.
    QQuickItem* item = d.find(name);
    return item ? item->property(property.toUtf8().constData()) : QVariant();
  }

  QStringList hostEvents() const { return m_options.events ? m_options.events() : QStringList{}; }

  // Performs one visit's actions in order and stops at the first that fails, returning the reason;
  // an empty text means they succeeded.
  QString perform(const Actions& actions) {
    // WaitEvent looks at events from this position on: with four events received earlier it
    // searches from the fifth. An event caused by a previous action of the same list counts even
    // if it arrived before the wait began.
    const qsizetype eventsBefore = hostEvents().size();
    for (const JourneyAction& a : actions) {
      // With a manual clock, time stands still unless it is advanced, so a pace is added before an
      // action and the scene gets a chance to react. Without one, real time passes by itself.
      if (m_options.clock) {
        m_options.clock->advance(m_options.paceMs);
        d.settle();
      }
      using Kind = JourneyAction::Kind;
      switch (a.kind) {
        case Kind::Tap:
        case Kind::TypeInto:
        case Kind::Fill:
        case Kind::WaitItem: {
          QQuickItem* item = waitFind(a.target);
          if (!item) return QStringLiteral("no item ") + a.target;
          if (a.kind == Kind::WaitItem) break;
          if (a.kind == Kind::Fill) {
            // A composite field can name its inner input in fieldItem, and that input is what has
            // to be tapped. Without the property the cast gives null and the named item itself is
            // used.
            auto* input = qvariant_cast<QQuickItem*>(item->property("fieldItem"));
            if (input) item = input;
          }
          d.bringIntoView(item);
          d.tap(item);
          // The tap has to come first, because clearing and typing act on the focused item. Fill
          // replaces what the field held, while TypeInto leaves it there.
          if (a.kind == Kind::Fill) d.clearFocused();
          if (a.kind != Kind::Tap) d.type(a.text);
          break;
        }
        case Kind::WaitTrue: {
          const bool held = d.waitFor([&] { return propertyOf(a.target, a.text).toBool(); },
                                      m_options.screenTimeoutMs);
          if (!held) return a.target + QLatin1Char('.') + a.text + QStringLiteral(" never held");
          break;
        }
        case Kind::TapFirst: {
          QQuickItem* item = waitFindPrefix(a.target);
          if (!item) return QStringLiteral("no item named ") + a.target + QStringLiteral("...");
          d.bringIntoView(item);
          d.tap(item);
          break;
        }
        case Kind::TapLink: {
          QQuickItem* item = waitFind(a.target);
          if (!item) return QStringLiteral("no item ") + a.target;
          d.bringIntoView(item);
          if (!d.tapLink(item, a.text))
            return QStringLiteral("no link ") + a.text + QStringLiteral(" in ") + a.target;
          break;
        }
        case Kind::Wait: {
          const int seconds = a.text.toInt();
          // The manual clock jumps at once, "30" becoming 30000 ms, while without it the same wait
          // takes 30 real seconds.
          if (m_options.clock)
            m_options.clock->advance(qint64(seconds) * 1000);
          else
            d.settle(seconds * 1000);
          d.settle();
          break;
        }
        case Kind::WaitText: {
          const bool shown = d.waitFor(
              [&] { return propertyOf(a.target, QStringLiteral("text")).toString() == a.text; },
              m_options.screenTimeoutMs);
          if (!shown) return a.target + QStringLiteral(" never showed \"") + a.text + '"';
          break;
        }
        case Kind::WaitEvent: {
          // Fails at once, since without the callback the list stays empty and the wait could just
          // run out.
          if (!m_options.events) return QStringLiteral("the host's events are not known");
          const bool sent =
              d.waitFor([&] { return hostEvents().mid(eventsBefore).contains(a.target); },
                        m_options.screenTimeoutMs);
          if (!sent) return QStringLiteral("the host never received ") + a.target;
          break;
        }
        case Kind::Camera:
          if (const QString failed = cameraFilms(); !failed.isEmpty()) return failed;
          break;
        case Kind::Pick:
          if (const QString failed = pick(a); !failed.isEmpty()) return failed;
          break;
        case Kind::Choose:
          if (const QString failed = choose(a); !failed.isEmpty()) return failed;
          break;
        case Kind::Tick: {
          // Compares as text, so a boolean property matches "true" or "false", which is also how
          // the journey file's booleans are read.
          const auto holds = [&] { return propertyOf(a.target, a.text).toString() == a.value; };
          bool held = false;
          // Suited to countdowns: each round moves the manual clock one second and then waits up
          // to 2 s of real time. That makes at most 30 simulated seconds and about 60 real ones,
          // whatever the screen timeout is. The first step is taken even if the value already
          // holds.
          for (int round = 0; round < 30 && !held; ++round) {
            if (m_options.clock) m_options.clock->advance(1000);
            held = d.waitFor(holds, 2000);
          }
          if (!held)
            return a.target + QLatin1Char('.') + a.text + QStringLiteral(" never was ") + a.value;
          break;
        }
        case Kind::Scene: {
#ifdef EKYC_HAVE_CAMERA
          if (!camera::sceneControl()->setScene(a.text))
            return QStringLiteral("no camera scene ") + a.text;
#else
          return QStringLiteral("no virtual camera in this build");
#endif
          break;
        }
      }
      // Run after each action so that a dialog or toast is recorded before the next action can
      // close it.
      printTexts();
    }
    return {};
  }

  // A picker's searchable list: the search typed, the entry of the code tapped, and back on the
  // form.
  QString pick(const JourneyAction& a) {
    const QString list = QStringLiteral("EKycSearchableList");
    QQuickItem* selector = waitFind(a.target);
    if (!selector) return QStringLiteral("no item ") + a.target;
    d.bringIntoView(selector);
    d.tap(selector);
    // The list is a route of its own, so its opening and closing show in the top route's name.
    if (!d.waitFor([&] { return shownName() == list; }, m_options.screenTimeoutMs))
      return a.target + QStringLiteral(" opened no list");
    QQuickItem* search = waitFind(QStringLiteral("searchField"));
    if (!search)
      return QStringLiteral("the list of ") + a.target + QStringLiteral(" has no search");
    // Without a search text the code itself is typed. The entry is then found by its code, so the
    // search needs to narrow the list to it but not match it alone.
    d.typeInto(search, a.value.isEmpty() ? a.text : a.value);
    d.layOut();
    QQuickItem* entry = waitFind(QStringLiteral("entry_") + a.text);
    if (!entry)
      return QStringLiteral("the list of ") + a.target + QStringLiteral(" has no ") + a.text;
    d.bringIntoView(entry);
    d.tap(entry);
    // The next action looks for items on the form, so the list has to be gone first.
    if (!d.waitFor([&] { return shownName() != list; }, m_options.screenTimeoutMs))
      return QStringLiteral("the list of ") + a.target + QStringLiteral(" stayed open");
    d.settle();
    return {};
  }

  // A drop-down opened by a tap, its entry chosen by what it reads.
  QString choose(const JourneyAction& a) {
    QQuickItem* box = waitFind(a.target);
    if (!box) return QStringLiteral("no item ") + a.target;
    // The target may be a field that contains the combo box or the combo box itself; the popup
    // property then shows whether it is a drop-down.
    QQuickItem* combo = SceneDriver::findUnder(box, QStringLiteral("comboBox"));
    if (!combo) combo = box;
    auto* popup = qvariant_cast<QObject*>(combo->property("popup"));
    if (!popup) return a.target + QStringLiteral(" is not a drop-down");
    d.bringIntoView(combo);
    d.tap(combo);
    QQuickItem* entry = nullptr;
    d.waitFor(
        [&] {
          auto* list = qvariant_cast<QQuickItem*>(popup->property("contentItem"));
          // Entries are looked for in the popup's own content and just while it is open, so that
          // the tap cannot land on a list that is not shown.
          entry = popup->property("visible").toBool() && list ? SceneDriver::findText(list, a.text)
                                                              : nullptr;
          return entry != nullptr;
        },
        m_options.screenTimeoutMs);
    if (!entry) return a.target + QStringLiteral(" shows no entry \"") + a.text + '"';
    d.tap(entry);
    if (!d.waitFor([&] { return !popup->property("visible").toBool(); }, m_options.screenTimeoutMs))
      return a.target + QStringLiteral(" stayed open");
    return {};
  }

  static QString shownName() {
    const std::optional<Route> top = shownRoute();
    return top ? top->name : QString();
  }

  // The camera of the top screen started, its checks ready, and three frames newer than now
  // (the newest then shows the scene chosen last). Why not, when it cannot: a model file that
  // failed its check leaves the screen without a check, which the page shows.
  QString cameraFilms() {
    // Gives null until the screen's camera is initialized, which makes it usable as a polling
    // condition. It finds the screen anew at each call, and a screen of neither kind also gives
    // null.
    const auto controllerOf = [this]() -> camera::CameraController* {
      QQuickItem* top = d.topRoute();
      if (!top) return nullptr;
      if (auto* card = top->findChild<CardCameraScreen*>())
        return card->isCameraInitialized() ? card->controller() : nullptr;
      if (auto* face = top->findChild<LivenessScreen*>())
        return face->isCameraInitialized() ? face->controller() : nullptr;
      return nullptr;
    };
    if (!d.waitFor([&] { return controllerOf() != nullptr; }, m_options.screenTimeoutMs))
      return QStringLiteral("the camera did not start");
    QQuickItem* top = d.topRoute();
    // Checked before the waits below, so a model that cannot be used is reported with its reason
    // instead of as a check that did not start.
    if (const QString status = RunContext::current().stepThree()->modelStatus(); !status.isEmpty())
      return QStringLiteral("the on-device check cannot run: ") + status;
    if (auto* card = top->findChild<CardCameraScreen*>()) {
      if (!card->cardValidation()) return QStringLiteral("the card check did not start");
      card->cardValidation()->cardLiveness().waitUntilLoaded();
    }
    if (auto* face = top->findChild<LivenessScreen*>()) {
      if (!face->faceValidation()) return QStringLiteral("the face checks did not start");
      face->faceValidation()->waitUntilReady();
    }
    // The count is taken after the checks are ready, so frames delivered while they loaded do not
    // pass as fresh. With 40 seen, the wait ends at 43.
    const qint64 seen = controllerOf() ? controllerOf()->deliveredFrameCount() : 0;
    const bool fresh = d.waitFor(
        [&] {
          camera::CameraController* c = controllerOf();
          return c && c->deliveredFrameCount() >= seen + 3;
        },
        m_options.screenTimeoutMs);
    return fresh ? QString() : QStringLiteral("the camera sent no fresh frames");
  }

  SceneDriver d;
  // A reference, so the options have to outlive the Robot; in runJourney both last for the call.
  const JourneyOptions& m_options;
  QElapsedTimer m_clock;
  QString m_textRoute;
  QSet<QString> m_printedTexts;
};

}  // namespace

// Makes one line of key=value pairs; %1 occurs twice, so a journey "retry" gives "JOURNEY retry ok
// journey_retry_ms=...". The later arg calls fill the lowest remaining number, so their order must
// follow the placeholders.
QString journeySummary(const Journey& journey, const JourneyResult& result) {
  return QStringLiteral(
             "JOURNEY %1 %2 journey_%1_ms=%3 screens=%4 requests=%5 rss_first_kb=%6 "
             "rss_last_kb=%7 rss_peak_kb=%8")
      .arg(journey.name, result.ok ? QStringLiteral("ok") : QStringLiteral("failed"))
      .arg(result.elapsedMs)
      .arg(result.screens.size())
      .arg(result.requests)
      .arg(result.rssFirstKb)
      .arg(result.rssLastKb)
      .arg(result.rssPeakKb);
}

// Blocks until the walk ends, whether it succeeds or not; a failure is reported in the result's ok
// and error.
JourneyResult runJourney(QQuickWindow& window, const Journey& journey,
                         const JourneyOptions& options) {
  Robot robot(window, options);
  return robot.run(journey);
}

}  // namespace ekyc::gallery
