// Sparse constants (Tensor.sparsity): densified once at load, so kernels only ever see dense
// data and DENSIFY is folded away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graph.h"
#include "tflite/tflite_model_generated.h"

namespace tflite::detail {

// The dense bytes of a tensor of `shape` whose stored values (`bytes`, elements of
// `elementSize` bytes in traversal order) are described by `s`. Every index, segment and size
// is checked: a ModelError naming `label` where the metadata does not describe the shape.
std::vector<std::uint8_t> densify(const fb::SparsityParameters& s, const Shape& shape,
                                  std::size_t elementSize, const std::uint8_t* bytes,
                                  std::size_t size, const std::string& label);

}  // namespace tflite::detail
