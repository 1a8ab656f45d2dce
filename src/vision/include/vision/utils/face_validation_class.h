// Verdicts of the face checks with their texts.
#pragma once

#include <string>

namespace vision {

enum class FaceValidationClass {
  VALID,
  HAND,
  MASK,
  SUNGLASSES,
  COVER,
  NO_FACE,
  SMALL_FACE,
  BIG_FACE,
  TWO_FACE,
  NO_FACE_FRONT,
  NO_FACE_RIGHT,
  NO_FACE_LEFT,
  MISS_TRACKING_FACE,
  DEEPFAKE,
  CLOSE_EYES,
};

constexpr int kFaceValidationClassCount = 15;

// FaceValidationClassExt
std::string name(FaceValidationClass c);
std::string enMessage(FaceValidationClass c);
std::string vnMessage(FaceValidationClass c);
// "FaceValidationClass.VALID"
std::string toString(FaceValidationClass c);

}  // namespace vision
