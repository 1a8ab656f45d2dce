// Figures of the camera service: the per-frame work of the virtual camera and the frame rate it
// keeps while streaming and recording.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <memory>
#include <vector>

#include "bench.h"
#include "camera/camera.h"
#include "camera/frame_layout.h"
#include "camera/media.h"
#include "camera/scene_control.h"
#include "scenes/scenes.h"

namespace {

// Keeps the event loop turning for about ms milliseconds, so timers and queued calls of this
// thread are served while time passes; a plain sleep would hold them back.
void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Frames per second reaching the handler over `seconds`, with or without a recording.
void frameRate(const char* name, camera::ResolutionPreset preset, bool record) {
  camera::setCameraBackend(camera::CameraBackend::virtualCamera);
  auto controller = camera::createController(camera::availableCameras().at(0), preset);
  controller->initialize();  // the virtual camera starts at once
  if (!controller->isInitialized()) {
    bench::printFigure(std::string(name) + "_failed", 1, "");
    return;
  }
  // The handler refers to this local counter, so it must not run once the function has returned.
  qint64 frames = 0;
  controller->startImageStream([&frames](const vision::CameraImage&) { ++frames; });
  if (record) controller->startVideoRecording();
  spin(500);  // the renderer warms up
  // Frames of the warm-up are dropped, and the clock starts right after the reset, so count and
  // time cover the same span.
  frames = 0;
  QElapsedTimer t;
  t.start();
  spin(3000);
  // spin() can overrun, so the rate uses the time that really passed: 90 frames in 3.05 s give
  // 29.5 frames/s.
  const double seconds = t.elapsed() / 1000.0;
  bench::printFigure(name, frames / seconds, "frames/s");
  if (record) {
    QString path;
    auto task = controller->stopVideoRecording();
    task.then([&path](const QString& p) { path = p; });
    // An empty path means the recording has not been delivered yet. After 5 s the wait gives up
    // and the file figures are left out.
    QElapsedTimer w;
    w.start();
    while (path.isEmpty() && w.elapsed() < 5000) QCoreApplication::processEvents();
    if (!path.isEmpty()) {
      const camera::VideoProbe probe = camera::probeVideo(QFile::encodeName(path).toStdString());
      bench::printFigure(std::string(name) + "_file_duration", probe.durationSeconds, "s");
      bench::printFigure(
          std::string(name) + "_file_rate",
          probe.durationSeconds > 0 ? probe.decodedFrames / probe.durationSeconds : 0, "frames/s");
      QFile::remove(path);
    }
  }
  controller->dispose();
}

void cameraSection(const bench::Options& options) {
  std::unique_ptr<QCoreApplication> app;
  // QCoreApplication refers to argc and argv for as long as it lives, so they are static and
  // outlast it.
  static int argc = 1;
  static char arg0[] = "ekyc-bench";
  static char* argv[] = {arg0, nullptr};
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

  // Rendered once, outside the timings, so the layout and encoder figures hold no rendering time.
  // Rendering has its own figure with fewer runs: 30 iterations become max(3, 30 / 5) = 6.
  const scenes::RgbImage full = scenes::render("card_cccd_front", 0.5, 720, 1280);
  // The scene thread's work per picture (it repeats pictures when slower than 30 a second).
  bench::printStats("camera_scene_render_720x1280",
                    bench::measure([] { scenes::render("card_cccd_front", 0.5, 720, 1280); },
                                   std::max(3, options.iterations / 5), 1));
  bench::printStats("camera_layout_yuv420_1280x720",
                    bench::measure([&] { camera::layoutYuv420(full.rgb.data(), 720, 1280, 90); },
                                   options.iterations));
  bench::printStats("camera_layout_bgra8888_720x1280",
                    bench::measure([&] { camera::layoutBgra8888(full.rgb.data(), 720, 1280, 0); },
                                   options.iterations));
  {
    const std::string path = QDir::temp().filePath("ekyc-bench-camera.mp4").toStdString();
    camera::Mp4Writer writer(path, 720, 1280, 30);
    // Each write is stamped 33 after the one before, close to 30 frames a second. The three
    // warm-up writes advance it too, so the first timed write gets 4 * 33 = 132.
    std::int64_t at = 0;
    bench::printStats(
        "camera_mp4_encode_720x1280",
        bench::measure([&] { writer.write(full.rgb.data(), at += 33); }, options.iterations));
    writer.finish();
    QFile::remove(QString::fromStdString(path));
  }
  // The first two runs differ only in the recording, so the gap between their rates is what
  // recording costs.
  frameRate("camera_virtual_stream_high", camera::ResolutionPreset::high, false);
  frameRate("camera_virtual_stream_recording_high", camera::ResolutionPreset::high, true);
  frameRate("camera_virtual_stream_medium", camera::ResolutionPreset::medium, false);
}

}  // namespace

BENCH_SECTION("camera", cameraSection);
