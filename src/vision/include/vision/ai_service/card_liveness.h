// The card classifier: 26 scores in CardValidationClass order, used as they come.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "tflite/interpreter.h"
#include "vision/ai_service/tensor_input.h"
#include "vision/image.h"
#include "vision/utils/model_loader.h"

namespace vision {

inline constexpr const char* kCardModel =
    "models/cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite";

class CardLiveness {
 public:
  CardLiveness();  // starts loading the model asset
  explicit CardLiveness(tflite::Interpreter* interpreter);

  tflite::Interpreter* interpreter();
  tflite::Interpreter* waitUntilLoaded();

  std::optional<std::vector<float>> predict(const Image& image);
  void getProcessedImage(const Image& image, const std::vector<int>& inputShape, std::span<float> out);

 private:
  std::unique_ptr<ModelLoader> loader_;
  tflite::Interpreter* interpreter_ = nullptr;
  std::optional<ImageProcessor> imageProcessor_;
};

}  // namespace vision
