// Post-training quantisation of float model files: a full-integer int8 version whose
// activation ranges come from running calibration inputs through the module's own runtime.
#pragma once

#include <cstdint>
#include <vector>

namespace ekyc::models {

// The float32 model `file` with CONV_2D, DEPTHWISE_CONV_2D, FULLY_CONNECTED, ADD, MUL,
// MAX_POOL_2D, RESHAPE, PAD and MEAN on int8 (weights symmetric per output channel,
// biases int32, activations per tensor over the ranges seen on `calibration`, inputs of
// input 0); the other operators stay float32 behind DEQUANTIZE and QUANTIZE, and so do
// layers whose weights int8 would hold with more than 2 % error, average pools (their int8
// output at the input's scale loses the precision the mean gains) and CONCATENATION (int8
// inputs must share one scale, which coarsens the finer of them); SOFTMAX too, so that the
// scores keep their resolution. MAX_POOL_2D, RESHAPE and PAD keep their operand's
// quantisation, as the file format asks. Input and
// outputs stay float32.
std::vector<std::uint8_t> quantizeModel(const std::vector<std::uint8_t>& file,
                                        const std::vector<std::vector<float>>& calibration);

struct ClassifierPlan;

// `count` inputs of w x h for calibration: training renders of `plan`, as the checkers feed
// them (raw RGB 0-255), never its held-out ones.
std::vector<std::vector<float>> calibrationRenders(const ClassifierPlan& plan, int w, int h,
                                                   int count);

}  // namespace ekyc::models
