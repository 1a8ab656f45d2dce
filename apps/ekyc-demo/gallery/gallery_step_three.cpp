/*
 * Walks the card capture and liveness screens, with the camera fed from named scenes in place of a
 * real one. Each state is set up by choosing a scene, waiting until frames of it have arrived, and
 * then tapping or moving the clock until the notifier or the route shows the result. The liveness
 * part scripts refusals at the sandbox first, so that the refusal dialog and the limit dialog come
 * up in turn. sandboxControl sends those requests and also serves the other steps of the gallery.
 */
#include "gallery_step_three.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQuickItem>
#include <cstdio>

#include "apis/api_settings.h"
#include "camera/scene_control.h"
#include "shell/run_context.h"
#include "helpers/navigator.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_three/view/card_camera_screen.h"
#include "step_three/view/liveness_screen.h"

namespace ekyc::gallery {

namespace {

const char* const kLivenessPath = "/user-api/lead-auth/private/api/pid/liveness";

// The part that names a request to the sandbox. "hold" and "release" need no more than this, while
// "script" adds the answer to it.
QJsonObject pathOf(const char* path) {
  return {{QStringLiteral("method"), QStringLiteral("POST")},
          {QStringLiteral("path"), QString::fromLatin1(path)}};
}

// Holds references only, to objects of the caller, so it must not outlive the call that creates
// it.
class StepThreeRun {
 public:
  StepThreeRun(const SceneDriver& d, QNetworkAccessManager& network, ManualClock& clock,
               const Shot& shot)
      : d(d), m_network(network), m_clock(clock), shot(shot) {}

  void run() {
    shot(QStringLiteral("step_three_hub"), onRoute("EKycStepThree"));
    scene("card_cccd_front");
    d.tap(d.find(QStringLiteral("continueButton")));
    shot(QStringLiteral("step_three_front_guide"),
         onRoute("EKycStepThreeFrontCamera") && framesFlow());

    scene("card_wrong_side");
    // The order matters: frames of the new scene first, then the capture, then the notifier's
    // error flag, which the check sets.
    const bool refused = framesFlow() && capture() && EKycStepThreeNotifierErrorShown();
    shot(QStringLiteral("step_three_front_wrong_side"), refused);

    scene("card_cccd_front");
    // The refused capture leaves the camera screen open, so the right card can be shown to it; the
    // wait keeps the next capture from using a frame of the wrong side.
    framesFlow();
    capture();
    shot(QStringLiteral("step_three_front_review"), onRoute("EKycStepThreeFrontCameraReview"));
    d.tap(d.find(QStringLiteral("continueButton")));
    scene("card_cmnd_back");
    if (onRoute("EKycStepThreeBackCamera") && framesFlow()) capture();
    const bool backReview = onRoute("EKycStepThreeBackCameraReview");
    // The older card's back as the service reads it (its own applicant in the sandbox): the
    // review without the expiry row.
    QQuickItem* image = d.find(QStringLiteral("reviewImage"));
    const QString imageUrl = image ? image->property("source").toString() : QString();
    // A second review is laid over the real one, with the same picture but an empty "doe". The
    // value returned by push is what close needs to remove exactly this route, so that the
    // continue button below belongs to the real review again.
    const int old =
        Navigator::instance().push(QStringLiteral("EKycStepThreeBackCameraReview"),
                                   {{QStringLiteral("imageUrl"), imageUrl},
                                    {QStringLiteral("issueDate"), QStringLiteral("12/05/2009")},
                                    {QStringLiteral("doe"), QString()},
                                    {QStringLiteral("issueLoc"), QStringLiteral("CA Hà Nội")},
                                    {QStringLiteral("type"), QStringLiteral("old_back")}});
    // Here the state is proved by something absent, so the lookup also asks for a top route: with
    // no screen at all the row would be missing too.
    shot(QStringLiteral("step_three_back_review_old_card"), backReview && d.waitFor([this] {
      return d.topRoute() && !d.find(QStringLiteral("reviewExpiry"));
    }));
    Navigator::instance().close(old);
    d.tap(d.find(QStringLiteral("continueButton")));
    shot(QStringLiteral("step_three_liveness_instruction"),
         onRoute("EKycStepThreeLivenessInstruction"));

    scene("face_no_face");
    d.tap(d.find(QStringLiteral("continueButton")));
    const bool recording = onRoute("EKycStepThreeLiveness");
    LivenessScreen* screen = d.topRoute() ? d.topRoute()->findChild<LivenessScreen*>() : nullptr;
    // The states below all need this screen, so the walk of step three ends here with one failure.
    if (!recording || !screen) {
      shot(QStringLiteral("step_three_liveness_no_face"), false);
      return;
    }
    advance(600);
    d.waitFor([screen] { return screen->isCameraInitialized(); });
    // The face checks must be loaded before time is moved, or the verdict could be awaited from a
    // check that is not yet running.
    if (screen->faceValidation()) screen->faceValidation()->waitUntilReady();
    shot(QStringLiteral("step_three_liveness_no_face"),
         verdict("Vui lòng đưa khuôn mặt vào khung hình"));
    scene("face_mask");
    shot(QStringLiteral("step_three_liveness_mask"), verdict("Vui lòng bỏ khẩu trang"));
    scene("face_head_turns");
    shot(QStringLiteral("step_three_liveness_ready"), verdict("Vui lòng ấn nút quay"));

    // Every video of this walk is refused, so that the dialogs show.
    QJsonObject refusal = pathOf(kLivenessPath);
    // The HTTP status is 200 and the refusal is in the body's "FAIL", so the app takes it as the
    // service's answer and not as a broken connection.
    refusal.insert(QStringLiteral("status"), 200);
    refusal.insert(QStringLiteral("headers"), QJsonObject{{QStringLiteral("Content-Type"),
                                                           QStringLiteral("application/json")}});
    refusal.insert(
        QStringLiteral("body"),
        QStringLiteral(
            R"({"status":"FAIL","code":"","message":"Khuôn mặt không khớp với ảnh trên giấy tờ","path":"","requestId":"","data":{}})"));
    refusal.insert(QStringLiteral("drop"), false);
    // One for each recording: the first below and attempts 2 and 3 in the loop.
    refusal.insert(QStringLiteral("times"), 3);
    sandboxControl(d, m_network, QStringLiteral("script"), refusal);

    record();
    advance(3000);
    d.settle(200);
    shot(QStringLiteral("step_three_liveness_recording"),
         liveness()->captureButtonState() == EKycStepThreeLivenessNotifier::kRecording);
    // Set while the video is still being recorded, so that the upload that follows its end is
    // caught. The 3000 before and the 5000 after make 8000, the same time the loop gives each
    // later video.
    const bool held = sandboxControl(d, m_network, QStringLiteral("hold"), pathOf(kLivenessPath));
    advance(5000);
    shot(QStringLiteral("step_three_liveness_uploading"), held && d.waitFor([] {
      return liveness()->captureButtonState() == EKycStepThreeLivenessNotifier::kUploading;
    }));
    sandboxControl(d, m_network, QStringLiteral("release"), pathOf(kLivenessPath));
    shot(QStringLiteral("step_three_liveness_refused_dialog"),
         onRoute(LivenessScreen::kErrorDialogRoute));
    for (int attempt = 2; attempt <= 3; ++attempt) {
      retry(screen);
      record();
      advance(8000);
      onRoute(LivenessScreen::kErrorDialogRoute);
    }
    // After the third refusal the same button leads to the limit dialog and not to a new
    // recording.
    retry(screen);
    shot(QStringLiteral("step_three_liveness_limit_dialog"),
         onRoute(LivenessScreen::kLimitDialogRoute));
    d.bringIntoView(d.find(QStringLiteral("dialogButton0")));
    d.tap(d.find(QStringLiteral("dialogButton0")));  // "Đóng"
    d.settle(200);
  }

 private:
  // Fetched anew on each use, so the polling lambdas need not hold a pointer to it.
  static EKycStepThreeLivenessNotifier* liveness() {
    return RunContext::current().stepThreeLiveness();
  }
  static bool EKycStepThreeNotifierErrorShown() {
    return RunContext::current().stepThree()->isCaptureFrontCameraError();
  }
  void scene(const char* name) {
    camera::SceneControl::instance()->setSceneForAll(QString::fromLatin1(name));
  }
  void advance(int ms) { m_clock.advance(ms); }
  // Settles even when the route did not come, so the caller goes on from a quiet screen either
  // way.
  bool onRoute(const char* name) {
    const bool ok = d.waitForRoute(QString::fromLatin1(name));
    d.settle(300);
    return ok;
  }
  CardCameraScreen* card() const {
    return d.topRoute() ? d.topRoute()->findChild<CardCameraScreen*>() : nullptr;
  }
  // The camera runs and the newest frame shows the scene now chosen.
  bool framesFlow() {
    CardCameraScreen* screen = card();
    if (!screen || !d.waitFor([screen] { return screen->isCameraInitialized(); })) return false;
    if (screen->cardValidation()) screen->cardValidation()->cardLiveness().waitUntilLoaded();
    const qint64 seen = screen->controller()->deliveredFrameCount();
    // Three more frames than were counted before: from 40 the wait ends at 43. This leaves behind
    // frames that were under way when the scene changed. The controller is tested again because it
    // can go away while waiting.
    const bool ok = d.waitFor([screen, seen] {
      return screen->controller() && screen->controller()->deliveredFrameCount() >= seen + 3;
    });
    d.settle(200);
    return ok;
  }
  bool capture() {
    CardCameraScreen* screen = card();
    if (!screen) return false;
    // The count tells that the check for this tap has finished. The result is true for a refused
    // card as well; callers look at the route or the error flag for the outcome.
    const int before = screen->checksRun();
    d.tap(d.find(QStringLiteral("captureButton")));
    const bool ok = d.waitFor([screen, before] { return screen->checksRun() > before; });
    d.settle(200);
    return ok;
  }
  // The checks see the new scene: time moves past the throttles until the text shows.
  // `text` is the liveness screen's source text; the screen shows it in the run's language.
  bool verdict(const char* text) {
    const QString want = QCoreApplication::translate("ekyc::LivenessScreen", text);
    // Moves up to 20 steps of 1000, or 20000 on the module's clock, and looks for the text after
    // each. Small steps let new frames be checked in between, which one large jump would not.
    for (int i = 0; i < 20; ++i) {
      advance(1000);
      if (d.waitFor([&want] { return liveness()->livenessMessage() == want; }, 1500)) {
        d.settle(100);
        return true;
      }
    }
    return false;
  }
  void record() {
    // The verdict can change between the frame that showed it and the tap (a face near the
    // edge of the guide on a small phone): a person taps again.
    for (int attempt = 0; attempt < 5; ++attempt) {
      // The result is not used here: the tap is tried in any case, and the button's state
      // afterwards decides whether another round is needed.
      verdict("Vui lòng ấn nút quay");
      d.tap(d.find(QStringLiteral("captureButton")));
      if (d.waitFor(
              [] {
                return liveness()->captureButtonState() ==
                       EKycStepThreeLivenessNotifier::kRecording;
              },
              2000))
        break;
      std::fprintf(stderr, "gallery: liveness: %s after the tap\n",
                   liveness()->livenessMessage().toUtf8().constData());
    }
    // A few frames into the video before a manual clock ends it.
    LivenessScreen* screen = d.topRoute() ? d.topRoute()->findChild<LivenessScreen*>() : nullptr;
    camera::CameraController* controller = screen ? screen->controller() : nullptr;
    if (!controller) return;
    // The clock moves in jumps, so without this wait a video could be ended before it holds a
    // frame.
    const qint64 seen = controller->deliveredFrameCount();
    d.waitFor([controller, seen] { return controller->deliveredFrameCount() >= seen + 3; });
  }
  void retry(LivenessScreen* screen) {
    d.bringIntoView(d.find(QStringLiteral("dialogButton0")));
    d.tap(d.find(QStringLiteral("dialogButton0")));  // "Thử lại"
    advance(300);
    // The camera starts again after a retry, and the next record needs its frames. After the last
    // refusal it may already be running, and the wait ends at once.
    d.waitFor([screen] { return screen->isCameraInitialized(); });
  }

  const SceneDriver& d;
  QNetworkAccessManager& m_network;
  ManualClock& m_clock;
  const Shot& shot;
};

}  // namespace

// Sends one control call to the "dev" service and waits for it, so the caller can rely on the hold
// or script being in place on return. False covers a timeout, a failed connection and any status
// other than 200.
bool sandboxControl(const SceneDriver& d, QNetworkAccessManager& network, const QString& call,
                    const QJsonObject& body) {
  QNetworkRequest request(
      QUrl(ApiSettings::baseUrl(ServiceEnv::Dev) + QStringLiteral("__sandbox/") + call));
  request.setSslConfiguration(ApiSettings::sslConfiguration());
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson());
  d.waitFor([reply] { return reply->isFinished(); }, 10000);
  const bool ok = reply->isFinished() &&
                  reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
  // Released through the event loop, not at once, since the reply may still have events queued.
  reply->deleteLater();
  return ok;
}

// In the order of the shot calls above; the gallery puts these 13 names between its own, so both
// lists have to change together.
QStringList stepThreeStateNames() {
  return {QStringLiteral("step_three_hub"),
          QStringLiteral("step_three_front_guide"),
          QStringLiteral("step_three_front_wrong_side"),
          QStringLiteral("step_three_front_review"),
          QStringLiteral("step_three_back_review_old_card"),
          QStringLiteral("step_three_liveness_instruction"),
          QStringLiteral("step_three_liveness_no_face"),
          QStringLiteral("step_three_liveness_mask"),
          QStringLiteral("step_three_liveness_ready"),
          QStringLiteral("step_three_liveness_recording"),
          QStringLiteral("step_three_liveness_uploading"),
          QStringLiteral("step_three_liveness_refused_dialog"),
          QStringLiteral("step_three_liveness_limit_dialog")};
}

void stepThreeStates(const SceneDriver& d, QNetworkAccessManager& network, ManualClock& clock,
                     const Shot& shot) {
  StepThreeRun(d, network, clock, shot).run();
}

}  // namespace ekyc::gallery
