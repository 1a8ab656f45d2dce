// Makes the captures of a run as the card upload and the liveness step do (a photo, and a
// recording of the virtual camera into the module's path, still running), prints the capture
// directory, then waits to be killed: a run that dies between capture and upload.
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <qcoro/qcorotask.h>

#include "camera/camera.h"
#include "step_three/capture_directory.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"

namespace {

std::unique_ptr<camera::CameraController> gCamera;

QCoro::Task<void> record() {
  camera::setCameraBackend(camera::CameraBackend::virtualCamera);
  gCamera =
      camera::createController(camera::availableCameras().at(1), camera::ResolutionPreset::low);
  gCamera->setVideoRecordingPath(ekyc::EKycStepThreeLivenessNotifier::livenessVideoPath());
  try {
    co_await gCamera->initialize();
    gCamera->startImageStream([](const vision::CameraImage&) {});
    co_await gCamera->startVideoRecording();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot record: %s\n", e.what());
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString file = ekyc::CaptureDirectory::createFile(QStringLiteral("front.jpg"));
  QFile jpeg(file);
  if (!jpeg.open(QIODevice::WriteOnly)) return 1;
  jpeg.write("\xff\xd8\xff\xe0 not a real photo \xff\xd9");
  jpeg.close();

  QCoro::Task<void> recording = record();
  // Announced once the recorder has written into its file.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&poll] {
    if (!gCamera || !gCamera->isRecordingVideo() ||
        QFileInfo(ekyc::EKycStepThreeLivenessNotifier::livenessVideoPath()).size() == 0)
      return;
    poll.stop();
    std::printf("%s\n", qPrintable(ekyc::CaptureDirectory::path()));
    std::fflush(stdout);
  });
  poll.start(10);
  return app.exec();
}
