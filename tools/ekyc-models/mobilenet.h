// MobileNetV2-shaped classifiers with seeded random weights, for timing the runtime on
// networks of the size that production models have. Their scores mean nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace ekyc::models {

// Input [1, resolution, resolution, 3] raw RGB 0-255, output [1, classes] softmax scores.
std::vector<std::uint8_t> buildMobileNetV2(float alpha, int resolution, int classes,
                                           std::uint64_t seed);

}  // namespace ekyc::models
