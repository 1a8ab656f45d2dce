#include "vision/ai_service/card_liveness.h"

#include <chrono>
#include <sstream>

#include "vision/runtime.h"

namespace vision {

CardLiveness::CardLiveness() : loader_(std::make_unique<ModelLoader>(kCardModel)) {}

CardLiveness::CardLiveness(tflite::Interpreter* interpreter) : interpreter_(interpreter) {}

tflite::Interpreter* CardLiveness::interpreter() {
  if (!interpreter_ && loader_) interpreter_ = loader_->poll();
  return interpreter_;
}

tflite::Interpreter* CardLiveness::waitUntilLoaded() {
  if (!interpreter_ && loader_) interpreter_ = loader_->wait();
  return interpreter_;
}

void CardLiveness::getProcessedImage(const Image& image, const std::vector<int>& inputShape, std::span<float> out) {
  if (!imageProcessor_) imageProcessor_.emplace(inputShape);
  imageProcessor_->process(image, out);
}

std::optional<std::vector<float>> CardLiveness::predict(const Image& image) {
  tflite::Interpreter* in = interpreter();
  if (!in) {
    log("Interpreter not initialized");
    return std::nullopt;
  }
  in->allocate();
  getProcessedImage(image, in->inputInfo(0).shape, in->inputBuffer());
  in->invoke();
  return in->output(0);
}

}  // namespace vision
