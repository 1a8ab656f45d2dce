// The card classifier: 26 scores in CardValidationClass order, used as they come.
#pragma once

#include <optional>
#include <vector>

#include "vision/ai_service/raw_rgb_classifier.h"
#include "vision/image.h"

namespace vision {

inline constexpr const char* kCardModel =
    "models/cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite";

class CardLiveness : public RawRgbClassifier {
 public:
  CardLiveness() : RawRgbClassifier(kCardModel) {}  // starts loading the model asset
  explicit CardLiveness(tflite::Interpreter* interpreter) : RawRgbClassifier(interpreter) {}

  std::optional<std::vector<float>> predict(const Image& image);
};

}  // namespace vision
