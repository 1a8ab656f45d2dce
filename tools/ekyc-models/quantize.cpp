/*
 * Converts a float model to int8 where that costs little accuracy. quantizeModel() unpacks the
 * file, calibrate() runs it on sample inputs to record each tensor's range, and Quantizer rewrites
 * the graph in place before it is packed again. Eligible operators are pointed at int8 "twin"
 * tensors, while the others keep their float tensors, with QUANTIZE and DEQUANTIZE operators
 * inserted where the two kinds meet. The graph's inputs and outputs keep their tensors, so callers
 * still feed and read the same types. Ranges are indexed by tensor number, so calibration has to
 * precede any change to the graph.
 */
#include "quantize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "classifier.h"
#include "graph_writer.h"
#include "tflite/interpreter.h"

namespace ekyc::models {
namespace {

using Op = fb::BuiltinOperator;

// Whatever is not listed stays float, including AVERAGE_POOL_2D and SOFTMAX; a softmax after an
// int8 layer therefore reads its logits through a DEQUANTIZE.
bool quantizable(Op op) {
  switch (op) {
    case Op::CONV_2D:
    case Op::DEPTHWISE_CONV_2D:
    case Op::FULLY_CONNECTED:
    case Op::ADD:
    case Op::MUL:
    case Op::MAX_POOL_2D:
    case Op::RESHAPE:
    case Op::PAD:
    case Op::MEAN:
      return true;
    default:
      return false;
  }
}

// Operators whose int8 operands share one quantisation.
bool keepsQuantization(Op op) {
  // These only move or select stored values without rescaling them, so a different scale on the
  // output would change what the numbers mean.
  return op == Op::MAX_POOL_2D || op == Op::RESHAPE || op == Op::PAD;
}

Op codeOf(const fb::ModelT& m, const fb::OperatorT& op) {
  const auto& c = *m.operator_codes[op.opcode_index];
  // The old field is one byte wide and holds a placeholder of 127 for larger codes, while files
  // from before the new field leave that one at 0. The larger of the two is the real code: 3 and 0
  // give 3, 127 and 150 give 150.
  return static_cast<Op>(std::max<int>(int(c.deprecated_builtin_code), int(c.builtin_code)));
}

struct Range {
  // Starts inverted, so the first value sets both ends and merging an empty range changes nothing.
  float lo = std::numeric_limits<float>::infinity(), hi = -std::numeric_limits<float>::infinity();
  void add(float v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  void add(const Range& r) {
    lo = std::min(lo, r.lo);
    hi = std::max(hi, r.hi);
  }
};

// Each computed tensor's range over the calibration inputs: every one made an output of the
// model for the runs (which also keeps the runtime from fusing them away).
std::vector<Range> calibrate(const fb::ModelT& model,
                             const std::vector<std::vector<float>>& calibration) {
  fb::ModelT probe;
  {
    // Packing and unpacking makes a deep copy, so the changed output list stays out of the
    // caller's model.
    const auto bytes = packModel(model);
    fb::GetModel(bytes.data())->UnPackTo(&probe);
  }
  auto& g = *probe.subgraphs[0];
  std::vector<int> computed;
  for (const auto& op : g.operators)
    for (int t : op->outputs) computed.push_back(t);
  // Output o of the probe is now tensor computed[o], the mapping the loop below uses to file its
  // values.
  g.outputs = computed;
  auto interpreter = tflite::Interpreter::fromBuffer(packModel(probe));
  std::vector<Range> ranges(g.tensors.size());
  for (const auto& input : calibration) {
    interpreter->setInput(input);
    interpreter->invoke();
    for (std::size_t o = 0; o < computed.size(); ++o)
      for (float v : interpreter->output(o)) ranges[computed[o]].add(v);
  }
  // No operator produces the graph inputs, so their ranges come straight from the calibration
  // data. Constants keep an empty range.
  for (int t : g.inputs)
    for (const auto& input : calibration)
      for (float v : input) ranges[t].add(v);
  return ranges;
}

// A stored q stands for the real value scale x (q - zeroPoint).
struct Quant {
  float scale = 1.f;
  int zeroPoint = 0;
};

// Asymmetric int8 over the range widened to hold zero.
Quant quantFor(Range r) {
  // Zero must be exactly representable, since padding and ReLU produce it. The range -1 to 3 gives
  // scale 4/255 = 0.0157 and zero point -64, so -1 is stored as -128 and 3 as 127.
  const float lo = std::min(r.lo, 0.f), hi = std::max(r.hi, 0.f);
  Quant q;
  // An empty or all-zero range ends here with scale 1, which avoids dividing by zero below.
  if (!(hi > lo)) return q;
  q.scale = (hi - lo) / 255.f;
  q.zeroPoint = std::clamp(static_cast<int>(std::lround(-128.f - lo / q.scale)), -128, 127);
  return q;
}

// Scales and zero points pair up by index; dim matters only when there is more than one scale.
std::unique_ptr<fb::QuantizationParametersT> params(std::vector<float> scales,
                                                    std::vector<std::int64_t> zeros, int dim = 0) {
  auto q = std::make_unique<fb::QuantizationParametersT>();
  q->scale = std::move(scales);
  q->zero_point = std::move(zeros);
  q->quantized_dimension = dim;
  return q;
}

// Rewrites the first subgraph of the model it refers to. The constructor decides which tensors
// need an int8 twin and with what range, and run() then builds the twins and the new operator
// list. run() is meant for a single call, as it replaces the operators that the constructor
// examined.
class Quantizer {
 public:
  Quantizer(fb::ModelT& m, const std::vector<Range>& ranges) : m_(m), g_(*m.subgraphs[0]) {
    const std::size_t n = g_.tensors.size();
    parent_.resize(n);
    std::iota(parent_.begin(), parent_.end(), 0);
    int8_.assign(n, false);
    for (const auto& op : g_.operators) {
      if (!runsOnInt8(*op)) continue;
      for (int t : activations(*op)) int8_[t] = true;
      // Uniting is transitive: a convolution output that passes through MAX_POOL_2D and then
      // RESHAPE puts all three tensors in one group with one scale.
      if (keepsQuantization(codeOf(m_, *op)))
        for (int t : activations(*op)) unite(t, op->outputs[0]);
    }
    joint_.resize(n);
    // Done after all unions, when the roots are final. If a pool's input spans -1 to 6 and its
    // output 0 to 6, both get -1 to 6.
    for (std::size_t t = 0; t < n; ++t) joint_[find(int(t))].add(ranges[t]);
  }

  void run() {
    const std::size_t n = g_.tensors.size();
    // Covers the original tensors only; those appended from here on have indexes of n and above
    // and are never looked up in it.
    twin_.assign(n, -1);
    for (std::size_t t = 0; t < n; ++t)
      if (int8_[t]) twin_[t] = addTensor(g_.tensors[t]->name + "/int8", g_.tensors[t]->shape,
                                         quantFor(joint_[find(int(t))]));
    std::vector<std::unique_ptr<fb::OperatorT>> ops;
    std::vector<char> quantized(n, 0);  // the int8 twin holds the tensor's values
    // Inserts the QUANTIZE just ahead of the first int8 operator that needs the tensor, and only
    // once however many others read it.
    auto ensureInt8 = [&](int t) {
      if (quantized[t]) return;
      ops.push_back(makeOp(Op::QUANTIZE, {t}, {twin_[t]}));
      quantized[t] = 1;
    };
    // Marks the tensors whose float values are still needed, by a float operator or as a graph
    // output. All are collected before the rewriting starts, because a consumer comes later in the
    // list than its producer.
    std::vector<char> consumedAsFloat(n, 0);
    for (const auto& op : g_.operators)
      if (!runsOnInt8(*op))
        for (int t : op->inputs)
          if (t >= 0) consumedAsFloat[t] = 1;
    for (int t : g_.outputs) consumedAsFloat[t] = 1;
    for (auto& op : g_.operators) {
      if (!runsOnInt8(*op)) {
        ops.push_back(std::move(op));
        continue;
      }
      // Saved now because rewrite() replaces the operator's output index with the twin's.
      const int out = op->outputs[0];
      for (int t : activations(*op))
        if (t != out) ensureInt8(t);
      rewrite(*op);
      ops.push_back(std::move(op));
      // The next int8 operator can read the twin directly, so two int8 convolutions followed by a
      // softmax become QUANTIZE, CONV_2D, CONV_2D, DEQUANTIZE, SOFTMAX.
      quantized[out] = 1;
      // Writes back to the original tensor number, so float consumers need no change.
      if (consumedAsFloat[out]) ops.push_back(makeOp(Op::DEQUANTIZE, {twin_[out]}, {out}));
    }
    g_.operators = std::move(ops);
    // The float weights the int8 ones replaced leave the file.
    std::vector<char> used(g_.tensors.size(), 0);
    for (const auto& op : g_.operators) {
      for (int t : op->inputs)
        if (t >= 0) used[t] = 1;
      for (int t : op->outputs) used[t] = 1;
    }
    // Waits until every operator is rewritten, because the weight check and the conversion read
    // the float data. Only the bytes go: the tensor entries stay, since removing them would
    // renumber the rest. Buffer 0 is the format's shared empty buffer.
    for (std::size_t t = 0; t < g_.tensors.size(); ++t)
      if (!used[t] && g_.tensors[t]->buffer != 0) m_.buffers[g_.tensors[t]->buffer]->data.clear();
  }

 private:
  // Float activations (computed or graph inputs) of an operator we run on int8: its
  // inputs other than weights and bias, and its output.
  std::vector<int> activations(const fb::OperatorT& op) const {
    std::vector<int> v;
    const Op code = codeOf(m_, op);
    const bool weighted =
        code == Op::CONV_2D || code == Op::DEPTHWISE_CONV_2D || code == Op::FULLY_CONNECTED;
    for (std::size_t i = 0; i < op.inputs.size(); ++i) {
      const int t = op.inputs[i];
      // A negative index marks an optional input that is absent. Constants are skipped because
      // rewrite() converts them separately.
      if (t < 0 || (weighted && i > 0) || isConstant(t)) continue;
      // Further inputs of these are shapes, paddings or axes, not activations, even when computed
      // at run time.
      if ((code == Op::RESHAPE || code == Op::PAD || code == Op::MEAN) && i > 0) continue;
      v.push_back(t);
    }
    v.push_back(op.outputs[0]);
    return v;
  }

  bool isConstant(int t) const {
    const auto& b = m_.buffers[g_.tensors[t]->buffer];
    return !b->data.empty();
  }

  bool runsOnInt8(const fb::OperatorT& op) const {
    const Op code = codeOf(m_, op);
    if (!quantizable(code) || op.outputs.size() != 1) return false;
    // INT32 is let through for shapes, paddings and axes; an input of another type, such as one
    // already int8, leaves the operator as it is.
    for (int t : op.inputs)
      if (t >= 0 && g_.tensors[t]->type != fb::TensorType::FLOAT32 &&
          g_.tensors[t]->type != fb::TensorType::INT32)
        return false;
    // ADD and MUL: a constant operand becomes an int8 constant of its own.
    if (code == Op::CONV_2D || code == Op::DEPTHWISE_CONV_2D || code == Op::FULLY_CONNECTED)
      return weightError(op.inputs[1], code == Op::DEPTHWISE_CONV_2D ? 3 : 0) <= kMaxWeightError;
    return true;
  }

  // Weights whose int8 form loses more than this (root of the squared error over that of the
  // weights) stay float: a fitted head with a few large weights per class loses its small ones.
  static constexpr double kMaxWeightError = 0.02;

  // Simulates the per-channel rounding of quantizeWeights() and returns the relative error. Take a
  // channel with one weight of 12.7 and a hundred of 0.04: the scale is 0.1, the small ones round
  // to 0, and the error is 0.4 / 12.71 = 0.031, above the limit, so the operator stays float.
  double weightError(int t, int dim) const {
    const auto& shape = g_.tensors[t]->shape;
    const float* w = floats(t);
    const std::size_t n = countOf(t);
    // Count of consecutive elements that share a channel. For weights [16, 3, 3, 8] along dim 0 it
    // is 72, so element 100 belongs to channel 1; along the last dimension it is 1.
    std::size_t inner = 1;
    for (std::size_t d = dim + 1; d < shape.size(); ++d) inner *= std::size_t(shape[d]);
    std::vector<float> scales(shape[dim], 0.f);
    for (std::size_t i = 0; i < n; ++i) {
      float& s = scales[(i / inner) % scales.size()];
      s = std::max(s, std::fabs(w[i]) / 127.f);
    }
    double err = 0, sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const float s = scales[(i / inner) % scales.size()];
      const double q = s > 0.f ? std::clamp<double>(std::round(w[i] / s), -127, 127) * s : 0.0;
      err += (w[i] - q) * (w[i] - q);
      sum += double(w[i]) * w[i];
    }
    // All-zero weights lose nothing, and the test avoids 0 / 0.
    return sum > 0 ? std::sqrt(err / sum) : 0.0;
  }

  // Union-find lookup that shortens the path as it goes, which is why it cannot be const.
  int find(int t) { return parent_[t] == t ? t : parent_[t] = find(parent_[t]); }
  void unite(int a, int b) { parent_[find(a)] = find(b); }

  int addTensor(const std::string& name, const std::vector<int>& shape, Quant q) {
    auto t = std::make_unique<fb::TensorT>();
    t->name = name;
    t->shape = shape;
    t->type = fb::TensorType::INT8;
    // Buffer 0 marks a tensor without stored data, filled at run time.
    t->buffer = 0;
    t->quantization = params({q.scale}, {q.zeroPoint});
    g_.tensors.push_back(std::move(t));
    return int(g_.tensors.size()) - 1;
  }

  int addConstant(const std::string& name, const std::vector<int>& shape, fb::TensorType type,
                  const void* data, std::size_t bytes,
                  std::unique_ptr<fb::QuantizationParametersT> q) {
    auto b = std::make_unique<fb::BufferT>();
    // The bytes are copied, so callers may pass a local vector; the size is in bytes, not
    // elements.
    b->data.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + bytes);
    m_.buffers.push_back(std::move(b));
    auto t = std::make_unique<fb::TensorT>();
    t->name = name;
    t->shape = shape;
    t->type = type;
    t->buffer = std::uint32_t(m_.buffers.size() - 1);
    t->quantization = std::move(q);
    g_.tensors.push_back(std::move(t));
    return int(g_.tensors.size()) - 1;
  }

  const float* floats(int t) const {
    return reinterpret_cast<const float*>(m_.buffers[g_.tensors[t]->buffer]->data.data());
  }
  std::size_t countOf(int t) const {
    // A tensor with an empty shape is a scalar and counts as one element.
    std::size_t n = 1;
    for (int d : g_.tensors[t]->shape) n *= std::size_t(d);
    return n;
  }

  // Weights symmetric per channel along `dim` (or one scale for all: FULLY_CONNECTED, whose
  // per-channel form older interpreters lack); the new tensor, its scales into `scales`.
  int quantizeWeights(int t, int dim, bool perChannel, std::vector<float>& scales) {
    const auto& shape = g_.tensors[t]->shape;
    const float* w = floats(t);
    const std::size_t n = countOf(t);
    std::size_t inner = 1;
    for (std::size_t d = dim + 1; d < shape.size(); ++d) inner *= std::size_t(shape[d]);
    const int channels = shape[dim];
    scales.assign(channels, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
      float& s = scales[(i / inner) % channels];
      s = std::max(s, std::fabs(w[i]) / 127.f);
    }
    // The largest scale is the only one that fits every channel without clipping.
    if (!perChannel) scales.assign(channels, *std::max_element(scales.begin(), scales.end()));
    // An all-zero channel would divide by zero below; with scale 1 its weights are simply stored
    // as 0.
    for (float& s : scales)
      if (!(s > 0.f)) s = 1.f;
    std::vector<std::int8_t> q(n);
    // Leaving out -128 keeps the range symmetric around a zero point of 0. With a largest weight
    // of 1.27 the scale is 0.01, and 0.5 is stored as 50.
    for (std::size_t i = 0; i < n; ++i)
      q[i] = static_cast<std::int8_t>(
          std::clamp<long>(std::lround(w[i] / scales[(i / inner) % channels]), -127, 127));
    if (!perChannel) scales.resize(1);
    return addConstant(g_.tensors[t]->name + "/int8", shape, fb::TensorType::INT8, q.data(),
                       q.size(),
                       params(scales, std::vector<std::int64_t>(scales.size(), 0), dim));
  }

  int quantizeBias(int t, float inScale, const std::vector<float>& wScales) {
    const float* b = floats(t);
    const std::size_t n = countOf(t);
    std::vector<std::int32_t> q(n);
    std::vector<float> scales(wScales.size());
    // Products of int8 input and weight carry the product of their scales, so a bias in that scale
    // adds straight to the int32 sum. With 0.02 and 0.01 the scale is 0.0002, and a bias of 0.5
    // becomes 2500.
    for (std::size_t c = 0; c < scales.size(); ++c) scales[c] = inScale * wScales[c];
    for (std::size_t i = 0; i < n; ++i)
      q[i] = static_cast<std::int32_t>(std::lround(b[i] / scales[scales.size() == 1 ? 0 : i]));
    // One scale where the weights have one: interpreters read a single scale as the tensor's.
    return addConstant(g_.tensors[t]->name + "/int32", g_.tensors[t]->shape, fb::TensorType::INT32,
                       q.data(), q.size() * 4,
                       params(scales, std::vector<std::int64_t>(scales.size(), 0)));
  }

  // An operand constant of ADD or MUL, per tensor over its own range.
  int quantizeOperand(int t) {
    Range r;
    const float* v = floats(t);
    for (std::size_t i = 0; i < countOf(t); ++i) r.add(v[i]);
    // Widening to zero matters for constants too: an operand filled with 2 gets the range 0 to 2
    // and zero point -128, and is stored as 127.
    const Quant q = quantFor(r);
    std::vector<std::int8_t> data(countOf(t));
    for (std::size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<std::int8_t>(
          std::clamp<long>(std::lround(v[i] / q.scale) + q.zeroPoint, -128, 127));
    return addConstant(g_.tensors[t]->name + "/int8", g_.tensors[t]->shape, fb::TensorType::INT8,
                       data.data(), data.size(), params({q.scale}, {q.zeroPoint}));
  }

  void rewrite(fb::OperatorT& op) {
    const Op code = codeOf(m_, op);
    const bool weighted =
        code == Op::CONV_2D || code == Op::DEPTHWISE_CONV_2D || code == Op::FULLY_CONNECTED;
    const float inScale = g_.tensors[twin_[op.inputs[0]]]->quantization->scale[0];
    std::vector<float> wScales;
    // Goes in index order because the bias at index 2 needs the scales that converting the weights
    // at index 1 leaves in wScales. Weights are converted per channel for all three weighted
    // operators.
    for (std::size_t i = 0; i < op.inputs.size(); ++i) {
      int& t = op.inputs[i];
      if (t < 0) continue;
      if (weighted && i == 1)
        t = quantizeWeights(t, code == Op::DEPTHWISE_CONV_2D ? 3 : 0, true, wScales);
      else if (weighted && i == 2)
        t = quantizeBias(t, inScale, wScales);
      else if (g_.tensors[t]->type == fb::TensorType::INT32)
        continue;  // shapes, paddings, axes
      else if (isConstant(t))
        t = quantizeOperand(t);
      else
        t = twin_[t];
    }
    op.outputs[0] = twin_[op.outputs[0]];
  }

  std::unique_ptr<fb::OperatorT> makeOp(Op code, std::vector<int> inputs, std::vector<int> outputs) {
    auto op = std::make_unique<fb::OperatorT>();
    // Adds the operator code to the model on first use, so QUANTIZE and DEQUANTIZE need not be in
    // the original table.
    op->opcode_index = opcodeIndex(m_, code);
    op->inputs = std::move(inputs);
    op->outputs = std::move(outputs);
    return op;
  }

  fb::ModelT& m_;
  fb::SubGraphT& g_;
  // parent_ links tensors that must share a quantisation; twin_ holds each tensor's int8
  // counterpart, or -1.
  std::vector<int> parent_, twin_;
  std::vector<char> int8_;
  // Meaningful only at a group's root, so read it through find().
  std::vector<Range> joint_;
};

}  // namespace

std::vector<std::vector<float>> calibrationRenders(const ClassifierPlan& plan, int w, int h,
                                                   int count) {
  std::vector<std::vector<float>> inputs;
  for (int i = 0; i < count; ++i) {
    // Classes take turns and the seed number rises after each full round: with 3 classes, i = 7
    // renders class 1 with seed number 2. The render is twice the plan's size and toModelInput()
    // brings it to w x h.
    const int cls = i % plan.classes;
    inputs.push_back(toModelInput(
        plan.sample(cls, trainSeed(plan, i / plan.classes), plan.width * 2, plan.height * 2, {}), w,
        h));
  }
  return inputs;
}

std::vector<std::uint8_t> quantizeModel(const std::vector<std::uint8_t>& file,
                                        const std::vector<std::vector<float>>& calibration) {
  // Without inputs every range would stay empty and every activation would get scale 1.
  if (calibration.empty()) throw std::invalid_argument("quantizeModel: no calibration inputs");
  fb::ModelT model;
  fb::GetModel(file.data())->UnPackTo(&model);
  const std::vector<Range> ranges = calibrate(model, calibration);
  // Changes `model` itself; the temporary holds only references and bookkeeping.
  Quantizer(model, ranges).run();
  model.description += " (int8)";
  return packModel(model);
}

}  // namespace ekyc::models
