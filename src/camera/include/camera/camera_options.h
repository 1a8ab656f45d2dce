// Command-line options of the camera service for a host program such as ekyc-demo:
//   --camera system|virtual   which cameras to offer (default: system when a device exists)
//   --scene NAME|PATH         scene of the virtual cameras: a scene name, a folder of
//                             PNG/JPEG frames or a video file
//   --list-cameras            print one line per camera and exit
#pragma once

#include <QCommandLineParser>
#include <QStringList>

#ifdef EKYC_VIRTUAL_CAMERA
#include "camera/scene_control.h"
#endif

namespace camera {

void addCommandLineOptions(QCommandLineParser& parser);

// Applies the options after parser.process(). Returns true when the program should exit now:
// after --list-cameras printed its lines (exit code 0), or after a bad value, reported on
// stderr (exit code 2); `exitCode`, when given, receives that code.
bool applyCommandLineOptions(const QCommandLineParser& parser, int* exitCode = nullptr);

// The lines of --list-cameras: "name, lens direction, orientation" per camera. Throws
// CameraException where the system refuses access.
QStringList cameraListLines();

}  // namespace camera
