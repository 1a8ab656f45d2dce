/*
 * Simulates phone cameras by drawing a scene and feeding the pictures through the CameraController
 * interface. Pictures pass along several threads: SceneRenderer draws them, FrameProducer samples
 * the newest one on the worker thread, scales it and lays it out, and takeDelivery() passes the
 * result on in the controller's thread. ProducerShared is where worker and controller meet; its
 * mutex guards the waiting frame and preview, the last picture and the running recorder. A
 * Recorder takes pictures from the producer and encodes them on another thread. Shutdown stops the
 * producer before the renderer it reads from, and the recorder last.
 */
#include "virtual_camera.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QUuid>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <qcoro/qcorofuture.h>

#include "camera/frame_layout.h"
#include "camera/media.h"
#include "camera/scene_control.h"
#include "scene_source.h"
#include "vision/utils/blocking_queue.h"

namespace camera {
namespace {

// Used by the video writer, the renderer's pacing and the producer's timer; one period is
// 1000000000 / 30 = 33333333 ns.
constexpr int kFrameRate = 30;
const QString kBackName = QStringLiteral("virtual-back");
const QString kFrontName = QStringLiteral("virtual-front");

using Rgb = std::shared_ptr<const std::vector<std::uint8_t>>;

// Builds a path without creating the file; the fresh UUID keeps two captures from overwriting each
// other.
QString tempFile(const QString& prefix, const QString& suffix) {
  return QDir(QDir::tempPath())
      .filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
}

}  // namespace

// The last number is the sensor orientation in degrees, which the controller uses as the rotation
// for layouts other than BGRA.
QList<CameraDescription> virtualCameras() {
  return {{kBackName, CameraLensDirection::back, 90},
          {kFrontName, CameraLensDirection::front, 270}};
}

bool isVirtualCamera(const CameraDescription& camera) {
  return camera.name == kBackName || camera.name == kFrontName;
}

// ---------------------------------------------------------------- recorder

// Encodes frames on its own thread so that the producer keeps its pace while recording.
class Recorder {
 public:
  // Nothing is encoded before start(). A writer that cannot be set up throws from here, and
  // makeRecorder() translates the exception.
  Recorder(const QString& path, QSize size)
      : path_(path),
        writer_(QFile::encodeName(path).toStdString(), size.width(), size.height(), kFrameRate) {}
  // Joins the thread, because destroying a std::thread that is still joinable ends the program.
  ~Recorder() { finish(); }

  void start() {
    thread_ = std::thread([this] { run(); });
  }

  // From the producer: `millis` on the producer's clock.
  void push(Rgb rgb, std::int64_t millis) {
    // The recording's clock starts at its first frame: pushes at 5000 and 5033 ms are queued as 0
    // and 33.
    std::int64_t at;
    {
      std::lock_guard lock(m_);
      if (first_ < 0) first_ = millis;
      at = millis - first_;
    }
    queue_.push({std::move(rgb), at});
  }

  // Blocks until every queued frame is written and the file is closed; the error text or "".
  QString finish() {
    // Closing the queue lets run() end once it is drained. This thread touches writer_ only after
    // the join, as the writer has no lock here.
    queue_.close();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(m_);
    // Makes finish() repeatable: a later call, such as the destructor's, returns the stored text
    // without closing the writer twice.
    if (!finished_) {
      finished_ = true;
      try {
        writer_.finish();
      } catch (const std::exception& e) {
        error_ = QString::fromStdString(e.what());
      }
      if (error_.isEmpty() && writer_.frameCount() == 0)
        error_ = QStringLiteral("no frame was recorded");
    }
    return error_;
  }

  const QString& path() const { return path_; }

 private:
  void run() {
    // An empty optional means that the queue is closed and drained, which ends the thread.
    while (std::optional<std::pair<Rgb, std::int64_t>> item = queue_.pop()) {
      try {
        writer_.write(item->first->data(), item->second);
      } catch (const std::exception& e) {
        std::lock_guard lock(m_);
        // Only the first write error is kept, and the loop goes on with the next frame. An
        // exception that left the thread function would terminate the program.
        if (error_.isEmpty()) error_ = QString::fromStdString(e.what());
      }
    }
  }

  QString path_;
  Mp4Writer writer_;
  // A stalled encoder drops frames rather than holding the whole recording in memory.
  vision::BlockingQueue<std::pair<Rgb, std::int64_t>> queue_{60};
  std::mutex m_;
  // Negative means no frame yet; the producer's elapsed time is never below 0.
  std::int64_t first_ = -1;
  bool finished_ = false;
  QString error_;
  std::thread thread_;
};

// ---------------------------------------------------------------- renderer

// Draws the scene on a thread of its own, as fast as it can up to 30 per second; the frame
// producer takes the newest picture, so a slow scene repeats pictures but never slows the
// frame rate.
class SceneRenderer {
 public:
  struct Picture {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
  };

  // onError is called on the renderer's thread, so the callback itself has to hand the text to
  // another thread.
  SceneRenderer(std::function<void(const QString&)> onError) : onError_(std::move(onError)) {}
  ~SceneRenderer() { stop(); }

  void start(std::shared_ptr<SceneSource> source, QSize size) {
    // The source must be in place before the thread starts, because run() draws from it at once.
    setSource(std::move(source), size);
    thread_ = std::thread([this] { run(); });
  }

  // The scene clock starts again at 0 with a new source.
  void setSource(std::shared_ptr<SceneSource> source, QSize size) {
    std::lock_guard lock(m_);
    source_ = std::move(source);
    size_ = size;
    sceneStart_ = std::chrono::steady_clock::now();
    // The new number wakes run() from its wait and makes it discard a picture still being drawn
    // from the old source. Until the new source's first picture is ready, latest() is null and the
    // producer sends nothing.
    ++generation_;
    latest_.reset();
    cv_.notify_all();
  }

  // A picture is not changed after it is published, so the caller can read it without the lock.
  std::shared_ptr<const Picture> latest() const {
    std::lock_guard lock(m_);
    return latest_;
  }

  void stop() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
      cv_.notify_all();
    }
    // A render in progress is not interrupted; this waits until it returns.
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    // The first setSource() raises generation_ to 1, so 0 matches no source and the first failure
    // is reported.
    std::uint64_t failedGeneration = 0;
    for (;;) {
      std::shared_ptr<SceneSource> source;
      std::uint64_t generation = 0;
      QSize size;
      std::chrono::steady_clock::time_point sceneStart;
      {
        std::lock_guard lock(m_);
        if (stop_) return;
        // Copy the state under the lock and draw without it, so that latest() and setSource() do
        // not wait for a slow scene.
        source = source_;
        generation = generation_;
        size = size_;
        sceneStart = sceneStart_;
      }
      const auto begin = std::chrono::steady_clock::now();
      auto picture = std::make_shared<Picture>();
      picture->width = size.width();
      picture->height = size.height();
      try {
        // The scene gets real elapsed seconds, so a slow one skips ahead in its motion instead of
        // running in slow motion.
        source->render(std::chrono::duration<double>(begin - sceneStart).count(), size.width(),
                       size.height(), picture->rgb);
      } catch (const std::exception& e) {
        // A broken scene shows black, as a covered lens; the error is reported once.
        picture->rgb.assign(std::size_t(size.width()) * size.height() * 3, 0);
        if (failedGeneration != generation) {
          failedGeneration = generation;
          onError_(QString::fromStdString(e.what()));
        }
      }
      std::unique_lock lock(m_);
      if (generation == generation_) latest_ = std::move(picture);
      // The deadline counts from the start of the drawing: after 10 ms of drawing the wait is
      // about 23 ms, after 50 ms there is none. A stop or a new source ends it early.
      cv_.wait_until(lock, begin + std::chrono::nanoseconds(1000000000LL / kFrameRate),
                     [&] { return stop_ || generation != generation_; });
    }
  }

  std::function<void(const QString&)> onError_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::shared_ptr<SceneSource> source_;
  QSize size_;
  std::chrono::steady_clock::time_point sceneStart_;
  std::uint64_t generation_ = 0;
  std::shared_ptr<const Picture> latest_;
  bool stop_ = false;
  std::thread thread_;
};

// ---------------------------------------------------------------- producer

struct ProducerShared {
  // The three atomics are used without the mutex, so the worker can check the flags before it
  // starts the costly conversions.
  std::atomic<bool> streaming{false};
  std::atomic<bool> previewWanted{false};
  std::atomic<qint64> produced{0};
  std::mutex m;
  std::optional<vision::CameraImage> frame;
  QVideoFrame preview;
  // True while a takeDelivery() call is queued, so a busy interface thread has one call waiting
  // and not one per frame.
  bool posted = false;
  // Stays after delivery, unlike frame and preview, because doTakePicture() saves it.
  Rgb latest;
  std::shared_ptr<Recorder> recorder;
};

// Runs on the camera's worker thread: 30 times a second takes the newest picture, scales it to
// the preset's size and lays it out as the sensor delivers it.
class FrameProducer : public QObject {
 public:
  FrameProducer(QSize upright, int rotation, vision::ImageFormatGroup format,
                std::shared_ptr<ProducerShared> shared, std::shared_ptr<SceneRenderer> renderer,
                VirtualCameraController* receiver)
      : upright_(upright),
        rotation_(rotation),
        format_(format),
        shared_(std::move(shared)),
        renderer_(std::move(renderer)),
        receiver_(receiver) {}

  void start() {
    // Created here and not in the constructor, so that the timer belongs to the worker thread,
    // where this call runs. A QTimer can be started and stopped only from its own thread.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    clock_.start();
    tick();
  }

  void stop() {
    // Has to run on the worker thread too, as it deletes that thread's timer.
    delete timer_;
    timer_ = nullptr;
  }

 private:
  void tick() {
    if (!timer_) return;
    const qint64 now = clock_.nsecsElapsed();
    if (std::shared_ptr<const SceneRenderer::Picture> drawn = renderer_->latest()) {
      // A repeated picture is not scaled again; picture_ simply goes out once more.
      if (drawn != lastDrawn_) {
        // Each new picture gets its own buffer, since the recorder's queue, the shared state or a
        // photo being saved may still hold the previous one.
        auto rgb = std::make_shared<std::vector<std::uint8_t>>();
        if (drawn->width == upright_.width() && drawn->height == upright_.height())
          *rgb = drawn->rgb;
        else
          coverInto(drawn->rgb.data(), drawn->width, drawn->height, upright_.width(),
                    upright_.height(), *rgb);
        lastDrawn_ = drawn;
        picture_ = std::move(rgb);
      }
      produce(picture_, now);
    }
    // Keep a steady 30 per second; after a slow frame skip ahead instead of bursting.
    const qint64 period = 1000000000LL / kFrameRate;
    // Each deadline builds on the previous one, so cutting the delay to whole milliseconds adds no
    // drift. If the first tick starts at 0 and takes 5 ms, the timer is set to 28 ms (33.3 - 5,
    // cut). If it takes 50 ms, the deadline moves to 50 and the timer fires at once.
    next_ = next_ == 0 ? now + period : next_ + period;
    const qint64 after = clock_.nsecsElapsed();
    if (next_ < after) next_ = after;
    timer_->start(int((next_ - after) / 1000000));
  }

  void produce(const Rgb& picture, qint64 now) {
    shared_->produced.fetch_add(1);
    std::optional<vision::CameraImage> frame;
    // The conversions run only when wanted and before the lock is taken, so the interface thread
    // never waits for them.
    if (shared_->streaming.load()) {
      frame = format_ == vision::ImageFormatGroup::bgra8888
                  ? layoutBgra8888(picture->data(), upright_.width(), upright_.height(), rotation_)
                  : layoutYuv420(picture->data(), upright_.width(), upright_.height(), rotation_);
    }
    QVideoFrame preview;
    if (shared_->previewWanted.load()) preview = previewFrame(*picture);

    bool post = false;
    {
      std::lock_guard lock(shared_->m);
      shared_->latest = picture;
      // Pushed under the mutex: once the recorder has been swapped out of the shared state, no
      // later frame can reach it.
      if (shared_->recorder) shared_->recorder->push(picture, now / 1000000);
      // Overwrites a frame that was not collected yet, so a slow receiver skips to the newest one.
      if (frame) shared_->frame = std::move(frame);
      if (preview.isValid()) shared_->preview = preview;
      if ((shared_->frame || shared_->preview.isValid()) && !shared_->posted) {
        shared_->posted = true;
        post = true;
      }
    }
    if (post)
      QMetaObject::invokeMethod(
          receiver_, [r = receiver_] { r->takeDelivery(); }, Qt::QueuedConnection);
  }

  QVideoFrame previewFrame(const std::vector<std::uint8_t>& rgb) const {
    QVideoFrame frame(QVideoFrameFormat(upright_, QVideoFrameFormat::Format_RGBX8888));
    // A failed mapping gives an invalid frame, which produce() leaves out.
    if (!frame.map(QVideoFrame::WriteOnly)) return {};
    const int w = upright_.width();
    for (int y = 0; y < upright_.height(); ++y) {
      // The Qt frame may pad its rows, so its own stride is used; the source is packed at 3 bytes
      // per pixel.
      std::uint8_t* out = frame.bits(0) + std::size_t(frame.bytesPerLine(0)) * y;
      const std::uint8_t* in = rgb.data() + std::size_t(y) * w * 3;
      for (int x = 0; x < w; ++x) {
        out[4 * x] = in[3 * x];
        out[4 * x + 1] = in[3 * x + 1];
        out[4 * x + 2] = in[3 * x + 2];
        out[4 * x + 3] = 255;
      }
    }
    frame.unmap();
    return frame;
  }

  QSize upright_;
  int rotation_;
  vision::ImageFormatGroup format_;
  std::shared_ptr<ProducerShared> shared_;
  std::shared_ptr<SceneRenderer> renderer_;
  VirtualCameraController* receiver_;
  std::shared_ptr<const SceneRenderer::Picture> lastDrawn_;
  Rgb picture_;
  QTimer* timer_ = nullptr;
  QElapsedTimer clock_;
  qint64 next_ = 0;
};

// ---------------------------------------------------------------- controller

VirtualCameraController::VirtualCameraController(const CameraDescription& camera,
                                                 ResolutionPreset preset, bool enableAudio,
                                                 vision::ImageFormatGroup format, QObject* parent)
    : CameraController(camera, preset, enableAudio, format, parent),
      shared_(std::make_shared<ProducerShared>()) {
  // Virtual frames stay below 1920 x 1080: the renderer cannot draw 4K at 30 per second.
  QSize sensor = presetSize(preset);
  if (sensor.width() > 1920) sensor = {1920, 1080};
  // The sensor is landscape and the picture portrait: 1280 x 720 becomes 720 x 1280.
  upright_ = {sensor.height(), sensor.width()};  // a phone held upright
  // Android frames come in sensor orientation; iOS turns BGRA frames upright itself.
  rotation_ = format == vision::ImageFormatGroup::bgra8888 ? 0 : camera.sensorOrientation;
  setPreviewSize(sensor);
  thread_.setObjectName(QStringLiteral("virtual-camera"));
  connect(SceneControl::instance(), &SceneControl::lensSceneChanged, this,
          &VirtualCameraController::onLensSceneChanged);
}

// May follow an earlier dispose; the steps then find nothing left to stop or remove.
VirtualCameraController::~VirtualCameraController() { doDispose(); }

qint64 VirtualCameraController::producedFrameCount() const { return shared_->produced.load(); }

QCoro::Task<void> VirtualCameraController::doInitialize() {
  SceneControl* control = SceneControl::instance();
  // Opened before any thread starts, so a scene that fails to open leaves nothing running.
  std::shared_ptr<SceneSource> source = openScene(control->sceneFor(description().lensDirection));
  control->setActiveLens(description().lensDirection);
  shared_->previewWanted = previewSink() != nullptr;
  renderer_ = std::make_shared<SceneRenderer>([this](const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { takeError(text); }, Qt::QueuedConnection);
  });
  renderer_->start(source, upright_);
  producer_ = new FrameProducer(upright_, rotation_, imageFormatGroup(), shared_, renderer_, this);
  // An object can change threads only while it has no parent. From here on the producer is called
  // through invokeMethod, and it is deleted when the thread finishes.
  producer_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, producer_, &QObject::deleteLater);
  thread_.start();
  QMetaObject::invokeMethod(
      producer_, [p = producer_] { p->start(); }, Qt::QueuedConnection);
  co_return;
}

void VirtualCameraController::onLensSceneChanged(CameraLensDirection lens, const QString& scene) {
  // Changes for the other lens, before initialization or after disposal are ignored;
  // doInitialize() asks for the current scene itself.
  if (lens != description().lensDirection || !producer_ || isDisposed()) return;
  std::shared_ptr<SceneSource> source;
  try {
    source = openScene(scene);
  } catch (const CameraException& e) {
    // The error is reported and the previous scene keeps running.
    reportError(e.code(), e.description());
    return;
  }
  renderer_->setSource(source, upright_);
}

void VirtualCameraController::doStreamingChanged(bool streaming) {
  shared_->streaming = streaming;
  if (!streaming) {
    std::lock_guard lock(shared_->m);
    shared_->frame.reset();
  }
}

void VirtualCameraController::doVideoOutputChanged() {
  shared_->previewWanted = previewSink() != nullptr;
}

void VirtualCameraController::takeDelivery() {
  std::optional<vision::CameraImage> frame;
  QVideoFrame preview;
  {
    // Clearing posted in the same step as taking the frames makes the next frame queue a new call.
    // The receivers run after the lock is released, so they do not hold up the worker.
    std::lock_guard lock(shared_->m);
    frame.swap(shared_->frame);
    std::swap(preview, shared_->preview);
    shared_->posted = false;
  }
  if (isDisposed()) return;
  if (preview.isValid())
    if (QVideoSink* sink = previewSink()) sink->setVideoFrame(preview);
  if (frame) deliverFrame(*frame);
}

void VirtualCameraController::takeError(const QString& description) {
  if (!isDisposed()) reportError(QStringLiteral("sceneFailed"), description);
}

QCoro::Task<QString> VirtualCameraController::doTakePicture() {
  Rgb picture;
  {
    // The shared pointer keeps this picture alive and unchanged while the worker moves on to newer
    // ones.
    std::lock_guard lock(shared_->m);
    picture = shared_->latest;
  }
  if (!picture) {
    // The worker has not drawn its first frame yet: draw one here.
    auto rgb = std::make_shared<std::vector<std::uint8_t>>();
    openScene(SceneControl::instance()->sceneFor(description().lensDirection))
        ->render(0, upright_.width(), upright_.height(), *rgb);
    picture = rgb;
  }
  const QSize size = upright_;
  const QString path = tempFile(QStringLiteral("CAP_"), QStringLiteral(".jpg"));
  // Built apart from the co_await: GCC 12 loses a lambda's captures inside the expression.
  QFuture<bool> written = QtConcurrent::run([picture, size, path] {
    // QImage borrows the pixels, so the captured picture must outlive it. The row length is passed
    // because QImage otherwise expects rows padded to 4 bytes: 45 pixels take 135 bytes here but
    // 136 there.
    const QImage image(picture->data(), size.width(), size.height(), size.width() * 3,
                       QImage::Format_RGB888);
    return image.save(path, "JPEG", 95);
  });
  const bool saved = co_await written;
  if (!saved)
    throw CameraException(QStringLiteral("captureFailed"), QStringLiteral("cannot write ") + path);
  co_return path;
}

std::shared_ptr<Recorder> VirtualCameraController::makeRecorder(const QString& path) {
  try {
    return std::make_shared<Recorder>(path, upright_);
  } catch (const std::exception& e) {
    throw CameraException(QStringLiteral("videoRecordingFailed"), QString::fromStdString(e.what()));
  }
}

QCoro::Task<void> VirtualCameraController::doPrepareRecording(const QString& path) {
  // Discard first: with an equal path, removing the old file later would delete the new one.
  discardPrepared();
  prepared_ = makeRecorder(path);
  co_return;
}

QCoro::Task<void> VirtualCameraController::doStartRecording(const QString& path) {
  // A recorder prepared for this path is reused; one prepared for another path goes, together with
  // its file.
  if (prepared_ && prepared_->path() != path) discardPrepared();
  std::shared_ptr<Recorder> recorder = prepared_ ? std::move(prepared_) : makeRecorder(path);
  prepared_.reset();
  recorder->start();
  std::lock_guard lock(shared_->m);
  shared_->recorder = std::move(recorder);
  co_return;
}

QCoro::Task<QString> VirtualCameraController::doStopRecording() {
  std::shared_ptr<Recorder> recorder;
  {
    std::lock_guard lock(shared_->m);
    // Taking the recorder out under the lock ends the pushes, and a second stop finds null and
    // gets the exception below.
    recorder.swap(shared_->recorder);
  }
  if (!recorder)
    throw CameraException(QStringLiteral("videoRecordingNotStarted"),
                          QStringLiteral("no recording is running"));
  QString path = recorder->path();
  // Flushing the encoder and closing the file happen off the interface thread.
  QFuture<QString> finished = QtConcurrent::run([recorder] { return recorder->finish(); });
  // Only the future keeps it now: this frame may be gone before the encoder is flushed.
  recorder.reset();
  const QString error = co_await finished;
  if (!error.isEmpty()) throw CameraException(QStringLiteral("videoRecordingFailed"), error);
  co_return path;
}

void VirtualCameraController::stopWorker() {
  shared_->streaming = false;
  shared_->previewWanted = false;
  if (producer_ && thread_.isRunning()) {
    // Blocks until the worker has deleted its timer. Calling this from the worker thread itself
    // would deadlock.
    QMetaObject::invokeMethod(
        producer_, [p = producer_] { p->stop(); }, Qt::BlockingQueuedConnection);
  }
  thread_.quit();
  thread_.wait();
  producer_ = nullptr;
  // The error callback captures the controller, so the renderer's thread must have ended before
  // the controller goes.
  if (renderer_) renderer_->stop();
  renderer_.reset();
  std::shared_ptr<Recorder> recorder;
  {
    std::lock_guard lock(shared_->m);
    recorder.swap(shared_->recorder);
    shared_->frame.reset();
    shared_->preview = {};
  }
  // A recording nobody stopped is never handed out: do not leave it in the temporary folder.
  if (recorder) {
    // The file is closed before it is removed; the error text is ignored because the video is
    // thrown away.
    recorder->finish();
    QFile::remove(recorder->path());
  }
}

// A prepared recording that never started holds no video: its file goes.
void VirtualCameraController::discardPrepared() {
  if (!prepared_) return;
  prepared_->finish();
  QFile::remove(prepared_->path());
  prepared_.reset();
}

void VirtualCameraController::doDispose() {
  stopWorker();
  discardPrepared();
}

}  // namespace camera
