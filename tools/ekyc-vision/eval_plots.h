// The two pictures of an evaluation, as PNG files: the confusion matrix (true class by row,
// predicted by column, each row shaded by its share) and the reliability diagram (accuracy per
// confidence bin against the diagonal of perfect calibration).
#pragma once

#include <string>

#include "eval_metrics.h"

namespace ekyc::eval {

void writeConfusionPng(const Metrics& m, const std::string& path);
void writeReliabilityPng(const Metrics& m, const std::string& path);

}  // namespace ekyc::eval
