/*
 * Turns a tap on the shutter into a checked card picture handed on for upload. The camera's stream
 * keeps replacing one stored frame; a tap copies that frame to a pool thread for the card check,
 * and the verdict comes back through the callback as a queued call that ends in accept or refuse.
 * Upload state and error texts live in the shared step-three notifier, whose change signals feed
 * the captured image back to this screen. The side must be set before start, because the checker
 * is built once for the side it finds then.
 */
#include "step_three/view/card_camera_screen.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <exception>
#include <utility>

#include "helpers/app_config.h"
#include "helpers/console.h"
#include "helpers/event_helper.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "shell/run_context.h"
#include "step_three/card_verdict_text.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_three/jpeg_encoder.h"
#include "step_three/view/screen_camera.h"

namespace ekyc {

namespace {

EKycStepThreeNotifier* notifier() { return RunContext::current().stepThree(); }

}  // namespace

// A lens that is neither front nor back is passed on as external.
vision::CameraDescription visionCamera(const camera::CameraDescription& camera) {
  vision::CameraDescription out;
  out.name = camera.name.toStdString();
  out.lensDirection = camera.lensDirection == camera::CameraLensDirection::front
                          ? vision::CameraLensDirection::front
                      : camera.lensDirection == camera::CameraLensDirection::back
                          ? vision::CameraLensDirection::back
                          : vision::CameraLensDirection::external;
  out.sensorOrientation = camera.sensorOrientation;
  return out;
}

QImage toQImage(const vision::Image& image) {
  // One word per pixel with red in the low byte: RGBA8888 byte order on a little-endian machine.
  QImage out(reinterpret_cast<const uchar*>(image.data.data()), image.width, image.height,
             image.width * 4, QImage::Format_RGBA8888);
  // `out` only wraps the pixels of `image`. The change of format allocates a new buffer, so the
  // returned picture stays valid after the vision image is gone.
  return out.convertToFormat(QImage::Format_RGB32);
}

OnCardValidationCallback::OnCardValidationCallback(CardCameraScreen* currentContext)
    : currentContext(currentContext) {}

// Called on the check's worker thread: the verdict is acted on on the interface thread, and only
// while the screen is still there.
void OnCardValidationCallback::takePicture(std::optional<vision::Image> image,
                                           vision::CardValidationClass result, bool isValid) {
  QPointer<CardCameraScreen> screen = currentContext;
  // The call is posted to the application object, not to the screen, which may be deleted while
  // the worker is still posting. The pointer is then tested on the interface thread, where the
  // screen is used.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [screen, image = std::move(image), result, isValid] {
        if (!screen) return;
        const bool back = screen->isBack();
        // A missing image is looked at before isValid, since accept needs a picture to
        // dereference.
        if (!image) {
          ToastHelper::showError(back ? QStringLiteral("Looix khi chupj anhr")
                                      : QStringLiteral("Take picture failed"));
        } else if (isValid) {
          screen->accept(*image);
        } else {
          screen->refuse(result);
        }
      },
      Qt::QueuedConnection);
}

// On the check's worker thread too; the refusal that follows shows nothing of its own then.
void OnCardValidationCallback::noVerdict(const std::string& why) {
  QPointer<CardCameraScreen> screen = currentContext;
  // Posted to the same object as the verdict, so a reason reported before the refusal also arrives
  // before it.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [screen, text = QString::fromStdString(why)] {
        if (screen) notifier()->reportNoVerdict(text);
      },
      Qt::QueuedConnection);
}

CardCameraScreen::CardCameraScreen(QObject* parent)
    : QObject(parent),
      m_camera(new ScreenCamera(
          // Only the newest frame is kept; nothing else happens per frame.
          [this](const vision::CameraImage& frame) { setLatestCameraImage(frame); }, false, this)) {
  connect(m_camera, &ScreenCamera::changed, this, &CardCameraScreen::changed);
  // The side is set after creation: either side's change is looked at.
  connect(notifier(), &EKycStepThreeNotifier::frontChanged, this,
          &CardCameraScreen::updateCapturedImage);
  connect(notifier(), &EKycStepThreeNotifier::backChanged, this,
          &CardCameraScreen::updateCapturedImage);
}

// The camera object is a child, deleted by the QObject base only after this class's members are
// gone. Disposing it here comes while the frame its callback writes to still exists.
CardCameraScreen::~CardCameraScreen() { _disposeCamera(); }

bool CardCameraScreen::isCameraInitialized() const { return m_camera->isCameraInitialized(); }

camera::CameraController* CardCameraScreen::controller() const { return m_camera->controller(); }

void CardCameraScreen::setBack(bool back) {
  if (m_back == back) return;
  m_back = back;
  emit changed();
}

void CardCameraScreen::setVideoOutput(QObject* output) {
  m_videoOutput = output;
  m_camera->setVideoOutput(output);
  emit changed();
}

void CardCameraScreen::start(double screenWidth, double screenHeight) {
  // A model file that fails its check leaves the screen showing why, without a card check.
  notifier()->checkModels();
  // An empty status means the models passed. The preview starts in both cases, and takePicture
  // returns early while there is no checker.
  if (notifier()->modelStatus().isEmpty()) initVisionSdk(screenWidth, screenHeight);
  const auto cameras = screenCameras();
  if (!cameras.isEmpty()) onNewCameraSelected(cameras.value(0));
}

void CardCameraScreen::initVisionSdk(double screenWidth, double screenHeight) {
  // A second start keeps the first checker with its screen size and side; a later setBack does not
  // reach it.
  if (m_visionStarted) return;
  m_visionStarted = true;
  const auto cameras = screenCameras();
  vision::SdkConfig config;
  config.screenSize = {screenWidth, screenHeight};
  // Left, top, width and height: a screen 390 wide gives a card area 358 wide, with 16 left free
  // on each side.
  config.maskView = {16, 210, screenWidth - 32, 228};
  config.validationStep =
      m_back ? vision::ValidationStep::CARDBACK : vision::ValidationStep::CARDFRONT;
  if (m_cameraIndex < cameras.size()) config.camera = visionCamera(cameras[m_cameraIndex]);
  m_callback = std::make_unique<OnCardValidationCallback>(this);
  m_cardValidation = std::make_shared<vision::CardValidation>(config, m_callback.get());
}

void CardCameraScreen::onNewCameraSelected(const camera::CameraDescription& camera) {
  m_camera->onNewCameraSelected(camera);
}

void CardCameraScreen::_disposeCamera() {
  m_camera->dispose();
  // Without this a tap after the release would check a frame from before it, instead of reporting
  // that there is none.
  m_latestCameraImage.reset();
}

// Starts the camera again with the index last chosen, so a switch made before the release is kept.
// The checker is not rebuilt.
void CardCameraScreen::onPushNavigatorBack() {
  const auto cameras = screenCameras();
  if (m_cameraIndex < cameras.size()) onNewCameraSelected(cameras[m_cameraIndex]);
}

void CardCameraScreen::takePicture() {
  notifier()->notifyLatestCameraImage();
  if (!m_cardValidation || m_checking) return;
  if (!m_latestCameraImage) {
    Console::write(QStringLiteral("Card check: no preview frame yet"));
    return;
  }
  // Set and cleared on the interface thread, so taps during a running check start no second one.
  m_checking = true;
  // The worker takes its own reference to the checker and its own copy of the frame, as the stream
  // goes on replacing the stored one meanwhile.
  std::shared_ptr<vision::CardValidation> check = m_cardValidation;
  vision::CameraImage frame = *m_latestCameraImage;
  QPointer<CardCameraScreen> self(this);
  QThreadPool::globalInstance()->start([check, frame = std::move(frame), self] {
    QString error;
    try {
      check->detect(frame);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    // Queued after detect has returned, so a verdict posted during detect is acted on first, and
    // `checked` tells listeners that the screen already shows the outcome.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, error] {
          if (!error.isEmpty()) Console::write(QStringLiteral("Card check: ") + error);
          if (!self) return;
          // The applicant is told, or the tap on the shutter would seem to do nothing.
          if (!error.isEmpty())
            ToastHelper::showError(QStringLiteral("Error occured while taking picture: ") + error);
          self->m_checking = false;
          ++self->m_checksRun;
          emit self->changed();
          emit self->checked();
        },
        Qt::QueuedConnection);
  });
}

void CardCameraScreen::accept(const vision::Image& image) {
  EKycStepThreeNotifier* n = notifier();
  // Both closures are kept by the upload, which can outlast the screen; each does nothing once the
  // screen is gone.
  QPointer<CardCameraScreen> self(this);
  auto release = [self] {
    if (self) self->_disposeCamera();
  };
  auto restart = [self] {
    if (self) self->onPushNavigatorBack();
  };
  const QImage picture = toQImage(image);
  if (m_back) {
    // The error of an earlier refusal is cleared before the upload starts, or it would stay up
    // beside the accepted picture.
    n->setIsCaptureBackCameraError(false);
    n->setCaptureBackCameraErrorMessage(QString());
    n->uploadImageBack(picture, release, restart);
  } else {
    n->setIsCaptureFrontCameraError(false);
    n->setCaptureFrontCameraErrorMessage(QString());
    EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
    n->uploadImageFront(picture, release, restart);
  }
}

void CardCameraScreen::refuse(vision::CardValidationClass result) {
  EKycStepThreeNotifier* n = notifier();
  const QString text = cardVerdictText(result);
  if (m_back) {
    n->setIsCaptureBackCameraError(true);
    n->setCaptureBackCameraErrorMessage(text);
  } else {
    n->setIsCaptureFrontCameraError(true);
    n->setCaptureFrontCameraErrorMessage(text);
  }
}

void CardCameraScreen::switchCamera() {
  m_camera->markUninitialized();
  m_cameraIndex = m_cameraIndex == 0 ? 1 : 0;
  const auto cameras = screenCameras();
  if (m_cameraIndex >= cameras.size()) return;
  onNewCameraSelected(cameras[m_cameraIndex]);
  // The checker must learn of the new camera as well, because it was configured with the lens and
  // sensor orientation of the earlier one.
  if (m_cardValidation) m_cardValidation->changeCamera(visionCamera(cameras[m_cameraIndex]));
}

void CardCameraScreen::onBackPressed(int routeId) {
  _disposeCamera();
  EKycStepThreeNotifier* n = notifier();
  n->setIsLoading(false);
  // Drops the picture of this side only; the other side's capture is left as it was.
  m_back ? n->clearIsCapturedBackImage() : n->clearIsCapturedFrontImage();
  Navigator::instance().close(routeId);
}

void CardCameraScreen::updateCapturedImage() {
  EKycStepThreeNotifier* n = notifier();
  const bool shown = m_back ? n->isCapturedBackImage() : n->isCapturedFrontImage();
  const QImage image = m_back ? n->capturedBackImage() : n->capturedFrontImage();
  // Key 0 stands for no picture. The slot runs for changes of either side, so comparing keys
  // avoids encoding the same image again: a change of the front leaves the back screen's key
  // equal, and it returns at once.
  const qint64 key = shown && !image.isNull() ? image.cacheKey() : 0;
  if (key == m_capturedImageKey) return;
  m_capturedImageKey = key;
  m_capturedImageUrl = key ? QStringLiteral("data:image/jpeg;base64,") +
                                 QString::fromLatin1(encodeJpeg(image, 90).toBase64())
                           : QString();
  emit capturedImageChanged();
}

}  // namespace ekyc
