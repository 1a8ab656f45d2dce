#include "camera/camera_options.h"

#include "camera/camera.h"

#include <QTextStream>

#include <cstdio>

namespace camera {

namespace {
#ifdef EKYC_VIRTUAL_CAMERA
const char* const kCameraValues = "system|virtual";
const char* const kCameraHelp =
    "Cameras to use: system or virtual (default: system when a camera device exists, else "
    "virtual).";
const char* const kSceneHelp =
    "Scene of the virtual cameras: a scene name, a folder of PNG/JPEG frames or a video file.";
#else
const char* const kCameraValues = "system";
const char* const kCameraHelp = "Cameras to use: system (this build has no virtual camera).";
const char* const kSceneHelp =
    "Refused: scenes are filmed by the virtual camera, which this build has not.";
#endif
}  // namespace

void addCommandLineOptions(QCommandLineParser& parser) {
  parser.addOption({QStringLiteral("camera"), QString::fromLatin1(kCameraHelp),
                    QString::fromLatin1(kCameraValues)});
  parser.addOption(
      {QStringLiteral("scene"), QString::fromLatin1(kSceneHelp), QStringLiteral("NAME|PATH")});
  parser.addOption({QStringLiteral("list-cameras"),
                    QStringLiteral("Print one line per camera (name, lens direction, "
                                   "orientation) and exit.")});
}

QStringList cameraListLines() {
  QStringList lines;
  for (const CameraDescription& camera : availableCameras())
    lines << QStringLiteral("%1, %2, %3")
                 .arg(camera.name, lensDirectionName(camera.lensDirection))
                 .arg(camera.sensorOrientation);
  return lines;
}

bool applyCommandLineOptions(const QCommandLineParser& parser, int* exitCode) {
  QTextStream err(stderr);
  auto stop = [exitCode](int code) {
    if (exitCode) *exitCode = code;
    return true;
  };
  if (exitCode) *exitCode = 0;

  if (parser.isSet(QStringLiteral("camera"))) {
    const QString value = parser.value(QStringLiteral("camera"));
    if (value == QLatin1String("system")) {
      setCameraBackend(CameraBackend::system);
#ifdef EKYC_VIRTUAL_CAMERA
    } else if (value == QLatin1String("virtual")) {
      setCameraBackend(CameraBackend::virtualCamera);
#endif
    } else {
#ifdef EKYC_VIRTUAL_CAMERA
      err << "--camera must be system or virtual, not \"" << value << "\"\n";
#else
      err << "--camera must be system (this build has no virtual camera), not \"" << value
          << "\"\n";
#endif
      return stop(2);
    }
  }
#ifndef EKYC_VIRTUAL_CAMERA
  if (parser.isSet(QStringLiteral("scene"))) {
    err << "--scene films with the virtual camera, which this build does not have\n";
    return stop(2);
  }
#else
  if (parser.isSet(QStringLiteral("scene"))) {
    const QString scene = parser.value(QStringLiteral("scene"));
    if (!sceneControl()->setSceneForAll(scene)) {
      err << "--scene: no scene, folder of images or video file \"" << scene
          << "\"; scenes: " << sceneControl()->scenes().join(QStringLiteral(", ")) << "\n";
      return stop(2);
    }
  }
#endif
  if (parser.isSet(QStringLiteral("list-cameras"))) {
    QTextStream out(stdout);
    try {
      const QStringList lines = cameraListLines();
      if (lines.isEmpty()) out << "No camera found.\n";
      for (const QString& line : lines) out << line << "\n";
    } catch (const CameraException& e) {
      out.flush();
      err << "Error in fetching the cameras: " << e.what() << "\n";
      return stop(1);
    }
    out.flush();
    return stop(0);
  }
  return false;
}

}  // namespace camera
