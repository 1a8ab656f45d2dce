// Decoding of the face detection model: anchors, scores, boxes, non-maximum suppression.
#pragma once

#include <vector>

#include "vision/ai_service/models/anchor_option.h"
#include "vision/ai_service/models/detection.h"
#include "vision/ai_service/models/options_face.h"
#include "vision/ai_service/tensor_input.h"

namespace vision {

std::vector<Anchor> getAnchors(const AnchorOption& options);

// One raw score as process() reads it: clipped to the threshold, then the sigmoid.
double decodeScore(const OptionsFace& options, double raw);

std::vector<Detection> process(const OptionsFace& options, const std::vector<double>& rawScores,
                               const std::vector<double>& rawBoxes,
                               const std::vector<Anchor>& anchors);

// numCoords values: [yMin, xMin, yMax, xMax, then x, y of each keypoint].
std::vector<double> decodeBox(const std::vector<double>& rawBoxes, int i,
                              const std::vector<Anchor>& anchors, const OptionsFace& options);

std::vector<Detection> convertToDetections(const std::vector<double>& rawBoxes,
                                           const std::vector<Anchor>& anchors,
                                           const std::vector<double>& detectionScores,
                                           const std::vector<int>& detectionClasses,
                                           const OptionsFace& options);

// Suppression in pixels of a width x height image; kept detections, highest score first.
std::vector<Detection> origNms(const std::vector<Detection>& detections, int width, int height);

// First element as pivot; smaller, equal, greater joined in that order.
std::vector<double> _quickSort(const std::vector<double>& list);
std::vector<double> _sum(double a, const std::vector<double>& list);
std::vector<double> _minimum(double a, const std::vector<double>& list);
std::vector<double> _maximum(double a, const std::vector<double>& list);
std::vector<double> _itemIndex(const std::vector<double>& list, const std::vector<int>& indices);

// The model's known false box (rounded to 89, 2, 9, 9 in percent): the last match is removed.
void removeSpuriousBox(std::vector<Detection>& detections);

// From the padded square's normalised coordinates to the image's.
void mapFromLetterbox(std::vector<Detection>& detections, const Letterbox& box);

// A frame's detections whose box centre lies in the block (x, y, w, h) of a width x height
// frame, normalised to that block, in the same order: what the detector would report for the
// cropped block, without a second pass.
std::vector<Detection> detectionsInside(const std::vector<Detection>& frame, int width, int height,
                                        int x, int y, int w, int h);

}  // namespace vision
