/*
 * Picks the camera backend and keeps the state rules shared by the system and virtual controllers.
 * A caller takes a description from availableCameras, hands it to createController and awaits
 * initialize; streaming, pictures and recording are refused before that. The public methods check
 * the flags, leave the device work to the do... hooks, then update the flags and emit
 * stateChanged. A controller can be disposed or deleted while one of its coroutines is suspended,
 * so these watch it through a QPointer. A recording file is created for its owner alone before the
 * recorder gets the path, and checked again after the stop.
 */
#include "camera/camera.h"

#include <QFile>
#include <QMediaDevices>
#include <QVariant>
#include <QVideoSink>

#include <atomic>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "system_camera.h"
#ifdef EKYC_VIRTUAL_CAMERA
#include "virtual_camera.h"
#endif

namespace camera {
namespace {

// Process-wide defaults, atomic so that one thread may set them while another reads.
std::atomic<CameraBackend> gBackend{CameraBackend::automatic};
std::atomic<vision::ImageFormatGroup> gFormat{vision::ImageFormatGroup::yuv420};

// Reads errno, so it must be called straight after the failed system call, before anything else
// can overwrite the value.
CameraException recordingFailed(const QString& path, const char* what) {
  return CameraException(
      QStringLiteral("videoRecordingFailed"),
      QStringLiteral("%1 %2: %3")
          .arg(QString::fromLatin1(what), path, QString::fromLocal8Bit(std::strerror(errno))));
}

// Creates or empties `path` as a file only its owner may read. fchmod: a file that was already
// there keeps its old mode through O_CREAT. O_NOFOLLOW: a planted link is not written through.
void createPrivateFile(const QString& path) {
#ifdef Q_OS_UNIX
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw recordingFailed(path, "cannot create");
  if (::fchmod(fd, 0600) != 0) {
    // The exception is built before close, because close may change errno and the message would
    // then name the wrong cause.
    const CameraException error = recordingFailed(path, "cannot protect");
    ::close(fd);
    throw error;
  }
  ::close(fd);
#else
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw CameraException(QStringLiteral("videoRecordingFailed"), file.errorString());
#endif
}

// A recorder may replace the file it was given: the result must still be a plain file of this
// user with mode 0600.
void checkPrivateFile(const QString& path) {
#ifdef Q_OS_UNIX
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  // lstat looks at the name itself: a symbolic link is reported as a link and fails the S_ISREG
  // test below, even if it points to a regular file.
  if (::lstat(name.constData(), &info) != 0) throw recordingFailed(path, "cannot find");
  if (!S_ISREG(info.st_mode) || info.st_uid != ::getuid())
    throw CameraException(QStringLiteral("videoRecordingFailed"),
                          path + QStringLiteral(" is not a file of this user"));
  // The mask 07777 keeps the setuid, setgid and sticky bits beside the permissions, so 0644 and
  // 04600 both lead to chmod, while an exact 0600 skips it.
  if ((info.st_mode & 07777) != 0600 && ::chmod(name.constData(), 0600) != 0)
    throw recordingFailed(path, "cannot protect");
#else
  if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw CameraException(QStringLiteral("videoRecordingFailed"), path);
#endif
}

}  // namespace

QString lensDirectionName(CameraLensDirection direction) {
  switch (direction) {
    case CameraLensDirection::front:
      return QStringLiteral("front");
    case CameraLensDirection::back:
      return QStringLiteral("back");
    case CameraLensDirection::external:
      return QStringLiteral("external");
  }
  // Reached only by a value outside the enum; it is then named like an external camera.
  return QStringLiteral("external");
}

QSize presetSize(ResolutionPreset preset) {
  switch (preset) {
    case ResolutionPreset::low:
      return {320, 240};
    case ResolutionPreset::medium:
      return {720, 480};
    case ResolutionPreset::high:
      return {1280, 720};
    case ResolutionPreset::veryHigh:
      return {1920, 1080};
    case ResolutionPreset::ultraHigh:
    // max has no size of its own and shares 3840 x 2160 with ultraHigh.
    case ResolutionPreset::max:
      return {3840, 2160};
  }
  return {1280, 720};
}

// The base class is initialized first, so the what() text "code: description" is put together
// before both strings are moved into the members.
CameraException::CameraException(QString code, QString description)
    : std::runtime_error((code + QStringLiteral(": ") + description).toStdString()),
      code_(std::move(code)),
      description_(std::move(description)) {}

void setCameraBackend(CameraBackend backend) { gBackend = backend; }
CameraBackend cameraBackend() { return gBackend; }

// An explicit request wins whatever the device count. With automatic, 2 devices give system and 0
// give virtualCamera; a build without virtual cameras answers system in both cases.
CameraBackend resolveBackend(CameraBackend requested, int systemDeviceCount) {
  if (requested != CameraBackend::automatic) return requested;
#ifdef EKYC_VIRTUAL_CAMERA
  return systemDeviceCount > 0 ? CameraBackend::system : CameraBackend::virtualCamera;
#else
  return CameraBackend::system;
#endif
}

CameraBackend activeBackend() {
  const CameraBackend requested = gBackend;
  // Devices are enumerated only for automatic; an explicit choice returns without asking the
  // system.
  if (requested != CameraBackend::automatic) return requested;
  return resolveBackend(requested, int(QMediaDevices::videoInputs().size()));
}

void setDefaultImageFormat(vision::ImageFormatGroup format) {
  // unknown is ignored because createController replaces unknown by this default; storing it would
  // let a controller start without a real format.
  if (format != vision::ImageFormatGroup::unknown) gFormat = format;
}
vision::ImageFormatGroup defaultImageFormat() { return gFormat; }

QList<CameraDescription> availableCameras() {
#ifdef EKYC_VIRTUAL_CAMERA
  if (activeBackend() == CameraBackend::virtualCamera) return virtualCameras();
#endif
  return systemCameras();
}

std::unique_ptr<CameraController> createController(const CameraDescription& camera,
                                                   ResolutionPreset preset, bool enableAudio,
                                                   vision::ImageFormatGroup format,
                                                   QObject* parent) {
  if (format == vision::ImageFormatGroup::unknown) format = defaultImageFormat();
#ifdef EKYC_VIRTUAL_CAMERA
  // The description decides which controller is built, not the active backend, so the choice does
  // not depend on a later setCameraBackend.
  if (isVirtualCamera(camera))
    return std::make_unique<VirtualCameraController>(camera, preset, enableAudio, format, parent);
#endif
  return std::make_unique<SystemCameraController>(camera, preset, enableAudio, format, parent);
}

// ---------------------------------------------------------------- controller

CameraController::CameraController(CameraDescription description, ResolutionPreset preset,
                                   bool enableAudio, vision::ImageFormatGroup format,
                                   QObject* parent)
    : QObject(parent),
      description_(std::move(description)),
      preset_(preset),
      enableAudio_(enableAudio),
      format_(format) {}

CameraController::~CameraController() = default;

// Disposal is tested first: dispose also clears initialized_, and the caller should learn that the
// camera is gone, not that it needs initialize.
void CameraController::ensureUsable(const char* call, bool needsInitialized) const {
  if (disposed_)
    throw CameraException(QStringLiteral("cameraDisposed"),
                          QStringLiteral("%1 was called on a disposed camera").arg(call));
  if (needsInitialized && !initialized_)
    throw CameraException(QStringLiteral("cameraNotInitialized"),
                          QStringLiteral("%1 needs an initialized camera").arg(call));
}

void CameraController::setVideoOutput(QObject* output) {
  if (videoOutput_ == output) return;
  // Stored before the hook runs, so that previewSink already answers for the new output there. A
  // disposed camera still stores it and emits the signal, but the hook is skipped.
  videoOutput_ = output;
  if (!disposed_) doVideoOutputChanged();
  emit videoOutputChanged();
}

// Accepts a QVideoSink itself or an object with a videoSink property, such as a QML VideoOutput.
// The result is null with no output, or when the object offers neither.
QVideoSink* CameraController::previewSink() const {
  if (!videoOutput_) return nullptr;
  if (auto* sink = qobject_cast<QVideoSink*>(videoOutput_.data())) return sink;
  return qobject_cast<QVideoSink*>(videoOutput_->property("videoSink").value<QObject*>());
}

void CameraController::setPreviewSize(QSize size) {
  if (previewSize_ == size) return;
  previewSize_ = size;
  emit stateChanged();
}

void CameraController::deliverFrame(const vision::CameraImage& frame) {
  // Frames that arrive after stopImageStream or dispose end here and are not counted in
  // deliveredFrames_.
  if (disposed_ || !handler_) return;
  ++deliveredFrames_;
  // A copy: the handler may stop the stream or dispose the camera.
  const FrameHandler handler = handler_;
  handler(frame);
}

void CameraController::reportError(const QString& code, const QString& description) {
  // Set before the signals so that a slot can read it. The text stays until an initialize
  // succeeds; the other state flags are left as they are.
  errorDescription_ = description;
  emit stateChanged();
  emit errorOccurred(code, description);
}

QCoro::Task<void> CameraController::initialize() {
  ensureUsable("initialize", false);
  if (initialized_) co_return;
  // A second call made while the first is suspended in doInitialize is refused; one made after
  // success returned above without doing anything.
  if (initializing_)
    throw CameraException(QStringLiteral("cameraBusy"),
                          QStringLiteral("initialize is already running"));
  initializing_ = true;
  QPointer<CameraController> self(this);
  try {
    co_await doInitialize();
  } catch (...) {
    // Cleared on failure so that initialize can be tried again. The controller may be gone by now,
    // hence the test of self before touching a member.
    if (self) self->initializing_ = false;
    throw;
  }
  if (!self)
    throw CameraException(QStringLiteral("cameraDisposed"), QStringLiteral("the camera went away"));
  initializing_ = false;
  // dispose can run during the await. Without this test initialized_ would turn true on a disposed
  // camera.
  if (disposed_)
    throw CameraException(QStringLiteral("cameraDisposed"),
                          QStringLiteral("the camera was disposed while it started"));
  initialized_ = true;
  errorDescription_.clear();
  emit stateChanged();
}

void CameraController::startImageStream(FrameHandler handler) {
  ensureUsable("startImageStream", true);
  if (!handler)
    throw CameraException(QStringLiteral("invalidArgument"), QStringLiteral("no frame handler"));
  if (handler_)
    throw CameraException(QStringLiteral("imageStreamActive"),
                          QStringLiteral("the image stream is already running"));
  // Stored before the hook starts the stream, since deliverFrame drops frames as long as there is
  // no handler.
  handler_ = std::move(handler);
  doStreamingChanged(true);
  emit stateChanged();
}

void CameraController::stopImageStream() {
  ensureUsable("stopImageStream", true);
  if (!handler_) return;
  // Cleared before the hook, so a frame that still arrives while the stream shuts down is dropped.
  handler_ = {};
  doStreamingChanged(false);
  emit stateChanged();
}

QCoro::Task<QString> CameraController::takePicture() {
  ensureUsable("takePicture", true);
  QPointer<CameraController> self(this);
  QString path = co_await doTakePicture();
  // The short circuit matters: disposed_ may be read only if the controller still exists.
  if (!self || self->disposed_)
    throw CameraException(QStringLiteral("cameraDisposed"),
                          QStringLiteral("the camera was disposed during the capture"));
  co_return path;
}

void CameraController::setVideoRecordingPath(const QString& path) {
  if (path == recordingPath_) return;
  // preparedRecording_ is left alone; prepare and start compare it with this path, so a changed
  // path makes the earlier preparation not count.
  recordingPath_ = path;
  emit stateChanged();
}

QString CameraController::createRecordingFile() const {
  if (recordingPath_.isEmpty())
    throw CameraException(QStringLiteral("invalidArgument"),
                          QStringLiteral("no path was set for the recording"));
  // Empties a file that is already there, so it must not run on a path whose recording has been
  // prepared.
  createPrivateFile(recordingPath_);
  return recordingPath_;
}

QCoro::Task<void> CameraController::prepareForVideoRecording() {
  ensureUsable("prepareForVideoRecording", true);
  if (recording_)
    throw CameraException(QStringLiteral("videoRecordingActive"),
                          QStringLiteral("a recording is already running"));
  // Preparing the same path twice is a no-op, which keeps the open file from being emptied.
  if (!recordingPath_.isEmpty() && preparedRecording_ == recordingPath_) co_return;
  const QString path = createRecordingFile();
  QPointer<CameraController> self(this);
  co_await doPrepareRecording(path);
  // Recorded only after the hook succeeds; if it throws, the next start creates the file afresh.
  if (self) self->preparedRecording_ = path;
}

QCoro::Task<void> CameraController::startVideoRecording() {
  ensureUsable("startVideoRecording", true);
  if (recording_)
    throw CameraException(QStringLiteral("videoRecordingActive"),
                          QStringLiteral("a recording is already running"));
  // A prepared recording already has its file open; emptying it again would cut its header.
  const QString path = !recordingPath_.isEmpty() && preparedRecording_ == recordingPath_
                           ? preparedRecording_
                           : createRecordingFile();
  // A preparation serves one start. Clearing it before the await means that a start that fails is
  // not followed by one that relies on the same preparation.
  preparedRecording_.clear();
  QPointer<CameraController> self(this);
  co_await doStartRecording(path);
  if (!self || self->disposed_)
    throw CameraException(QStringLiteral("cameraDisposed"),
                          QStringLiteral("the camera was disposed while recording started"));
  // Set only once the recorder runs, so a failed start leaves stopVideoRecording answering that no
  // recording is running.
  recording_ = true;
  activeRecording_ = path;
  emit stateChanged();
}

QCoro::Task<QString> CameraController::stopVideoRecording() {
  ensureUsable("stopVideoRecording", true);
  if (!recording_)
    throw CameraException(QStringLiteral("videoRecordingNotStarted"),
                          QStringLiteral("no recording is running"));
  QPointer<CameraController> self(this);
  // Copied to a local because the comparison after the await must work even if the controller has
  // been deleted.
  const QString expected = activeRecording_;
  QString path;
  try {
    path = co_await doStopRecording();
  } catch (...) {
    if (self) {
      // A failed stop ends the recording too; otherwise recording_ would stay true and block every
      // later start.
      self->recording_ = false;
      emit self->stateChanged();
    }
    throw;
  }
  if (self) {
    self->recording_ = false;
    emit self->stateChanged();
  }
  // Compared as plain text, so doStopRecording has to return the path exactly as doStartRecording
  // received it.
  if (path != expected) {
    // The recorder chose a place of its own: nothing of it may stay there.
    QFile::remove(path);
    throw CameraException(QStringLiteral("videoRecordingFailed"),
                          QStringLiteral("the recording was not written to ") + expected);
  }
  checkPrivateFile(path);
  co_return path;
}

QCoro::Task<void> CameraController::dispose() {
  // Later calls do nothing, so doDispose runs once.
  if (disposed_) co_return;
  // The flags change before doDispose, so frames delivered during the teardown are dropped and
  // coroutines that resume later see the disposal.
  disposed_ = true;
  handler_ = {};
  recording_ = false;
  initialized_ = false;
  doDispose();
  emit stateChanged();
}

}  // namespace camera
