// Face detector: 896 anchors on a 256 x 256 input, decoded in our own code.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "tflite/interpreter.h"
#include "vision/ai_service/models/anchor_option.h"
#include "vision/ai_service/models/detection.h"
#include "vision/ai_service/models/options_face.h"
#include "vision/ai_service/tensor_input.h"
#include "vision/image.h"
#include "vision/utils/model_loader.h"

namespace vision {

inline constexpr const char* kFaceDetectionModel = "models/face_detection_back.tflite";

class Detector {
 public:
  // Loads the model asset in the background.
  Detector();
  // Uses the given interpreter (not owned; may be null, then predict gives nothing).
  explicit Detector(tflite::Interpreter* interpreter);

  static const AnchorOption& anchorsOption();
  static const OptionsFace& options();

  // nullptr until the model has loaded (or after a failed load).
  tflite::Interpreter* interpreter() { return model_.poll(); }
  tflite::Interpreter* waitUntilLoaded() { return model_.wait(); }
  bool loading() { return model_.loading(); }

  // Nothing when there is no interpreter ("Interpreter not initialized" is printed). The image
  // is padded to a square, so faces keep their shape; detections are normalised to the image.
  std::optional<std::vector<Detection>> predict(const Image& image);

  Letterbox getProcessedImage(const Image& image, const std::vector<int>& inputShape,
                              std::span<float> out);

 private:
  ModelSource model_;
  std::optional<ImageProcessor> imageProcessor_;
  std::vector<Anchor> anchors_;
};

}  // namespace vision
