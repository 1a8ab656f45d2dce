// Step three on screen: the hub, the card cameras with the on-device check and the service's
// replies, the reviews, and the recording screen, on the virtual camera's scripted scenes.
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QVideoFrame>
#include <QVideoSink>

#include <filesystem>
#include <fstream>
#include <set>

#include "camera/scene_control.h"
#include "helpers/console.h"
#include "shell/run_context.h"
#include "ekyc_otp/url_launcher.h"
#include "helpers/app_config.h"
#include "helpers/navigator.h"
#include "screen_fixture.h"
#include "step_three/capture_directory.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_three/view/camera_preview.h"
#include "step_three/view/card_camera_screen.h"
#include "step_three/view/liveness_screen.h"
#include "step_three/view/step_three_screen.h"
#include "vision/ai_service/card_liveness.h"
#include "vision/ai_service/detector.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/runtime.h"
#include "vision/utils/card_validation_class.h"
#include "vision/utils/model_files.h"
#include "vision_test_support.h"

namespace ekyc::testing {
namespace {

// Takes an applicant from the hub through both card cameras and their reviews to the recording,
// with scripted scenes in front of a virtual camera. A picture first passes the check on the
// device, and after that goes to the service; tests tell the two apart by whether a request was
// recorded. The stages hand over through the navigator, while the two step-three controllers keep
// captures, loading state and button state across screens. Cameras, models and replies run in real
// time and are waited for; countdowns, throttles and resets follow the fake clock.
const std::string kFrontPath = "/user-api/lead-auth/private/api/pid/front";
const std::string kBackPath = "/user-api/lead-auth/private/api/pid/back";
const std::string kLivenessPath = "/user-api/lead-auth/private/api/pid/liveness";
const QString kWrongSide = QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân");

// The controller is fetched from the current run context at each call and not stored, so the
// helpers follow the context of the running test.
EKycStepThreeNotifier* cards() { return RunContext::current().stepThree(); }
EKycStepThreeLivenessNotifier* liveness() {
  return RunContext::current().stepThreeLiveness();
}

class StepThreeScreens : public Screens {
 protected:
  // Captures, error marks and the loading flag are held by the controllers, not by the screens, so
  // closing the screens does not remove them. They are cleared here to keep one test's state out
  // of the next.
  void TearDown() override {
    Screens::TearDown();
    cards()->clearCapturedFrontImage();
    cards()->clearCapturedBackImage();
    cards()->setIsCaptureFrontCameraError(false);
    cards()->setIsCaptureBackCameraError(false);
    cards()->setIsLoading(false);
    liveness()->clearData();
  }

  // Step one with `id` (the sandbox's record), the OTP, the phone number as the account: the hub.
  void reachHub(const QString& id = QStringLiteral("001099000001")) {
    // The ID number decides which record the sandbox uses, and with it how the later steps are
    // answered. The phone number stays the same.
    submitStepOne(QStringLiteral("0900000001"), id, QStringLiteral("EKycOtp"));
    typeOtp(QStringLiteral("123456"));
    d().tap(item(QStringLiteral("otpContinue")));
    ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepTwo")));
    d().tap(item(QStringLiteral("searchButton")));
    ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThree")));
    // Signing in has sent events of its own. Their number is stored so that eventsSinceHub() can
    // leave them out.
    m_hubEvents = int(events().size());
  }
  QStringList eventsSinceHub() const { return events().mid(m_hubEvents); }
  // "Bắt đầu" on the hub, the front camera showing `sceneName`.
  void openFrontCamera(const char* sceneName) {
    // The scene is chosen before the tap, so the camera that opens has it in view from its first
    // frame.
    scene(sceneName);
    d().tap(item(QStringLiteral("continueButton")));
    ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeFrontCamera")));
  }
  static void scene(const char* name) {
    // A fatal assertion works in a function that returns void, which is why this helper and those
    // that navigate have no result.
    ASSERT_TRUE(camera::SceneControl::instance()->setSceneForAll(QString::fromLatin1(name)));
  }
  template <typename T>
  T* part() {
    // The search covers the top route alone. Pages below stay alive with screens of the same type,
    // and a wider search could return one of those.
    QQuickItem* top = d().topRoute();
    return top ? top->findChild<T*>() : nullptr;
  }
  // The card screen on top, its camera delivering frames of the scene now chosen.
  CardCameraScreen* cardScreen() {
    // This helper returns a pointer, so it cannot use fatal assertions: it records the failure and
    // hands back null for the caller to check.
    CardCameraScreen* screen = part<CardCameraScreen>();
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    EXPECT_TRUE(d().waitFor(
        [screen] { return screen->controller() && screen->controller()->isInitialized(); }));
    // The model loads apart from the camera. Waiting for both, and then for new frames, makes sure
    // that a tap on the shutter has a picture and a checker ready for it.
    screen->cardValidation()->cardLiveness().waitUntilLoaded();
    waitFreshFrames(screen->controller());
    return screen;
  }
  // A few frames after a scene change, so that the newest one shows the new scene.
  void waitFreshFrames(camera::CameraController* controller) {
    if (!controller) return;
    // Frames already under way may still show the old scene, so three more than the count seen
    // here are awaited: from 10, the wait ends at 13.
    const qint64 seen = controller->deliveredFrameCount();
    EXPECT_TRUE(d().waitFor([&] { return controller->deliveredFrameCount() >= seen + 3; }));
  }
  // The shutter, and the card check's end.
  void capture(CardCameraScreen* screen) {
    // The counter is read before the tap and must rise after it. It rises for a refused or failed
    // check as well, so this helper says that the check ended, not that it passed; an upload that
    // follows may still be open.
    const int before = screen->checksRun();
    d().tap(item(QStringLiteral("captureButton")));
    ASSERT_TRUE(d().waitFor([&] { return screen->checksRun() > before; }));
    d().layOut();
  }
  void captureUntil(CardCameraScreen* screen, const QString& route) {
    capture(screen);
    ASSERT_TRUE(d().waitForRoute(route)) << Navigator::instance().currentName().toStdString();
    d().layOut();
  }
  // Asks the file system directly, as a card picture must not stay on disk once it has been dealt
  // with.
  static bool captureLeft(const char* name) {
    return QFile::exists(CaptureDirectory::filePath(QString::fromLatin1(name)));
  }
  // Every item of the routes on the stack, the pages under the top one included (pages of an
  // earlier test may wait for their deletion).
  QList<QQuickItem*> allItems() {
    QList<QQuickItem*> out;
    QList<QQuickItem*> open;
    // Routes sit two levels below the window's content. Those whose id the navigator no longer
    // knows are skipped, since a closed page can remain an item for a while.
    for (QQuickItem* root : d().window().contentItem()->childItems())
      for (QQuickItem* route : root->childItems())
        if (route->property("routeName").isValid() &&
            Navigator::instance().contains(route->property("routeId").toInt()))
          open.append(route);
    // The tree is walked with a list of open items instead of recursion. Taking from the end
    // visits the last child first, so the result is in no order that a caller may rely on.
    while (!open.isEmpty()) {
      QQuickItem* next = open.takeLast();
      out.append(next);
      open.append(next->childItems());
    }
    return out;
  }
  QList<QQuickItem*> allNamed(const QString& name) {
    QList<QQuickItem*> out;
    for (QQuickItem* i : allItems())
      if (i->objectName() == name) out.append(i);
    return out;
  }
  QList<CameraPreview*> previews() {
    QList<CameraPreview*> out;
    for (QQuickItem* i : allItems())
      if (auto* preview = qobject_cast<CameraPreview*>(i)) out.append(preview);
    return out;
  }
  // A picture can be kept in two places, as the preview's own frame and as the last frame in its
  // video sink. Both have to be empty before the page counts as holding none.
  static bool holdsPicture(CameraPreview* preview) {
    return preview->hasFrame() ||
           static_cast<QVideoSink*>(preview->videoSink())->videoFrame().isValid();
  }

 private:
  int m_hubEvents = 0;
};

TEST_F(StepThreeScreens, WrongSideIsRefusedThenAPassportPassesBothSides) {
  reachHub();
  openFrontCamera("card_wrong_side");
  CardCameraScreen* front = cardScreen();
  ASSERT_NE(front, nullptr);
  EXPECT_FALSE(front->isBack());
  capture(front);
  EXPECT_EQ(text(QStringLiteral("cameraError")), kWrongSide);
  // No request means that the refusal came from the device: a wrong side is turned away before
  // anything is uploaded.
  EXPECT_TRUE(requestsTo(kFrontPath).empty());
  EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepThreeFrontCamera"));

  scene("card_passport");
  // The same screen goes on after the refusal. Without new frames the shutter could take the old
  // scene once more and be refused again.
  waitFreshFrames(front->controller());
  captureUntil(front, QStringLiteral("EKycStepThreeFrontCameraReview"));
  EXPECT_EQ(requestsTo(kFrontPath).size(), 1u);
  EXPECT_FALSE(captureLeft("front.jpg"));
  EXPECT_EQ(front->controller(), nullptr);  // released before the review opened
  EXPECT_EQ(text(QStringLiteral("reviewTitle")),
            QStringLiteral("Xác nhận thông tin mặt trước CMND/ CCCD"));

  d().tap(item(QStringLiteral("continueButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeBackCamera")));
  CardCameraScreen* back = cardScreen();
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->isBack());
  captureUntil(back, QStringLiteral("EKycStepThreeBackCameraReview"));
  EXPECT_EQ(requestsTo(kBackPath).size(), 1u);
  EXPECT_FALSE(captureLeft("back.jpg"));
  // The list shows no event for the refused picture, and none for the back side while its review
  // is still open.
  EXPECT_EQ(eventsSinceHub(), (QStringList{QStringLiteral("reg_ekyc_gttt_start"),
                                           QStringLiteral("REGISTER_eKYC_OCR_CMND_F")}));
}

// A camera page under its review keeps no picture of its own; back on top, the restarted camera
// shows again.
TEST_F(StepThreeScreens, CoveredCameraPageKeepsNoPictureAndShowsTheCameraAgain) {
  reachHub();
  openFrontCamera("card_passport");
  CardCameraScreen* front = cardScreen();
  ASSERT_NE(front, nullptr);
  ASSERT_EQ(previews().size(), 1);
  // The pointer stays usable through the review, as the camera page remains on the stack below it
  // and comes back as the same item.
  CameraPreview* preview = previews().first();
  ASSERT_TRUE(d().waitFor([preview] { return preview->hasFrame(); }));
  captureUntil(front, QStringLiteral("EKycStepThreeFrontCameraReview"));
  // Hiding the page is not enough: the frame has to be let go too, because a covered page would
  // otherwise keep a picture of the card in memory.
  EXPECT_FALSE(preview->isVisible());
  EXPECT_FALSE(holdsPicture(preview));
  QQuickItem* picture = item(QStringLiteral("reviewImage"));
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(
      d().waitFor([picture] { return picture->property("status").toInt() == 1; }));  // Ready

  // The retake closes the review and starts the camera; the same preview gets frames again, which
  // shows that letting the picture go did not cut it off.
  d().tap(item(QStringLiteral("retakeButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeFrontCamera")));
  EXPECT_TRUE(d().waitFor([preview] { return preview->hasFrame(); }));
}

// The back review by the card type the service read: the older card has no expiry date.
struct BackReviewCase {
  const char* id;
  bool expiryRow;
};

class BackReviewRows : public StepThreeScreens,
                       public ::testing::WithParamInterface<BackReviewCase> {};

// Goes through both sides with the record named by the case. The card on camera is the same in
// either run, so the expiry row depends on what the service read and not on the scene.
TEST_P(BackReviewRows, ExpiryRowOnlyForCardsThatHaveOne) {
  reachHub(QString::fromLatin1(GetParam().id));
  openFrontCamera("card_cccd_front");
  captureUntil(cardScreen(), QStringLiteral("EKycStepThreeFrontCameraReview"));
  // Set while the review is open, so the back camera starts with the back of the card in view.
  scene("card_cccd_back");
  d().tap(item(QStringLiteral("continueButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeBackCamera")));
  captureUntil(cardScreen(), QStringLiteral("EKycStepThreeBackCameraReview"));
  // Whether the row was found is turned into a bool and compared with the case, so a row too many
  // fails just as a missing one does.
  EXPECT_EQ(d().find(QStringLiteral("reviewExpiry")) != nullptr, GetParam().expiryRow);
  EXPECT_NE(d().find(QStringLiteral("reviewIssueLoc")), nullptr);
  d().tap(item(QStringLiteral("continueButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeLivenessInstruction")));
}

INSTANTIATE_TEST_SUITE_P(CardTypes, BackReviewRows,
                         ::testing::Values(BackReviewCase{"001099000001", true},
                                           BackReviewCase{"012345678", false}));

// The general-conditions link opens the document of this build, or says it cannot.
TEST_F(StepThreeScreens, ConditionsLinkOpensTheDocumentOrShowsTheToast) {
  for (bool canOpen : {true, false}) {
    SCOPED_TRACE(canOpen);
    auto launcher = std::make_shared<RecordingUrlLauncher>(canOpen);
    UrlLauncher::setInstance(launcher);
    // The hub is opened directly, without signing in, as the link needs no applicant. Its id lets
    // the end of the round close this hub and leave the stack as it was.
    const int hub = Navigator::instance().push(QStringLiteral("EKycStepThree"));
    ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThree")));
    QQuickItem* link = item(QStringLiteral("conditionsText"));
    ASSERT_NE(link, nullptr);
    // The link's signal is raised by name, which spares the test from finding the spot of the
    // linked words within the text.
    QMetaObject::invokeMethod(link, "linkActivated", Q_ARG(QString, QStringLiteral("conditions")));
    // Either outcome ends the wait, so a wrong one is found by the checks below at once and not
    // after a timeout.
    EXPECT_TRUE(d().waitFor([&] { return !launcher->launched().isEmpty() || !toasts().isEmpty(); }));
    EXPECT_EQ(launcher->launched(),
              canOpen ? QList<QUrl>{QUrl(StepThreeScreen::generalConditionsUrl())} : QList<QUrl>{});
    EXPECT_EQ(toasts().contains(QStringLiteral("Lỗi không tìm thấy trang web")), !canOpen);
    UrlLauncher::setInstance(nullptr);
    Navigator::instance().close(hub);
  }
}

// A side the service refuses: its reason under the guide, the same screen, no capture file left.
TEST_F(StepThreeScreens, RefusedFrontShowsTheServiceReasonAndLeavesNoCapture) {
  // The sandbox refuses the front side of this record, while the picture itself passes the check
  // on the device.
  reachHub(QStringLiteral("001099000011"));
  openFrontCamera("card_cccd_front");
  CardCameraScreen* screen = cardScreen();
  capture(screen);
  // The shutter helper returns at the end of the check on the device; the upload still has to be
  // answered before the screen can show the reason.
  ASSERT_TRUE(d().waitFor([] { return !cards()->isLoading(); }));
  d().layOut();
  // One request was sent, so the refusal came from the service. The test of the wrong side sees
  // none.
  EXPECT_EQ(requestsTo(kFrontPath).size(), 1u);
  EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepThreeFrontCamera"));
  EXPECT_EQ(text(QStringLiteral("cameraError")),
            QStringLiteral("Ảnh mặt trước giấy tờ không hợp lệ, vui lòng chụp lại"));
  EXPECT_NE(d().find(QStringLiteral("cardGuide")), nullptr);
  EXPECT_FALSE(captureLeft("front.jpg"));
}

// A frame the card check cannot read (a camera that lost its chroma planes): the applicant is
// told why the shutter did nothing, the screen stays, nothing is uploaded.
TEST_F(StepThreeScreens, CardCheckThatFailsShowsTheErrorToast) {
  reachHub();
  openFrontCamera("card_cccd_front");
  CardCameraScreen* screen = cardScreen();
  ASSERT_NE(screen, nullptr);
  screen->controller()->stopImageStream();  // no later frame takes the broken one's place
  // The format promises three planes but one is given, 640 * 480 = 307200 bytes of brightness. The
  // check fails on the missing two, and the text of that error is what the toast has to carry.
  vision::CameraImage broken;
  broken.format = vision::ImageFormatGroup::yuv420;
  broken.width = 640;
  broken.height = 480;
  broken.planes.push_back({std::vector<std::uint8_t>(640 * 480, 128), 640, 1, 640, 480});
  screen->setLatestCameraImage(broken);
  capture(screen);
  const QString error =
      QStringLiteral("Error occured while taking picture: yuv420 frame needs 3 planes");
  EXPECT_EQ(toasts(), QStringList{error});
  ASSERT_TRUE(d().waitFor([&] { return d().find(QStringLiteral("toastText")) != nullptr; }));
  EXPECT_EQ(text(QStringLiteral("toastText")), error);
  // The toast is a route of its own on top, so the camera is the entry below it: with five routes,
  // depth 5 - 2 gives index 3.
  EXPECT_EQ(Navigator::instance().names().at(Navigator::instance().depth() - 2),
            QStringLiteral("EKycStepThreeFrontCamera"));
  EXPECT_TRUE(requestsTo(kFrontPath).empty());
}

TEST_F(StepThreeScreens, TwoCameraSwitchesComeBackToTheFirstAndTheCheckerFollows) {
  reachHub();
  openFrontCamera("card_cccd_front");
  CardCameraScreen* screen = cardScreen();
  ASSERT_NE(screen, nullptr);
  const auto cameras = AppConfig::instance().cameras();
  // With a single camera the switch would have nowhere to go, and the index 1 below would not
  // exist.
  ASSERT_GE(cameras.size(), 2);
  // Two taps go from camera 0 to 1 and round to 0 again, which shows that the index wraps with two
  // cameras.
  for (int expected : {1, 0}) {
    SCOPED_TRACE(expected);
    d().tap(item(QStringLiteral("switchCamera")));
    // The index and the checker's settings change with the tap itself, while the camera needs time
    // to start. That is why the controller is waited for and these two are not.
    EXPECT_EQ(screen->cameraIndex(), expected);
    EXPECT_EQ(QString::fromStdString(screen->cardValidation()->sdkConfig().camera.name),
              cameras[expected].name);
    ASSERT_TRUE(d().waitFor([&] {
      return screen->controller() && screen->controller()->isInitialized() &&
             screen->controller()->description() == cameras[expected];
    }));
  }
}

TEST_F(StepThreeScreens, RetakeClearsTheGuideAndStartsTheCameraAgain) {
  reachHub();
  openFrontCamera("card_cccd_front");
  CardCameraScreen* screen = cardScreen();
  captureUntil(screen, QStringLiteral("EKycStepThreeFrontCameraReview"));
  d().tap(item(QStringLiteral("retakeButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeFrontCamera")));
  // The review released the first controller, so both a new one and a frame from it are needed to
  // show that the camera runs again.
  ASSERT_TRUE(d().waitFor([screen] {
    return screen->controller() && screen->controller()->deliveredFrameCount() > 0;
  }));
  EXPECT_NE(d().find(QStringLiteral("cardGuide")), nullptr);
  EXPECT_EQ(d().find(QStringLiteral("capturedImage")), nullptr);
  // The capture mark is kept by the controller and not by the screen; left set, it would have the
  // new visit show the old picture in place of the guide.
  EXPECT_FALSE(cards()->isCapturedFrontImage());
  EXPECT_EQ(events().last(), QStringLiteral("REGISTER_eKYC_OCR_CMND_F_RETRY"));
}

TEST_F(StepThreeScreens, BackDuringAnUploadLeavesNoSpinnerForTheNextVisit) {
  reachHub();
  openFrontCamera("card_cccd_front");
  CardCameraScreen* screen = cardScreen();
  // Held before the shutter is pressed, so that the applicant can leave with the upload still
  // open.
  hold("POST", kFrontPath);
  capture(screen);
  ASSERT_TRUE(d().waitFor([this] { return requestsTo(kFrontPath).size() == 1; }));
  EXPECT_NE(d().find(QStringLiteral("captureProgress")), nullptr);
  EXPECT_NE(d().find(QStringLiteral("capturedImage")), nullptr);  // the frozen picture
  d().tap(item(QStringLiteral("frontCameraBack")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThree")));
  // The second visit begins while the first upload is unanswered. Its screen must show the guide
  // and no spinner, although the old request is still open.
  d().tap(item(QStringLiteral("continueButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeFrontCamera")));
  d().layOut();
  EXPECT_EQ(d().find(QStringLiteral("captureProgress")), nullptr);
  EXPECT_NE(d().find(QStringLiteral("cardGuide")), nullptr);
  release("POST", kFrontPath);
  // The loading flag going down is the sign that the late reply has been handled; the route is
  // checked after that, when a wrong review would have opened.
  ASSERT_TRUE(d().waitFor([] { return !cards()->isLoading(); }));
  d().layOut();
  // The late reply belongs to the screen that was left: no review over the new one.
  EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepThreeFrontCamera"));
  EXPECT_NE(d().find(QStringLiteral("cardGuide")), nullptr);
}

// The recording screen over the hub, its camera started (the reset runs 600 ms after the push).
class LivenessScreens : public StepThreeScreens {
 protected:
  // Pushes the recording straight onto the hub, without cards or instruction. The clock must pass
  // the 600 ms of the delayed reset before the camera starts; waiting in real time would not bring
  // it on.
  LivenessScreen* openRecording(const char* sceneName) {
    scene(sceneName);
    Navigator::instance().push(QStringLiteral("EKycStepThreeLiveness"));
    EXPECT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeLiveness")));
    LivenessScreen* screen = part<LivenessScreen>();
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    clock().advance(600);
    EXPECT_TRUE(d().waitFor([screen] { return screen->isCameraInitialized(); }));
    screen->faceValidation()->waitUntilReady();
    return screen;
  }
  // No frame reaches the checks while the clock stands; this waits for the one in flight.
  void waitChecksIdle(LivenessScreen* screen) {
    // Detection and recognition are separate stages, so both must be at rest. Otherwise a verdict
    // from a frame taken earlier could arrive between the steps of a test and change its state.
    ASSERT_TRUE(d().waitFor([screen] {
      return !screen->faceValidation()->isDetecting() && !screen->faceValidation()->isRecog();
    }));
    d().layOut();
  }
  // The real checks see the face, the button is enabled, a tap starts the recording.
  // A frame reaches the checks only when the clock has moved past their throttle (and the one
  // before is done): time moves a second at a time until the checks' verdict shows.
  bool checksEnableTheButton() {
    // Each round opens the throttle once and then gives the real models time to answer. Twenty
    // rounds bound the wait, so a face that is never accepted ends in false and not in an endless
    // loop.
    for (int round = 0; round < 20; ++round) {
      clock().advance(1000);
      if (d().waitFor([] { return liveness()->captureButtonState() == 1; }, 2000)) return true;
    }
    return false;
  }
  // The button's states as the tests see them are 0 for not allowed, 1 for ready, 2 while
  // recording and 4 while the video is processed. A tap leads to recording from state 1, so the
  // checks must have enabled it first.
  void startRecording(LivenessScreen* screen) {
    ASSERT_TRUE(checksEnableTheButton());
    d().tap(item(QStringLiteral("captureButton")));
    ASSERT_TRUE(d().waitFor([] { return liveness()->captureButtonState() == 2; }));
    waitFreshFrames(screen->controller());  // the video holds frames when the countdown ends
  }
};

TEST_F(LivenessScreens, VerdictsSetTheMessageAndTheButtonBeforeRecording) {
  reachHub();
  LivenessScreen* screen = openRecording("face_no_face");
  ASSERT_NE(screen, nullptr);
  // With the camera gone no new frame can bring a verdict. The one still being checked is waited
  // for next, after which the calls below are the sole source.
  screen->_disposeCamera();  // only the verdicts below
  waitChecksIdle(screen);
  struct Case {
    const char* verdict;
    const char* message;
    int state;
  };
  // VALID stands before MASK and again before HAND, so the button is seen going off twice and
  // coming back on once. HAND and COVER are two verdicts with one message for the applicant.
  const Case cases[] = {
      {"VALID", "Vui lòng ấn nút quay", 1},
      {"MASK", "Vui lòng bỏ khẩu trang", 0},
      {"VALID", "Vui lòng ấn nút quay", 1},
      {"HAND", "Khuôn mặt đang bị che", 0},
      {"COVER", "Khuôn mặt đang bị che", 0},
      {"SUNGLASSES", "Vui lòng bỏ kính", 0},
      {"TWO_FACE", "Xuất hiện nhiều khuôn mặt trong hình", 0},
      {"SMALL_FACE", "Vui lòng tiến sát mặt vào khung hình", 0},
      {"NO_FACE", "Vui lòng đưa khuôn mặt vào khung hình", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verdict);
    // The message and the button are throttled separately. Without this step the second case would
    // fall into the windows opened by the first and change nothing.
    clock().advance(1000);  // past both throttles
    screen->onFaceLivenessCallback(std::string(c.verdict) == "VALID", c.verdict);
    EXPECT_EQ(liveness()->captureButtonState(), c.state);
    EXPECT_EQ(liveness()->livenessMessage(), QString::fromUtf8(c.message));
    EXPECT_TRUE(d().waitFor(
        [&] { return text(QStringLiteral("livenessMessage")) == QString::fromUtf8(c.message); }))
        << text(QStringLiteral("livenessMessage")).toStdString();
  }
  // Inside the throttles' windows a verdict changes nothing.
  screen->onFaceLivenessCallback(true, "VALID");
  EXPECT_EQ(liveness()->captureButtonState(), 0);
}

TEST_F(LivenessScreens, RealChecksOfAFaceEnableTheButton) {
  reachHub();
  LivenessScreen* screen = openRecording("face_straight");
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(checksEnableTheButton()) << liveness()->livenessMessage().toStdString();
  EXPECT_EQ(liveness()->livenessMessage(), QStringLiteral("Vui lòng ấn nút quay"));
}

TEST_F(LivenessScreens, HeadTurnsCountdownAndTheUploadOnTheEighthTick) {
  reachHub();
  LivenessScreen* screen = openRecording("face_straight");
  ASSERT_NE(screen, nullptr);
  startRecording(screen);
  EXPECT_EQ(screen->headTurnStep(), -1);
  EXPECT_EQ(eventsSinceHub(), (QStringList{QStringLiteral("REGISTER_eKYC_VIDEO_START"),
                                           QStringLiteral("reg_ekyc_liveness_start")}));
  // From here on the checks see no face, so that only the detections below turn the head.
  scene("face_no_face");
  waitFreshFrames(screen->controller());
  waitChecksIdle(screen);
  struct Turn {
    double percent;
    int step;
  };
  // A small turn of 20 gives step 1, then -60 to one side gives 2 and 70 to the other gives 3.
  // After that the step stays at 3: the further values of -60 and 20 neither raise it nor send it
  // back.
  for (const Turn& t : {Turn{20, 1}, Turn{-60, 2}, Turn{70, 3}, Turn{-60, 3}, Turn{20, 3}}) {
    SCOPED_TRACE(t.percent);
    screen->onFaceDetectionCallback({}, {}, true, "VALID", t.percent);
    EXPECT_EQ(screen->headTurnStep(), t.step);
  }
  // Liveness verdicts no longer touch the button while recording.
  screen->onFaceLivenessCallback(false, "MASK");
  EXPECT_EQ(liveness()->captureButtonState(), 2);

  // The reply is held so that the processing state can be looked at; answered at once, the screen
  // would already have moved on to step four.
  hold("POST", kLivenessPath);
  for (int tick = 1; tick <= 7; ++tick) {
    clock().advance(1000);
    // Seven ticks take the count from 6 to 0. At 0 the video is still being recorded and nothing
    // has been sent; one more tick ends it.
    EXPECT_EQ(screen->countdown(), 7 - tick);
  }
  d().layOut();
  EXPECT_EQ(text(QStringLiteral("livenessCountdown")), QStringLiteral("00:00"));
  EXPECT_EQ(liveness()->captureButtonState(), 2);
  EXPECT_TRUE(requestsTo(kLivenessPath).empty());
  clock().advance(1000);  // the eighth tick
  ASSERT_TRUE(d().waitFor([this] { return requestsTo(kLivenessPath).size() == 1; }));
  // State 4 is set while the upload is open, together with its message and the progress item, so
  // the applicant cannot start another recording meanwhile.
  EXPECT_EQ(liveness()->captureButtonState(), 4);
  EXPECT_EQ(liveness()->livenessMessage(), QStringLiteral("Đang xử lý video"));
  EXPECT_NE(d().find(QStringLiteral("recordProgress")), nullptr);
  release("POST", kLivenessPath);
  ASSERT_TRUE(d().waitFor(
      [] { return Navigator::instance().currentName() == QLatin1String("EKycStepFourPointOne"); }));
  EXPECT_EQ(events().last(), QStringLiteral("REGISTER_eKYC_VIDEO"));
  // The video is removed from disk after it has been accepted, and the test of refused videos
  // expects the same after a refusal.
  EXPECT_FALSE(QFile::exists(EKycStepThreeLivenessNotifier::livenessVideoPath()));
  EXPECT_EQ(screen->controller(), nullptr);  // released before step four opened
}

TEST_F(LivenessScreens, ThirdRefusedVideoShowsTheLimitDialog) {
  reachHub(QStringLiteral("001099000016"));  // the service refuses every video
  LivenessScreen* screen = openRecording("face_straight");
  ASSERT_NE(screen, nullptr);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    startRecording(screen);
    // One move of 8000 ms runs all eight ticks, the seven of the count and the one that ends the
    // recording and uploads it.
    clock().advance(8000);
    ASSERT_TRUE(d().waitForRoute(QStringLiteral("alert_dialog_liveness_error")));
    d().layOut();
    EXPECT_EQ(text(QStringLiteral("dialogTitle")), QStringLiteral("Thông báo"));
    EXPECT_EQ(text(QStringLiteral("dialogParagraph")),
              QStringLiteral("Khuôn mặt không khớp với ảnh trên giấy tờ"));
    // The limit dialog is in the stack on the third failure and not before. It lies below the
    // error dialog, so the applicant reads the reason first.
    EXPECT_EQ(Navigator::instance().names().contains(QStringLiteral("alert_dialog_liveness")),
              attempt == 3);
    // The count belongs to the screen, which stays open through all three attempts; a new screen
    // for each try would lose it.
    EXPECT_EQ(screen->failureCount(), attempt);
    EXPECT_EQ(screen->controller(), nullptr);
    EXPECT_FALSE(QFile::exists(EKycStepThreeLivenessNotifier::livenessVideoPath()));
    d().tap(item(QStringLiteral("dialogButton0")));  // "Thử lại"
    clock().advance(300);                            // the reset
    // The failed attempt released the camera, so the next one needs a new controller. The reset
    // that creates it waits 300 ms on the clock, and it also puts the countdown back to 7.
    ASSERT_TRUE(d().waitFor([screen] { return screen->isCameraInitialized(); }));
    EXPECT_EQ(screen->countdown(), 7);
  }
  EXPECT_EQ(requestsTo(kLivenessPath).size(), 3u);
  // Three recordings were started but the start events appear once, followed by two retries: the
  // first attempt has no retry event, and the last refusal adds none.
  EXPECT_EQ(eventsSinceHub(), (QStringList{QStringLiteral("REGISTER_eKYC_VIDEO_START"),
                                           QStringLiteral("reg_ekyc_liveness_start"),
                                           QStringLiteral("REGISTER_eKYC_VIDEO_RETRY"),
                                           QStringLiteral("REGISTER_eKYC_VIDEO_RETRY")}));
  // "Đóng" on the limit dialog goes back to the first screen.
  ASSERT_EQ(Navigator::instance().currentName(), QStringLiteral("alert_dialog_liveness"));
  d().tap(item(QStringLiteral("dialogButton0")));
  // A depth of 1 means that all pages above step one have been closed, the hub and the recording
  // included.
  ASSERT_TRUE(d().waitFor([] { return Navigator::instance().depth() == 1; }));
}

TEST_F(LivenessScreens, CloseReplacesTheRecordingWithAFreshInstruction) {
  // The recording was opened from the hub with no instruction below it, so the one that appears
  // after closing must have been created and not uncovered.
  reachHub();
  LivenessScreen* screen = openRecording("face_straight");
  ASSERT_NE(screen, nullptr);
  d().tap(item(QStringLiteral("livenessClose")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeLivenessInstruction")));
  EXPECT_FALSE(Navigator::instance().names().contains(QStringLiteral("EKycStepThreeLiveness")));
}

// The applicant's road through step three by taps only, from step two to step 4.1.
TEST_F(LivenessScreens, JourneyFromStepTwoToTheFirstPageOfStepFour) {
  reachHub();
  openFrontCamera("card_chip_front");
  // From here the camera, its review and the next camera are stacked up and stay open; the checks
  // at the end look at what they still hold.
  captureUntil(cardScreen(), QStringLiteral("EKycStepThreeFrontCameraReview"));
  EXPECT_EQ(prop(QStringLiteral("reviewName"), "content").toString(),
            QStringLiteral("NGUYỄN VĂN AN"));
  // The scene changes before the tap that opens the next camera, here for the back of the card and
  // later for the face.
  scene("card_chip_back");
  d().tap(item(QStringLiteral("continueButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeBackCamera")));
  captureUntil(cardScreen(), QStringLiteral("EKycStepThreeBackCameraReview"));
  d().tap(item(QStringLiteral("continueButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeLivenessInstruction")));
  // The animation runs while its page is on top, which gives the check at the end, that it has
  // stopped under other pages, something to compare with.
  EXPECT_TRUE(prop(QStringLiteral("livenessAnimation"), "running").toBool());
  scene("face_straight");
  d().tap(item(QStringLiteral("continueButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeLiveness")));
  LivenessScreen* screen = part<LivenessScreen>();
  ASSERT_NE(screen, nullptr);
  clock().advance(600);
  ASSERT_TRUE(d().waitFor([screen] { return screen->isCameraInitialized(); }));
  screen->faceValidation()->waitUntilReady();
  startRecording(screen);
  clock().advance(8000);
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepFourPointOne")));
  d().layOut();
  // The pages of step three stay under step four with what the applicant can go back to: the
  // reviews' pictures, not the cameras' last frames nor the instruction's animation.
  EXPECT_EQ(previews().size(), 3);
  for (CameraPreview* preview : previews()) EXPECT_FALSE(holdsPicture(preview));
  const QList<QQuickItem*> reviewImages = allNamed(QStringLiteral("reviewImage"));
  EXPECT_EQ(reviewImages.size(), 2);
  for (QQuickItem* image : reviewImages) {
    EXPECT_EQ(image->property("status").toInt(), 1);  // Image.Ready
    // Ready alone could be reported by an image without content; a size that is not empty shows
    // that the review has its picture.
    EXPECT_FALSE(image->property("sourceSize").toSize().isEmpty());
  }
  const QList<QQuickItem*> animations = allNamed(QStringLiteral("livenessAnimation"));
  ASSERT_EQ(animations.size(), 1);
  EXPECT_FALSE(animations[0]->property("running").toBool());
  // The first two entries, step one and step two, are skipped. The code screen is not in the
  // stack, so there is no way back to a used code.
  EXPECT_EQ(Navigator::instance().names().mid(2),
            (QStringList{
                QStringLiteral("EKycStepThree"), QStringLiteral("EKycStepThreeFrontCamera"),
                QStringLiteral("EKycStepThreeFrontCameraReview"),
                QStringLiteral("EKycStepThreeBackCamera"),
                QStringLiteral("EKycStepThreeBackCameraReview"),
                QStringLiteral("EKycStepThreeLivenessInstruction"),
                QStringLiteral("EKycStepThreeLiveness"), QStringLiteral("EKycStepFourPointOne")}));
  EXPECT_EQ(
      eventsSinceHub(),
      (QStringList{
          QStringLiteral("reg_ekyc_gttt_start"), QStringLiteral("REGISTER_eKYC_OCR_CMND_F"),
          QStringLiteral("REGISTER_eKYC_OCR_CMND_B"), QStringLiteral("REGISTER_eKYC_VIDEO_START"),
          QStringLiteral("reg_ekyc_liveness_start"), QStringLiteral("REGISTER_eKYC_VIDEO")}));
  EXPECT_EQ(requestsTo(kFrontPath).size(), 1u);
  EXPECT_EQ(requestsTo(kBackPath).size(), 1u);
  EXPECT_EQ(requestsTo(kLivenessPath).size(), 1u);
  EXPECT_FALSE(captureLeft("front.jpg"));
  EXPECT_FALSE(captureLeft("back.jpg"));
  EXPECT_FALSE(QFile::exists(EKycStepThreeLivenessNotifier::livenessVideoPath()));
}


// A models folder of one test: the built files with one of them replaced, and the manifest
// that lists them, read by the real reader as a host's folder would be.
class ModelsFolder {
 public:
  // Writes the three model files with one of them replaced, and points the library at the new
  // folder. The folder must exist before a camera screen opens, since that is when the models are
  // loaded.
  ModelsFolder(const std::string& key, const std::vector<std::uint8_t>& bytes) {
    namespace fs = std::filesystem;
    const fs::path root = m_dir.path().toStdString();
    fs::create_directories(root / "models");
    std::string manifest;
    for (const char* each : {vision::kFaceDetectionModel, vision::kCardModel,
                             vision::kFaceLivenessModel}) {
      std::vector<std::uint8_t> data = each == key ? bytes : readAll(vision::testing::modelPath(each));
      std::ofstream(root / each, std::ios::binary)
          .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
      // The hash is taken from the bytes as written, replaced ones included. The manifest thus
      // agrees with the cut file, and the failure comes from reading the model rather than from a
      // checksum that does not match.
      manifest += vision::sha256Hex(data) + "  " + fs::path(each).filename().string() + "\n";
    }
    std::ofstream(root / "models" / vision::kModelManifest) << manifest;
    vision::setModelsDir(root.string());
  }
  // The body runs before the member folder is destroyed, so the library has stopped pointing at
  // the folder by the time its files are deleted.
  ~ModelsFolder() { vision::setModelsDir(""); }
  // A copy would reset the models folder when it went out of scope, with the first object still in
  // use, so copying is ruled out.
  ModelsFolder(const ModelsFolder&) = delete;
  ModelsFolder& operator=(const ModelsFolder&) = delete;

 private:
  static std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The two iterators are taken as a range and not as two elements, because they cannot be
    // converted to bytes. The stream is binary, so no byte is altered on the way.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  QTemporaryDir m_dir;
};

class UnavailableChecks : public LivenessScreens {
 protected:
  bool noticeShown() {
    // The notice may have been switched on just before, so the page is laid out first. An item
    // that exists but is hidden does not count as shown.
    d().layOut();
    QQuickItem* notice = d().find(QStringLiteral("checksUnavailable"));
    return notice && notice->isVisible();
  }
};

// A model file that does not load, or a model whose scores have no verdict: the camera screen
// says so in words and leads back, the console keeps the reason, and the next camera screen
// tries the models again.
TEST_F(UnavailableChecks, SayWhyInWordsAndLeadBack) {
  // A file cut short, as a broken download leaves it: the reader refuses it.
  auto truncated = [](const char* key) {
    std::ifstream in(vision::testing::modelPath(key), std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    // Half of the bytes are dropped, which leaves a file with a good beginning and no end.
    bytes.resize(bytes.size() / 2);
    return bytes;
  };
  std::set<int> invalidCardClasses;
  // Collects the classes whose name starts with "invalid"; a search limited to position 0 is a
  // test of the beginning. Following the names keeps the set right when classes are added or
  // moved.
  for (int i = 0; i < vision::kCardModelClassCount; ++i)
    if (vision::name(static_cast<vision::CardValidationClass>(i)).rfind("invalid", 0) == 0)
      invalidCardClasses.insert(i);
  const auto frontWins = static_cast<int>(vision::CardValidationClass::valid_front_CCCD);
  struct Case {
    const char* what;
    const char* key;
    std::vector<std::uint8_t> bytes;
    bool liveness;      // the recording screen, else the front card camera
    bool loads;         // the file loads: the verdict goes missing at the first check
    const char* detail; // on the console
  };
  // The first kind of file cannot be read, so the failure comes with the screen. The other kind
  // loads and gives the front card or class 0 as the winner, but its NaN scores leave the
  // comparison without an answer, so the failure comes with the first check.
  const Case cases[] = {
      {"card model cut short", vision::kCardModel, truncated(vision::kCardModel), false, false,
       "malformed model file"},
      {"card model with NaN invalid classes", vision::kCardModel,
       vision::testing::classifierModel(vision::kCardModelClassCount, frontWins,
                                        {invalidCardClasses}),
       false, true, "Card model scores have no verdict"},
      {"liveness model cut short", vision::kFaceLivenessModel,
       truncated(vision::kFaceLivenessModel), true, false,
       "malformed model file"},
      {"liveness model with NaN cover classes", vision::kFaceLivenessModel,
       vision::testing::classifierModel(5, 0, {{1, 2, 3, 4}}), true, true,
       "Face liveness scores have no verdict"},
  };
  const QString words = QStringLiteral("Không kiểm tra được trên thiết bị này, vui lòng thử lại sau");
  reachHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The card cases end on the hub and the recording cases on an instruction above it. Popping
    // down to the hub gives each round the same start.
    while (Navigator::instance().currentName() != QStringLiteral("EKycStepThree"))
      Navigator::instance().pop();
    // The folder and the console capture last for one round. Both are made before the screen
    // opens, so the load and its error message fall within them.
    ModelsFolder folder(c.key, c.bytes);
    Console::Capture console;
    if (c.liveness) {
      scene("face_straight");
      Navigator::instance().push(QStringLiteral("EKycStepThreeLiveness"));
      ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeLiveness")));
    } else {
      openFrontCamera("card_chip_front");
    }
    if (c.loads) {
      // The round before ended with the notice showing. That a new screen starts without it shows
      // that the failure is not remembered from one screen to the next.
      EXPECT_FALSE(noticeShown());  // a fresh screen tries the models again
      if (c.liveness) {
        LivenessScreen* screen = part<LivenessScreen>();
        ASSERT_NE(screen, nullptr);
        clock().advance(600);
        ASSERT_TRUE(d().waitFor([screen] { return screen->isCameraInitialized(); }));
        screen->faceValidation()->waitUntilReady();
        // The face check needs the clock to pass its throttle before it takes a frame, so time
        // moves in steps until the notice is there, twenty at most. The card check runs at the
        // shutter, and one press is enough.
        for (int round = 0; round < 20 && !noticeShown(); ++round) {
          clock().advance(1000);
          d().waitFor([this] { return noticeShown(); }, 2000);
        }
      } else {
        CardCameraScreen* screen = cardScreen();
        ASSERT_NE(screen, nullptr);
        capture(screen);
      }
    }
    ASSERT_TRUE(d().waitFor([this] { return noticeShown(); }));
    EXPECT_EQ(text(QStringLiteral("checksUnavailableText")), words);
    // The reason is the console's, never the applicant's.
    EXPECT_TRUE(console.contains(QStringLiteral("EKYC on-device checks unavailable: ")));
    EXPECT_TRUE(console.contains(QString::fromLatin1(c.detail))) << console.joined().toStdString();
    // Neither item has to exist, and a missing one counts as having said nothing. If one does
    // exist, its text must not carry the technical reason.
    for (const char* name : {"livenessMessage", "cameraError"}) {
      const QQuickItem* shown = d().find(QString::fromLatin1(name));
      const QString said = shown ? shown->property("text").toString() : QString();
      EXPECT_FALSE(said.contains(QLatin1String("model"))) << said.toStdString();
    }
    // A check that cannot give a verdict must not count as passed, so nothing may have gone to the
    // service.
    EXPECT_TRUE(requestsTo(c.liveness ? kLivenessPath : kFrontPath).empty());

    d().tap(item(QStringLiteral("checksUnavailableBack")));
    // The way back differs: the recording gives way to its instruction, from which it can be tried
    // again, and the card camera returns to the hub.
    ASSERT_TRUE(d().waitForRoute(c.liveness ? QStringLiteral("EKycStepThreeLivenessInstruction")
                                            : QStringLiteral("EKycStepThree")));
    // The failed screen must be gone from the stack and not just covered, so that the next visit
    // builds a new one and loads the models again.
    EXPECT_FALSE(Navigator::instance().names().contains(
        c.liveness ? QStringLiteral("EKycStepThreeLiveness")
                   : QStringLiteral("EKycStepThreeFrontCamera")));
  }
}

}  // namespace
}  // namespace ekyc::testing
