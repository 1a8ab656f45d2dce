// Kernel interface: one operator per file, registered in registry.cpp.
#pragma once

#include <string>

#include "graph.h"
#include "tflite/tflite_model_generated.h"

namespace tflite::detail {

class ThreadPool;

struct KernelContext {
  Graph& graph;
  Node& node;
  float* scratch = nullptr;    // node.scratchFloats floats, shared between nodes
  ThreadPool* pool = nullptr;  // threads of the interpreter; set in prepare and eval

  Tensor& input(std::size_t i) { return graph.tensors[node.inputs[i]]; }
  Tensor& output(std::size_t i) { return graph.tensors[node.outputs[i]]; }
  bool hasInput(std::size_t i) const { return i < node.inputs.size() && node.inputs[i] >= 0; }
  std::size_t inputCount() const { return node.inputs.size(); }
};

struct Registration {
  int code;
  const char* name;
  // Checks inputs (types, shapes, constant parameters) and sets the output shapes; may pack
  // weights into node.packed. Throws ModelError naming the operator.
  void (*prepare)(KernelContext&);
  // The plain version, the measure of correctness.
  void (*evalReference)(KernelContext&);
  // The fast version; nullptr when the reference is already the fast one.
  void (*eval)(KernelContext&);
};

// The kernel of an operator code; `quantized`: of its int8 version.
const Registration* findRegistration(int code, bool quantized = false);

// Shared checks for prepare functions.
[[noreturn]] void kernelFail(const KernelContext& ctx, const std::string& message);
void requireInputs(const KernelContext& ctx, std::size_t min, std::size_t max);
void requireOutputs(const KernelContext& ctx, std::size_t count);
void requireFloat(const KernelContext& ctx, const Tensor& t, const char* role);
void requireRank(const KernelContext& ctx, const Tensor& t, std::size_t rank, const char* role);
// A constant int32 tensor, e.g. the paddings of PAD.
const std::vector<std::int32_t>& requireConstInt(const KernelContext& ctx, const Tensor& t,
                                                 const char* role);
const std::vector<float>& requireConstFloat(const KernelContext& ctx, const Tensor& t,
                                            const char* role);
void setOutputShape(KernelContext& ctx, std::size_t i, Shape shape);

inline float activate(float v, Activation a) {
  switch (a) {
    case Activation::None:
      return v;
    case Activation::Relu:
      return v < 0.f ? 0.f : v;
    case Activation::ReluN1To1:
      return v < -1.f ? -1.f : (v > 1.f ? 1.f : v);
    case Activation::Relu6:
      return v < 0.f ? 0.f : (v > 6.f ? 6.f : v);
  }
  return v;
}
void activationRange(Activation a, float& lo, float& hi);

// Output size and leading padding of one spatial axis (SAME puts the extra pixel after).
struct AxisPlan {
  int out = 0;
  int padBefore = 0;
};
AxisPlan planAxis(const KernelContext& ctx, int in, int filter, int stride, int dilation,
                  Padding padding);

// Broadcast of two shapes as NumPy does; fails if they do not broadcast.
Shape broadcastShape(const KernelContext& ctx, const Shape& a, const Shape& b);

}  // namespace tflite::detail
