#include "vision/ai_service/detector.h"

#include <algorithm>
#include <cmath>

#include "vision/runtime.h"
#include "vision/utils/face_decoding.h"

namespace vision {

Detector::Detector() : model_(kFaceDetectionModel) {}

Detector::Detector(tflite::Interpreter* interpreter) : model_(interpreter) {}

Letterbox Detector::getProcessedImage(const Image& image, const std::vector<int>& inputShape,
                                      std::span<float> out) {
  if (!imageProcessor_) imageProcessor_.emplace(inputShape, 127.5, 127.5);
  return imageProcessor_->processLetterboxed(image, out);
}

std::optional<std::vector<Detection>> Detector::predict(const Image& image) {
  tflite::Interpreter* in = interpreter();
  if (!in) {
    log("Interpreter not initialized");
    return std::nullopt;
  }
  if (anchors_.empty()) anchors_ = getAnchors(anchorsOption());
  in->allocate();
  const Letterbox box = getProcessedImage(image, in->inputInfo(0).shape, in->inputBuffer());
  in->invoke();
  const std::vector<float> boxes = in->output(0);
  const std::vector<float> scores = in->output(1);
  // A corrupt model's NaN or infinite outputs would pass the score threshold: no face instead.
  const auto finite = [](float v) { return std::isfinite(v); };
  if (!std::all_of(boxes.begin(), boxes.end(), finite) ||
      !std::all_of(scores.begin(), scores.end(), finite)) {
    log("Face detector outputs are not finite");
    return std::vector<Detection>{};
  }
  const std::vector<double> rawBoxes(boxes.begin(), boxes.end());
  const std::vector<double> rawScores(scores.begin(), scores.end());
  std::vector<Detection> detections = process(options(), rawScores, rawBoxes, anchors_);
  // Suppression and the spurious-box rule in the padded square, where the model's known false
  // box sits; IoU is the same there as in the image.
  std::vector<Detection> kept = origNms(detections, box.side, box.side);
  removeSpuriousBox(kept);
  mapFromLetterbox(kept, box);
  return kept;
}

}  // namespace vision
