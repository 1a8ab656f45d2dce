/*
 * Builds a TensorFlow Lite model in memory, one operator at a time, and serialises it. Each layer
 * method works out its output shape, stores its constants, appends an operator and returns the
 * output tensor's index, which the caller passes to the next layer. The methods share one model
 * and its single subgraph, so call order becomes execution order. finish comes last, as it
 * attaches the graph's inputs and outputs. opcodeIndex and packModel are free functions that also
 * work on a model loaded from a file.
 */
#include "graph_writer.h"

#include <cstring>
#include <numeric>
#include <stdexcept>

namespace ekyc::models {
namespace {

fb::ActivationFunctionType activation(Act act) {
  switch (act) {
    case Act::Relu:
      return fb::ActivationFunctionType::RELU;
    case Act::Relu6:
      return fb::ActivationFunctionType::RELU6;
    default:
      return fb::ActivationFunctionType::NONE;
  }
}

// An empty shape counts as one element, as a scalar does; any zero dimension gives 0.
std::size_t count(const std::vector<int>& shape) {
  return std::accumulate(shape.begin(), shape.end(), std::size_t(1),
                         [](std::size_t a, int b) { return a * std::size_t(b); });
}

// Output size under SAME padding: the input divided by the stride, rounded up, whatever the
// kernel. For example, 5 with stride 2 gives (5 + 1) / 2 = 3.
int sameOut(int in, int stride) { return (in + stride - 1) / stride; }

}  // namespace

std::uint32_t opcodeIndex(fb::ModelT& model, fb::BuiltinOperator op) {
  for (std::size_t i = 0; i < model.operator_codes.size(); ++i) {
    const auto& code = *model.operator_codes[i];
    // Older files fill only the deprecated 8-bit field and leave the other at 0, while operators
    // above 127 store 127 there and the real code in builtin_code. The larger of the two is right
    // in both cases: (1, 0) gives 1 and (127, 150) gives 150.
    int value = std::max<int>(int(code.deprecated_builtin_code), int(code.builtin_code));
    if (value == int(op) && code.custom_code.empty()) return std::uint32_t(i);
  }
  auto code = std::make_unique<fb::OperatorCodeT>();
  code->builtin_code = op;
  code->deprecated_builtin_code = static_cast<std::int8_t>(std::min<int>(int(op), 127));
  code->version = 1;
  // Appending keeps the indices held by existing operators valid.
  model.operator_codes.push_back(std::move(code));
  return std::uint32_t(model.operator_codes.size() - 1);
}

std::vector<std::uint8_t> packModel(const fb::ModelT& model) {
  // The megabyte is only the starting size; the builder grows when a model needs more.
  flatbuffers::FlatBufferBuilder fbb(1 << 20);
  fb::FinishModelBuffer(fbb, fb::Model::Pack(fbb, &model));
  return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

GraphWriter::GraphWriter() {
  model_.version = 3;
  model_.buffers.push_back(std::make_unique<fb::BufferT>());  // buffer 0: empty, by convention
  model_.subgraphs.push_back(std::make_unique<fb::SubGraphT>());
  // The subgraph lives on the heap behind a unique_ptr, so this raw pointer stays good for as long
  // as the model keeps it.
  graph_ = model_.subgraphs.back().get();
  graph_->name = "main";
}

int GraphWriter::buffer(const void* data, std::size_t bytes) {
  auto b = std::make_unique<fb::BufferT>();
  b->data.resize(bytes);
  // Skipped for zero bytes, when data may be null.
  if (bytes) std::memcpy(b->data.data(), data, bytes);
  model_.buffers.push_back(std::move(b));
  return int(model_.buffers.size() - 1);
}

int GraphWriter::tensor(const std::string& name, std::vector<int> shape) {
  auto t = std::make_unique<fb::TensorT>();
  t->name = name;
  t->shape = std::move(shape);
  t->type = fb::TensorType::FLOAT32;
  // Pointing at the empty buffer 0 means the values are computed at run time; constant and
  // constantInt redirect it to real data.
  t->buffer = 0;
  graph_->tensors.push_back(std::move(t));
  return int(graph_->tensors.size() - 1);
}

int GraphWriter::constant(const std::string& name, std::vector<int> shape,
                          const std::vector<float>& data) {
  // Checked before anything is added, so a mismatch throws without leaving a half-made tensor in
  // the graph.
  if (count(shape) != data.size())
    throw std::logic_error("constant " + name + ": size does not match shape");
  int index = tensor(name, std::move(shape));
  graph_->tensors[index]->buffer = std::uint32_t(buffer(data.data(), data.size() * sizeof(float)));
  return index;
}

int GraphWriter::constantInt(const std::string& name, std::vector<int> shape,
                             const std::vector<std::int32_t>& data) {
  if (count(shape) != data.size())
    throw std::logic_error("constant " + name + ": size does not match shape");
  int index = tensor(name, std::move(shape));
  // tensor always creates FLOAT32, so the type is corrected here.
  graph_->tensors[index]->type = fb::TensorType::INT32;
  graph_->tensors[index]->buffer =
      std::uint32_t(buffer(data.data(), data.size() * sizeof(std::int32_t)));
  return index;
}

// The reference points into the tensor object itself and survives later additions to the tensor
// list. An index outside the list throws.
const std::vector<int>& GraphWriter::shape(int t) const {
  return graph_->tensors.at(std::size_t(t))->shape;
}

int GraphWriter::opcode(fb::BuiltinOperator op) { return int(opcodeIndex(model_, op)); }

// Operators are appended in call order, so the tensors an operator reads must already have been
// produced by earlier calls, or be constants or graph inputs.
void GraphWriter::addOp(fb::BuiltinOperator op, std::vector<int> inputs, std::vector<int> outputs,
                        fb::BuiltinOptionsUnion options) {
  auto o = std::make_unique<fb::OperatorT>();
  o->opcode_index = std::uint32_t(opcode(op));
  o->inputs = std::move(inputs);
  o->outputs = std::move(outputs);
  o->builtin_options = std::move(options);
  graph_->operators.push_back(std::move(o));
}

int GraphWriter::conv2d(int input, const std::vector<float>& weights,
                        const std::vector<float>& bias, int outChannels, int kernel, int stride,
                        Act act, const std::string& name) {
  const auto in = shape(input);
  // Weights are ordered output channel, row, column, input channel. With 3 channels in, 8 out and
  // a 3x3 kernel, constant demands 8 * 3 * 3 * 3 = 216 floats.
  int w = constant(name + "/weights", {outChannels, kernel, kernel, in[3]}, weights);
  int b = constant(name + "/bias", {outChannels}, bias);
  int out = tensor(name, {1, sameOut(in[1], stride), sameOut(in[2], stride), outChannels});
  fb::Conv2DOptionsT opt;
  opt.padding = fb::Padding::SAME;
  opt.stride_w = opt.stride_h = stride;
  opt.fused_activation_function = activation(act);
  fb::BuiltinOptionsUnion u;
  u.Set(std::move(opt));
  addOp(fb::BuiltinOperator::CONV_2D, {input, w, b}, {out}, std::move(u));
  return out;
}

int GraphWriter::depthwise(int input, const std::vector<float>& weights,
                           const std::vector<float>& bias, int kernel, int stride, Act act,
                           const std::string& name) {
  const auto in = shape(input);
  // One filter per input channel, with the channel as the last index; the multiplier of 1 below
  // keeps the channel count unchanged.
  int w = constant(name + "/weights", {1, kernel, kernel, in[3]}, weights);
  int b = constant(name + "/bias", {in[3]}, bias);
  int out = tensor(name, {1, sameOut(in[1], stride), sameOut(in[2], stride), in[3]});
  fb::DepthwiseConv2DOptionsT opt;
  opt.padding = fb::Padding::SAME;
  opt.stride_w = opt.stride_h = stride;
  opt.depth_multiplier = 1;
  opt.fused_activation_function = activation(act);
  fb::BuiltinOptionsUnion u;
  u.Set(std::move(opt));
  addOp(fb::BuiltinOperator::DEPTHWISE_CONV_2D, {input, w, b}, {out}, std::move(u));
  return out;
}

int GraphWriter::pool(fb::BuiltinOperator op, int input, int kh, int kw, int sh, int sw,
                      const std::string& name) {
  const auto in = shape(input);
  // VALID padding uses whole windows only, so leftover rows and columns are dropped: 7 with kernel
  // 2 and stride 2 gives 5 / 2 + 1 = 3, and the last one is not read.
  int out = tensor(name, {1, (in[1] - kh) / sh + 1, (in[2] - kw) / sw + 1, in[3]});
  fb::Pool2DOptionsT opt;
  opt.padding = fb::Padding::VALID;
  opt.filter_height = kh;
  opt.filter_width = kw;
  opt.stride_h = sh;
  opt.stride_w = sw;
  fb::BuiltinOptionsUnion u;
  u.Set(std::move(opt));
  addOp(op, {input}, {out}, std::move(u));
  return out;
}

int GraphWriter::mean(int input, const std::vector<int>& axes, bool keepDims,
                      const std::string& name) {
  auto in = shape(input);
  int ax = constantInt(name + "/axes", {int(axes.size())},
                       std::vector<std::int32_t>(axes.begin(), axes.end()));
  std::vector<int> outShape;
  for (int d = 0; d < int(in.size()); ++d) {
    // Axes must be given as non-negative numbers, because a negative one would match no dimension
    // here. For [1,6,10,32] and axes {1,2} the result is [1,1,1,32] with keepDims and [1,32]
    // without.
    bool reduced = std::find(axes.begin(), axes.end(), d) != axes.end();
    if (!reduced)
      outShape.push_back(in[d]);
    else if (keepDims)
      outShape.push_back(1);
  }
  int out = tensor(name, outShape);
  fb::ReducerOptionsT opt;
  opt.keep_dims = keepDims;
  fb::BuiltinOptionsUnion u;
  u.Set(std::move(opt));
  addOp(fb::BuiltinOperator::MEAN, {input, ax}, {out}, std::move(u));
  return out;
}

int GraphWriter::add(int a, int b, const std::string& name) {
  // The result takes the shape of a, so b must have the same shape or broadcast to it.
  int out = tensor(name, shape(a));
  fb::BuiltinOptionsUnion u;
  u.Set(fb::AddOptionsT{});
  addOp(fb::BuiltinOperator::ADD, {a, b}, {out}, std::move(u));
  return out;
}

int GraphWriter::mul(int a, int b, const std::string& name) {
  // The operand with more elements supplies the result shape, so it must already be the full
  // broadcast shape: [1,8,8,16] times [1,1,1,16] gives [1,8,8,16]. Either order of operands works.
  int out = tensor(name, count(shape(a)) >= count(shape(b)) ? shape(a) : shape(b));
  fb::BuiltinOptionsUnion u;
  u.Set(fb::MulOptionsT{});
  addOp(fb::BuiltinOperator::MUL, {a, b}, {out}, std::move(u));
  return out;
}

int GraphWriter::concat(const std::vector<int>& inputs, int axis, const std::string& name) {
  auto s = shape(inputs.at(0));
  int total = 0;
  // Only the joined axis is summed; the other dimensions come from the first input and must agree
  // across inputs. Joining 8 and 16 channels on axis 3 gives 24.
  for (int t : inputs) total += shape(t)[std::size_t(axis)];
  s[std::size_t(axis)] = total;
  int out = tensor(name, s);
  fb::ConcatenationOptionsT opt;
  opt.axis = axis;
  fb::BuiltinOptionsUnion u;
  u.Set(std::move(opt));
  addOp(fb::BuiltinOperator::CONCATENATION, inputs, {out}, std::move(u));
  return out;
}

int GraphWriter::reshape(int input, std::vector<int> newShape, const std::string& name) {
  // Every dimension must be explicit; a -1 wildcard fails this count check.
  if (count(newShape) != count(shape(input)))
    throw std::logic_error("reshape " + name + ": element count differs");
  int s = constantInt(name + "/shape", {int(newShape.size())},
                      std::vector<std::int32_t>(newShape.begin(), newShape.end()));
  int out = tensor(name, newShape);
  fb::ReshapeOptionsT opt;
  opt.new_shape = newShape;
  fb::BuiltinOptionsUnion u;
  u.Set(std::move(opt));
  addOp(fb::BuiltinOperator::RESHAPE, {input, s}, {out}, std::move(u));
  return out;
}

int GraphWriter::fullyConnected(int input, const std::vector<float>& weights,
                                const std::vector<float>& bias, int outputs, Act act,
                                const std::string& name) {
  const auto in = shape(input);
  // Everything but the batch dimension is flattened, so [1,4,4,20] gives 320 features and each
  // output needs a row of 320 weights.
  int features = int(count(in) / std::size_t(in[0]));
  int w = constant(name + "/weights", {outputs, features}, weights);
  int b = constant(name + "/bias", {outputs}, bias);
  int out = tensor(name, {in[0], outputs});
  fb::FullyConnectedOptionsT opt;
  opt.fused_activation_function = activation(act);
  fb::BuiltinOptionsUnion u;
  u.Set(std::move(opt));
  addOp(fb::BuiltinOperator::FULLY_CONNECTED, {input, w, b}, {out}, std::move(u));
  return out;
}

int GraphWriter::softmax(int input, const std::string& name) {
  int out = tensor(name, shape(input));
  fb::SoftmaxOptionsT opt;
  opt.beta = 1.0f;
  fb::BuiltinOptionsUnion u;
  u.Set(std::move(opt));
  addOp(fb::BuiltinOperator::SOFTMAX, {input}, {out}, std::move(u));
  return out;
}

std::vector<std::uint8_t> GraphWriter::finish(const std::string& description) {
  // The inputs and outputs are copied into the graph only now, so they must be set before this
  // call.
  graph_->inputs = inputs_;
  graph_->outputs = outputs_;
  model_.description = description;
  return packModel(model_);
}

}  // namespace ekyc::models
