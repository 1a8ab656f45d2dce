// The face liveness classifier: five scores, VALID, HAND, MASK, SUNGLASSES, COVER.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "tflite/interpreter.h"
#include "vision/ai_service/tensor_input.h"
#include "vision/image.h"
#include "vision/utils/model_loader.h"

namespace vision {

inline constexpr const char* kFaceLivenessModel =
    "models/Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite";

class FaceLiveness {
 public:
  FaceLiveness();  // starts loading the model asset
  explicit FaceLiveness(tflite::Interpreter* interpreter);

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
