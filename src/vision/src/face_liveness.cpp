#include "vision/ai_service/face_liveness.h"

#include <chrono>
#include <sstream>

#include "vision/runtime.h"

namespace vision {

namespace {
std::string shapeText(const std::vector<int>& shape) {
  std::ostringstream s;
  s << '[';
  for (std::size_t i = 0; i < shape.size(); ++i) s << (i ? ", " : "") << shape[i];
  s << ']';
  return s.str();
}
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
  std::vector<float> scores = in->output(0);
  log("Recog time: " + std::to_string(secondsSince(t1)));
  return scores;
}

}  // namespace vision
