/*
 * Runs the liveness model on one face image and returns its first output as raw scores, logging
 * how long preparing and running took; nullopt means that no allocated interpreter was available.
 */
#include "vision/ai_service/face_liveness.h"

#include <chrono>

#include "shape_text.h"
#include "vision/runtime.h"

namespace vision {

namespace {
double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

std::optional<std::vector<float>> FaceLiveness::predict(const Image& image) {
  tflite::Interpreter* in = allocatedInterpreter();
  if (!in) return std::nullopt;
  const std::vector<int>& shape = in->inputInfo(0).shape;
  log("tensor output = " + shapeText(shape));
  auto t0 = std::chrono::steady_clock::now();
  getProcessedImage(image, shape, in->inputBuffer());
  log("preprocess time for recog: " + std::to_string(secondsSince(t0)));
  auto t1 = std::chrono::steady_clock::now();
  in->invoke();
  // Held in a vector of its own, so the caller's scores don't depend on the interpreter's next
  // run.
  std::vector<float> scores = in->output(0);
  log("Recog time: " + std::to_string(secondsSince(t1)));
  return scores;
}

}  // namespace vision
