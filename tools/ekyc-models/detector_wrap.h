// Wraps the pretrained 128 x 128 face detector to the module's 256 x 256 contract.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ekyc::models {

// The input file is not a detector of the expected shape ([1,128,128,3] in,
// [1,896,16] boxes and [1,896,1] scores out).
class WrapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Input [1,256,256,3] -> 2x2 average pooling -> the detector -> boxes x 2 (pixels of the
// 256 x 256 input). Output 0 boxes, output 1 scores.
std::vector<std::uint8_t> wrapFaceDetector(const std::vector<std::uint8_t>& original);

}  // namespace ekyc::models
