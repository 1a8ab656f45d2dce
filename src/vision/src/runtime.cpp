#include "vision/runtime.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#ifndef EKYC_DEFAULT_DATA_DIR
#define EKYC_DEFAULT_DATA_DIR ""
#endif

namespace vision {
namespace {
std::atomic<Platform> gPlatform{Platform::other};
std::mutex gMutex;
std::string gModelsDir;
LogSink gSink;
}  // namespace

Platform platform() { return gPlatform.load(); }
void setPlatform(Platform p) { gPlatform.store(p); }

void setModelsDir(const std::string& dir) {
  std::lock_guard lock(gMutex);
  gModelsDir = dir;
}

std::string modelsDir() {
  {
    std::lock_guard lock(gMutex);
    if (!gModelsDir.empty()) return gModelsDir;
  }
#ifdef EKYC_DEV_BUILD
  if (const char* d = std::getenv("EKYC_MODELS_DIR"); d && *d) return d;
  if (const char* d = std::getenv("EKYC_DATA_DIR"); d && *d) return d;
  return EKYC_DEFAULT_DATA_DIR;
#else
  return {};  // the host's ekyc_set_models_dir, nothing else
#endif
}

std::string assetPath(const std::string& key) {
  namespace fs = std::filesystem;
  const fs::path root = modelsDir();
  const fs::path full = root / key;
  // Tries root/key, then the bare file name directly under root. If neither exists, the first path
  // is returned so that error texts name the expected place.
  if (fs::exists(full)) return full.string();
  const fs::path flat = root / fs::path(key).filename();
  if (fs::exists(flat)) return flat.string();
  return full.string();
}

void setLogSink(LogSink sink) {
  std::lock_guard lock(gMutex);
  gSink = std::move(sink);
}

void log(const std::string& line) {
  LogSink sink;
  {
    std::lock_guard lock(gMutex);
    // The sink is copied and called after the lock is released; a sink that itself logs would
    // otherwise deadlock on gMutex.
    sink = gSink;
  }
  if (sink) {
    sink(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace vision
