// The judgements of the face checks, as plain functions of what the workers found: how far
// the head is turned, one face or several, and the liveness model's verdict.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "vision/ai_service/models/detection.h"
#include "vision/runtime.h"
#include "vision/utils/face_validation_class.h"
#include "vision/utils/model_card.h"
#include "vision/utils/scores.h"
#include "vision/utils/sdk_config.h"

namespace vision {

inline constexpr double kSmallFaceThreshold = 0.25;

// Area of the triangle through its bounding box minus the three right triangles around it.
double _triangle_area(const Landmark& p1, const Landmark& p2, const Landmark& p3);

// Head turn in [-100, 100] from the two cheek triangles' areas; 0 when they are equal. The sign
// is reversed for a back camera and on Android.
double _computePercent(double a, double b, CameraLensDirection lens, Platform platform);

struct FaceDetectVerdict {
  FaceValidationClass result = FaceValidationClass::NO_FACE;
  bool isValid = false;
  double percent = 0;
};

// The detection check: TWO_FACE for two or more faces in the frame, else VALID with the turn
// percent of the guide's first face, else NO_FACE.
FaceDetectVerdict _faceDetectValidation(const std::vector<Detection>& full,
                                        const std::vector<Detection>& guide,
                                        CameraLensDirection lens, Platform platform);

// The liveness model's class at a score index: VALID, HAND, MASK, SUNGLASSES, COVER, else NO_FACE.
FaceValidationClass livenessClass(std::size_t index);

struct FaceLivenessVerdict {
  FaceValidationClass result = FaceValidationClass::NO_FACE;
  bool isValid = false;
  std::optional<double> faceSize;  // of the guide's face, when the model's verdict was judged
};

// The liveness check of the stored detections: without exactly one face in the guide, or
// without scores that have a verdict, TWO_FACE (two or more faces in the frame) or NO_FACE;
// otherwise the highest score's class (ties to the lowest index; VALID below the model card's
// minimum confidence gives way to the best cover class), SMALL_FACE when the guide face covers
// less than `smallFaceThreshold` of the guide image.
FaceLivenessVerdict _faceLivenessValidation(const std::vector<Detection>& full,
                                            const std::vector<Detection>& guide,
                                            const std::optional<std::vector<float>>& scores,
                                            double smallFaceThreshold = kSmallFaceThreshold,
                                            const ModelCard& card = {});

// Which liveness classes are a live face: VALID only.
const std::vector<bool>& validLivenessClasses();

}  // namespace vision
