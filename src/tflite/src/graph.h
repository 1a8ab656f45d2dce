// In-memory form of a checked model: every index and size here has been validated by the
// reader, so kernels may use them without further bounds checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tflite/interpreter.h"

namespace tflite::detail {

using Shape = std::vector<int>;

// Upper bound for one tensor's elements and for the whole arena; far above any model of the
// module, low enough that size arithmetic never overflows.
constexpr std::int64_t kMaxTensorElements = std::int64_t{1} << 28;

enum class Activation { None, Relu, ReluN1To1, Relu6 };
enum class Padding { Same, Valid };

struct Tensor {
  std::string name;
  Shape shape;
  ElementType type = ElementType::Float32;
  bool constant = false;          // data comes from the file (or a folded DEQUANTIZE)
  std::vector<float> f32;         // constant float32 data
  std::vector<std::int32_t> i32;  // constant int32 data
  std::vector<std::uint8_t> raw;  // constant data of other types, as stored
  // Quantization of a constant (for DEQUANTIZE of int8/uint8): per tensor or per channel.
  std::vector<float> scale;
  std::vector<std::int64_t> zeroPoint;
  int quantizedDimension = 0;
  // Run time: float32 storage (into the arena or into f32 for constants).
  float* data = nullptr;
  std::size_t arenaOffset = 0;  // in floats

  std::size_t count() const;
  // Floats of arena memory: int8 tensors take a quarter.
  std::size_t storageFloats() const {
    return type == ElementType::Int8 ? (count() + 3) / 4 : count();
  }
};

// Options of all supported operators, flattened; each kernel reads its own.
struct OpParams {
  Padding padding = Padding::Same;
  int strideW = 1, strideH = 1;
  int dilationW = 1, dilationH = 1;
  int filterW = 1, filterH = 1;
  int depthMultiplier = 0;
  Activation activation = Activation::None;
  int axis = 0;
  float beta = 1.0f;
  bool keepDims = false;
  bool keepNumDims = false;
  bool asymmetricInputs = false;  // FULLY_CONNECTED with int8 weights on float input
  bool alignCorners = false;
  bool halfPixelCenters = false;
  bool hasNewShape = false;
  Shape newShape;
  int blockSize = 0;        // DEPTH_TO_SPACE, SPACE_TO_DEPTH
  int batchDims = 0;        // GATHER
  Shape squeezeDims;        // SQUEEZE; empty: every axis of size 1
  float alpha = 0.f;        // LEAKY_RELU
  bool adjX = false, adjY = false;  // BATCH_MATMUL
  struct SliceMasks {
    int begin = 0, end = 0, ellipsis = 0, newAxis = 0, shrinkAxis = 0;
    bool offset = false;
  } slice;  // STRIDED_SLICE
};

struct Registration;

struct Node {
  int code = 0;
  const Registration* reg = nullptr;
  std::vector<int> inputs;  // -1: optional input absent
  std::vector<int> outputs;
  OpParams params;
  // Prepared by the kernel: e.g. packed weights, scratch size in floats.
  std::vector<float> packed;
  std::vector<std::int16_t> packed16;  // int8 kernels: weights widened for the product
  std::vector<std::int32_t> packed32;  // int8 depthwise: weights widened
  std::size_t scratchFloats = 0;
  std::vector<int> plan;    // kernel-specific sizes, e.g. leading padding
  bool oneByOne = false;    // convolution that is a plain matrix product
  int fusedAddend = -1;     // CONV_2D: tensor of a residual ADD fused into it, or -1
  int fusedPrelu = -1;      // CONV_2D: alpha tensor of a PRELU fused into it, or -1
  int fusedExpansion = -1;  // DEPTHWISE_CONV_2D: node of the 1x1 CONV_2D fused into it, or -1
};

struct Graph {
  std::vector<Tensor> tensors;
  std::vector<int> inputs;
  std::vector<int> outputs;
  std::vector<Node> nodes;
};

// Reads and checks a model file; throws ModelError. `bytes` may be released afterwards.
Graph readModel(const std::uint8_t* bytes, std::size_t size);

const char* operatorName(int code);
std::string shapeString(const Shape& shape);
float halfToFloat(std::uint16_t h);
std::int64_t checkedCount(const Shape& shape, const std::string& what);

}  // namespace tflite::detail
