// fuzz_tflite_seeds DIR: writes small valid models, one per operator family, as fuzz seeds.
#include <fstream>
#include <string>

#include "model_builder.h"

using namespace tflite::testing;
using fbt::BuiltinOperator;

namespace {

// The unnamed stream lives until the end of the statement, so the file is flushed and closed
// before this returns. The stream creates no folder, so dir must already exist.
void write(const std::string& dir, const std::string& name, const ModelBuilder& b) {
  const auto bytes = b.bytes();
  std::ofstream(dir + "/" + name + ".tflite", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Cycles through -3 to 3, so weights carry both signs and zero: ramp(8) gives -3, -2, -1, 0, 1, 2,
// 3, -3. Callers pass n as the product of the constant's shape, e.g. 72 for {4, 3, 3, 2}.
std::vector<float> ramp(int n) {
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) v[i] = static_cast<float>(i % 7) - 3.f;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  {
    ModelBuilder b;
    const int in = b.tensor("in", {1, 6, 6, 2});
    const int mid = b.tensor("mid", {1, 3, 3, 4});
    const int dw = b.tensor("dw", {1, 3, 3, 4});
    const int pool = b.tensor("pool", {1, 2, 2, 4});
    const int out = b.tensor("out", {1, 4});
    fbt::Conv2DOptionsT c;
    // Padding stays at the schema default, SAME, so 6 / 2 gives the 3 x 3 of mid; VALID would give
    // 2 x 2.
    c.stride_w = c.stride_h = 2;
    c.fused_activation_function = fbt::ActivationFunctionType::RELU6;
    b.op(BuiltinOperator::CONV_2D,
         {in, b.constant("w", {4, 3, 3, 2}, ramp(72)), b.constant("b", {4}, ramp(4))}, {mid},
         options(c));
    fbt::DepthwiseConv2DOptionsT d;
    d.stride_w = d.stride_h = 1;
    d.depth_multiplier = 1;
    // The -1 marks the optional bias input as absent, which exercises the path without one.
    b.op(BuiltinOperator::DEPTHWISE_CONV_2D, {mid, b.constant("dww", {1, 3, 3, 4}, ramp(36)), -1},
         {dw}, options(d));
    fbt::Pool2DOptionsT p;
    p.filter_width = p.filter_height = 2;
    p.stride_w = p.stride_h = 2;
    b.op(BuiltinOperator::MAX_POOL_2D, {dw}, {pool}, options(p));
    // Averages over height and width (axes 1 and 2) and drops them, so {1, 2, 2, 4} becomes {1,
    // 4}.
    b.op(BuiltinOperator::MEAN, {pool, b.constantInt("axis", {2}, {1, 2})}, {out},
         options(fbt::ReducerOptionsT{}));
    b.inputs({in});
    b.outputs({out});
    write(dir, "conv_chain", b);
  }
  {
    ModelBuilder b;
    const int in = b.tensor("in", {1, 2, 3, 2});
    const int padded = b.tensor("padded", {1, 3, 4, 2});
    const int resized = b.tensor("resized", {1, 5, 5, 2});
    const int near = b.tensor("near", {1, 2, 2, 2});
    const int flat = b.tensor("flat", {1, 8});
    const int fc = b.tensor("fc", {1, 3});
    const int out = b.tensor("out", {1, 3});
    // One before/after pair per dimension: one row before makes height 2 + 1 = 3, one column after
    // makes width 3 + 1 = 4.
    b.op(BuiltinOperator::PAD, {in, b.constantInt("p", {4, 2}, {0, 0, 1, 0, 0, 1, 0, 0})},
         {padded});
    fbt::ResizeBilinearOptionsT rb;
    rb.half_pixel_centers = true;
    b.op(BuiltinOperator::RESIZE_BILINEAR, {padded, b.constantInt("s", {2}, {5, 5})}, {resized},
         options(rb));
    b.op(BuiltinOperator::RESIZE_NEAREST_NEIGHBOR, {resized, b.constantInt("s2", {2}, {2, 2})},
         {near}, options(fbt::ResizeNearestNeighborOptionsT{}));
    // The -1 is inferred from the element count: 2 * 2 * 2 = 8, the row length of the weights
    // below.
    b.op(BuiltinOperator::RESHAPE, {near, b.constantInt("shape", {2}, {1, -1})}, {flat});
    b.op(BuiltinOperator::FULLY_CONNECTED,
         {flat, b.constant("w", {3, 8}, ramp(24)), b.constant("b", {3}, ramp(3))}, {fc},
         options(fbt::FullyConnectedOptionsT{}));
    fbt::SoftmaxOptionsT s;
    // The schema default is 0, which would scale all scores to equal probabilities.
    s.beta = 1.f;
    b.op(BuiltinOperator::SOFTMAX, {fc}, {out}, options(s));
    b.inputs({in});
    b.outputs({out});
    write(dir, "resize_fc", b);
  }
  {
    ModelBuilder b;
    const int in = b.tensor("in", {2, 3});
    const std::uint16_t half[] = {0x3C00, 0xC100, 0x3800};
    const int h = b.withData("h", {3}, fbt::TensorType::FLOAT16, half, sizeof half);
    const int f = b.tensor("f", {3});
    const int sum = b.tensor("sum", {2, 3});
    const int prod = b.tensor("prod", {2, 3});
    const int cat = b.tensor("cat", {2, 6});
    const int out = b.tensor("out", {2, 6});
    b.op(BuiltinOperator::DEQUANTIZE, {h}, {f});
    // f has shape {3} and is broadcast over both rows of in.
    b.op(BuiltinOperator::ADD, {in, f}, {sum}, options(fbt::AddOptionsT{}));
    b.op(BuiltinOperator::MUL, {sum, in}, {prod}, options(fbt::MulOptionsT{}));
    fbt::ConcatenationOptionsT c;
    // Joins along the columns, 3 + 3 = 6; sum is read here a second time, so its buffer must
    // outlive MUL.
    c.axis = 1;
    b.op(BuiltinOperator::CONCATENATION, {sum, prod}, {cat}, options(c));
    b.op(BuiltinOperator::LOGISTIC, {cat}, {out});
    b.inputs({in});
    b.outputs({out});
    write(dir, "elementwise", b);
  }
  return 0;
}
