// What a step-three screen hands to a vision checker.
#pragma once

#include <string>

#include "vision/utils/mask_view.h"

namespace vision {

enum class ValidationStep { CARDFRONT, CARDBACK };

enum class CameraLensDirection { front, back, external };

struct CameraDescription {
  std::string name;
  CameraLensDirection lensDirection = CameraLensDirection::back;
  int sensorOrientation = 0;  // degrees
};

struct Size {
  double width = 0;
  double height = 0;
};

struct SdkConfig {
  Size screenSize;
  MaskView maskView;
  ValidationStep validationStep = ValidationStep::CARDFRONT;
  CameraDescription camera;
};

}  // namespace vision
