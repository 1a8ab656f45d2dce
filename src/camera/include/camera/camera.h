// The camera service of the module: camera descriptions, enumeration and one controller per
// camera. System cameras go through Qt Multimedia; where no device exists (desktop without a
// webcam, CI) or when chosen, two virtual cameras stand in, fed by rendered or recorded scenes.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "vision/camera_image.h"

class QVideoSink;

namespace camera {

enum class CameraLensDirection { front, back, external };

// Requested capture size; mapped to the nearest format the camera offers.
enum class ResolutionPreset { low, medium, high, veryHigh, ultraHigh, max };

struct CameraDescription {
  QString name;
  CameraLensDirection lensDirection = CameraLensDirection::back;
  int sensorOrientation = 0;  // degrees the frames must turn clockwise to stand upright

  bool operator==(const CameraDescription&) const = default;
};

QString lensDirectionName(CameraLensDirection direction);

// Frame size of a preset in sensor orientation (landscape), as a phone camera reports it.
QSize presetSize(ResolutionPreset preset);

// Every failure of the camera service. `code` is a short key ("cameraNotFound",
// "cameraDisposed", ...), `description` a readable text; what() gives "code: description".
class CameraException : public std::runtime_error {
 public:
  CameraException(QString code, QString description);
  const QString& code() const { return code_; }
  const QString& description() const { return description_; }

 private:
  QString code_;
  QString description_;
};

// Which cameras the service offers. `automatic` takes the system cameras when the system
// reports at least one device and the virtual cameras otherwise.
enum class CameraBackend { automatic, system, virtualCamera };

void setCameraBackend(CameraBackend backend);
CameraBackend cameraBackend();
// The backend that `requested` means on a machine with `systemDeviceCount` camera devices.
CameraBackend resolveBackend(CameraBackend requested, int systemDeviceCount);
// The backend in use now (automatic resolved against the devices present).
CameraBackend activeBackend();

// Pixel format of the image stream: YUV 4:2:0 on Android (and by default), BGRA on iOS.
void setDefaultImageFormat(vision::ImageFormatGroup format);
vision::ImageFormatGroup defaultImageFormat();

// The cameras of the active backend. Throws CameraException where the system refuses access.
QList<CameraDescription> availableCameras();

using FrameHandler = std::function<void(const vision::CameraImage&)>;

// One camera. All calls are made on the thread that owns the controller (the interface
// thread); frames reach the handler there. After dispose() no frame is delivered and every
// call throws CameraException "cameraDisposed".
class CameraController : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY stateChanged)
  Q_PROPERTY(bool isStreamingImages READ isStreamingImages NOTIFY stateChanged)
  Q_PROPERTY(bool isRecordingVideo READ isRecordingVideo NOTIFY stateChanged)
  Q_PROPERTY(bool isDisposed READ isDisposed NOTIFY stateChanged)
  Q_PROPERTY(QSize previewSize READ previewSize NOTIFY stateChanged)
  Q_PROPERTY(QString errorDescription READ errorDescription NOTIFY stateChanged)
  // A QML VideoOutput (or a QVideoSink) that shows the upright preview.
  Q_PROPERTY(QObject* videoOutput READ videoOutput WRITE setVideoOutput NOTIFY videoOutputChanged)
  // Where recordings go (a path the host or module owns, ending in ".mp4").
  Q_PROPERTY(QString videoRecordingPath READ videoRecordingPath WRITE setVideoRecordingPath NOTIFY
                 stateChanged)

 public:
  ~CameraController() override;

  const CameraDescription& description() const { return description_; }
  ResolutionPreset resolutionPreset() const { return preset_; }
  bool enableAudio() const { return enableAudio_; }
  vision::ImageFormatGroup imageFormatGroup() const { return format_; }

  bool isInitialized() const { return initialized_; }
  bool isStreamingImages() const { return static_cast<bool>(handler_); }
  bool isRecordingVideo() const { return recording_; }
  bool isDisposed() const { return disposed_; }
  // Size of the frames in sensor orientation (width >= height for a landscape sensor).
  QSize previewSize() const { return previewSize_; }
  QString errorDescription() const { return errorDescription_; }

  QObject* videoOutput() const { return videoOutput_; }
  void setVideoOutput(QObject* output);

  QCoro::Task<void> initialize();
  void startImageStream(FrameHandler handler);
  void stopImageStream();
  // Still capture: path of a JPEG file in the temporary directory, upright.
  QCoro::Task<QString> takePicture();
  // Recordings are personal data: they go only to the path set here, never to a shared folder.
  // The file is created (or emptied) with mode 0600 when the recording is prepared or started,
  // and checked to have that mode when it stops. Recording with no path set fails with
  // "invalidArgument"; a new path takes effect with the next recording.
  void setVideoRecordingPath(const QString& path);
  QString videoRecordingPath() const { return recordingPath_; }
  QCoro::Task<void> prepareForVideoRecording();
  QCoro::Task<void> startVideoRecording();
  // Path of the recorded MP4 (H.264, no audio track unless audio was enabled): the path that was
  // set when the recording started.
  QCoro::Task<QString> stopVideoRecording();
  QCoro::Task<void> dispose();

  // Frames handed to the handler since creation (diagnostics and tests).
  qint64 deliveredFrameCount() const { return deliveredFrames_; }

 signals:
  void stateChanged();
  void videoOutputChanged();
  void errorOccurred(const QString& code, const QString& description);

 protected:
  CameraController(CameraDescription description, ResolutionPreset preset, bool enableAudio,
                   vision::ImageFormatGroup format, QObject* parent);

  virtual QCoro::Task<void> doInitialize() = 0;
  virtual void doStreamingChanged(bool streaming) = 0;
  virtual QCoro::Task<QString> doTakePicture() = 0;
  // `path` is the file the recording is written to, already created with mode 0600.
  virtual QCoro::Task<void> doPrepareRecording(const QString& path) = 0;
  virtual QCoro::Task<void> doStartRecording(const QString& path) = 0;
  virtual QCoro::Task<QString> doStopRecording() = 0;
  virtual void doDispose() = 0;
  virtual void doVideoOutputChanged() {}

  // The sink behind videoOutput (the output itself, or a VideoOutput's videoSink).
  QVideoSink* previewSink() const;
  void setPreviewSize(QSize size);
  // Hands a frame to the handler when streaming and not disposed.
  void deliverFrame(const vision::CameraImage& frame);
  // Records a failure reported by the camera itself (not the result of a call).
  void reportError(const QString& code, const QString& description);

 private:
  void ensureUsable(const char* call, bool needsInitialized) const;
  // The recording path, checked, with its file created 0600.
  QString createRecordingFile() const;

  CameraDescription description_;
  ResolutionPreset preset_;
  bool enableAudio_;
  vision::ImageFormatGroup format_;
  bool initialized_ = false;
  bool initializing_ = false;
  bool recording_ = false;
  bool disposed_ = false;
  QSize previewSize_;
  QString errorDescription_;
  QPointer<QObject> videoOutput_;
  QString recordingPath_;
  QString preparedRecording_;  // the path prepareForVideoRecording made ready
  QString activeRecording_;    // the path of the recording that runs
  FrameHandler handler_;
  qint64 deliveredFrames_ = 0;
};

// A new, not yet initialised controller for `camera`. A virtual camera gets a virtual
// controller, every other description a Qt Multimedia one. `format` unknown means the
// default image format.
std::unique_ptr<CameraController> createController(
    const CameraDescription& camera, ResolutionPreset preset, bool enableAudio = false,
    vision::ImageFormatGroup format = vision::ImageFormatGroup::unknown, QObject* parent = nullptr);

}  // namespace camera
