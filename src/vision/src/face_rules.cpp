/*
 * Turns detections and liveness scores into verdicts. The detection rule looks for a second face
 * in the full frame, then derives a signed percentage from two landmark triangles of the first
 * guide face. The liveness rule needs exactly one guide face and usable scores, and lets a too
 * small face override the scored class. Nothing is stored between calls.
 */
#include "vision/utils/face_rules.h"

#include <algorithm>
#include <cmath>

namespace vision {

// Takes the bounding box area and subtracts half the rectangle spanned by each side. For (0,0),
// (4,0), (0,3) that is 12 - 6 - 0 - 0 = 6.
double _triangle_area(const Landmark& p1, const Landmark& p2, const Landmark& p3) {
  const double xmin = std::min({p1.x, p2.x, p3.x}), xmax = std::max({p1.x, p2.x, p3.x});
  const double ymin = std::min({p1.y, p2.y, p3.y}), ymax = std::max({p1.y, p2.y, p3.y});
  return (ymax - ymin) * (xmax - xmin) - 0.5 * std::abs((p2.x - p3.x) * (p2.y - p3.y)) -
         0.5 * std::abs((p2.x - p1.x) * (p2.y - p1.y)) -
         0.5 * std::abs((p3.x - p1.x) * (p3.y - p1.y));
}

// Maps b's share of the total to -100..100: 0.5 gives 0, while 0.8 and above give 100. For a = 40
// and b = 60 the result is about 33.3. Two zero areas give NaN, which is passed on.
double _computePercent(double a, double b, CameraLensDirection lens, Platform platform) {
  const double r = (b / (a + b) - 0.5) / 0.3;
  double result;
  if (r > 1)
    result = 100;
  else if (r >= -1 || std::isnan(r))
    result = 100 * r;
  else
    result = -100;
  // The sign flips once even when both conditions hold.
  if (lens == CameraLensDirection::back || platform == Platform::android) result = -result;
  return result;
}

FaceDetectVerdict _faceDetectValidation(const std::vector<Detection>& full,
                                        const std::vector<Detection>& guide,
                                        CameraLensDirection lens, Platform platform) {
  if (full.size() >= 2) return {FaceValidationClass::TWO_FACE, false, 0};
  if (!guide.empty() && guide[0].landmarks.size() >= 6) {
    const std::vector<Landmark>& L = guide[0].landmarks;
    const double a1 = _triangle_area(L[4], L[0], L[3]);
    const double a2 = _triangle_area(L[5], L[1], L[3]);
    return {FaceValidationClass::VALID, true, _computePercent(a2, a1, lens, platform)};
  }
  return {FaceValidationClass::NO_FACE, false, 0};
}

// A negative index cast to size_t becomes huge and so also ends in NO_FACE.
FaceValidationClass livenessClass(std::size_t index) {
  static constexpr FaceValidationClass kByIndex[] = {
      FaceValidationClass::VALID, FaceValidationClass::HAND, FaceValidationClass::MASK,
      FaceValidationClass::SUNGLASSES, FaceValidationClass::COVER};
  return index < std::size(kByIndex) ? kByIndex[index] : FaceValidationClass::NO_FACE;
}

const std::vector<bool>& validLivenessClasses() {
  static const std::vector<bool> valid = {true, false, false, false, false};
  return valid;
}

FaceLivenessVerdict _faceLivenessValidation(const std::vector<Detection>& full,
                                            const std::vector<Detection>& guide,
                                            const std::optional<std::vector<float>>& scores,
                                            double smallFaceThreshold, const ModelCard& card) {
  if (guide.size() != 1 || !scores || !hasVerdict(*scores))
    return {full.size() >= 2 ? FaceValidationClass::TWO_FACE : FaceValidationClass::NO_FACE, false,
            std::nullopt};
  const int best = verdictIndex(*scores, validLivenessClasses(), card);
  FaceValidationClass result = livenessClass(static_cast<std::size_t>(best));
  const double size = guide[0].width * guide[0].height;
  // Checked last, so a small face replaces even a HAND or MASK result. The size is returned either
  // way.
  if (size < smallFaceThreshold) result = FaceValidationClass::SMALL_FACE;
  return {result, result == FaceValidationClass::VALID, size};
}

}  // namespace vision
