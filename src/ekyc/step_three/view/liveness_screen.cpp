/*
 * Guides the applicant through recording a face video and uploads it. Preview frames go to the
 * face checker, whose answers return to the interface thread and change the message and button
 * state in the shared liveness notifier. That button state decides which answers count: face
 * verdicts before recording, head angles during it. A tap in the ready state starts the recording,
 * a one-second timer ends it, and the upload's reply leads to the next step or to a retry dialog.
 * Each retry goes through reset, which restarts the camera and the countdown.
 */
#include "step_three/view/liveness_screen.h"

#include <QCoreApplication>
#include <QFile>
#include <exception>

#include "flow.h"
#include "shell/run_context.h"
#include "helpers/console.h"
#include "helpers/ekyc_dialog.h"
#include "helpers/event_helper.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_three/view/card_camera_screen.h"
#include "step_three/view/screen_camera.h"

namespace ekyc {

namespace {

EKycStepThreeLivenessNotifier* liveness() {
  return RunContext::current().stepThreeLiveness();
}

// Only marked for translation here; tr looks it up when the dialog is shown. The texts of the
// verdict table and the prompts work the same way.
constexpr const char* kDefaultVideoError =
    QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Không nhận diện được khuôn mặt, vui lòng thử lại");

// The module clock's time for the vision throttles (the checker's own one included), so that
// a test's clock moves them too.
std::chrono::steady_clock::time_point clockNow() {
  // Only differences between two of these values mean anything, since the zero point is the module
  // clock's and not that of steady_clock.
  return std::chrono::steady_clock::time_point(
      std::chrono::milliseconds(Clock::instance().nowMs()));
}

// One row ties the checker's verdict name to the text and button state it causes. Names are
// compared exactly, and a name without a row changes nothing on the screen.
struct Verdict {
  const char* name;
  const char* message;
  EKycStepThreeLivenessNotifier::RecordButtonState buttonState;
};

constexpr auto kNotReady = EKycStepThreeLivenessNotifier::NotReady;

// What each verdict of the face checks shows before recording.
constexpr Verdict kVerdicts[] = {
    {"MASK", QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Vui lòng bỏ khẩu trang"), kNotReady},
    {"COVER", QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Khuôn mặt đang bị che"), kNotReady},
    {"HAND", QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Khuôn mặt đang bị che"), kNotReady},
    {"SUNGLASSES", QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Vui lòng bỏ kính"), kNotReady},
    {"TWO_FACE", QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Xuất hiện nhiều khuôn mặt trong hình"),
     kNotReady},
    {"SMALL_FACE",
     QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Vui lòng tiến sát mặt vào khung hình"), kNotReady},
    {"VALID", QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Vui lòng ấn nút quay"),
     EKycStepThreeLivenessNotifier::Ready},
    {"NO_FACE", QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Vui lòng đưa khuôn mặt vào khung hình"),
     kNotReady},
};

// The head-turn prompt while recording (a text of the screen's context).
const char* promptFor(int step) {
  // Step -1 is set when recording starts and 0 by reset, so 0 falls to the empty default: outside
  // a recording there is no turn to ask for.
  switch (step) {
    case -1:
      return QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Vui lòng để chính giữa khuôn mặt");
    case 1:
      return QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Vui lòng quay mặt sang trái");
    case 2:
      return QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Vui lòng quay mặt sang phải");
    case 3:
      return QT_TRANSLATE_NOOP("ekyc::LivenessScreen", "Vui lòng giữ nguyên khuôn mặt");
    default:
      return "";
  }
}

}  // namespace

LivenessScreen::LivenessScreen(QObject* parent)
    : QObject(parent),
      m_livenessMessageThrottle(1000, &clockNow),
      m_buttonStateThrottle(300, &clockNow),
      m_promptThrottle(1000, &clockNow) {
  m_camera = new ScreenCamera(
      [this](const vision::CameraImage& frame) {
        // The checker exists only after initVisionSdk has run; without it, as when a model check
        // failed, the preview goes on and frames are dropped here.
        if (m_faceValidation) m_faceValidation->runDetect(frame);
      },
      true, this);
  connect(m_camera, &ScreenCamera::changed, this, &LivenessScreen::changed);
}

LivenessScreen::~LivenessScreen() {
  m_livenessMessageThrottle.dispose();
  m_buttonStateThrottle.dispose();
  m_promptThrottle.dispose();
  // The timer callbacks hold a bare `this`, so they are stopped before the members go.
  m_timer.stop();
  m_resetDelay.stop();
  _disposeCamera();
}

bool LivenessScreen::isCameraInitialized() const { return m_camera->isCameraInitialized(); }

camera::CameraController* LivenessScreen::controller() const { return m_camera->controller(); }

void LivenessScreen::setVideoOutput(QObject* output) {
  m_videoOutput = output;
  m_camera->setVideoOutput(output);
  emit changed();
}

// Keeps 173 free above and below: a 390 by 844 screen gives a top of 173 and a height of 498,
// ending at 671. The screen must be taller than 346 for the area to have any height.
QRectF LivenessScreen::guideFor(double screenWidth, double screenHeight) {
  return {0, 173, screenWidth, screenHeight - 346};
}

void LivenessScreen::start(int routeId, double screenWidth, double screenHeight) {
  m_routeId = routeId;
  // Must be set before initVisionSdk, which copies it into the checker's mask.
  m_guideArea = guideFor(screenWidth, screenHeight);
  // The bubble and the button of an earlier visit are not this one's, even for the first frames.
  awaitFace();
  emit changed();
  EKycStepThreeNotifier* cards = RunContext::current().stepThree();
  cards->checkModels();
  if (cards->modelStatus().isEmpty()) initVisionSdk(screenWidth, screenHeight);
  // reset waits another 300 ms on the same timer, so the camera is selected about 600 ms after
  // start.
  m_resetDelay.start(300, [this] { reset(); });
}

void LivenessScreen::initVisionSdk(double screenWidth, double screenHeight) {
  if (m_visionStarted) return;
  m_visionStarted = true;
  const auto cameras = screenCameras();
  vision::SdkConfig config;
  config.screenSize = {screenWidth, screenHeight};
  config.maskView = {m_guideArea.x(), m_guideArea.y(), m_guideArea.width(), m_guideArea.height()};
  config.validationStep = vision::ValidationStep::CARDBACK;
  // The checker turns frames by its camera's sensor: it must be the camera of the preview (the
  // front one), or every frame reaches the detector upside down and no face is ever found.
  if (m_cameraIndex < cameras.size()) config.camera = visionCamera(cameras[m_cameraIndex]);
  QPointer<LivenessScreen> self(this);
  vision::FaceValidation::Options options;
  // Answers come from the workers' threads; they run here only while the screen lives.
  options.poster = [self](std::function<void()> fn) {
    // Posted to the application object, as the screen may be deleted while a worker is still
    // answering; `self` is then tested on the interface thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, fn = std::move(fn)] {
          if (self) fn();
        },
        Qt::QueuedConnection);
  };
  options.clock = &clockNow;
  options.noVerdict = [](const std::string& why) {
    RunContext::current().stepThree()->reportNoVerdict(QString::fromStdString(why));
  };
  // These callbacks hold a bare `this` and rely on the poster above, which drops an answer once
  // the screen is gone.
  m_faceValidation = std::make_unique<vision::FaceValidation>(
      config,
      [this](const std::vector<vision::Detection>& detections, const vision::Image& image,
             bool isValid, const std::string& name, double percent) {
        onFaceDetectionCallback(detections, image, isValid, name, percent);
      },
      [this](bool isValid, const std::string& name) { onFaceLivenessCallback(isValid, name); },
      std::move(options));
}

// The notifier outlives the screen, so its state must be put back by hand. NotReady also lets face
// verdicts through again after a recording or an upload, during which onFaceLivenessCallback
// ignores them.
void LivenessScreen::awaitFace() {
  liveness()->clearData();
  liveness()->setLivenessMessage(tr("Vui lòng đưa mặt vào khung hình"));
  liveness()->setSaptureButtonState(EKycStepThreeLivenessNotifier::kNotReady);
}

// Used for the first start and for each retry. It ends any running countdown as well, so an old
// timer cannot finish the new attempt.
void LivenessScreen::reset() {
  m_resetDelay.start(300, [this] {
    m_headTurnStep = 0;
    const auto cameras = screenCameras();
    if (m_cameraIndex < cameras.size()) onNewCameraSelected(cameras[m_cameraIndex]);
    awaitFace();
    m_timer.stop();
    m_countdown = kCountdownStart;
    emit changed();
  });
}

void LivenessScreen::onNewCameraSelected(const camera::CameraDescription& camera) {
  m_camera->onNewCameraSelected(camera);
}

void LivenessScreen::_disposeCamera() { m_camera->dispose(); }

void LivenessScreen::onFaceLivenessCallback(bool isValid, const std::string& name) {
  const auto state = liveness()->captureButtonState();
  // While recording or uploading, a face verdict would overwrite the head-turn prompt or the
  // progress text and could make the button tappable again.
  if (state != EKycStepThreeLivenessNotifier::kNotReady &&
      state != EKycStepThreeLivenessNotifier::kReady)
    return;
  for (const Verdict& verdict : kVerdicts) {
    if (name != verdict.name) continue;
    const auto buttonState = verdict.buttonState;
    const QString message = tr(verdict.message);
    // Button and text have separate throttles, 300 and 1000 ms, so one never uses up the other's
    // turn and the button can change before the bubble does.
    m_buttonStateThrottle.run([buttonState] { liveness()->setSaptureButtonState(buttonState); });
    m_livenessMessageThrottle.run([message] { liveness()->setLivenessMessage(message); });
    return;
  }
}

void LivenessScreen::onFaceDetectionCallback(const std::vector<vision::Detection>&,
                                             const vision::Image&, bool isValid, const std::string&,
                                             double percent) {
  if (liveness()->captureButtonState() != EKycStepThreeLivenessNotifier::kRecording) return;
  // Read before the step moves, so a new step shows from the next answer on. With step -1 and a
  // valid face at 10, this call still asks for the centre and the next one for a turn to the left.
  const QString prompt = tr(promptFor(m_headTurnStep));
  if (isValid && m_headTurnStep < 3) {
    // The angle alone picks the step: -60 gives 2, 60 gives 3, and -50 to 50 inclusive gives 1,
    // even after a 2. Step 3 is final for the recording, as the test above lets no further change
    // through.
    m_headTurnStep = percent < -50 ? 2 : percent > 50 ? 3 : 1;
    emit changed();
  }
  m_promptThrottle.run([prompt] { liveness()->setLivenessMessage(prompt); });
}

void LivenessScreen::startVideoRecording() {
  if (liveness()->captureButtonState() != EKycStepThreeLivenessNotifier::kReady) return;
  // The task is not awaited. A QCoro task starts at once and runs on without its holder, so record
  // handles its own errors.
  record();
}

QCoro::Task<> LivenessScreen::record() {
  camera::CameraController* controller = m_camera->controller();
  if (!controller || !controller->isInitialized()) {
    ToastHelper::showError(tr("Lỗi, không tìm thấy camera"));
    co_return;
  }
  if (controller->isRecordingVideo() || m_startingRecording) co_return;
  // Either object can be deleted during a co_await, so both are tested before the controller is
  // used again. After the second wait the controller is no longer needed, and only the screen is
  // tested.
  QPointer<LivenessScreen> self(this);
  QPointer<camera::CameraController> guard(controller);
  // The button stays ready until the camera really records, so a second tap can get this far; the
  // flag stops it during the waits, when isRecordingVideo may still be false.
  m_startingRecording = true;
  // The camera records straight into the run's private capture directory.
  controller->setVideoRecordingPath(EKycStepThreeLivenessNotifier::livenessVideoPath());
  try {
    co_await controller->prepareForVideoRecording();
    if (!self || !guard) co_return;
    co_await controller->startVideoRecording();
    if (!self) co_return;
  } catch (const std::exception& e) {
    if (!self) co_return;
    m_startingRecording = false;
    Console::write(QStringLiteral("Camera Error ") + QString::fromUtf8(e.what()));
    ToastHelper::showError(tr("Lỗi, không quay được video"));
    co_return;
  }
  m_startingRecording = false;
  // Counts refusals the server answered, so a new try after a mere upload failure is still logged
  // as a start.
  if (m_failureCount != 0) {
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_RETRY"));
  } else {
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_START"));
    EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_liveness_start"));
  }
  // Set only after the camera has started. From here face verdicts are ignored and head angles
  // drive the prompts.
  liveness()->setSaptureButtonState(EKycStepThreeLivenessNotifier::kRecording);
  startTimer();
}

void LivenessScreen::startTimer() {
  m_headTurnStep = -1;
  emit changed();
  m_timer.startRepeating(1000, [this] { tick(); });
}

// The tick that finds 0 ends the recording, one second after 0 was first shown: a countdown from 3
// would reach 0 after three ticks and stop on the fourth.
void LivenessScreen::tick() {
  if (m_countdown > 0) {
    --m_countdown;
    emit changed();
    return;
  }
  m_timer.stop();
  finishRecording();
}

QCoro::Task<> LivenessScreen::finishRecording() {
  QPointer<LivenessScreen> self(this);
  QString file;
  if (camera::CameraController* controller = m_camera->controller()) {
    try {
      file = co_await controller->stopVideoRecording();
    } catch (const std::exception& e) {
      if (!self) co_return;
      Console::write(QStringLiteral("Camera Error ") + QString::fromUtf8(e.what()));
    }
    if (!self) {
      // No one is left to upload the video, so the recording of the face is not kept on disk.
      if (!file.isEmpty()) QFile::remove(file);
      co_return;
    }
  }
  // Reached with an empty name when there was no controller or stopping failed; nothing is
  // uploaded and it does not count as a refusal.
  if (file.isEmpty() || !QFile::exists(file)) {
    _handleVideoError();
    co_return;
  }
  // The video waits for its upload in the run's private capture directory.
  const QString upload = EKycStepThreeLivenessNotifier::livenessVideoPath();
  if (upload != file) {
    // QFile::rename does not overwrite, so an older video is removed first. If the rename fails,
    // `file` keeps its old path and the upload reads from there.
    QFile::remove(upload);
    if (QFile::rename(file, upload)) file = upload;
  }
  liveness()->setLivenessMessage(tr("Đang xử lý video"));
  liveness()->setSaptureButtonState(EKycStepThreeLivenessNotifier::kUploading);
  bool accepted = false;
  bool answered = false;
  QString message;
  try {
    const CaptureLivenessResponseModel reply =
        co_await EKycStepThreeLivenessNotifier::uploadLivenessVideo(file);
    // Set only once a reply has come, which separates a refusal by the server from an upload that
    // threw.
    answered = true;
    accepted = EKycStepThreeLivenessNotifier::accepted(reply);
    message = QString::fromStdString(reply.message);
  } catch (const std::exception& e) {
    Console::write(QStringLiteral("Liveness upload: ") + QString::fromUtf8(e.what()));
  }
  if (!self) co_return;
  if (accepted) {
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO"));
    // Takes the state out of uploading, so face verdicts count again if the applicant comes back
    // to this screen.
    liveness()->setSaptureButtonState(EKycStepThreeLivenessNotifier::kReady);
    liveness()->setLivenessMessage(tr("Thành công"));
    _disposeCamera();
    const RouteTarget next = *flow::next(flow::Step::Liveness);
    const int id = Navigator::instance().push(next.name, next.args);
    // The camera was released for the next screen; when that route closes, it is started again
    // with the camera last chosen.
    onRouteClosed(id, [self] {
      if (!self) return;
      const auto cameras = screenCameras();
      if (self->m_cameraIndex < cameras.size())
        self->onNewCameraSelected(cameras[self->m_cameraIndex]);
    });
    co_return;
  }
  // A refusal counts towards the limit; a failure without an answer (its toast shown) does not.
  if (answered) {
    // `before` is the count without this refusal, so the limit dialog opens on the third: 0, 1,
    // then 2. The test is for equality, so a fourth refusal does not open it again.
    const int before = m_failureCount++;
    emit changed();
    if (before == 2) showLivenessErrorDialog();
  }
  _handleVideoError(message);
}

// Releases the camera while the dialog is open; reset brings it back. An empty message, as after a
// failed upload, shows the default text.
void LivenessScreen::_handleVideoError(const QString& message) {
  _disposeCamera();
  QPointer<LivenessScreen> self(this);
  showAlertDialog(QString::fromLatin1(kErrorDialogRoute), tr("Thông báo"),
                  {message.isEmpty() ? tr(kDefaultVideoError) : message},
                  {tr("Thử lại"), tr("Bỏ qua")}, [self](int button) {
                    if (!self) return;
                    // The number is the position in the list of labels, so 1 is "Bỏ qua", which
                    // leaves the screen.
                    if (button == 1) {
                      Navigator::instance().close(self->m_routeId);
                    } else {
                      // "Thử lại", or the dialog closed any other way: never a dead camera.
                      self->reset();
                    }
                  });
}

void LivenessScreen::showLivenessErrorDialog() {
  showAlertDialog(QString::fromLatin1(kLimitDialogRoute), tr("Thông báo"),
                  {tr("Quý khách đã thử quá số lần cho phép, quý khách vui lòng thử "
                      "lại hoặc đến quầy giao dịch/chi nhánh gần nhất để đăng ký tài "
                      "khoản.")},
                  {tr("Đóng")}, [](int button) {
                    // Only the button leads back to the first route; closing the dialog another
                    // way leaves the routes as they are.
                    if (button == 0) Navigator::instance().popUntilFirst();
                  });
}

void LivenessScreen::switchCamera() {
  m_camera->markUninitialized();
  m_cameraIndex = m_cameraIndex == 0 ? 1 : 0;
  emit changed();
  const auto cameras = screenCameras();
  if (m_cameraIndex >= cameras.size()) return;
  onNewCameraSelected(cameras[m_cameraIndex]);
  // The checker turns frames by its camera's sensor, so it has to follow the preview or it would
  // go on using the earlier camera's orientation.
  if (m_faceValidation) m_faceValidation->changeCamera(visionCamera(cameras[m_cameraIndex]));
}

void LivenessScreen::close() {
  _disposeCamera();
  Navigator& navigator = Navigator::instance();
  // On top, this route is swapped for the instructions in one step. With another route above it,
  // replace would hit that one, so this route is closed by its id and the instructions are pushed
  // on top.
  if (navigator.current() && navigator.current()->id == m_routeId) {
    navigator.replace(QString::fromLatin1(kInstructionRoute));
  } else {
    navigator.close(m_routeId);
    navigator.push(QString::fromLatin1(kInstructionRoute));
  }
}

}  // namespace ekyc
