// PRELU: x where x >= 0, else x * alpha (alpha broadcast against x). Where it follows a
// CONV_2D and its alpha is per channel (or one value), the interpreter fuses it into the
// convolution, which applies it to each block of output rows while they are still in cache.
#pragma once

#include <cstddef>

#include "kernel.h"

namespace tflite::detail {

// Per-channel (or single) constant alpha of `prelu` for `channels` channels, or nullptr.
const float* preluChannelAlpha(const Graph& graph, const Node& prelu, int channels);

// rows x channels values in place; alpha holds `channels` values, or one when single.
void preluRows(float* values, std::size_t rows, int channels, const float* alpha, bool single);

// A CONV_2D's fused PRELU (node.fusedPrelu) on `rows` output pixels from `out`.
void applyFusedPrelu(const KernelContext& ctx, float* out, std::size_t rows);

}  // namespace tflite::detail
