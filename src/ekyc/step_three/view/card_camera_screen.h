// The C++ part of the two card camera screens: the camera's life (started at creation, released
// before a review opens, on back and when the screen goes, started again when a review closes),
// the newest preview frame, the card check off the interface thread and its callback.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "camera/camera.h"
#include "vision/callback/card_validation_callback.h"
#include "vision/card_validation.h"

namespace ekyc {

class CardCameraScreen;
class ScreenCamera;

// The card checker's callback of one camera screen: the verdict goes to the screen, while it is
// still there.
class OnCardValidationCallback : public vision::CardValidationCallBack {
 public:
  explicit OnCardValidationCallback(CardCameraScreen* currentContext);
  void takePicture(std::optional<vision::Image> image, vision::CardValidationClass result,
                   bool isValid) override;
  void noVerdict(const std::string& why) override;

 private:
  QPointer<CardCameraScreen> currentContext;
};

class CardCameraScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Which side this screen takes; set once by the page.
  Q_PROPERTY(bool back READ isBack WRITE setBack NOTIFY changed)
  Q_PROPERTY(bool isCameraInitialized READ isCameraInitialized NOTIFY changed)
  Q_PROPERTY(int cameraIndex READ cameraIndex NOTIFY changed)
  // The preview item (a VideoOutput) the controller paints into.
  Q_PROPERTY(QObject* videoOutput READ videoOutput WRITE setVideoOutput NOTIFY changed)
  // The image of this side being uploaded, as an image URL ("" when none).
  Q_PROPERTY(QString capturedImageUrl READ capturedImageUrl NOTIFY capturedImageChanged)
  // Checks of this screen, for tests and the bench: how many frames the card check took.
  Q_PROPERTY(int checksRun READ checksRun NOTIFY changed)

 public:
  explicit CardCameraScreen(QObject* parent = nullptr);
  ~CardCameraScreen() override;

  bool isBack() const { return m_back; }
  void setBack(bool back);
  bool isCameraInitialized() const;
  int cameraIndex() const { return m_cameraIndex; }
  QObject* videoOutput() const { return m_videoOutput; }
  void setVideoOutput(QObject* output);
  QString capturedImageUrl() const { return m_capturedImageUrl; }
  int checksRun() const { return m_checksRun; }
  camera::CameraController* controller() const;
  vision::CardValidation* cardValidation() const { return m_cardValidation.get(); }
  bool hasLatestFrame() const { return m_latestCameraImage.has_value(); }
  // The newest preview frame, the one the shutter checks: the camera's stream hands each here.
  void setLatestCameraImage(vision::CameraImage frame) { m_latestCameraImage = std::move(frame); }

  // The page's first build: the card checker for a screen of this size, then camera 0.
  Q_INVOKABLE void start(double screenWidth, double screenHeight);
  Q_INVOKABLE void takePicture();
  Q_INVOKABLE void switchCamera();
  Q_INVOKABLE void onBackPressed(int routeId);

  void onNewCameraSelected(const camera::CameraDescription& camera);
  void _disposeCamera();
  void onPushNavigatorBack();
  // The callback's valid and refused cases (on the interface thread).
  void accept(const vision::Image& image);
  void refuse(vision::CardValidationClass result);

 signals:
  void changed();
  void capturedImageChanged();
  // A card check ended (accepted or not); for tests and the bench.
  void checked();

 private:
  void initVisionSdk(double screenWidth, double screenHeight);
  void updateCapturedImage();

  bool m_back = false;
  int m_cameraIndex = 0;
  bool m_visionStarted = false;
  bool m_checking = false;
  int m_checksRun = 0;
  ScreenCamera* m_camera;
  std::optional<vision::CameraImage> m_latestCameraImage;
  std::unique_ptr<OnCardValidationCallback> m_callback;
  std::shared_ptr<vision::CardValidation> m_cardValidation;
  QPointer<QObject> m_videoOutput;
  QString m_capturedImageUrl;
  qint64 m_capturedImageKey = 0;
};

// The camera service's description as the vision checks take it.
vision::CameraDescription visionCamera(const camera::CameraDescription& camera);
// The vision image as a Qt image (RGB32) and back.
QImage toQImage(const vision::Image& image);

}  // namespace ekyc
