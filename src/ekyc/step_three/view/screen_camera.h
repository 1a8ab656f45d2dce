// The camera of one step-three screen: started on a camera of the list (a start under way
// ignores the next), released on demand, painting into the page's preview item and handing
// each frame to the screen.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "camera/camera.h"

namespace ekyc {

class ScreenCamera : public QObject {
  Q_OBJECT
 public:
  using FrameHandler = std::function<void(const vision::CameraImage&)>;

  // `streamOnlyWhenInitialized`: no image stream after a failed initialisation (the recording
  // screen) rather than a stream that never delivers (the card screens try anyway).
  ScreenCamera(FrameHandler onFrame, bool streamOnlyWhenInitialized, QObject* parent = nullptr);
  ~ScreenCamera() override;

  camera::CameraController* controller() const { return m_controller.get(); }
  bool isCameraInitialized() const { return m_isCameraInitialized; }
  bool isStarting() const { return m_isInitingCamera; }
  void setVideoOutput(QObject* output);
  // Shows no preview until the next start completes (a camera switch).
  void markUninitialized();

  void onNewCameraSelected(const camera::CameraDescription& camera);
  void dispose();

 signals:
  void changed();

 private:
  QCoro::Task<> startOn(camera::CameraDescription camera);
  static void returnFreedFrames();

  FrameHandler m_onFrame;
  bool m_streamOnlyWhenInitialized;
  bool m_isCameraInitialized = false;
  bool m_isInitingCamera = false;
  std::unique_ptr<camera::CameraController> m_controller;
  QPointer<QObject> m_videoOutput;
};

// The camera list found at start.
QList<camera::CameraDescription> screenCameras();

}  // namespace ekyc
