#include "tflite/interpreter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "graph.h"
#include "kernels/expand_depthwise.h"
#include "kernels/kernel.h"
#include "kernels/prelu.h"
#include "thread_choice.h"
#include "thread_pool.h"

namespace tflite {
namespace {

using namespace detail;

constexpr std::size_t kAlignFloats = 16;
using Clock = std::chrono::steady_clock;  // 64-byte alignment of every arena tensor

class RuntimeInterpreter final : public Interpreter {
 public:
  RuntimeInterpreter(Graph graph, const InterpreterOptions& options)
      : graph_(std::move(graph)),
        options_(options),
        pool_(std::make_unique<ThreadPool>(std::max(1, options.threads))) {
    prepareNodes();
    for (int index : graph_.inputs) inputs_.push_back(info(index));
    for (int index : graph_.outputs) outputs_.push_back(info(index));
  }

  std::size_t inputCount() const override { return inputs_.size(); }
  std::size_t outputCount() const override { return outputs_.size(); }
  const TensorInfo& inputInfo(std::size_t index) const override { return inputs_.at(index); }
  const TensorInfo& outputInfo(std::size_t index) const override { return outputs_.at(index); }

  void allocate() override {
    if (allocated_) return;
    planArena();
    allocated_ = true;
  }

  void setInput(std::span<const float> values) override {
    std::span<float> dst = inputBuffer();
    if (values.size() != dst.size())
      throw std::invalid_argument("tflite: input 0 needs " + std::to_string(dst.size()) +
                                  " values, got " + std::to_string(values.size()));
    std::copy(values.begin(), values.end(), dst.begin());
  }

  std::span<float> inputBuffer() override {
    if (graph_.inputs.empty()) throw std::invalid_argument("tflite: model has no input");
    allocate();
    Tensor& t = graph_.tensors[graph_.inputs[0]];
    // An int8 input takes real values too: quantized into the tensor when invoke() starts.
    if (t.type == ElementType::Int8) {
      realInput_.resize(t.count());
      return realInput_;
    }
    return {t.data, t.count()};
  }

  void invoke() override {
    allocate();
    if (!realInput_.empty()) quantizeInput();
    const bool trial = choice_.inTrial() && pool_->size() > 1;
    const auto invokeStart = trial ? Clock::now() : Clock::time_point{};
    std::size_t step = 0;
    for (Node& node : graph_.nodes) {
      if (node.reg == nullptr) continue;  // folded at load
      ThreadPool* pool = choice_.usePool(step) ? pool_.get() : nullptr;
      KernelContext ctx{graph_, node, scratch_.data(), pool};
      const bool timed = options_.profile || trial;
      const auto start = timed ? Clock::now() : Clock::time_point{};
      if (options_.referenceKernels || node.reg->eval == nullptr)
        node.reg->evalReference(ctx);
      else
        node.reg->eval(ctx);
      if (timed) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (options_.profile) profile_[step].milliseconds = ms;
        if (trial) choice_.record(step, ms);
      }
      ++step;
    }
    if (trial)
      choice_.endInvoke(
          std::chrono::duration<double, std::milli>(Clock::now() - invokeStart).count());
  }

  std::vector<OperatorProfile> profile() const override { return profile_; }

  std::vector<float> output(std::size_t index) const override {
    const Tensor& t = graph_.tensors[graph_.outputs.at(index)];
    const std::size_t n = t.count();
    std::vector<float> values(n, 0.f);
    if (t.type == ElementType::Float32) {
      if (t.data) std::copy(t.data, t.data + n, values.begin());
    } else if (t.type == ElementType::Int32 || t.type == ElementType::Int64) {
      for (std::size_t i = 0; i < n && i < t.i32.size(); ++i)
        values[i] = static_cast<float>(t.i32[i]);
    } else if (t.type == ElementType::Int8 && !t.constant && !t.scale.empty()) {
      // Results of int8 operators, dequantized.
      const auto* q = reinterpret_cast<const std::int8_t*>(t.data);
      for (std::size_t i = 0; i < n && q; ++i)
        values[i] = static_cast<float>(static_cast<std::int32_t>(q[i]) - t.zeroPoint[0]) * t.scale[0];
    } else if (t.type == ElementType::UInt8) {
      for (std::size_t i = 0; i < n && i < t.raw.size(); ++i)
        values[i] = static_cast<float>(t.raw[i]);
    } else {
      throw std::runtime_error(std::string("tflite: output ") + std::to_string(index) + " is " +
                               elementTypeName(t.type) + " and cannot be read as float");
    }
    return values;
  }

 private:
  TensorInfo info(int index) const {
    const Tensor& t = graph_.tensors[index];
    return TensorInfo{t.name, t.shape, t.type};
  }

  void prepareNodes() {
    for (Tensor& t : graph_.tensors)
      if (t.constant && t.type == ElementType::Float32) t.data = t.f32.data();
    std::size_t index = 0;
    for (Node& node : graph_.nodes) {
      KernelContext ctx{graph_, node, nullptr, pool_.get()};
      try {
        node.reg->prepare(ctx);
      } catch (const ModelError& e) {
        throw ModelError(std::string(e.what()) + " (operator #" + std::to_string(index) + ")");
      }
      bool folded = true;
      for (int out : node.outputs) folded = folded && graph_.tensors[out].constant;
      if (folded) node.reg = nullptr;
      scratchFloats_ = std::max(scratchFloats_, node.scratchFloats);
      ++index;
    }
    if (!options_.referenceKernels) {
      fuseActivations();
      fuseResidualAdds();
      fuseInputHalving();
      foldSpatialPads();
      fuseExpansions();
      fusePrelus();
    }
    for (const Node& node : graph_.nodes)
      if (node.reg != nullptr) profile_.push_back({node.reg->name, flops(node), 0.0});
    choice_ = ThreadChoice(profile_.size());
  }

  // Arithmetic of one operator: multiply-adds count 2, other operators one per output value
  // and window cell.
  double flops(const Node& node) const {
    const Tensor& out = graph_.tensors[node.outputs[0]];
    const double values = static_cast<double>(out.count());
    const Shape& w = node.inputs.size() > 1 && node.inputs[1] >= 0
                         ? graph_.tensors[node.inputs[1]].shape
                         : Shape{};
    switch (node.code) {
      case kConv:
        return 2.0 * values * w[1] * w[2] * w[3];
      case kDepthwise:
        return 2.0 * values * w[1] * w[2] +
               (node.fusedExpansion >= 0 ? flops(graph_.nodes[node.fusedExpansion]) : 0.0);
      case kFullyConnected:
        return 2.0 * values * w[1];
      case kAveragePool:
      case kMaxPool:
        return values * node.params.filterH * node.params.filterW;
      default:
        return values;
    }
  }

  // Per tensor: how many running operators (and graph outputs) read it, and which operator
  // writes it (-1: none).
  struct Usage {
    std::vector<int> consumers, producer;
  };
  Usage usage() const {
    Usage u{std::vector<int>(graph_.tensors.size(), 0),
            std::vector<int>(graph_.tensors.size(), -1)};
    for (std::size_t k = 0; k < graph_.nodes.size(); ++k) {
      const Node& node = graph_.nodes[k];
      if (node.reg == nullptr) continue;
      for (int in : node.inputs)
        if (in >= 0) ++u.consumers[in];
      for (int out : node.outputs) u.producer[out] = static_cast<int>(k);
    }
    for (int out : graph_.outputs) ++u.consumers[out];
    return u;
  }

  // RELU / RELU6 right after an operator with a fused-activation slot: the producer clamps and
  // writes the RELU's output itself, saving one pass over the tensor.
  void fuseActivations() {
    auto [consumers, producer] = usage();
    for (Node& relu : graph_.nodes) {
      if (relu.reg == nullptr || (relu.code != kRelu && relu.code != kRelu6)) continue;
      const int t = relu.inputs[0];
      if (consumers[t] != 1 || producer[t] < 0) continue;
      Node& p = graph_.nodes[producer[t]];
      const bool fusable = p.code == kAdd || p.code == kSub || p.code == kMul || p.code == kConv ||
                           p.code == kDepthwise || p.code == kFullyConnected ||
                           p.code == kMaxPool || p.code == kAveragePool || p.code == kConcatenation;
      if (!fusable || p.outputs.size() != 1 || p.params.activation != Activation::None) continue;
      p.params.activation = relu.code == kRelu ? Activation::Relu : Activation::Relu6;
      p.outputs[0] = relu.outputs[0];
      producer[relu.outputs[0]] = producer[t];
      relu.reg = nullptr;
    }
  }

  // PAD of an NHWC tensor with zero channels after its own and nothing else.
  bool padsChannelsOnly(const Node& pad) const {
    const Shape& in = graph_.tensors[pad.inputs[0]].shape;
    const Shape& out = graph_.tensors[pad.outputs[0]].shape;
    if (in.size() != 4 || out.size() != 4) return false;
    for (int d = 0; d < 3; ++d)
      if (in[d] != out[d]) return false;
    for (float before : pad.packed)
      if (before != 0.f) return false;
    return true;
  }

  // ADD of a CONV_2D's output (no activation, read by the ADD only) and another tensor of
  // the same shape: the convolution adds it while its results are still in registers and
  // writes the ADD's output, with the ADD's activation; one pass over the tensor less.
  // Where that tensor is a channel PAD read by the ADD only (the skip path of a block that
  // widens), the convolution adds the PAD's input and the PAD goes too.
  void fuseResidualAdds() {
    auto [consumers, producer] = usage();
    for (std::size_t k = 0; k < graph_.nodes.size(); ++k) {
      Node& add = graph_.nodes[k];
      if (add.reg == nullptr || add.code != kAdd || add.inputs.size() != 2) continue;
      const Tensor& result = graph_.tensors[add.outputs[0]];
      for (int side = 0; side < 2; ++side) {
        const int mine = add.inputs[side], other = add.inputs[1 - side];
        if (producer[mine] < 0 || consumers[mine] != 1) continue;
        Node& conv = graph_.nodes[producer[mine]];
        int addend = other;
        Node* pad = producer[other] >= 0 ? &graph_.nodes[producer[other]] : nullptr;
        if (pad && pad->code == kPad && consumers[other] == 1 && padsChannelsOnly(*pad))
          addend = pad->inputs[0];
        else
          pad = nullptr;
        const Tensor& o = graph_.tensors[addend];
        const bool shapeFits =
            pad ? graph_.tensors[other].shape == result.shape : o.shape == result.shape;
        if (conv.code != kConv || conv.fusedAddend >= 0 ||
            conv.params.activation != Activation::None || o.constant ||
            o.type != ElementType::Float32 || !shapeFits ||
            graph_.tensors[mine].shape != result.shape ||
            (producer[addend] >= 0 && producer[addend] > producer[mine]))
          continue;
        conv.fusedAddend = addend;
        // For the arena: alive until the convolution ran. After the bias slot, which a
        // convolution without bias may lack: the addend would be read as its bias.
        if (conv.inputs.size() < 3) conv.inputs.resize(3, -1);
        conv.inputs.push_back(addend);
        conv.params.activation = add.params.activation;
        conv.outputs[0] = add.outputs[0];
        add.reg = nullptr;
        if (pad) pad->reg = nullptr;
        break;
      }
    }
  }

  // A 2x2 average pool at stride 2 (windows inside its input, no activation) read only by a
  // convolution on the direct kernel (plan[2] set, no fused ADD; the detector in front of
  // its first layer): the kernel halves the pool's input while it copies it into its
  // zero-bordered buffer, one pass over the image less. The pool's input goes to plan[3].
  void fuseInputHalving() {
    auto [consumers, producer] = usage();
    for (Node& conv : graph_.nodes) {
      if (conv.reg == nullptr || conv.code != kConv || conv.plan.size() != 3 ||
          conv.fusedAddend >= 0)
        continue;
      const int pooled = conv.inputs[0];
      if (producer[pooled] < 0 || consumers[pooled] != 1) continue;
      Node& pool = graph_.nodes[producer[pooled]];
      const Shape& from = graph_.tensors[pool.inputs[0]].shape;
      const Shape& to = graph_.tensors[pooled].shape;
      const OpParams& p = pool.params;
      if (pool.code != kAveragePool || p.activation != Activation::None || p.filterH != 2 ||
          p.filterW != 2 || p.strideH != 2 || p.strideW != 2 || pool.packed.size() != 2 ||
          pool.packed[0] != 0.f || pool.packed[1] != 0.f || from.size() != 4 || from[0] != to[0] ||
          from[3] != to[3] || to[1] * 2 > from[1] || to[2] * 2 > from[2])
        continue;
      conv.plan.push_back(pool.inputs[0]);
      if (conv.inputs.size() < 3) conv.inputs.resize(3, -1);  // keep the bias slot
      conv.inputs.push_back(pool.inputs[0]);  // for the arena: alive until the convolution ran
      pool.reg = nullptr;
    }
  }

  // A 1x1 CONV_2D (the expansion of an inverted residual block) whose output only a
  // DEPTHWISE_CONV_2D reads: the two run together in bands of rows, so that the wide tensor
  // between them stays in cache; it gets no memory of its own.
  void fuseExpansions() {
    auto [consumers, producer] = usage();
    for (std::size_t k = 0; k < graph_.nodes.size(); ++k) {
      Node& dw = graph_.nodes[k];
      if (dw.reg == nullptr || dw.code != kDepthwise || dw.plan[2] != 1) continue;
      const int expanded = dw.inputs[0];
      if (producer[expanded] < 0 || consumers[expanded] != 1) continue;
      Node& conv = graph_.nodes[producer[expanded]];
      if (conv.code != kConv || !conv.oneByOne || conv.fusedAddend >= 0 || conv.outputs.size() != 1)
        continue;
      dw.fusedExpansion = producer[expanded];
      dw.reg = &kExpandDepthwiseRegistration;
      if (dw.inputs.size() < 3) dw.inputs.resize(3, -1);  // keep the bias slot
      dw.inputs.push_back(conv.inputs[0]);                // for the arena: alive until the pair ran
      conv.reg = nullptr;
      const int threads = pool_->size();
      scratchFloats_ = std::max(scratchFloats_, expandDepthwiseBufferFloats(graph_, dw) * threads);
    }
  }

  // A PAD of zeros around the height and width only, read by just a CONV_2D or
  // DEPTHWISE_CONV_2D (the explicit 1-pixel borders before stride-2 layers): the convolution
  // reads the PAD's input with that much more leading padding (the trailing side follows
  // from its output size) and the PAD goes. Only where the padding stays within the filter's
  // reach on every side, as SAME padding does, which is what the kernels' border paths take.
  void foldSpatialPads() {
    auto [consumers, producer] = usage();
    for (Node& conv : graph_.nodes) {
      if (conv.reg == nullptr || (conv.code != kConv && conv.code != kDepthwise) ||
          conv.oneByOne || conv.plan.size() > 3)
        continue;
      const int padded = conv.inputs[0];
      if (producer[padded] < 0 || consumers[padded] != 1) continue;
      Node& pad = graph_.nodes[producer[padded]];
      if (pad.code != kPad || pad.reg == nullptr) continue;
      const Tensor& from = graph_.tensors[pad.inputs[0]];
      const Tensor& to = graph_.tensors[padded];
      const Tensor& filter = graph_.tensors[conv.inputs[1]];
      const Tensor& out = graph_.tensors[conv.outputs[0]];
      if (from.shape.size() != 4 || from.constant || from.shape[0] != to.shape[0] ||
          from.shape[3] != to.shape[3] || pad.packed[0] != 0.f || pad.packed[3] != 0.f)
        continue;
      const OpParams& p = conv.params;
      const int top = conv.plan[0] + static_cast<int>(pad.packed[1]);
      const int left = conv.plan[1] + static_cast<int>(pad.packed[2]);
      const int reachH = (filter.shape[1] - 1) * p.dilationH;
      const int reachW = (filter.shape[2] - 1) * p.dilationW;
      const int bottom = (out.shape[1] - 1) * p.strideH + reachH + 1 - from.shape[1] - top;
      const int right = (out.shape[2] - 1) * p.strideW + reachW + 1 - from.shape[2] - left;
      if (top > reachH || left > reachW || bottom < 0 || bottom > reachH || right < 0 ||
          right > reachW)
        continue;
      conv.inputs[0] = pad.inputs[0];
      conv.plan[0] = top;
      conv.plan[1] = left;
      pad.reg = nullptr;
    }
  }

  // PRELU with a per-channel (or single) constant alpha after a CONV_2D (a fused residual ADD
  // included) that nothing else reads and that clamps nothing: the convolution applies it to
  // each chunk of its output while the rows are in cache, one pass over the tensor less.
  void fusePrelus() {
    auto [consumers, producer] = usage();
    for (Node& prelu : graph_.nodes) {
      if (prelu.reg == nullptr || prelu.code != kPrelu) continue;
      const int t = prelu.inputs[0];
      if (producer[t] < 0 || consumers[t] != 1) continue;
      Node& conv = graph_.nodes[producer[t]];
      const Shape& shape = graph_.tensors[t].shape;
      if (conv.code != kConv || conv.reg == nullptr || conv.fusedPrelu >= 0 ||
          conv.params.activation != Activation::None || conv.outputs.size() != 1 ||
          graph_.tensors[prelu.outputs[0]].shape != shape ||
          preluChannelAlpha(graph_, prelu, shape.back()) == nullptr)
        continue;
      conv.fusedPrelu = prelu.inputs[1];
      conv.outputs[0] = prelu.outputs[0];
      prelu.reg = nullptr;
    }
  }

  static constexpr int kAdd = 0, kAveragePool = 1, kConcatenation = 2, kConv = 3, kDepthwise = 4,
                       kFullyConnected = 9, kMaxPool = 17, kMul = 18, kRelu = 19, kRelu6 = 21,
                       kPad = 34, kSub = 41, kPrelu = 54;

  // Greedy placement, largest tensor first, at the lowest offset that overlaps no tensor
  // alive at the same time.
  void planArena() {
    const int steps = static_cast<int>(graph_.nodes.size());
    const std::size_t n = graph_.tensors.size();
    std::vector<int> first(n, -2), last(n, -2);
    for (int index : graph_.inputs) first[index] = last[index] = -1;
    for (int s = 0; s < steps; ++s) {
      const Node& node = graph_.nodes[s];
      if (node.reg == nullptr) continue;
      for (int in : node.inputs)
        if (in >= 0 && !graph_.tensors[in].constant) last[in] = std::max(last[in], s);
      for (int out : node.outputs) {
        first[out] = s;
        last[out] = std::max(last[out], s);
      }
    }
    // Inputs stay intact across invoke() (callers may run again without refilling), and
    // outputs stay readable after it: both live over the whole run.
    for (int index : graph_.outputs)
      if (!graph_.tensors[index].constant) last[index] = steps;
    for (int index : graph_.inputs) last[index] = steps;
    struct Item {
      int tensor;
      std::size_t size, offset;
    };
    std::vector<Item> order;
    for (std::size_t i = 0; i < n; ++i)
      if (first[i] != -2 && !graph_.tensors[i].constant) {
        const std::size_t size =
            (graph_.tensors[i].storageFloats() + kAlignFloats - 1) / kAlignFloats * kAlignFloats;
        order.push_back({static_cast<int>(i), size, 0});
      }
    std::stable_sort(order.begin(), order.end(),
                     [](const Item& a, const Item& b) { return a.size > b.size; });
    std::vector<const Item*> placed;
    std::size_t total = 0;
    for (Item& item : order) {
      std::vector<const Item*> live;
      for (const Item* p : placed)
        if (!(last[p->tensor] < first[item.tensor] || last[item.tensor] < first[p->tensor]))
          live.push_back(p);
      std::sort(live.begin(), live.end(),
                [](const Item* a, const Item* b) { return a->offset < b->offset; });
      std::size_t offset = 0;
      for (const Item* p : live) {
        if (offset + item.size <= p->offset) break;
        offset = std::max(offset, p->offset + p->size);
      }
      item.offset = offset;
      total = std::max(total, offset + item.size);
      placed.push_back(&item);
    }
    const std::size_t bytes = (total + scratchFloats_) * sizeof(float);
    if (options_.maxArenaBytes != 0 && bytes > options_.maxArenaBytes)
      throw ModelError("tflite: model needs " + std::to_string(bytes) +
                       " bytes of tensor memory, above the limit of " +
                       std::to_string(options_.maxArenaBytes));
    arena_.assign(total + kAlignFloats, 0.f);
    float* base = arena_.data();
    const std::size_t shift =
        (kAlignFloats - (reinterpret_cast<std::uintptr_t>(base) / sizeof(float)) % kAlignFloats) %
        kAlignFloats;
    for (const Item& item : order) graph_.tensors[item.tensor].data = base + shift + item.offset;
    scratch_.assign(std::max<std::size_t>(scratchFloats_, 1), 0.f);
  }

  Graph graph_;
  InterpreterOptions options_;
  std::unique_ptr<ThreadPool> pool_;
  ThreadChoice choice_{0};  // which operators run on the pool
  std::vector<TensorInfo> inputs_, outputs_;
  void quantizeInput() {
    Tensor& t = graph_.tensors[graph_.inputs[0]];
    auto* q = reinterpret_cast<std::int8_t*>(t.data);
    const float scale = t.scale[0];
    const auto zero = static_cast<std::int32_t>(t.zeroPoint[0]);
    for (std::size_t i = 0; i < realInput_.size(); ++i) {
      const std::int32_t v = static_cast<std::int32_t>(std::lround(realInput_[i] / scale)) + zero;
      q[i] = static_cast<std::int8_t>(std::clamp(v, -128, 127));
    }
  }

  std::vector<float> arena_, scratch_;
  std::vector<float> realInput_;  // values of an int8 input 0, before quantization
  std::size_t scratchFloats_ = 0;
  std::vector<OperatorProfile> profile_;
  bool allocated_ = false;
};

}  // namespace

std::unique_ptr<Interpreter> Interpreter::fromBuffer(std::vector<std::uint8_t> bytes,
                                                     const InterpreterOptions& options) {
  Graph graph = readModel(bytes.data(), bytes.size());
  return std::make_unique<RuntimeInterpreter>(std::move(graph), options);
}

std::unique_ptr<Interpreter> Interpreter::fromBuffer(std::vector<std::uint8_t> bytes) {
  return fromBuffer(std::move(bytes), InterpreterOptions{});
}

std::unique_ptr<Interpreter> Interpreter::fromFile(const std::string& path,
                                                   const InterpreterOptions& options) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw ModelError("tflite: cannot open model file '" + path + "': " + std::strerror(errno));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  if (file.bad()) throw ModelError("tflite: cannot read model file '" + path + "'");
  return fromBuffer(std::move(bytes), options);
}

std::unique_ptr<Interpreter> Interpreter::fromFile(const std::string& path) {
  return fromFile(path, InterpreterOptions{});
}

}  // namespace tflite
