// The C++ part of the recording screen: the front camera under the oval, the face checks on the
// stream with the verdict table and its three throttles, the record button's states, the
// head-turn prompts, the 00:07 countdown, the video upload and its dialogs.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "helpers/clock.h"
#include "vision/face_validation.h"
#include "vision/utils/throttler.h"

namespace ekyc {

class ScreenCamera;

class LivenessScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isCameraInitialized READ isCameraInitialized NOTIFY changed)
  Q_PROPERTY(int cameraIndex READ cameraIndex NOTIFY changed)
  Q_PROPERTY(int countdown READ countdown NOTIFY changed)
  Q_PROPERTY(int headTurnStep READ headTurnStep NOTIFY changed)
  Q_PROPERTY(int failureCount READ failureCount NOTIFY changed)
  Q_PROPERTY(QObject* videoOutput READ videoOutput WRITE setVideoOutput NOTIFY changed)
  // The part of the screen the face checks read, in the page's pixels: the drawn oval.
  Q_PROPERTY(QRectF guideArea READ guideArea NOTIFY changed)

 public:
  static constexpr const char* kInstructionRoute = "EKycStepThreeLivenessInstruction";
  static constexpr const char* kErrorDialogRoute = "alert_dialog_liveness_error";
  static constexpr const char* kLimitDialogRoute = "alert_dialog_liveness";
  static constexpr int kCountdownStart = 7;

  explicit LivenessScreen(QObject* parent = nullptr);
  ~LivenessScreen() override;

  bool isCameraInitialized() const;
  int cameraIndex() const { return m_cameraIndex; }
  int countdown() const { return m_countdown; }
  int headTurnStep() const { return m_headTurnStep; }
  int failureCount() const { return m_failureCount; }
  QObject* videoOutput() const { return m_videoOutput; }
  QRectF guideArea() const { return m_guideArea; }
  // The guide of a screen of that size: the full width, 173 from the top and the bottom.
  static QRectF guideFor(double screenWidth, double screenHeight);
  void setVideoOutput(QObject* output);
  camera::CameraController* controller() const;
  vision::FaceValidation* faceValidation() const { return m_faceValidation.get(); }

  // The page's creation: the face checker for a screen of this size, the reset 300 ms later.
  Q_INVOKABLE void start(int routeId, double screenWidth, double screenHeight);
  Q_INVOKABLE void startVideoRecording();
  Q_INVOKABLE void switchCamera();
  Q_INVOKABLE void close();

  // The two callbacks of the face checks (interface thread).
  void onFaceDetectionCallback(const std::vector<vision::Detection>& detections,
                               const vision::Image& image, bool isValid, const std::string& name,
                               double percent);
  void onFaceLivenessCallback(bool isValid, const std::string& name);

  void onNewCameraSelected(const camera::CameraDescription& camera);
  void _disposeCamera();
  void _handleVideoError(const QString& message = QString());
  void showLivenessErrorDialog();

 signals:
  void changed();

 private:
  void initVisionSdk(double screenWidth, double screenHeight);
  // What the screen shows before the checks' first verdict.
  void awaitFace();
  void reset();
  void startTimer();
  void tick();
  QCoro::Task<> record();
  QCoro::Task<> finishRecording();

  int m_routeId = 0;
  int m_failureCount = 0;
  int m_cameraIndex = 1;
  int m_headTurnStep = 0;
  int m_countdown = kCountdownStart;
  bool m_visionStarted = false;
  bool m_startingRecording = false;
  ScreenCamera* m_camera;
  QPointer<QObject> m_videoOutput;
  QRectF m_guideArea;
  std::unique_ptr<vision::FaceValidation> m_faceValidation;
  vision::Throttler m_livenessMessageThrottle;
  vision::Throttler m_buttonStateThrottle;
  vision::Throttler m_promptThrottle;
  ClockTimer m_resetDelay;
  ClockTimer m_timer;
};

}  // namespace ekyc
