// The 1x1 expansion and the depthwise after it, fused at load (expand_depthwise.cpp).
#pragma once

#include <cstddef>

#include "gemm.h"
#include "kernel.h"

namespace tflite::detail {

// Runs a DEPTHWISE_CONV_2D node whose fusedExpansion is set: that CONV_2D, then this node.
extern const Registration kExpandDepthwiseRegistration;

// Floats of the buffer of expanded rows that one thread of such a node needs.
std::size_t expandDepthwiseBufferFloats(const Graph& graph, const Node& depthwiseNode);

// A depthwise node's kernel arguments, but for the input and output pointers
// (depthwise_conv_2d.cpp).
DepthwiseArgs depthwiseArgs(KernelContext& ctx);

}  // namespace tflite::detail
