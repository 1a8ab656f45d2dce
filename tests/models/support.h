// Shared helpers of the model tests: files of the build, operators of a model file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenes/scenes.h"

namespace ekyc::models::testing {

std::vector<std::uint8_t> readBytes(const std::string& path);
// ${EKYC_DATA_DIR}/models/<name>
std::string modelPath(const std::string& name);
// Builtin operator names of every operator of the file, in graph order.
std::vector<std::string> operatorNames(const std::vector<std::uint8_t>& file);
// Nearest-neighbour crop + resize of a render into float RGB 0-255.
std::vector<float> cropToInput(const scenes::RgbImage& image, const scenes::Rect& box, int w,
                               int h);

}  // namespace ekyc::models::testing
