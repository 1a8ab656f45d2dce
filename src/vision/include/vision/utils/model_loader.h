// Loads a model file in the background; the owner polls for the interpreter on its thread.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <utility>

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

// A model's interpreter: one loading in the background from its asset, or one loaded elsewhere
// (not owned; may be null).
class ModelSource {
 public:
  explicit ModelSource(std::string key) : loader_(std::make_unique<ModelLoader>(std::move(key))) {}
  explicit ModelSource(tflite::Interpreter* interpreter) : interpreter_(interpreter) {}

  tflite::Interpreter* poll();  // nullptr until loaded (or after a failed load)
  tflite::Interpreter* wait();
  bool loading();

 private:
  std::unique_ptr<ModelLoader> loader_;
  tflite::Interpreter* interpreter_ = nullptr;
};

}  // namespace vision
