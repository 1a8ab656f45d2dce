// The virtual camera: a worker thread renders the scene at 30 frames per second, lays each
// frame out as the sensor would deliver it and hands the newest one to the interface thread;
// recordings are encoded on a thread of their own.
#pragma once

#include <QThread>

#include <memory>

#include "camera/camera.h"

namespace camera {

QList<CameraDescription> virtualCameras();
bool isVirtualCamera(const CameraDescription& camera);

struct ProducerShared;
class FrameProducer;
class Recorder;
class SceneRenderer;

class VirtualCameraController : public CameraController {
  Q_OBJECT
 public:
  VirtualCameraController(const CameraDescription& camera, ResolutionPreset preset,
                          bool enableAudio, vision::ImageFormatGroup format, QObject* parent);
  ~VirtualCameraController() override;

  // Upright size of the pictures (and of the recorded video).
  QSize uprightSize() const { return upright_; }
  // Frames rendered by the worker since initialize (diagnostics and benchmarks).
  qint64 producedFrameCount() const;

  // Runs on the interface thread for each frame the worker posted.
  void takeDelivery();
  void takeError(const QString& description);

 protected:
  QCoro::Task<void> doInitialize() override;
  void doStreamingChanged(bool streaming) override;
  QCoro::Task<QString> doTakePicture() override;
  QCoro::Task<void> doPrepareRecording(const QString& path) override;
  QCoro::Task<void> doStartRecording(const QString& path) override;
  QCoro::Task<QString> doStopRecording() override;
  void doDispose() override;
  void doVideoOutputChanged() override;

 private:
  void onLensSceneChanged(CameraLensDirection lens, const QString& scene);
  void stopWorker();
  std::shared_ptr<Recorder> makeRecorder(const QString& path);
  void discardPrepared();

  QSize upright_;
  int rotation_ = 0;
  std::shared_ptr<ProducerShared> shared_;
  QThread thread_;
  FrameProducer* producer_ = nullptr;
  std::shared_ptr<SceneRenderer> renderer_;
  std::shared_ptr<Recorder> prepared_;
};

}  // namespace camera
