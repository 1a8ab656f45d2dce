// A classifier on a loaded interpreter: one raw-RGB float32 image in, one score vector out.
// The model loads in the background from its asset, or an interpreter loaded elsewhere is used.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "tflite/interpreter.h"
#include "vision/ai_service/tensor_input.h"
#include "vision/image.h"
#include "vision/utils/model_card.h"
#include "vision/utils/model_loader.h"

namespace vision {

class RawRgbClassifier {
 public:
  tflite::Interpreter* interpreter() { return model_.poll(); }
  tflite::Interpreter* waitUntilLoaded() { return model_.wait(); }
  bool loading() { return model_.loading(); }

  void getProcessedImage(const Image& image, const std::vector<int>& inputShape,
                         std::span<float> out);

  // The model card beside the asset (empty for an interpreter given from elsewhere).
  const ModelCard& modelCard() const { return modelCard_; }
  void setModelCard(ModelCard card) { modelCard_ = std::move(card); }

 protected:
  explicit RawRgbClassifier(const char* modelAsset);  // starts loading the model asset
  explicit RawRgbClassifier(tflite::Interpreter* interpreter);

  // The interpreter with its tensors allocated; nullptr (logged) while the model is not loaded.
  tflite::Interpreter* allocatedInterpreter();

 private:
  ModelSource model_;
  std::optional<ImageProcessor> imageProcessor_;
  ModelCard modelCard_;
};

}  // namespace vision
