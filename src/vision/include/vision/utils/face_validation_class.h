// Verdicts of the face checks.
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

// The verdict's code ("MASK"): the module shows its own text for it.
std::string name(FaceValidationClass c);
// "FaceValidationClass.VALID"
std::string toString(FaceValidationClass c);

}  // namespace vision
