#include "vision/ai_service/raw_rgb_classifier.h"

#include "vision/runtime.h"

namespace vision {

RawRgbClassifier::RawRgbClassifier(const char* modelAsset)
    : model_(modelAsset), modelCard_(loadModelCard(modelAsset)) {}

RawRgbClassifier::RawRgbClassifier(tflite::Interpreter* interpreter) : model_(interpreter) {}

void RawRgbClassifier::getProcessedImage(const Image& image, const std::vector<int>& inputShape,
                                         std::span<float> out) {
  // The processor is built from the first shape seen; later calls reuse it and ignore their
  // inputShape.
  if (!imageProcessor_) imageProcessor_.emplace(inputShape);
  imageProcessor_->process(image, out);
}

tflite::Interpreter* RawRgbClassifier::allocatedInterpreter() {
  tflite::Interpreter* in = interpreter();
  if (!in) {
    log("Interpreter not initialized");
    return nullptr;
  }
  // Callers get either null or an interpreter whose tensors are allocated.
  in->allocate();
  return in;
}

}  // namespace vision
