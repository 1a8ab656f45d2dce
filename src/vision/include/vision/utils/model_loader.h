// Loads a model file in the background; the owner polls for the interpreter on its thread.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "tflite/interpreter.h"

namespace vision {

class ModelLoader {
 public:
  // Starts reading the asset `key` (e.g. "models/face_detection_back.tflite").
  explicit ModelLoader(std::string key);
  ModelLoader(const ModelLoader&) = delete;
  ModelLoader& operator=(const ModelLoader&) = delete;

  // The interpreter once loaded; nullptr while loading or after a failure (which is printed).
  tflite::Interpreter* poll();
  // Blocks until loading has ended; returns the interpreter or nullptr.
  tflite::Interpreter* wait();
  bool finished();

 private:
  std::future<std::unique_ptr<tflite::Interpreter>> future_;
  std::unique_ptr<tflite::Interpreter> interpreter_;
  bool done_ = false;
};

}  // namespace vision
