// The card check of one capture: crop to the guide, classify, apply the side rule, report.
#pragma once

#include <memory>
#include <vector>

#include "vision/ai_service/card_liveness.h"
#include "vision/callback/card_validation_callback.h"
#include "vision/camera_image.h"
#include "vision/utils/sdk_config.h"

namespace vision {

class CardValidation {
 public:
  // Starts loading the card model without waiting. The callback is not owned.
  CardValidation(SdkConfig sdkConfig, CardValidationCallBack* callBack);
  // With a loaded interpreter (not owned), for hosts that share one.
  CardValidation(SdkConfig sdkConfig, CardValidationCallBack* callBack,
                 tflite::Interpreter* interpreter);

  void changeCamera(const CameraDescription& camera);

  // Throws (and reports nothing) for a frame that does not convert or before the model loaded.
  void detect(const CameraImage& frame);
  void detectImage(const Image& image);

  bool _validation(CardValidationClass result) const;
  // Highest score, ties to the lowest index; a not-a-number score never wins.
  static int _getMaxIndex(const std::vector<float>& scores);

  CardLiveness& cardLiveness() { return *cardLiveness_; }
  const SdkConfig& sdkConfig() const { return sdkConfig_; }

 private:
  CardValidationCallBack* validationCallBack_;
  std::unique_ptr<CardLiveness> cardLiveness_;
  SdkConfig sdkConfig_;
};

}  // namespace vision
