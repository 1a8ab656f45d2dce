// System cameras through Qt Multimedia: QCamera in a QMediaCaptureSession with an own
// QVideoSink for the image stream, QImageCapture for stills and QMediaRecorder for video.
#pragma once

#include <QCameraDevice>
#include <QSize>

#include <memory>
#include <vector>

#include "camera/camera.h"

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QMediaRecorder;
class QVideoFrame;
class QVideoSink;

namespace camera {

QList<CameraDescription> systemCameras();

// One format a device offers, as far as the choice of a preset needs it.
struct FormatChoice {
  QSize resolution;
  float maxFrameRate = 0;
};

// Index of the format for `target` (the preset's size): the largest one that fits inside it
// at 15 frames per second or more, else the smallest larger one; -1 for an empty list.
int chooseFormat(const std::vector<FormatChoice>& formats, QSize target);

// Maps a mapped Qt video frame into the module's frame type in the requested format group,
// with the frame's own strides where its layout allows, converting otherwise.
vision::CameraImage toCameraImage(const QVideoFrame& frame, vision::ImageFormatGroup wanted);

struct FrameSlot;

// One outcome awaited from a Qt object that answers by one of several signals.
class Completion : public QObject {
  Q_OBJECT
 public:
  void succeed(QString value = {});
  void fail(QString error);
  bool isDone() const { return done_; }
  const QString& value() const { return value_; }
  const QString& error() const { return error_; }

 signals:
  void finished();

 private:
  bool done_ = false;
  QString value_;
  QString error_;
};

class SystemCameraController : public CameraController {
  Q_OBJECT
 public:
  SystemCameraController(const CameraDescription& camera, ResolutionPreset preset, bool enableAudio,
                         vision::ImageFormatGroup format, QObject* parent);
  ~SystemCameraController() override;

  void takeDelivery();

 protected:
  QCoro::Task<void> doInitialize() override;
  void doStreamingChanged(bool streaming) override;
  QCoro::Task<QString> doTakePicture() override;
  QCoro::Task<void> doPrepareRecording(const QString& path) override;
  QCoro::Task<void> doStartRecording(const QString& path) override;
  QCoro::Task<QString> doStopRecording() override;
  void doDispose() override;

 private:
  void teardown();

  std::unique_ptr<QMediaCaptureSession> session_;
  std::unique_ptr<QCamera> camera_;
  std::unique_ptr<QVideoSink> sink_;
  std::unique_ptr<QImageCapture> imageCapture_;
  std::unique_ptr<QMediaRecorder> recorder_;
  std::shared_ptr<FrameSlot> slot_;
};

}  // namespace camera
