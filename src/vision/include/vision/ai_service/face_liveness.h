// The face liveness classifier: five scores, VALID, HAND, MASK, SUNGLASSES, COVER.
#pragma once

#include <optional>
#include <vector>

#include "vision/ai_service/raw_rgb_classifier.h"
#include "vision/image.h"

namespace vision {

inline constexpr const char* kFaceLivenessModel =
    "models/Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite";

class FaceLiveness : public RawRgbClassifier {
 public:
  FaceLiveness() : RawRgbClassifier(kFaceLivenessModel) {}  // starts loading the model asset
  explicit FaceLiveness(tflite::Interpreter* interpreter) : RawRgbClassifier(interpreter) {}

  std::optional<std::vector<float>> predict(const Image& image);
};

}  // namespace vision
