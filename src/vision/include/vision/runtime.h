// Process-wide settings of the vision library that the host sets once at start:
// the platform (only Android frames arrive in sensor orientation), where model assets
// live, and where diagnostic lines go.
#pragma once

#include <functional>
#include <string>

namespace vision {

enum class Platform { android, ios, other };

Platform platform();
void setPlatform(Platform p);
inline bool isAndroid() { return platform() == Platform::android; }
inline bool isIOS() { return platform() == Platform::ios; }

// Root under which asset keys such as "models/face_detection_back.tflite" are looked up; the
// host sets it. Order: setModelsDir(), then (development builds only) $EKYC_MODELS_DIR,
// $EKYC_DATA_DIR and the build's data dir; a release build has only setModelsDir().
void setModelsDir(const std::string& dir);
std::string modelsDir();
// Path of an asset key. "models/x.tflite" is found as DIR/models/x.tflite or DIR/x.tflite.
std::string assetPath(const std::string& key);

// Diagnostic lines ("Interpreter not initialized" ...). Default: stderr. The Qt side installs
// its console here. The sink may be called from worker threads.
using LogSink = std::function<void(const std::string&)>;
void setLogSink(LogSink sink);
void log(const std::string& line);

// Runs a function on the caller's (interface) thread. The Qt side supplies one that posts
// to its event loop; tests use a queue they drain.
using Poster = std::function<void(std::function<void()>)>;

}  // namespace vision
