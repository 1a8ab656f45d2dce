// Each operator, with options away from their defaults, against the real TensorFlow Lite
// interpreter: checks the semantics of our kernels and that files written with our schema mean
// the same to TensorFlow Lite (field ids, option-table discriminants).
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "model_builder.h"
#include "op_options.h"
#include "sparse_builder.h"
#include "oracle_util.h"
#include "test_util.h"
#include "tflite/interpreter.h"

namespace tflite::testing {
namespace {

namespace fs = std::filesystem;
using fbt::ActivationFunctionType;
using fbt::BuiltinOperator;
using Build = std::function<void(ModelBuilder&, int input, int output)>;

// Short names keep each row of the case table below readable.
constexpr auto SAME = fbt::Padding::SAME;
constexpr auto VALID = fbt::Padding::VALID;

// One single-input, single-output model to compare with the oracle. The shapes are declared by
// hand, not derived from the operator, so a new case has to work out its own output shape: SAME
// padding with stride 2 turns 7x6 into 4x3, for example.
struct OpCase {
  // Doubles as the test name suffix and as the name handed to the oracle helper, so it must be
  // unique in the table and contain only letters, digits and underscores.
  const char* name;
  std::vector<int> inShape, outShape;
  // Receives the indices of the already declared input and output tensors and adds whatever
  // operators and constants lead from one to the other.
  Build build;
  // Operators left to run in the fast interpreter after fusion (0: not checked).
  std::size_t running = 0;
};

// Number of elements in a tensor of this shape: {5, 3, 3, 3} gives 135. An empty shape gives 1,
// the count of a scalar.
int countOf(const std::vector<int>& shape) {
  int n = 1;
  for (int d : shape) n *= d;
  return n;
}

// Binary operator whose second operand is a random constant. The options come from a plain
// function pointer, so they are made anew each time the model is built. Here and in the helpers
// below, the lambda captures by value because it is kept in the case table long after the helper's
// parameters are gone.
Build withConst(BuiltinOperator code, fbt::BuiltinOptionsUnion (*opts)(), std::vector<int> shape) {
  return [=](ModelBuilder& b, int in, int out) {
    b.op(code, {in, b.constant("c", shape, randomFloats(countOf(shape), 31, -2.f, 2.f))}, {out},
         opts());
  };
}

// Like withConst, but the second operand is an integer tensor: paddings, reduction axes, a target
// shape or a resize size, depending on the operator. The number of values has to equal the product
// of the shape, so {4, 2} needs eight.
Build withInts(BuiltinOperator code, fbt::BuiltinOptionsUnion (*opts)(), std::vector<int> shape,
               std::vector<std::int32_t> values) {
  return [=](ModelBuilder& b, int in, int out) {
    b.op(code, {in, b.constantInt("i", shape, values)}, {out}, opts());
  };
}

// The filter is laid out as output channels, height, width, input channels, so the bias has
// filter[0] elements. {5, 3, 3, 3} reads 3 channels and writes 5, with 135 weights and 5 biases.
Build conv(std::vector<int> filter, fbt::Conv2DOptionsT o) {
  return [=](ModelBuilder& b, int in, int out) {
    b.op(BuiltinOperator::CONV_2D,
         {in, b.constant("w", filter, randomFloats(countOf(filter), 32)),
          b.constant("b", {filter[0]}, randomFloats(filter[0], 33))},
         {out}, options(o));
  };
}

// A depthwise filter is laid out as 1, height, width, output channels, so the bias length comes
// from filter[3] and not from filter[0] as in conv. With 3 input channels and multiplier 2 the
// last dimension must be 6.
Build depthwise(std::vector<int> filter, fbt::DepthwiseConv2DOptionsT o) {
  return [=](ModelBuilder& b, int in, int out) {
    b.op(BuiltinOperator::DEPTHWISE_CONV_2D,
         {in, b.constant("w", filter, randomFloats(countOf(filter), 34)),
          b.constant("b", {filter[3]}, randomFloats(filter[3], 35))},
         {out}, options(o));
  };
}

// first writes a tensor of shape `mid`, which second reads.
Build chain(Build first, std::vector<int> mid, Build second) {
  return [=](ModelBuilder& b, int in, int out) {
    // Operators refer to tensors by the returned index, not by name, so a chain nested in another
    // can add a second tensor called "mid".
    const int t = b.tensor("mid", mid);
    // TensorFlow Lite runs operators in the order they are stored, so the writer of the middle
    // tensor has to be added before its reader.
    first(b, in, t);
    second(b, t, out);
  };
}

// Residual ADD of the input itself (shapes of input and output equal).
Build residual(Build inner) {
  return [=](ModelBuilder& b, int in, int out) {
    // The shape is read back from the output tensor, which works only because the caller declares
    // the output before running the build function.
    const int t = b.tensor("inner", b.graph().tensors[out]->shape);
    inner(b, in, t);
    b.op(BuiltinOperator::ADD, {t, in}, {out}, options(fbt::AddOptionsT{}));
  };
}

// Eight values, a before and after pair for each of batch, height, width and channels. {0, 0, 1,
// 2, 2, 1, 0, 0} adds three rows and three columns, so 16x16 becomes 19x19.
Build pad(std::vector<std::int32_t> paddings) {
  return [=](ModelBuilder& b, int in, int out) {
    b.op(BuiltinOperator::PAD, {in, b.constantInt("pads", {4, 2}, paddings)}, {out});
  };
}

// The alpha shape is broadcast against the input from the last dimension: {1, 1, 6} gives one
// slope per channel, while {5, 1} on a {2, 5, 3} input gives one per row.
Build prelu(std::vector<int> alphaShape) {
  return [=](ModelBuilder& b, int in, int out) {
    b.op(BuiltinOperator::PRELU,
         {in, b.constant("alpha", alphaShape, randomFloats(countOf(alphaShape), 38, -1.f, 1.f))},
         {out});
  };
}

// Bit i of a mask concerns axis i. In the masks case, axis 1 takes indices 1 and 3; axis 2 starts
// at -6 + 7 = 1 and takes 1, 3 and 5; axis 3 ignores its begin and end and keeps all 5; axis 0 is
// dropped, leaving {2, 3, 5}. In the negative stride case, axis 1 starts at the last index and
// takes 5, 3 and 1, stopping before 0.
Build stridedSlice(std::vector<std::int32_t> begin, std::vector<std::int32_t> end,
                   std::vector<std::int32_t> strides, int beginMask, int endMask, int shrinkMask) {
  return [=](ModelBuilder& b, int in, int out) {
    // The length comes from begin alone, so end and strides must have as many entries.
    const int n = static_cast<int>(begin.size());
    fbt::StridedSliceOptionsT o;
    o.begin_mask = beginMask;
    o.end_mask = endMask;
    o.shrink_axis_mask = shrinkMask;
    b.op(BuiltinOperator::STRIDED_SLICE,
         {in, b.constantInt("begin", {n}, begin), b.constantInt("end", {n}, end),
          b.constantInt("strides", {n}, strides)},
         {out}, options(o));
  };
}

// The output size is an operand, not something inferred, and must agree with the case's outShape.
// With VALID padding, stride 2 and a filter of 3, an input side of 3 gives (3 - 1) * 2 + 3 = 7;
// with SAME it would be 3 * 2 = 6.
Build transposeConv(std::vector<int> filter, std::vector<std::int32_t> outShape, fbt::Padding p,
                    int stride, bool bias) {
  return [=](ModelBuilder& b, int in, int out) {
    fbt::TransposeConvOptionsT o;
    o.padding = p;
    o.stride_w = o.stride_h = stride;
    // TRANSPOSE_CONV takes the output shape first and the data third, unlike CONV_2D, where the
    // data comes first.
    std::vector<int> inputs = {b.constantInt("shape", {4}, outShape),
                               b.constant("w", filter, randomFloats(countOf(filter), 39)), in};
    // The bias is an optional fourth operand; without it the operator has just three.
    if (bias) inputs.push_back(b.constant("b", {filter[0]}, randomFloats(filter[0], 40)));
    b.op(BuiltinOperator::TRANSPOSE_CONV, inputs, {out}, options(o));
  };
}

// The adj flags transpose the last two dimensions before multiplying. With adj_x, {2, 1, 4, 3}
// acts as 3x4 matrices; times {2, 4, 5} that gives 3x5, and the batch dimensions {2, 1} and {2}
// broadcast to {2, 2}.
Build batchMatmul(std::vector<int> yShape, bool adjX, bool adjY) {
  return [=](ModelBuilder& b, int in, int out) {
    fbt::BatchMatMulOptionsT o;
    o.adj_x = adjX;
    o.adj_y = adjY;
    b.op(BuiltinOperator::BATCH_MATMUL,
         {in, b.constant("y", yShape, randomFloats(countOf(yShape), 42))}, {out}, options(o));
  };
}

// A sparse constant of `shape` through DENSIFY (and DEQUANTIZE when float16), then ADD to the
// input (same shape) or, for a 4-D filter, a 1x1 CONV_2D of the input with it.
Build sparseOperand(std::vector<int> shape, SparseLayout layout, fbt::TensorType type) {
  return [=](ModelBuilder& b, int in, int out) {
    const int sparse =
        sparseConstant(b, "sparse", shape, sparseValues(countOf(shape), 43), layout, type);
    // DENSIFY keeps the element type, so a float16 constant is still float16 here and needs the
    // DEQUANTIZE step below before a float operator can use it.
    int dense = b.tensor("dense", shape, type);
    b.op(BuiltinOperator::DENSIFY, {sparse}, {dense});
    if (type == fbt::TensorType::FLOAT16) {
      const int f = b.tensor("f", shape);
      b.op(BuiltinOperator::DEQUANTIZE, {dense}, {f});
      // From here on, dense means the float tensor, so the consumers below are the same for both
      // types.
      dense = f;
    }
    // The rank picks the consumer. {8, 1, 1, 16} becomes a filter that turns 16 channels into 8,
    // with 8 biases; {4, 8} is added to an input of the same shape.
    if (shape.size() == 4)
      b.op(BuiltinOperator::CONV_2D,
           {in, dense, b.constant("bias", {shape[0]}, randomFloats(shape[0], 44))}, {out},
           options(convOptions(VALID, 1)));
    else
      b.op(BuiltinOperator::ADD, {in, dense}, {out}, options(fbt::AddOptionsT{}));
  };
}

// For operators with one operand and an options table, such as the pools.
template <typename T>
Build withOptions(BuiltinOperator code, T o) {
  return [=](ModelBuilder& b, int in, int out) { b.op(code, {in}, {out}, options(o)); };
}

fbt::Conv2DOptionsT convAct(fbt::Padding p, int stride, ActivationFunctionType a,
                            int dilation = 1) {
  return convOptions(p, stride, a, dilation);
}

// depthwiseOptions takes no activation, so it is set on the result.
fbt::DepthwiseConv2DOptionsT depthwiseAct(fbt::Padding p, int stride, int multiplier,
                                          ActivationFunctionType a) {
  auto o = depthwiseOptions(p, stride, multiplier);
  o.fused_activation_function = a;
  return o;
}

// The default {} is the enum's zero value, NONE, so a pool has no fused activation unless a case
// asks for one.
fbt::Pool2DOptionsT pool(fbt::Padding p, int filter, int stride, ActivationFunctionType a = {}) {
  auto o = poolOptions(p, filter, stride);
  o.fused_activation_function = a;
  return o;
}

// The option type and activation are template arguments so that each instantiation is a function
// without parameters, the form withConst expects.
template <typename T, ActivationFunctionType A>
fbt::BuiltinOptionsUnion activationOptions() {
  T o;
  o.fused_activation_function = A;
  return options(o);
}

// For PAD and RESHAPE, which get what they need from the integer operand here.
fbt::BuiltinOptionsUnion noOptions() { return {}; }

// With keep_dims, reducing axes 1 and 2 of {1, 4, 5, 3} leaves {1, 1, 1, 3}; without it, reducing
// the last axis of {2, 3, 4} leaves {2, 3}.
template <bool Keep>
fbt::BuiltinOptionsUnion reducer() {
  fbt::ReducerOptionsT o;
  o.keep_dims = Keep;
  return options(o);
}

// TensorFlow Lite refuses a fused activation on CONCATENATION, so none here.
fbt::BuiltinOptionsUnion concatLast() {
  fbt::ConcatenationOptionsT o;
  // A negative axis counts from the end: joining {1, 2, 3} and {1, 2, 2} along the last one gives
  // {1, 2, 5}.
  o.axis = -1;
  return options(o);
}

// The table uses neither flag or just one of them, here and for the nearest variant, since
// TensorFlow Lite does not accept both together.
template <bool Align, bool Half>
fbt::BuiltinOptionsUnion resizeBilinear() {
  return options(bilinear(Align, Half));
}
template <bool Align, bool Half>
fbt::BuiltinOptionsUnion resizeNearest() {
  return options(nearest(Align, Half));
}

// An entry that leaves out the last field gets 0, so its operator count is not checked. Entries
// that expect fusion or folding state it.
const OpCase kOps[] = {
    {"conv_same_stride_2_relu6", {1, 7, 6, 3}, {1, 4, 3, 5}, conv({5, 3, 3, 3}, convAct(SAME, 2, ActivationFunctionType::RELU6))},
    {"conv_valid_dilated_relu_n1_to_1", {1, 9, 9, 2}, {1, 5, 5, 4},
     conv({4, 3, 3, 2}, convAct(VALID, 1, ActivationFunctionType::RELU_N1_TO_1, 2))},
    {"conv_1x1_relu", {1, 5, 4, 20}, {1, 5, 4, 12}, conv({12, 1, 1, 20}, convAct(SAME, 1, ActivationFunctionType::RELU))},
    {"depthwise_multiplier_2_stride_2_relu", {1, 7, 7, 3}, {1, 4, 4, 6},
     depthwise({1, 3, 3, 6}, depthwiseAct(SAME, 2, 2, ActivationFunctionType::RELU))},
    {"depthwise_5x5_channel_tail", {1, 12, 12, 13}, {1, 12, 12, 13},
     depthwise({1, 5, 5, 13}, depthwiseAct(SAME, 1, 1, ActivationFunctionType::NONE))},
    {"max_pool_same_3_stride_2", {1, 7, 6, 4}, {1, 4, 3, 4}, withOptions(BuiltinOperator::MAX_POOL_2D, pool(SAME, 3, 2))},
    {"average_pool_same_3_stride_2_relu6", {1, 7, 6, 4}, {1, 4, 3, 4},
     withOptions(BuiltinOperator::AVERAGE_POOL_2D, pool(SAME, 3, 2, ActivationFunctionType::RELU6))},
    {"add_broadcast_relu", {2, 3, 4}, {2, 3, 4},
     withConst(BuiltinOperator::ADD, activationOptions<fbt::AddOptionsT, ActivationFunctionType::RELU>, {3, 1})},
    {"sub_relu6", {2, 4}, {2, 4},
     withConst(BuiltinOperator::SUB, activationOptions<fbt::SubOptionsT, ActivationFunctionType::RELU6>, {4})},
    {"mul_scalar_relu", {3, 5}, {3, 5},
     withConst(BuiltinOperator::MUL, activationOptions<fbt::MulOptionsT, ActivationFunctionType::RELU>, {1})},
    {"relu", {4, 6}, {4, 6}, [](ModelBuilder& b, int in, int out) { b.op(BuiltinOperator::RELU, {in}, {out}); }},
    {"relu6", {4, 6}, {4, 6}, [](ModelBuilder& b, int in, int out) { b.op(BuiltinOperator::RELU6, {in}, {out}); }},
    {"logistic", {4, 6}, {4, 6}, [](ModelBuilder& b, int in, int out) { b.op(BuiltinOperator::LOGISTIC, {in}, {out}); }},
    {"pad_uneven", {1, 3, 3, 2}, {1, 6, 6, 3},
     withInts(BuiltinOperator::PAD, noOptions, {4, 2}, {0, 0, 1, 2, 2, 1, 0, 1})},
    {"mean_keep_dims", {1, 4, 5, 3}, {1, 1, 1, 3}, withInts(BuiltinOperator::MEAN, reducer<true>, {2}, {1, 2})},
    {"mean_last_axis", {2, 3, 4}, {2, 3}, withInts(BuiltinOperator::MEAN, reducer<false>, {1}, {-1})},
    {"reshape", {1, 2, 3, 2}, {2, 6}, withInts(BuiltinOperator::RESHAPE, noOptions, {2}, {-1, 6})},
    {"concatenation_last_axis", {1, 2, 3}, {1, 2, 5}, withConst(BuiltinOperator::CONCATENATION, concatLast, {1, 2, 2})},
    {"fully_connected_relu", {2, 5}, {2, 3},
     [](ModelBuilder& b, int in, int out) {
       fbt::FullyConnectedOptionsT o;
       o.fused_activation_function = ActivationFunctionType::RELU;
       // The weights are units by input depth: 3x5 maps each of the two rows of 5 values to 3
       // outputs, with one bias per output.
       b.op(BuiltinOperator::FULLY_CONNECTED,
            {in, b.constant("w", {3, 5}, randomFloats(15, 36)), b.constant("b", {3}, randomFloats(3, 37))}, {out},
            options(o));
     }},
    {"softmax_beta", {3, 7}, {3, 7},
     [](ModelBuilder& b, int in, int out) {
       fbt::SoftmaxOptionsT o;
       // Beta multiplies the inputs before the exponential, so a kernel that ignored it would give
       // visibly different probabilities.
       o.beta = 0.7f;
       b.op(BuiltinOperator::SOFTMAX, {in}, {out}, options(o));
     }},
    {"resize_nearest_default", {1, 3, 5, 2}, {1, 4, 7, 2},
     withInts(BuiltinOperator::RESIZE_NEAREST_NEIGHBOR, resizeNearest<false, false>, {2}, {4, 7})},
    {"resize_nearest_align_corners", {1, 3, 5, 2}, {1, 4, 7, 2},
     withInts(BuiltinOperator::RESIZE_NEAREST_NEIGHBOR, resizeNearest<true, false>, {2}, {4, 7})},
    {"resize_nearest_half_pixel_down", {1, 7, 5, 2}, {1, 3, 2, 2},
     withInts(BuiltinOperator::RESIZE_NEAREST_NEIGHBOR, resizeNearest<false, true>, {2}, {3, 2})},
    {"resize_bilinear_default", {1, 3, 5, 2}, {1, 4, 7, 2},
     withInts(BuiltinOperator::RESIZE_BILINEAR, resizeBilinear<false, false>, {2}, {4, 7})},
    {"resize_bilinear_align_corners", {1, 3, 5, 2}, {1, 4, 7, 2},
     withInts(BuiltinOperator::RESIZE_BILINEAR, resizeBilinear<true, false>, {2}, {4, 7})},
    {"resize_bilinear_half_pixel_down", {1, 7, 5, 2}, {1, 3, 2, 2},
     withInts(BuiltinOperator::RESIZE_BILINEAR, resizeBilinear<false, true>, {2}, {3, 2})},
    {"dequantize_float16", {2, 3}, {2, 3},
     [](ModelBuilder& b, int in, int out) {
       const std::uint16_t half[] = {0x3C00, 0xC100, 0x3555, 0x0001, 0x7BFF, 0x8400};
       // The array holds raw 16-bit patterns, so the size passed is in bytes: 12 for the 6
       // elements of {2, 3}.
       const int h = b.withData("h", {2, 3}, fbt::TensorType::FLOAT16, half, sizeof half);
       const int f = b.tensor("f", {2, 3});
       b.op(BuiltinOperator::DEQUANTIZE, {h}, {f});
       // The dequantized tensor is a constant; adding the input to it makes the output depend on
       // what the test feeds in.
       b.op(BuiltinOperator::ADD, {in, f}, {out}, options(fbt::AddOptionsT{}));
     }},
    // PRELU alone (per channel; broadcast over rows), and fused into each convolution path:
    // matrix product on im2col, 1x1 with a residual ADD, the direct kernel of few channels.
    {"prelu_per_channel", {1, 4, 5, 6}, {1, 4, 5, 6}, prelu({1, 1, 6})},
    {"prelu_broadcast_rows", {2, 5, 3}, {2, 5, 3}, prelu({5, 1})},
    {"conv_3x3_prelu_fused", {1, 9, 10, 8}, {1, 9, 10, 24},
     chain(conv({24, 3, 3, 8}, convAct(SAME, 1, ActivationFunctionType::NONE)), {1, 9, 10, 24},
           prelu({1, 1, 24})), 1},
    {"conv_1x1_add_prelu_fused", {1, 12, 12, 16}, {1, 12, 12, 16},
     chain(residual(conv({16, 1, 1, 16}, convAct(SAME, 1, ActivationFunctionType::NONE))),
           {1, 12, 12, 16}, prelu({16})), 1},
    {"conv_direct_prelu_fused", {1, 16, 16, 3}, {1, 8, 8, 16},
     chain(conv({16, 5, 5, 3}, convAct(SAME, 2, ActivationFunctionType::NONE)), {1, 8, 8, 16},
           prelu({1, 1, 16})), 1},
    {"hard_swish", {4, 50}, {4, 50},
     [](ModelBuilder& b, int in, int out) { b.op(BuiltinOperator::HARD_SWISH, {in}, {out}); }},
    {"leaky_relu", {4, 6}, {4, 6},
     [](ModelBuilder& b, int in, int out) {
       fbt::LeakyReluOptionsT o;
       // Negative inputs are scaled by alpha, so -3 becomes -0.6; the others pass unchanged.
       o.alpha = 0.2f;
       b.op(BuiltinOperator::LEAKY_RELU, {in}, {out}, options(o));
     }},
    {"tanh", {4, 6}, {4, 6}, [](ModelBuilder& b, int in, int out) { b.op(BuiltinOperator::TANH, {in}, {out}); }},
    {"depth_to_space", {1, 3, 4, 8}, {1, 6, 8, 2},
     [](ModelBuilder& b, int in, int out) {
       fbt::DepthToSpaceOptionsT o;
       // Each group of 2 * 2 channels becomes a 2x2 patch: 3x4 with 8 channels turns into 6x8 with
       // 2.
       o.block_size = 2;
       b.op(BuiltinOperator::DEPTH_TO_SPACE, {in}, {out}, options(o));
     }},
    {"space_to_depth", {1, 6, 9, 2}, {1, 2, 3, 18},
     [](ModelBuilder& b, int in, int out) {
       fbt::SpaceToDepthOptionsT o;
       // The reverse move with blocks of 3: 6x9 with 2 channels turns into 2x3 with 2 * 9 = 18.
       o.block_size = 3;
       b.op(BuiltinOperator::SPACE_TO_DEPTH, {in}, {out}, options(o));
     }},
    // Masks of begin and end, a negative begin, a shrunk axis; a negative stride.
    {"strided_slice_masks_shrink", {1, 6, 7, 5}, {2, 3, 5},
     stridedSlice({0, 1, -6, 2}, {1, 5, 7, 4}, {1, 2, 2, 1}, 0b0001 | 0b1000, 0b1000, 0b0001)},
    {"strided_slice_negative_stride", {2, 6, 4}, {2, 3, 2},
     stridedSlice({0, -1, 1}, {2, 0, 3}, {1, -2, 1}, 0, 0, 0)},
    {"squeeze_listed_axes", {1, 3, 1, 4}, {3, 4},
     [](ModelBuilder& b, int in, int out) {
       fbt::SqueezeOptionsT o;
       // On rank 4, -2 means axis 2. Both listed axes have size 1, as squeezing requires.
       o.squeeze_dims = {0, -2};
       b.op(BuiltinOperator::SQUEEZE, {in}, {out}, options(o));
     }},
    {"gather_axis_1", {3, 5, 4}, {3, 2, 2, 4},
     [](ModelBuilder& b, int in, int out) {
       fbt::GatherOptionsT o;
       o.axis = 1;
       // The 2x2 index shape replaces axis 1, giving {3, 2, 2, 4}. The indices include the last
       // valid one, 4, and a repeated 1.
       b.op(BuiltinOperator::GATHER, {in, b.constantInt("i", {2, 2}, {4, 0, 1, 1})}, {out}, options(o));
     }},
    {"transpose_conv_same_stride_2", {1, 3, 4, 5}, {1, 6, 8, 6},
     transposeConv({6, 3, 3, 5}, {1, 6, 8, 6}, SAME, 2, false)},
    {"transpose_conv_valid_stride_2_bias", {1, 3, 3, 2}, {1, 7, 7, 3},
     transposeConv({3, 3, 3, 2}, {1, 7, 7, 3}, VALID, 2, true)},
    {"batch_matmul_constant_y", {2, 3, 4}, {2, 3, 5}, batchMatmul({4, 5}, false, false)},
    {"batch_matmul_adj_y", {2, 3, 4}, {2, 3, 5}, batchMatmul({5, 4}, false, true)},
    {"batch_matmul_broadcast_adj_x", {2, 1, 4, 3}, {2, 2, 3, 5}, batchMatmul({2, 4, 5}, true, false)},
    // Spatial zero PADs folded into the convolution after them (one operator left), on the
    // im2col and direct paths, a depthwise, and a 1x1 expansion then fused with the
    // depthwise; a PAD wider than the filter's reach stays.
    {"pad_conv_stride_2_folded", {1, 9, 9, 6}, {1, 5, 5, 8},
     chain(pad({0, 0, 1, 1, 1, 1, 0, 0}), {1, 11, 11, 6},
           conv({8, 3, 3, 6}, convAct(VALID, 2, ActivationFunctionType::RELU))), 1},
    {"pad_direct_conv_folded", {1, 16, 16, 3}, {1, 8, 8, 16},
     chain(pad({0, 0, 1, 2, 2, 1, 0, 0}), {1, 19, 19, 3},
           conv({16, 5, 5, 3}, convAct(VALID, 2, ActivationFunctionType::NONE))), 1},
    {"pad_depthwise_bottom_right_folded", {1, 10, 10, 8}, {1, 5, 5, 8},
     chain(pad({0, 0, 0, 1, 0, 1, 0, 0}), {1, 11, 11, 8},
           depthwise({1, 3, 3, 8}, depthwiseAct(VALID, 2, 1, ActivationFunctionType::RELU6))), 1},
    {"expansion_pad_depthwise_fused", {1, 8, 8, 4}, {1, 4, 4, 16},
     chain(chain(conv({16, 1, 1, 4}, convAct(SAME, 1, ActivationFunctionType::RELU6)), {1, 8, 8, 16},
                 pad({0, 0, 1, 1, 1, 1, 0, 0})),
           {1, 10, 10, 16}, depthwise({1, 3, 3, 16}, depthwiseAct(VALID, 2, 1, ActivationFunctionType::NONE))), 1},
    {"pad_beyond_filter_reach_kept", {1, 6, 6, 5}, {1, 7, 7, 4},
     chain(pad({0, 0, 3, 0, 3, 0, 0, 0}), {1, 9, 9, 5},
           conv({4, 3, 3, 5}, convAct(VALID, 1, ActivationFunctionType::NONE))), 2},
    // Sparse constants, densified at load (DENSIFY and DEQUANTIZE folded away: one operator
    // left): a compressed row dimension; both levels compressed; a float16 filter pruned in
    // blocks of 4 input channels, as the pose detector stores its weights.
    {"sparse_csr_rows", {4, 8}, {4, 8},
     sparseOperand({4, 8}, {-1, 1, 0b10, fbt::SparseIndexVector::Int32Vector}, fbt::TensorType::FLOAT32), 1},
    {"sparse_both_levels_uint16", {6, 5}, {6, 5},
     sparseOperand({6, 5}, {-1, 1, 0b11, fbt::SparseIndexVector::Uint16Vector}, fbt::TensorType::FLOAT32), 1},
    {"sparse_float16_blocks_uint8", {1, 5, 5, 16}, {1, 5, 5, 8},
     sparseOperand({8, 1, 1, 16}, {3, 4, 0b1000, fbt::SparseIndexVector::Uint8Vector}, fbt::TensorType::FLOAT16), 1},
};

// Needs no state of its own; it only carries the case as the test parameter.
class OpAgainstOracle : public ::testing::TestWithParam<OpCase> {};

TEST_P(OpAgainstOracle, SameOutputs) {
  const OpCase& c = GetParam();
  ModelBuilder b;
  const int in = b.tensor("in", c.inShape);
  const int out = b.tensor("out", c.outShape);
  // Both end tensors must exist by now: the build function receives their indices, and residual
  // looks up the output's shape.
  c.build(b, in, out);
  b.inputs({in});
  b.outputs({out});
  // The model is serialised once, so the oracle and both of our kernel sets read identical bytes.
  const auto model = b.bytes();
  const auto input = randomFloats(countOf(c.inShape), 41, -3.f, 3.f);

  std::vector<float> expected;
  // Without the oracle's values there is nothing to compare with, so a failure ends the case here.
  ASSERT_TRUE(oracleOutputs(model, input, c.name, expected));

  // Each pass loads the model afresh, because the kernel choice is given when the interpreter is
  // created.
  for (bool reference : {true, false}) {
    InterpreterOptions options;
    options.referenceKernels = reference;
    // The operator count below is taken from the profile, so profiling has to be on before the
    // model runs.
    options.profile = true;
    auto interpreter = Interpreter::fromBuffer(model, options);
    interpreter->setInput(input);
    interpreter->invoke();
    // Checked only for the fast kernels: conv_3x3_prelu_fused builds two operators and expects
    // one, while pad_beyond_filter_reach_kept expects both to remain. A wrong count does not stop
    // the comparison of values.
    if (!reference && c.running) {
      EXPECT_EQ(interpreter->profile().size(), c.running);
    }
    const auto ours = interpreter->output(0);
    // Must be fatal, since the loop indexes both arrays by the size of ours.
    ASSERT_EQ(ours.size(), expected.size());
    // The tolerance has an absolute and a relative part: 0.0001 around an expected 0, 0.0011
    // around 10. The first element outside it ends the whole case, so a mismatch in the reference
    // pass means the fast pass does not run.
    for (std::size_t i = 0; i < ours.size(); ++i)
      ASSERT_NEAR(ours[i], expected[i], 1e-4f + 1e-4f * std::fabs(expected[i]))
          << (reference ? "reference" : "fast") << " element " << i;
  }
}

// Uses the case name in place of an index, so one operator can be picked with a filter, as in
// Ops/OpAgainstOracle.SameOutputs/tanh.
INSTANTIATE_TEST_SUITE_P(Ops, OpAgainstOracle, ::testing::ValuesIn(kOps),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tflite::testing
