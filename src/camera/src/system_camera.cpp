/*
 * Drives a real camera through Qt Multimedia: preview, images for analysis, still pictures and
 * recordings. doInitialize() builds the capture session that the other operations use, and
 * teardown() takes it apart. The sink's callback may run on a media thread; it leaves the newest
 * frame in the shared FrameSlot and queues takeDelivery() on the controller's thread. Starting,
 * capturing and recording each wait on a Completion, which a Qt signal or an immediate state check
 * finishes, with a time limit.
 */
#include "system_camera.h"

#include <QAudioInput>
#include <QCamera>
#include <QCameraFormat>
#include <QDir>
#include <QImage>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>
#include <QUuid>
#include <QVideoFrame>
#include <QVideoSink>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>

#include <qcoro/qcorosignal.h>

#include "camera/frame_layout.h"

namespace camera {
namespace {

using namespace std::chrono_literals;
constexpr auto kStartTimeout = 10s;
// Also in force for a picture still being saved; starting and stopping a recording use
// kStartTimeout.
constexpr auto kCaptureTimeout = 10s;

CameraLensDirection toLens(QCameraDevice::Position position) {
  switch (position) {
    case QCameraDevice::FrontFace:
      return CameraLensDirection::front;
    case QCameraDevice::BackFace:
      return CameraLensDirection::back;
    // A device that does not state its position counts as external.
    default:
      return CameraLensDirection::external;
  }
}

// Compares with the same UTF-8 form of the id that systemCameras() gives out as the name. A device
// unplugged since then yields a null device, which doInitialize() reports.
QCameraDevice findDevice(const QString& name) {
  for (const QCameraDevice& device : QMediaDevices::videoInputs())
    if (QString::fromUtf8(device.id()) == name) return device;
  return {};
}

QString tempFile(const QString& prefix, const QString& suffix) {
  return QDir(QDir::tempPath())
      .filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
}

// Copies the bytes, because the pointer into a mapped video frame is valid only until unmap. size
// is passed separately as the last row may end before a full stride.
vision::Plane plane(const uchar* bits, int stride, int pixelStride, int width, int height,
                    std::size_t size) {
  vision::Plane p;
  p.bytes.assign(bits, bits + size);
  p.bytesPerRow = stride;
  p.bytesPerPixel = pixelStride;
  p.width = width;
  p.height = height;
  return p;
}

// Any other pixel format: through QImage into the wanted layout, upright as delivered.
vision::CameraImage converted(const QVideoFrame& frame, vision::ImageFormatGroup wanted) {
  QImage image = frame.toImage().convertToFormat(QImage::Format_RGB888);
  // An image without planes is the sign of failure here; the sink's callback checks for it and
  // skips the frame.
  if (image.isNull()) return {};
  // Clears the lowest bit, so 641 becomes 640: an odd last column or row is cut off to give whole
  // 2x2 chroma blocks.
  const int w = image.width() & ~1, h = image.height() & ~1;
  if (w <= 0 || h <= 0) return {};
  std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    std::memcpy(rgb.data() + std::size_t(y) * w * 3, image.constScanLine(y), std::size_t(w) * 3);
  return wanted == vision::ImageFormatGroup::bgra8888 ? layoutBgra8888(rgb.data(), w, h, 0)
                                                      : layoutYuv420(rgb.data(), w, h, 0);
}

}  // namespace

QList<CameraDescription> systemCameras() {
  QList<CameraDescription> cameras;
  // Qt 6.4 reports no sensor orientation; desktop cameras deliver upright frames.
  for (const QCameraDevice& device : QMediaDevices::videoInputs())
    cameras.append({QString::fromUtf8(device.id()), toLens(device.position()), 0});
  return cameras;
}

// Returns an index into formats. For a target of 1280x720 and the choices 640x480 at 30, 1280x720
// at 10, 1280x720 at 30 and 1920x1080 at 30, the result is 2: the second is too slow and the last
// too large.
int chooseFormat(const std::vector<FormatChoice>& formats, QSize target) {
  int best = -1;
  // Counts in 64 bits so that large resolutions cannot overflow.
  auto area = [](QSize s) { return qint64(s.width()) * s.height(); };
  // First choice: the largest format inside the target at a usable frame rate.
  for (int i = 0; i < int(formats.size()); ++i) {
    const FormatChoice& f = formats[i];
    if (f.maxFrameRate < 15 || f.resolution.width() > target.width() ||
        f.resolution.height() > target.height())
      continue;
    if (best < 0 || area(f.resolution) > area(formats[best].resolution) ||
        (area(f.resolution) == area(formats[best].resolution) &&
         f.maxFrameRate > formats[best].maxFrameRate))
      best = i;
  }
  if (best >= 0) return best;
  // Else the smallest one above it (a camera that only offers large formats).
  for (int i = 0; i < int(formats.size()); ++i)
    if (best < 0 || area(formats[i].resolution) < area(formats[best].resolution)) best = i;
  // The second pass ignores the frame rate, so -1 comes back only for an empty list;
  // doInitialize() then leaves the camera's format alone.
  return best;
}

// Copies the planes directly when the frame already has the wanted layout, and otherwise goes
// through the slower converted(). A frame that cannot be mapped gives an image without planes.
vision::CameraImage toCameraImage(const QVideoFrame& source, vision::ImageFormatGroup wanted) {
  using PF = QVideoFrameFormat::PixelFormat;
  const PF pf = source.pixelFormat();
  const bool yuvDirect = wanted == vision::ImageFormatGroup::yuv420 &&
                         (pf == PF::Format_NV12 || pf == PF::Format_NV21 ||
                          pf == PF::Format_YUV420P || pf == PF::Format_YV12);
  const bool bgraDirect = wanted == vision::ImageFormatGroup::bgra8888 &&
                          (pf == PF::Format_BGRA8888 || pf == PF::Format_BGRX8888);
  if (!yuvDirect && !bgraDirect) return converted(source, wanted);

  // Mapping changes the frame object, so it is done on a second handle; the pixel data itself is
  // shared.
  QVideoFrame frame(source);
  if (!frame.map(QVideoFrame::ReadOnly)) return {};
  const int w = frame.width(), h = frame.height();
  vision::CameraImage image;
  image.width = w;
  image.height = h;
  if (bgraDirect) {
    image.format = vision::ImageFormatGroup::bgra8888;
    const int stride = frame.bytesPerLine(0);
    image.planes.push_back(plane(frame.bits(0), stride, 4, w, h, std::size_t(stride) * h));
  } else {
    image.format = vision::ImageFormatGroup::yuv420;
    // Rounded up, so an odd width keeps its last column: 641 pixels have 321 chroma samples.
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    const int ys = frame.bytesPerLine(0);
    // The last row is counted without its padding, which a buffer need not contain: 640x480 with
    // stride 704 gives 704 * 479 + 640 = 337856 bytes.
    image.planes.push_back(plane(frame.bits(0), ys, 1, w, h, std::size_t(ys) * (h - 1) + w));
    if (pf == PF::Format_NV12 || pf == PF::Format_NV21) {
      // One interleaved chroma plane: U and V are views of it, pixel stride 2.
      const int cs = frame.bytesPerLine(1);
      const uchar* uv = frame.bits(1);
      // One byte less than the full plane, because the second view starts one byte later. For
      // 320x240 samples at stride 640 that is 153599, so the later view ends exactly at byte
      // 153600.
      const std::size_t size = std::size_t(cs) * (ch - 1) + 2 * cw - 1;
      // NV12 stores U first in each pair, NV21 V first.
      const uchar* u = pf == PF::Format_NV12 ? uv : uv + 1;
      const uchar* v = pf == PF::Format_NV12 ? uv + 1 : uv;
      image.planes.push_back(plane(u, cs, 2, cw, ch, size));
      image.planes.push_back(plane(v, cs, 2, cw, ch, size));
    } else {
      // YV12 keeps V before U. The indices are swapped so that the result has its planes in the
      // order Y, U, V.
      const int uIndex = pf == PF::Format_YUV420P ? 1 : 2;
      const int vIndex = pf == PF::Format_YUV420P ? 2 : 1;
      for (int index : {uIndex, vIndex}) {
        const int cs = frame.bytesPerLine(index);
        image.planes.push_back(
            plane(frame.bits(index), cs, 1, cw, ch, std::size_t(cs) * (ch - 1) + cw));
      }
    }
  }
  frame.unmap();
  return image;
}

void Completion::succeed(QString value) {
  // The first result wins: a late signal or a second error changes nothing and does not emit
  // again.
  if (done_) return;
  done_ = true;
  value_ = std::move(value);
  emit finished();
}

void Completion::fail(QString error) {
  if (done_) return;
  done_ = true;
  // Callers recognise success by an empty error text, so a failure without a text must be given
  // one.
  error_ = error.isEmpty() ? QStringLiteral("unknown camera error") : std::move(error);
  emit finished();
}

// The newest frame, handed from the media thread to the interface thread.
struct FrameSlot {
  // Guards alive, posted, frame and preview. The slot is shared with the sink's callback, so the
  // mutex still exists if a frame arrives while the controller goes away.
  std::mutex m;
  // Cleared by teardown(); the callback then drops its frame instead of calling into the
  // controller.
  bool alive = true;
  // True while a takeDelivery() call is queued. There is at most one, so a busy interface thread
  // gets the newest frame later rather than a growing backlog.
  bool posted = false;
  // Atomic because the callback reads it before it takes the lock.
  std::atomic<bool> streaming{false};
  vision::ImageFormatGroup format = vision::ImageFormatGroup::yuv420;
  std::optional<vision::CameraImage> frame;
  QVideoFrame preview;
};

SystemCameraController::SystemCameraController(const CameraDescription& camera,
                                               ResolutionPreset preset, bool enableAudio,
                                               vision::ImageFormatGroup format, QObject* parent)
    : CameraController(camera, preset, enableAudio, format, parent),
      slot_(std::make_shared<FrameSlot>()) {
  // Set before any callback is connected and not changed afterwards, so the media thread reads it
  // without the lock.
  slot_->format = format;
}

SystemCameraController::~SystemCameraController() { teardown(); }

QCoro::Task<void> SystemCameraController::doInitialize() {
  const QCameraDevice device = findDevice(description().name);
  if (device.isNull())
    throw CameraException(QStringLiteral("cameraNotFound"),
                          QStringLiteral("no camera device \"%1\"").arg(description().name));

  {
    std::lock_guard lock(slot_->m);
    slot_->alive = true;  // a failed start tore the slot down
  }
  camera_ = std::make_unique<QCamera>(device);
  std::vector<FormatChoice> choices;
  const QList<QCameraFormat> formats = device.videoFormats();
  for (const QCameraFormat& f : formats) choices.push_back({f.resolution(), f.maxFrameRate()});
  const int chosen = chooseFormat(choices, presetSize(resolutionPreset()));
  // Without a usable index the camera keeps the format it chose itself.
  if (chosen >= 0) camera_->setCameraFormat(formats[chosen]);

  session_ = std::make_unique<QMediaCaptureSession>();
  sink_ = std::make_unique<QVideoSink>();
  imageCapture_ = std::make_unique<QImageCapture>();
  recorder_ = std::make_unique<QMediaRecorder>();
  session_->setCamera(camera_.get());
  session_->setVideoSink(sink_.get());
  session_->setImageCapture(imageCapture_.get());
  session_->setRecorder(recorder_.get());
  // The session is the parent and deletes the audio input along with itself.
  if (enableAudio()) session_->setAudioInput(new QAudioInput(session_.get()));

  // Frames may arrive on a media thread: convert there, post the newest one.
  std::shared_ptr<FrameSlot> slot = slot_;
  connect(
      sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(),
      [slot, self = this](const QVideoFrame& frame) {
        std::optional<vision::CameraImage> image;
        // The costly conversion runs only while someone wants images, and before the lock is
        // taken, so that the interface thread does not wait for it.
        if (slot->streaming.load()) {
          image = toCameraImage(frame, slot->format);
          if (image->planes.empty()) image.reset();
        }
        std::lock_guard lock(slot->m);
        // Tested under the same lock teardown() uses, so once that has cleared the flag no new
        // call is queued. A call already queued is dropped by Qt if the controller is destroyed
        // first.
        if (!slot->alive) return;
        // Replaces an image not yet collected; without a new one the waiting image stays.
        if (image) slot->frame = std::move(image);
        slot->preview = frame;
        if (!slot->posted) {
          slot->posted = true;
          QMetaObject::invokeMethod(
              self, [self] { self->takeDelivery(); }, Qt::QueuedConnection);
        }
      },
      Qt::DirectConnection);
  // Stays connected after the start, so later camera errors are reported too.
  connect(camera_.get(), &QCamera::errorOccurred, this,
          [this](QCamera::Error, const QString& text) {
            reportError(QStringLiteral("cameraError"), text);
          });

  // Also the context of the connections below, so they end when this local object does and the
  // captured reference is not used afterwards.
  Completion started;
  connect(camera_.get(), &QCamera::activeChanged, &started, [&started](bool active) {
    if (active) started.succeed();
  });
  connect(camera_.get(), &QCamera::errorOccurred, &started,
          [&started](QCamera::Error, const QString& text) { started.fail(text); });
  // The controller can be destroyed during the wait; after it, no member may be touched until this
  // pointer has been checked.
  QPointer<SystemCameraController> self(this);
  camera_->start();
  // The signals may have come during start(), or the state may not change again. Checking both
  // directly avoids waiting for a signal that is already past.
  if (camera_->isActive()) started.succeed();
  if (camera_->error() != QCamera::NoError) started.fail(camera_->errorString());
  if (!started.isDone()) co_await qCoro(&started, &Completion::finished, kStartTimeout);
  if (!self) co_return;
  // Not done means that the time ran out. Both failures take the session apart, so that a new
  // attempt starts from nothing.
  if (!started.isDone() || !started.error().isEmpty()) {
    const QString text =
        started.isDone() ? started.error() : QStringLiteral("the camera did not start");
    teardown();
    throw CameraException(QStringLiteral("cameraError"), text);
  }
  setPreviewSize(camera_->cameraFormat().isNull() ? QSize() : camera_->cameraFormat().resolution());
}

// The flag goes first to stop new conversions, then the image still waiting in the slot is
// dropped. The preview is not affected.
void SystemCameraController::doStreamingChanged(bool streaming) {
  slot_->streaming = streaming;
  if (!streaming) {
    std::lock_guard lock(slot_->m);
    slot_->frame.reset();
  }
}

void SystemCameraController::takeDelivery() {
  std::optional<vision::CameraImage> frame;
  QVideoFrame preview;
  {
    std::lock_guard lock(slot_->m);
    // Swapping empties the slot in moments. Delivery happens after the lock is released, because a
    // listener that turns streaming off comes back to doStreamingChanged(), which locks the same
    // mutex.
    frame.swap(slot_->frame);
    std::swap(preview, slot_->preview);
    // Cleared together with the swap, so the next frame queues a new call and none is left lying.
    slot_->posted = false;
  }
  // The call may have been queued before the controller was disposed.
  if (isDisposed()) return;
  if (preview.isValid())
    if (QVideoSink* sink = previewSink()) sink->setVideoFrame(preview);
  if (frame) deliverFrame(*frame);
}

QCoro::Task<QString> SystemCameraController::doTakePicture() {
  if (!imageCapture_ || !imageCapture_->isReadyForCapture())
    throw CameraException(QStringLiteral("captureFailed"),
                          QStringLiteral("the camera is not ready to capture"));
  Completion done;
  const QString path = tempFile(QStringLiteral("CAP_"), QStringLiteral(".jpg"));
  // The id picks this capture's signals out of those of others, so the connections can be made
  // only after the call.
  const int id = imageCapture_->captureToFile(path);
  connect(imageCapture_.get(), &QImageCapture::imageSaved, &done,
          [&done, id](int at, const QString& file) {
            if (at == id) done.succeed(file);
          });
  connect(imageCapture_.get(), &QImageCapture::errorOccurred, &done,
          [&done, id](int at, QImageCapture::Error, const QString& text) {
            // An error with id -1 belongs to no particular capture and is taken as this one's.
            if (at == id || at == -1) done.fail(text);
          });
  // A negative id means that the capture did not begin, so there is no reason to wait for a
  // signal.
  if (id < 0) done.fail(imageCapture_->errorString());
  QPointer<SystemCameraController> self(this);
  if (!done.isDone()) co_await qCoro(&done, &Completion::finished, kCaptureTimeout);
  if (!done.isDone())
    throw CameraException(QStringLiteral("captureFailed"), QStringLiteral("no picture came"));
  if (!done.error().isEmpty()) throw CameraException(QStringLiteral("captureFailed"), done.error());
  // Gives the path reported with the saved image rather than the one asked for.
  co_return done.value();
}

// The recorder already exists once doInitialize() has run, so nothing remains to be done ahead of
// time.
QCoro::Task<void> SystemCameraController::doPrepareRecording(const QString&) { co_return; }

// The recorder writes into the file made for it, which keeps its owner-only mode; the base
// class checks the path and the mode again when the recording stops.
QCoro::Task<void> SystemCameraController::doStartRecording(const QString& path) {
  QMediaFormat format(QMediaFormat::MPEG4);
  format.setVideoCodec(QMediaFormat::VideoCodec::H264);
  recorder_->setMediaFormat(format);
  recorder_->setOutputLocation(QUrl::fromLocalFile(path));
  // Records at the camera's own size when it is known; otherwise the recorder chooses.
  if (!previewSize().isEmpty()) recorder_->setVideoResolution(previewSize());
  Completion done;
  connect(recorder_.get(), &QMediaRecorder::recorderStateChanged, &done,
          [&done](QMediaRecorder::RecorderState state) {
            if (state == QMediaRecorder::RecordingState) done.succeed();
          });
  connect(recorder_.get(), &QMediaRecorder::errorOccurred, &done,
          [&done](QMediaRecorder::Error, const QString& text) { done.fail(text); });
  recorder_->record();
  // The state can change inside record() itself, before there is anything to await.
  if (recorder_->recorderState() == QMediaRecorder::RecordingState) done.succeed();
  if (!done.isDone()) co_await qCoro(&done, &Completion::finished, kStartTimeout);
  if (!done.isDone() || !done.error().isEmpty())
    throw CameraException(QStringLiteral("videoRecordingFailed"),
                          done.isDone() ? done.error() : QStringLiteral("recording did not start"));
}

// Waits for the stopped state before returning the path, because the recorder completes the file
// while stopping. A recorder that is already stopped finishes the wait at once.
QCoro::Task<QString> SystemCameraController::doStopRecording() {
  Completion done;
  connect(recorder_.get(), &QMediaRecorder::recorderStateChanged, &done,
          [&done](QMediaRecorder::RecorderState state) {
            if (state == QMediaRecorder::StoppedState) done.succeed();
          });
  connect(recorder_.get(), &QMediaRecorder::errorOccurred, &done,
          [&done](QMediaRecorder::Error, const QString& text) { done.fail(text); });
  recorder_->stop();
  if (recorder_->recorderState() == QMediaRecorder::StoppedState) done.succeed();
  if (!done.isDone()) co_await qCoro(&done, &Completion::finished, kStartTimeout);
  if (!done.isDone() || !done.error().isEmpty())
    throw CameraException(QStringLiteral("videoRecordingFailed"),
                          done.isDone() ? done.error() : QStringLiteral("recording did not stop"));
  // Asks the recorder where it wrote, since that can differ from the location requested.
  co_return recorder_->actualLocation().toLocalFile();
}

// Used by the destructor, by doDispose() and after a failed start. The pointer checks let it run
// twice or on a session that was never built.
void SystemCameraController::teardown() {
  {
    std::lock_guard lock(slot_->m);
    // Comes first, so that frames arriving during the steps below are turned away.
    slot_->alive = false;
    slot_->frame.reset();
    slot_->preview = {};
  }
  if (sink_) sink_->disconnect();
  // Stops a running recording while the camera and session it depends on still exist.
  if (recorder_ && recorder_->recorderState() != QMediaRecorder::StoppedState) recorder_->stop();
  if (camera_) {
    // Cut before stop(), so that errors raised while closing are no longer reported to the
    // controller.
    camera_->disconnect(this);
    camera_->stop();
  }
  // The session refers to the other objects, so it goes before them.
  session_.reset();
  recorder_.reset();
  imageCapture_.reset();
  sink_.reset();
  camera_.reset();
}

void SystemCameraController::doDispose() { teardown(); }

}  // namespace camera
