#include "journey_robot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <algorithm>
#include <cstdio>

#include "helpers/clock.h"
#include "helpers/console.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "scene_driver.h"
#include "step_three/view/card_camera_screen.h"
#include "step_three/view/liveness_screen.h"

#ifdef EKYC_HAVE_CAMERA
#include "camera/scene_control.h"
#endif

namespace ekyc::gallery {

namespace act {
JourneyAction tap(const QString& name) { return {JourneyAction::Kind::Tap, name, {}, {}}; }
JourneyAction tapFirst(const QString& prefix) {
  return {JourneyAction::Kind::TapFirst, prefix, {}, {}};
}
JourneyAction tapLink(const QString& item, const QString& href) {
  return {JourneyAction::Kind::TapLink, item, href, {}};
}
JourneyAction fill(const QString& field, const QString& text) {
  return {JourneyAction::Kind::Fill, field, text, {}};
}
JourneyAction typeInto(const QString& item, const QString& text) {
  return {JourneyAction::Kind::TypeInto, item, text, {}};
}
JourneyAction waitItem(const QString& name) {
  return {JourneyAction::Kind::WaitItem, name, {}, {}};
}
JourneyAction waitTrue(const QString& name, const QString& property) {
  return {JourneyAction::Kind::WaitTrue, name, property, {}};
}
JourneyAction scene(const QString& name) { return {JourneyAction::Kind::Scene, {}, name, {}}; }
JourneyAction wait(int seconds) {
  return {JourneyAction::Kind::Wait, {}, QString::number(seconds), {}};
}
JourneyAction waitText(const QString& name, const QString& text) {
  return {JourneyAction::Kind::WaitText, name, text, {}};
}
JourneyAction camera() { return {JourneyAction::Kind::Camera, {}, {}, {}}; }
JourneyAction tick(const QString& name, const QString& property, const QString& value) {
  return {JourneyAction::Kind::Tick, name, property, value};
}
JourneyAction waitEvent(const QString& name) {
  return {JourneyAction::Kind::WaitEvent, name, {}, {}};
}
}  // namespace act

namespace {

using Actions = QList<JourneyAction>;
using namespace act;

// Sandbox test values (docs/sandbox.md).
const QString kRightOtp = QStringLiteral("123456");
const QString kNewApplicant = QStringLiteral("0900000001");
const QString kAnId = QStringLiteral("001099000001");

Actions stepOne(const QString& phone, const QString& id) {
  return {fill(QStringLiteral("phoneField"), phone), fill(QStringLiteral("idField"), id),
          tap(QStringLiteral("continueButton"))};
}
Actions otp() {
  return {typeInto(QStringLiteral("otpBox1"), kRightOtp), tap(QStringLiteral("otpContinue"))};
}
// The code asked for again once the countdown allows it, then typed; `whenSent`: what a person
// waits for before typing the new one.
Actions otpAskedAgain(const Actions& whenSent = {}) {
  Actions a{wait(181), tap(QStringLiteral("otpResendArea"))};
  a << whenSent << otp();
  return a;
}
// The ordinary free number: "Tôi không muốn sử dụng số đẹp".
Actions freeNumber() { return {tap(QStringLiteral("declineText"))}; }
// A searched number with a fee: the sandbox's paid offers repeat 6 before the tail (the
// shortest length comes first: "668" for the tail "68").
Actions paidNumber(const QString& tail) {
  return {typeInto(QStringLiteral("tailNumberField"), tail), tap(QStringLiteral("searchButton")),
          tapFirst(QStringLiteral("choose_6"))};
}
Actions confirm() { return {tap(QStringLiteral("confirmButton"))}; }

// A card camera: the shutter once the camera films the chosen scene.
Actions shoot() { return {camera(), tap(QStringLiteral("captureButton"))}; }

// Step three: the front `front`, the back `back`, a straight face filmed for the seven seconds.
// `firstFront` is what the front camera films first (refused when it is not `front`).
void stepThree(Journey& j, const QString& firstFront, const QString& front, const QString& back) {
  const QString next = QStringLiteral("continueButton");
  j.screens[QStringLiteral("EKycStepThree")] = {{scene(firstFront), tap(next)}};
  Actions frontCamera = shoot();
  if (firstFront != front)
    frontCamera << waitText(QStringLiteral("cameraError"),
                            QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân"))
                << scene(front) << shoot();
  j.screens[QStringLiteral("EKycStepThreeFrontCamera")] = {frontCamera};
  j.screens[QStringLiteral("EKycStepThreeFrontCameraReview")] = {{scene(back), tap(next)}};
  j.screens[QStringLiteral("EKycStepThreeBackCamera")] = {shoot()};
  j.screens[QStringLiteral("EKycStepThreeBackCameraReview")] = {{tap(next)}};
  j.screens[QStringLiteral("EKycStepThreeLivenessInstruction")] = {{tap(next)}};
  // The front camera is the one in use once it runs; the button is enabled when the checks
  // have seen the face, and the recording holds frames before its countdown ends.
  j.screens[QStringLiteral("EKycStepThreeLiveness")] = {
      {camera(), scene(QStringLiteral("face_straight")), camera(),
       tick(QStringLiteral("livenessPage"), QStringLiteral("buttonState"), QStringLiteral("1")),
       tap(QStringLiteral("captureButton")), camera(), wait(8)}};
  // A refused video: "Thử lại".
  j.screens[QStringLiteral("alert_dialog_liveness_error")] = {
      {tap(QStringLiteral("dialogButton0"))}};
}

// Step 4.1 on the lead's prefilled addresses: gender, not a US person, the street. A person
// fills the form once it shows the lead (the load sets every choice of the form).
void pointOne(Journey& j) {
  j.screens[QStringLiteral("EKycStepFourPointOne")] = {
      {waitTrue(QStringLiteral("stepFourPointOnePage"), QStringLiteral("loaded")),
       tap(QStringLiteral("genderMale")), tap(QStringLiteral("usPersonNo")),
       fill(QStringLiteral("permanentStreet"), QStringLiteral("3 Hàng Bè")),
       tap(QStringLiteral("continueButton"))}};
}

// Step 4.2: the e-mail, one debit card of the offers, no virtual card, the answer to the card's
// security question (the first one stays chosen), where it is received; once the form shows the
// lead, whose load sets the card choices.
void pointTwo(Journey& j, const Actions& receive) {
  Actions a{waitTrue(QStringLiteral("stepFourPointTwoPage"), QStringLiteral("loaded")),
            fill(QStringLiteral("emailField"), QStringLiteral("an.nguyen@example.vn")),
            tap(QStringLiteral("openCardYes")),
            tap(QStringLiteral("card_LUMO_DEBIT")),
            tap(QStringLiteral("virtualCardNo")),
            fill(QStringLiteral("answerField"), QStringLiteral("Nguyễn Thị Hoa"))};
  a << receive << tap(QStringLiteral("continueButton"));
  j.screens[QStringLiteral("EKycStepFourPointTwo")] = {a};
}
Actions success() { return {tap(QStringLiteral("successLogin"))}; }

// The rows every journey shares from the confirmation on.
void completion(Journey& j, bool readContract) {
  if (readContract) {
    j.screens[QStringLiteral("EKycStepFourConfirm")] = {
        {tapLink(QStringLiteral("declarationContractText"), QStringLiteral("contract"))},
        confirm()};
    j.screens[QStringLiteral("EKycContract")] = {
        {waitItem(QStringLiteral("contractWebView")), tap(QStringLiteral("contractAgree"))}};
  } else {
    j.screens[QStringLiteral("EKycStepFourConfirm")] = {confirm()};
  }
  j.screens[QStringLiteral("EKycSuccess")] = {success()};
}

QList<Journey> makeJourneys() {
  const QString stepOneRoute = QStringLiteral("step_one/EKycStepOne");
  const QString otpRoute = QStringLiteral("EKycOtp");
  const QString stepTwoRoute = QStringLiteral("EKycStepTwo");
  QList<Journey> out;

  Journey happy{QStringLiteral("happy"),
                QStringLiteral("new applicant, free number, card and liveness accepted, one debit "
                               "card, at a branch"),
                {}};
  happy.screens[stepOneRoute] = {stepOne(kNewApplicant, kAnId)};
  happy.screens[otpRoute] = {otp(), otp()};  // the first OTP, then the final one
  happy.screens[stepTwoRoute] = {freeNumber()};
  stepThree(happy, QStringLiteral("card_cccd_front"), QStringLiteral("card_cccd_front"),
            QStringLiteral("card_cccd_back"));
  pointOne(happy);
  pointTwo(happy, {tap(QStringLiteral("receiveAtBranch"))});
  completion(happy, true);
  out.append(happy);

  Journey special{QStringLiteral("special"),
                  QStringLiteral("special number with a fee, card delivered at home"),
                  {}};
  special.screens[stepOneRoute] = {stepOne(QStringLiteral("0900000021"), kAnId)};
  special.screens[otpRoute] = {otp(), otp()};
  special.screens[stepTwoRoute] = {paidNumber(QStringLiteral("68"))};
  stepThree(special, QStringLiteral("card_cccd_front"), QStringLiteral("card_cccd_front"),
            QStringLiteral("card_cccd_back"));
  pointOne(special);
  pointTwo(special, {tap(QStringLiteral("receiveAtHome"))});
  completion(special, false);
  out.append(special);

  Journey retry{
      QStringLiteral("retry"),
      QStringLiteral("a card side refused, both sides retaken, one refused video, back from "
                     "each page of step four, both codes asked again, then success"),
      {}};
  // This record's first video is refused, the next one passes (docs/sandbox.md).
  retry.screens[stepOneRoute] = {
      stepOne(QStringLiteral("0900000031"), QStringLiteral("001099000017"))};
  // Both codes are asked for again once the countdown allows it. The final one is typed when
  // its new SMS comes, that is once the service has answered the resend (the code of the
  // earlier handle no longer confirms).
  retry.screens[otpRoute] = {
      otpAskedAgain(),
      otpAskedAgain({waitEvent(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP_RESEND"))})};
  retry.screens[stepTwoRoute] = {freeNumber()};
  stepThree(retry, QStringLiteral("card_wrong_side"), QStringLiteral("card_cccd_front"),
            QStringLiteral("card_cccd_back"));
  // Each side's picture is taken again from its review once.
  for (const char* side : {"Front", "Back"}) {
    auto& camera = retry.screens[QStringLiteral("EKycStepThree%1Camera").arg(side)];
    camera.append(shoot());
    auto& review = retry.screens[QStringLiteral("EKycStepThree%1CameraReview").arg(side)];
    review.prepend({tap(QStringLiteral("retakeButton"))});
  }
  pointOne(retry);
  pointTwo(retry, {tap(QStringLiteral("receiveAtBranch"))});
  // Back once from each page of step four: 4.1 goes back to a new recording, 4.2 to 4.1.
  // (4.1: the arrow of its step bar once the page has its lead; 4.2: its back bar.)
  retry.screens[QStringLiteral("EKycStepFourPointOne")].prepend(
      {waitTrue(QStringLiteral("stepFourPointOnePage"), QStringLiteral("loaded")),
       tap(QStringLiteral("backArrow"))});
  retry.screens[QStringLiteral("EKycStepFourPointTwo")].prepend(
      {waitTrue(QStringLiteral("stepFourPointTwoPage"), QStringLiteral("loaded")),
       tap(QStringLiteral("stepFourPointTwoBack"))});
  completion(retry, false);
  // A first "Hủy" goes back to the services, which are confirmed again.
  retry.screens[QStringLiteral("EKycStepFourConfirm")] = {{tap(QStringLiteral("cancelButton"))},
                                                          confirm()};
  out.append(retry);

  // A returning applicant who stopped at the services: the first OTP resumes there.
  Journey resume{QStringLiteral("resume"), QStringLiteral("returning applicant at \"4-1\""), {}};
  resume.screens[stepOneRoute] = {stepOne(QStringLiteral("0911000401"), kAnId)};
  resume.screens[otpRoute] = {otp(), otp()};
  // The services: no card (a branch is still chosen: the lead's own).
  // A person fills the form once it shows the lead; "Tiếp tục" before that does nothing.
  resume.screens[QStringLiteral("EKycStepFourPointTwo")] = {
      {waitTrue(QStringLiteral("stepFourPointTwoPage"), QStringLiteral("loaded")),
       fill(QStringLiteral("emailField"), QStringLiteral("an.nguyen@example.vn")),
       tap(QStringLiteral("openCardNo")), tap(QStringLiteral("continueButton"))}};
  completion(resume, false);
  out.append(resume);
  return out;
}

QString shotName(int index, const QString& route) {
  QString name = route;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return QStringLiteral("%1_%2").arg(index, 2, 10, QLatin1Char('0')).arg(name);
}

}  // namespace

ResidentMemory residentMemory() {
  ResidentMemory memory;
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return memory;
  const std::pair<const char*, qint64*> fields[] = {{"VmRSS:", &memory.rssKb},
                                                    {"RssAnon:", &memory.anonKb},
                                                    {"RssFile:", &memory.fileKb},
                                                    {"VmHWM:", &memory.peakKb}};
  for (const QByteArray& line : status.readAll().split('\n'))
    for (const auto& [key, value] : fields)
      if (line.startsWith(key))
        *value = line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
  return memory;
}

namespace {

// The top route a person looks at: the one under a passing toast.
std::optional<Route> shownRoute() {
  const QList<Route>& routes = Navigator::instance().routes();
  for (auto it = routes.rbegin(); it != routes.rend(); ++it)
    if (it->name != QLatin1String(ToastHelper::kRouteName)) return *it;
  return std::nullopt;
}

class Robot {
 public:
  Robot(QQuickWindow& window, const JourneyOptions& options) : d(window), m_options(options) {}

  JourneyResult run(const Journey& journey) {
    m_clock.start();
    JourneyResult result;
    // Every request writes its address first ("API_REQUEST: https://..."); the lines still go
    // where they went before.
    int* requests = &result.requests;
    Console::Sink previous;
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
    int lastId = -1;
    while (true) {
      const std::optional<Route> route = waitForNewRoute(lastId);
      if (!route) {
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
      lastId = route->id;
      result.screens.append(route->name);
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
      if (!m_options.stopAtRoute.isEmpty() && route->name == m_options.stopAtRoute) {
        result.ok = true;
        break;
      }
      const auto row = journey.screens.constFind(route->name);
      if (row == journey.screens.constEnd() || row->isEmpty()) {
        result.error = QStringLiteral("the journey has no actions for screen ") + route->name;
        break;
      }
      const int visit = visits[route->name]++;
      const Actions& actions = row->at(qMin(visit, int(row->size()) - 1));
      if (const QString failed = perform(actions); !failed.isEmpty()) {
        result.error = route->name + QStringLiteral(": ") + failed;
        break;
      }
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
    result.rssPeakKb = residentMemory().peakKb;
    Console::setSink(previous);
    return result;
  }

 private:
  void print(const QString& line) const {
    if (m_options.print) m_options.print(line);
  }

  // Until a route other than `lastId` is on top and built (or the one below a toast).
  std::optional<Route> waitForNewRoute(int lastId) {
    std::optional<Route> found;
    const bool ok = d.waitFor(
        [&] {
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
    d.layOut();
    return found;
  }

  QQuickItem* waitFind(const QString& name) {
    QQuickItem* item = nullptr;
    d.waitFor([&] { return (item = d.find(name)) != nullptr; }, m_options.screenTimeoutMs);
    return item;
  }

  QQuickItem* waitFindPrefix(const QString& prefix) {
    QQuickItem* item = nullptr;
    d.waitFor(
        [&] {
          QQuickItem* top = d.topRoute();
          item = top ? firstWithPrefix(top, prefix) : nullptr;
          return item != nullptr;
        },
        m_options.screenTimeoutMs);
    return item;
  }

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
    QQuickItem* item = d.find(name);
    return item ? item->property(property.toUtf8().constData()) : QVariant();
  }

  QStringList hostEvents() const { return m_options.events ? m_options.events() : QStringList{}; }

  QString perform(const Actions& actions) {
    const qsizetype eventsBefore = hostEvents().size();
    for (const JourneyAction& a : actions) {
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
            auto* input = qvariant_cast<QQuickItem*>(item->property("fieldItem"));
            if (input) item = input;
          }
          d.bringIntoView(item);
          d.tap(item);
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
          if (!m_options.events) return QStringLiteral("the host's events are not known");
          const bool sent =
              d.waitFor([&] { return hostEvents().mid(eventsBefore).contains(a.target); },
                        m_options.screenTimeoutMs);
          if (!sent) return QStringLiteral("the host never received ") + a.target;
          break;
        }
        case Kind::Camera:
          if (!cameraFilms()) return QStringLiteral("the camera sent no fresh frames");
          break;
        case Kind::Tick: {
          const auto holds = [&] { return propertyOf(a.target, a.text).toString() == a.value; };
          bool held = false;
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
    }
    return {};
  }

  // The camera of the top screen started, its checks ready, and three frames newer than now
  // (the newest then shows the scene chosen last).
  bool cameraFilms() {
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
      return false;
    QQuickItem* top = d.topRoute();
    if (auto* card = top->findChild<CardCameraScreen*>())
      card->cardValidation()->cardLiveness().waitUntilLoaded();
    if (auto* face = top->findChild<LivenessScreen*>()) face->faceValidation()->waitUntilReady();
    const qint64 seen = controllerOf() ? controllerOf()->deliveredFrameCount() : 0;
    return d.waitFor(
        [&] {
          camera::CameraController* c = controllerOf();
          return c && c->deliveredFrameCount() >= seen + 3;
        },
        m_options.screenTimeoutMs);
  }

  SceneDriver d;
  const JourneyOptions& m_options;
  QElapsedTimer m_clock;
};

}  // namespace

const QList<Journey>& journeys() {
  static const QList<Journey> all = makeJourneys();
  return all;
}

std::optional<Journey> journeyNamed(const QString& name) {
  for (const Journey& j : journeys())
    if (j.name == name) return j;
  return std::nullopt;
}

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

JourneyResult runJourney(QQuickWindow& window, const Journey& journey,
                         const JourneyOptions& options) {
  Robot robot(window, options);
  return robot.run(journey);
}

}  // namespace ekyc::gallery
