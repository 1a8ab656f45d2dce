// The step-three screens as the interface thread runs them, on the virtual camera at 30 frames
// per second and the real models: the card check from the shutter to its verdict, and how late
// a 4 ms timer of the interface thread runs while the recording screen's face checks work.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "bench.h"
#include "camera/camera.h"
#include "camera/scene_control.h"
#include "shell/run_context.h"
#include "helpers/app_config.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/view/card_camera_screen.h"
#include "step_three/view/liveness_screen.h"
#include "vision/runtime.h"

namespace {

// Measures two screens on the virtual camera, driving Qt's event loop from the bench itself.
// spinUntil processes events in slices of up to 5 ms until its condition holds, and returns false
// once the timeout has passed; the screens get their frames and results while it runs. The card
// part times each capture until the count of finished checks rises. The liveness part runs the
// loop for 30 seconds and records how late a 4 ms timer fires. Both wait for frames and for the
// models before timing.
bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Sorts its own copy and rounds the rank down: for 30 values, p = 0.5 gives int(14.5) = 14, the
// fifteenth smallest, and p = 1 the largest. No values give 0.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1)));
  return values[at];
}

void stepThreeScreens(const bench::Options& options) {
  std::unique_ptr<QCoreApplication> app;
  // QCoreApplication keeps references to argc and argv, so they must outlive it; hence static.
  static int argc = 1;
  static char name[] = "ekyc-bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  if (!options.dataDir.empty()) vision::setModelsDir(options.dataDir);
  // The backend is chosen before the cameras are listed, so that the list comes from the virtual
  // one.
  camera::setCameraBackend(camera::CameraBackend::virtualCamera);
  ekyc::AppConfig::instance().setCameras(camera::availableCameras());
  (void)ekyc::RunContext::current();

  {
    // A good card on the wrong side: the full check runs and nothing is uploaded.
    camera::SceneControl::instance()->setSceneForAll(QStringLiteral("card_wrong_side"));
    ekyc::CardCameraScreen screen;
    screen.start(390, 844);
    // Without frames within 5 seconds the whole section ends, the liveness part included.
    if (!spinUntil(
            [&] { return screen.controller() && screen.controller()->deliveredFrameCount() > 3; },
            5000)) {
      std::fprintf(stderr, "step_three: the card screen's camera gave no frame\n");
      return;
    }
    // Keeps model loading out of the first captures.
    screen.cardValidation()->cardLiveness().waitUntilLoaded();
    std::vector<double> ms;
    // The first three captures are warm-up and are dropped.
    for (int i = 0; i < options.iterations + 3; ++i) {
      // Read before the shutter, so that only a check finished after it ends the wait.
      const int before = screen.checksRun();
      QElapsedTimer t;
      t.start();
      screen.takePicture();
      spinUntil([&] { return screen.checksRun() > before; }, 5000);
      if (i >= 3) ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    bench::printFigure("card_capture_to_verdict_ms", percentile(ms, 0.5), "ms");
    bench::printFigure("card_capture_to_verdict_max_ms", percentile(ms, 1.0), "ms");
  }

  {
    camera::SceneControl::instance()->setSceneForAll(QStringLiteral("face_head_turns"));
    ekyc::LivenessScreen screen;
    screen.start(0, 390, 844);
    if (!spinUntil(
            [&] { return screen.controller() && screen.controller()->deliveredFrameCount() > 3; },
            5000)) {
      std::fprintf(stderr, "step_three: the recording screen's camera gave no frame\n");
      return;
    }
    screen.faceValidation()->waitUntilReady();
    std::vector<double> late;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer tick;
    // A coarse timer's own slack would be counted as lateness.
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      // Ticks 11 ms apart count as 7 ms late, and early ones as 0. One long stall is one sample,
      // as missed timeouts do not queue up.
      late.push_back(std::max(0.0, double(now - last) / 1e6 - 4.0));
      last = now;
    });
    tick.start(4);
    // Frames sent before the window are subtracted from the printed count.
    const int frames = screen.faceValidation()->framesSent();
    QEventLoop loop;
    // Must be armed before exec, which blocks until quit. The window is fixed and ignores
    // options.iterations.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    bench::printFigure("liveness_ui_stall_p99_ms", percentile(late, 0.99), "ms");
    bench::printFigure("liveness_ui_stall_max_ms", percentile(late, 1.0), "ms");
    bench::printFigure("liveness_checked_frames",
                       double(screen.faceValidation()->framesSent() - frames), "frames");
  }
}

}  // namespace

BENCH_SECTION("step_three", stepThreeScreens);
