/*
 * Runs the card model on one image and returns its first output, or nothing without an
 * interpreter.
 */
#include "vision/ai_service/card_liveness.h"

namespace vision {

std::optional<std::vector<float>> CardLiveness::predict(const Image& image) {
  tflite::Interpreter* in = allocatedInterpreter();
  if (!in) return std::nullopt;
  getProcessedImage(image, in->inputInfo(0).shape, in->inputBuffer());
  in->invoke();
  return in->output(0);
}

}  // namespace vision
