/*
 * Turns one camera frame into a verdict on the card inside the capture guide. The guide area is
 * cut out, scored by the card model, and the chosen class is checked against the side that the
 * current step expects. The result, with a resized copy of the guide image, goes to the callback
 * on the calling thread; failures are thrown instead.
 */
#include "vision/card_validation.h"

#include <stdexcept>

#include "vision/runtime.h"
#include "vision/utils/image_utils.h"
#include "vision/utils/model_card.h"

namespace vision {

CardValidation::CardValidation(SdkConfig sdkConfig, CardValidationCallBack* callBack)
    : validationCallBack_(callBack),
      cardLiveness_(std::make_unique<CardLiveness>()),
      sdkConfig_(std::move(sdkConfig)) {}

CardValidation::CardValidation(SdkConfig sdkConfig, CardValidationCallBack* callBack,
                               tflite::Interpreter* interpreter)
    : validationCallBack_(callBack),
      cardLiveness_(std::make_unique<CardLiveness>(interpreter)),
      sdkConfig_(std::move(sdkConfig)) {}

void CardValidation::changeCamera(const CameraDescription& camera) { sdkConfig_.camera = camera; }

void CardValidation::detect(const CameraImage& frame) {
  // Rotation must come before the crop, because the guide's block is computed from the upright
  // frame's width and height. An orientation of 90 takes this path; 0 or 360 does not.
  if (isAndroid() && sdkConfig_.camera.sensorOrientation % 360 != 0) {
    const Image full = ImageUtils::prepareFrame(frame, sdkConfig_);
    detectImage(ImageUtils::cropImage(full, sdkConfig_));
    return;
  }
  // Unrotated, only the guide area needs converting; the result is the same.
  std::optional<Image> guide = ImageUtils::convertCameraImageCropped(frame, sdkConfig_);
  if (!guide) throw FrameError("unsupported camera image format");
  detectImage(*guide);
}

int CardValidation::_getMaxIndex(const std::vector<float>& scores) {
  if (scores.empty()) throw std::runtime_error("card model gave no scores");
  int index = 0;
  float best = scores[0];
  // The strict comparison keeps the lowest index on a tie: {0.2, 0.5, 0.5} gives 1.
  for (std::size_t i = 0; i < scores.size(); ++i) {
    if (scores[i] > best) {
      index = static_cast<int>(i);
      best = scores[i];
    }
  }
  return index;
}

bool CardValidation::_validation(CardValidationClass r) const {
  using C = CardValidationClass;
  // A passport passes at either step.
  if (r == C::valid_PASSPORT) return true;
  if (sdkConfig_.validationStep == ValidationStep::CARDFRONT)
    return r == C::valid_front_CCCD || r == C::valid_front_CMND || r == C::valid_front_chip;
  return r == C::valid_back_CCCD || r == C::valid_back_CMND || r == C::valid_back_chip;
}

void CardValidation::detectImage(const Image& image) {
  using C = CardValidationClass;
  const std::optional<std::vector<float>> scores = cardLiveness_->predict(image);
  if (!scores) throw std::runtime_error("Interpreter not initialized");
  // Scores that cannot be ranked (a corrupt model) are no verdict: the capture is rejected. A
  // valid class below the model card's minimum confidence gives way to the best rejection.
  int index = verdictIndex(*scores, validCardClasses(), cardLiveness_->modelCard());
  if (index < 0) {
    log("Card model scores have no verdict");
    if (validationCallBack_) validationCallBack_->noVerdict("Card model scores have no verdict");
    // Index 0 is invalid_background, so takePicture still follows noVerdict, with a rejected
    // result.
    index = 0;
  }
  // Guards the cast: index 26 would otherwise become invalid_SIDE, which only the side rule may
  // produce.
  if (index >= kCardModelClassCount)
    throw std::runtime_error("card model index " + std::to_string(index) + " has no class");
  C result = static_cast<C>(index);
  const bool isValid = _validation(result);
  // A good card showing the wrong side: valid_back_CCCD during CARDFRONT becomes invalid_SIDE,
  // while rejection classes keep their own reason.
  if (!isValid && isValidCardClass(result) && result != C::valid_PASSPORT) result = C::invalid_SIDE;
  Image upload = ImageUtils::resize(image, 640, 480);
  if (validationCallBack_) validationCallBack_->takePicture(std::move(upload), result, isValid);
}

}  // namespace vision
