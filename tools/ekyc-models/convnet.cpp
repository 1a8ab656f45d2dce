/*
 * Builds, runs, trains and exports a small image classifier: an optional block average, 3x3
 * stride-2 convolutions with ReLU, an average pool to a grid, and a linear head. Every weight and
 * bias lies in one flat vector, and gradients use the same layout, so training can treat the
 * network as a plain array. The forward pass leaves its activations in a Work that the backward
 * pass reads, so the two must run in that order on the same Work. Training splits a batch into
 * shards, sums their gradients in a fixed order and updates the vector in place; the writer then
 * emits the same arithmetic as a graph.
 */
#include "convnet.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "graph_writer.h"

namespace ekyc::models {
namespace {

// Output sizes are computed as (n + 1) / 2 elsewhere, which fits stride 2 only, so changing
// kStride alone would break the layer shapes.
constexpr int kKernel = 3, kStride = 2;
// Shards per batch: the unit of parallel work, fixed so that thread count never changes sums.
constexpr int kShards = 8;

// SplitMix64: small, seedable, the same on every platform.
struct Rng {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits divided by 2^53 give a double in [0, 1); zero is possible, one is not.
  double uniform() { return double(next() >> 11) / 9007199254740992.0; }
  // Box-Muller: each value uses up two uniform draws. The floor on u keeps the logarithm finite
  // when uniform() returns 0.
  float normal() {
    const double u = std::max(uniform(), 1e-300), v = uniform();
    return float(std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v));
  }
};

// TensorFlow's SAME padding: the extra row or column goes to the bottom and right.
int padBefore(int in, int out) { return std::max((out - 1) * kStride + kKernel - in, 0) / 2; }

// Calls fn(offset of the input pixel, offset of the tap's weights) for each 3x3 tap of output
// (oy, ox) that falls inside the input; weights are [ky][kx][in][out].
template <class Fn>
inline void forEachTap(int inH, int inW, int in, int out, int oy, int ox, Fn&& fn) {
  // For 96 rows in and 48 out the total padding is 47 * 2 + 3 - 96 = 1, which halves to 0 before,
  // so the extra row falls at the bottom. For 5 in and 3 out it is 2, one on each side.
  const int pt = padBefore(inH, (inH + 1) / 2), pl = padBefore(inW, (inW + 1) / 2);
  for (int ky = 0; ky < kKernel; ++ky) {
    const int iy = oy * kStride + ky - pt;
    if (iy < 0 || iy >= inH) continue;
    for (int kx = 0; kx < kKernel; ++kx) {
      const int ix = ox * kStride + kx - pl;
      if (ix < 0 || ix >= inW) continue;
      fn((std::size_t(iy) * inW + ix) * in, std::size_t(ky * kKernel + kx) * in * out);
    }
  }
}

// The two hot loops also get an AVX2/FMA version, picked when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define EKYC_HOT_LOOPS __attribute__((target_clones("arch=haswell", "default")))
#else
#define EKYC_HOT_LOOPS
#endif

}  // namespace

// Workers draw the next index from a shared counter, so slow items do not hold up the others. fn
// must tolerate concurrent calls with different indices. After a failure no new index is started,
// running calls finish, and the first exception reaches the caller. With n of 0 one thread starts
// and finds nothing to do.
void parallelFor(int n, int threads, const std::function<void(int)>& fn) {
  threads = std::max(1, std::min(threads, n));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (int i; (i = next++) < n;) {
        if (failed) return;
        try {
          fn(i);
        } catch (...) {
          // The exchange lets a single thread write error, and the joins below make it visible to
          // the caller without a lock.
          if (!failed.exchange(true)) error = std::current_exception();
        }
      }
    });
  for (auto& th : pool) th.join();
  if (error) std::rethrow_exception(error);
}

// Lays out the parameter vector as weights then biases for each convolution in turn, then the
// head's weights and biases. The initial values depend only on the shape and the seed.
ConvNet::ConvNet(const ConvNetShape& shape, std::uint64_t seed) : shape_(shape) {
  if (shape.inputPool < 1 || shape.height % shape.inputPool || shape.width % shape.inputPool)
    throw std::logic_error("the input does not split into the first pooling's blocks");
  int h = shape.height / shape.inputPool, w = shape.width / shape.inputPool, c = 3;
  std::size_t size = 0;
  for (int out : shape.channels) {
    // For a 96 x 160 input without pooling and 8 channels, the first layer gives 48 x 80 outputs;
    // its 3 * 3 * 3 * 8 = 216 weights start at 0, its biases at 216, and the next layer at 224.
    Layer l{c, out, h, w, (h + 1) / 2, (w + 1) / 2, size, 0};
    size += std::size_t(kKernel) * kKernel * c * out;
    l.bias = size;
    size += std::size_t(out);
    layers_.push_back(l);
    h = l.outH;
    w = l.outW;
    c = out;
  }
  // Four layers take 96 x 160 down to 6 x 10, so the head's grid must then divide 6 rows and 10
  // columns evenly.
  if (h % shape.headRows || w % shape.headCols)
    throw std::logic_error("the last convolution's " + std::to_string(h) + " x " +
                           std::to_string(w) + " output does not split into the head's grid");
  fcWeights_ = size;
  size += std::size_t(shape.classes) * featureCount();
  fcBias_ = size;
  size += std::size_t(shape.classes);
  params_.assign(size, 0.0f);
  Rng rng{seed};
  for (const Layer& l : layers_) {
    // Variance 2 / fan-in makes up for ReLU zeroing about half the values, which keeps activations
    // at a similar scale from layer to layer. Biases stay at zero.
    const float sd = std::sqrt(2.0f / float(kKernel * kKernel * l.in));
    for (std::size_t i = l.weights; i < l.bias; ++i) params_[i] = sd * rng.normal();
  }
  // No ReLU follows the head, so it uses 1 / fan-in.
  const float sd = std::sqrt(1.0f / float(featureCount()));
  for (std::size_t i = fcWeights_; i < fcBias_; ++i) params_[i] = sd * rng.normal();
}

int ConvNet::featureCount() const {
  const int c = shape_.channels.empty() ? 3 : shape_.channels.back();
  return shape_.headRows * shape_.headCols * c;
}

// Returns a reference into work, valid until the next forward on that Work. The network itself is
// not changed, so threads may share it as long as each has its own Work.
EKYC_HOT_LOOPS const std::vector<float>& ConvNet::forward(const float* input, Work& work) const {
  const int q = shape_.inputPool, h = shape_.height / q, w = shape_.width / q;
  work.act.resize(layers_.size() + 1);
  std::vector<float>& x = work.act[0];
  x.assign(std::size_t(h) * w * 3, 0.0f);
  // Averaging and scaling to 0-1 happen in one factor: with blocks of 2, four pixels of 255 each
  // add 255 / (255 * 4) = 0.25 and sum to 1.
  const float scale = 1.0f / (255.0f * float(q * q));
  for (int y = 0; y < h * q; ++y)
    for (int xx = 0; xx < w * q; ++xx) {
      const float* src = input + (std::size_t(y) * shape_.width + xx) * 3;
      float* dst = &x[(std::size_t(y / q) * w + xx / q) * 3];
      for (int c = 0; c < 3; ++c) dst[c] += src[c] * scale;
    }
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const Layer& l = layers_[li];
    const float* in = work.act[li].data();
    const float* wt = &params_[l.weights];
    const float* bias = &params_[l.bias];
    std::vector<float>& out = work.act[li + 1];
    out.resize(std::size_t(l.outH) * l.outW * l.out);
    for (int oy = 0; oy < l.outH; ++oy)
      for (int ox = 0; ox < l.outW; ++ox) {
        float* acc = &out[(std::size_t(oy) * l.outW + ox) * l.out];
        // Starting from the bias also overwrites what the previous sample left here, which is why
        // the resize needs no clearing.
        std::copy(bias, bias + l.out, acc);
        forEachTap(l.inH, l.inW, l.in, l.out, oy, ox, [&](std::size_t pix, std::size_t tap) {
          for (int i = 0; i < l.in; ++i) {
            const float v = in[pix + std::size_t(i)];
            const float* wv = wt + tap + std::size_t(i) * l.out;
            // The weights of one input channel lie side by side over the output channels, so this
            // inner loop walks adjacent memory and vectorises well.
            for (int o = 0; o < l.out; ++o) acc[o] += v * wv[o];
          }
        });
        // ReLU is applied in place; backward later tells a clamped output by its value of 0.
        for (int o = 0; o < l.out; ++o) acc[o] = std::max(acc[o], 0.0f);
      }
  }
  // Average pool to the head's grid, flattened row, column, channel as the file's RESHAPE does.
  const Layer& last = layers_.back();
  const int ph = last.outH / shape_.headRows, pw = last.outW / shape_.headCols, c = last.out;
  const float inv = 1.0f / float(ph * pw);
  const std::vector<float>& top = work.act.back();
  work.features.assign(std::size_t(featureCount()), 0.0f);
  for (int y = 0; y < last.outH; ++y)
    for (int x = 0; x < last.outW; ++x) {
      // Integer division picks the cell: with 6 output rows and 2 head rows, ph is 3, so rows 0-2
      // go to the first cell and 3-5 to the second.
      float* f = &work.features[(std::size_t(y / ph) * shape_.headCols + x / pw) * c];
      const float* p = &top[(std::size_t(y) * last.outW + x) * c];
      for (int k = 0; k < c; ++k) f[k] += p[k] * inv;
    }
  const int d = featureCount();
  work.logits.resize(std::size_t(shape_.classes));
  for (int k = 0; k < shape_.classes; ++k) {
    const float* wk = &params_[fcWeights_ + std::size_t(k) * d];
    float s = params_[fcBias_ + std::size_t(k)];
    for (int j = 0; j < d; ++j) s += wk[j] * work.features[std::size_t(j)];
    work.logits[std::size_t(k)] = s;
  }
  return work.logits;
}

// Adds to gradient rather than setting it, so a caller can accumulate several samples and must
// zero it first. work must still hold the forward pass of the sample that dLogits belongs to.
EKYC_HOT_LOOPS void ConvNet::backward(Work& work, const float* dLogits, float* gradient) const {
  const int d = featureCount();
  // Head.
  std::vector<float>& dFeat = work.gradNext;
  // gradNext is borrowed for the features' gradient; the pool step below consumes it before the
  // convolution loop clears it for its own use.
  dFeat.assign(std::size_t(d), 0.0f);
  for (int k = 0; k < shape_.classes; ++k) {
    const float g = dLogits[k];
    if (g == 0) continue;
    const float* wk = &params_[fcWeights_ + std::size_t(k) * d];
    float* gw = gradient + fcWeights_ + std::size_t(k) * d;
    for (int j = 0; j < d; ++j) {
      gw[j] += g * work.features[std::size_t(j)];
      dFeat[std::size_t(j)] += g * wk[j];
    }
    gradient[fcBias_ + std::size_t(k)] += g;
  }
  // Pool.
  const Layer& last = layers_.back();
  const int ph = last.outH / shape_.headRows, pw = last.outW / shape_.headCols, c = last.out;
  const float inv = 1.0f / float(ph * pw);
  std::vector<float>& dOut = work.grad;
  dOut.resize(std::size_t(last.outH) * last.outW * c);
  for (int y = 0; y < last.outH; ++y)
    for (int x = 0; x < last.outW; ++x) {
      const float* f = &dFeat[(std::size_t(y / ph) * shape_.headCols + x / pw) * c];
      float* p = &dOut[(std::size_t(y) * last.outW + x) * c];
      // Each position contributed 1 / (ph * pw) of its cell's average, so it gets that share of
      // the gradient. Every element is assigned here, so dOut needs no clearing.
      for (int k = 0; k < c; ++k) p[k] = f[k] * inv;
    }
  // Convolutions, last to first; the first needs no gradient of its input.
  for (std::size_t li = layers_.size(); li-- > 0;) {
    const Layer& l = layers_[li];
    const float* in = work.act[li].data();
    const float* out = work.act[li + 1].data();
    const float* wt = &params_[l.weights];
    float* gw = gradient + l.weights;
    float* gb = gradient + l.bias;
    const bool needInput = li > 0;
    std::vector<float>& dIn = work.gradNext;
    // Neighbouring outputs overlap in the input and add to the same elements, so this buffer has
    // to start from zero.
    if (needInput) dIn.assign(std::size_t(l.inH) * l.inW * l.in, 0.0f);
    std::vector<float> g(std::size_t(l.out));
    for (int oy = 0; oy < l.outH; ++oy)
      for (int ox = 0; ox < l.outW; ++ox) {
        const std::size_t at = (std::size_t(oy) * l.outW + ox) * l.out;
        bool any = false;
        for (int o = 0; o < l.out; ++o) {
          // The derivative of ReLU: an output clamped to 0 passes nothing back.
          g[std::size_t(o)] = out[at + std::size_t(o)] > 0 ? dOut[at + std::size_t(o)] : 0.0f;
          any |= g[std::size_t(o)] != 0;
        }
        // A position with no gradient in any channel would only add zeros, so its taps are
        // skipped.
        if (!any) continue;
        for (int o = 0; o < l.out; ++o) gb[o] += g[std::size_t(o)];
        forEachTap(l.inH, l.inW, l.in, l.out, oy, ox, [&](std::size_t pix, std::size_t tap) {
          for (int i = 0; i < l.in; ++i) {
            const float v = in[pix + std::size_t(i)];
            float* gwv = gw + tap + std::size_t(i) * l.out;
            for (int o = 0; o < l.out; ++o) gwv[o] += v * g[std::size_t(o)];
          }
          if (!needInput) return;
          for (int i = 0; i < l.in; ++i) {
            const float* wv = wt + tap + std::size_t(i) * l.out;
            float s = 0;
            for (int o = 0; o < l.out; ++o) s += wv[o] * g[std::size_t(o)];
            dIn[pix + std::size_t(i)] += s;
          }
        });
      }
    // dOut refers to work.grad, so after the swap the next, earlier layer reads the gradient just
    // computed as that of its output.
    if (needInput) std::swap(work.grad, work.gradNext);
  }
}

// Emits what forward computes, plus a softmax, so the file yields probabilities where training
// works on raw logits.
std::vector<std::uint8_t> ConvNet::write(const std::string& description) const {
  GraphWriter g;
  const int input = g.tensor("input", {1, shape_.height, shape_.width, 3});
  int x = input;
  const int q = shape_.inputPool;
  if (q > 1) x = g.pool(fb::BuiltinOperator::AVERAGE_POOL_2D, x, q, q, q, q, "input_pool");
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const Layer& l = layers_[li];
    // The file's layout is [out][ky][kx][in]; the first layer reads 0-255.
    const float scale = li == 0 ? 1.0f / 255.0f : 1.0f;
    // forward divides the pixels by 255, while the file takes them raw. Moving the factor into the
    // first weights gives the same sum, since w * (x / 255) = (w / 255) * x.
    std::vector<float> w(std::size_t(kKernel) * kKernel * l.in * l.out);
    for (int o = 0; o < l.out; ++o)
      for (int t = 0; t < kKernel * kKernel; ++t)
        for (int i = 0; i < l.in; ++i)
          w[(std::size_t(o) * kKernel * kKernel + t) * l.in + i] =
              scale * params_[l.weights + (std::size_t(t) * l.in + i) * l.out + o];
    // The bias is added after the product, so it is not scaled, even in the first layer.
    const std::vector<float> b(params_.begin() + std::ptrdiff_t(l.bias),
                               params_.begin() + std::ptrdiff_t(l.bias + l.out));
    x = g.conv2d(x, w, b, l.out, kKernel, kStride, Act::Relu, "conv" + std::to_string(li + 1));
  }
  const Layer& last = layers_.back();
  const int ph = last.outH / shape_.headRows, pw = last.outW / shape_.headCols;
  if (ph * pw > 1) x = g.pool(fb::BuiltinOperator::AVERAGE_POOL_2D, x, ph, pw, ph, pw, "grid");
  x = g.reshape(x, {1, featureCount()}, "features");
  const std::vector<float> fw(params_.begin() + std::ptrdiff_t(fcWeights_),
                              params_.begin() + std::ptrdiff_t(fcBias_));
  const std::vector<float> fb(params_.begin() + std::ptrdiff_t(fcBias_), params_.end());
  x = g.fullyConnected(x, fw, fb, shape_.classes, Act::None, "logits");
  const int scores = g.softmax(x, "scores");
  g.setInputs({input});
  g.setOutputs({scores});
  return g.finish(description);
}

namespace {

// Softmax cross-entropy with label smoothing: the loss, and its derivative by the logits
// (scaled by `weight`) into dl. Whether the arg-max was the label goes to `right`.
double crossEntropy(const std::vector<float>& z, int label, float eps, float weight, float* dl,
                    bool& right) {
  const int classes = int(z.size());
  // Subtracting the largest logit leaves the probabilities unchanged and keeps each exponential at
  // 1 or below, so large logits cannot overflow.
  const float top = *std::max_element(z.begin(), z.end());
  double sum = 0;
  for (float v : z) sum += std::exp(double(v - top));
  double loss = 0;
  for (int c = 0; c < classes; ++c) {
    const double p = std::exp(double(z[std::size_t(c)] - top)) / sum;
    // With eps 0.1 and 4 classes the label's target is 0.9 + 0.025 = 0.925 and the others get
    // 0.025 each, which sums to 1.
    const double target = (c == label ? 1.0 - eps : 0.0) + eps / classes;
    loss -= target * std::log(std::max(p, 1e-12));
    // Only the derivative carries the weight; the returned loss is that of the single sample.
    dl[c] = float(p - target) * weight;
  }
  right = std::max_element(z.begin(), z.end()) - z.begin() == label;
  return loss;
}

}  // namespace

// Trains net in place. Sample order, augmentation seeds and the order of summation do not depend
// on the thread count. The report describes the last epoch.
TrainReport train(ConvNet& net, const TrainingSet& data, const Augment& augment,
                  const TrainOptions& options) {
  const int n = int(data.size()), classes = net.shape().classes;
  if (n == 0) throw std::logic_error("no training samples");
  std::vector<float>& params = net.parameters();
  const std::size_t np = params.size();
  std::vector<float> m(np, 0.0f), v(np, 0.0f);
  // Each shard owns its buffers, so workers can run side by side without locks while they only
  // read the parameters.
  struct Shard {
    std::vector<float> grad, input, dl;
    ConvNet::Work work;
    double loss = 0;
    int right = 0;
  };
  std::vector<Shard> shards(kShards);
  for (Shard& s : shards) {
    s.grad.assign(np, 0.0f);
    s.input.resize(data.sampleSize);
    s.dl.resize(std::size_t(classes));
  }
  std::vector<float> loss(std::size_t(n), 0.0f);
  std::vector<int> ranked(static_cast<std::size_t>(n));
  std::iota(ranked.begin(), ranked.end(), 0);
  Rng order{options.seed ^ 0x5DEECE66Dull};
  // ranked holds n entries, so hardShare must lie between 0 and 1.
  const int hard = int(options.hardShare * n);
  // Batches per epoch are rounded up: 100 samples plus 20 repeats in batches of 32 make 4. The
  // first epoch has no repeats, so this is an upper bound and progress never passes 1.
  const long steps =
      long(options.epochs) * ((n + hard + options.batch - 1) / options.batch);

  // The schedule, advanced between batches while every worker waits.
  int epoch = 0;
  long step = 0;
  std::size_t start = 0, end = 0;
  std::vector<int> list;
  std::vector<float> passLoss;
  double epochLoss = 0;
  int epochRight = 0;
  bool done = options.epochs <= 0;
  TrainReport report;
  auto beginEpoch = [&] {
    // Every sample once, and again the hardest of the last epoch (none in the first).
    list.resize(std::size_t(n));
    std::iota(list.begin(), list.end(), 0);
    if (epoch > 0) {
      // ranked carries over between epochs, and the stable sort keeps equal losses in their former
      // order, so the choice is reproducible.
      std::stable_sort(ranked.begin(), ranked.end(),
                       [&](int a, int b) { return loss[std::size_t(a)] > loss[std::size_t(b)]; });
      list.insert(list.end(), ranked.begin(), ranked.begin() + hard);
    }
    for (std::size_t i = list.size(); i > 1; --i)
      std::swap(list[i - 1], list[std::size_t(order.next() % i)]);
    // Losses are stored by position in the list, not by sample: a repeated sample may sit in two
    // shards of one batch, which would then write the same element at once.
    passLoss.assign(list.size(), 0.0f);
    epochLoss = 0;
    epochRight = 0;
    start = 0;
    end = std::min(list.size(), std::size_t(options.batch));
  };
  // Shard si takes every eighth position of the batch: in a first batch of 32, shard 3 takes 3,
  // 11, 19 and 27. In a batch shorter than 8 some shards get none and leave a zero gradient.
  auto shardPass = [&](int si) {
    Shard& s = shards[std::size_t(si)];
    std::fill(s.grad.begin(), s.grad.end(), 0.0f);
    s.loss = 0;
    s.right = 0;
    // Dividing by the actual batch length makes the summed gradients a mean, also for a shorter
    // last batch.
    const float weight = 1.0f / float(end - start);
    for (std::size_t k = start + std::size_t(si); k < end; k += kShards) {
      const int idx = list[k];
      const std::uint8_t* src = &data.inputs[std::size_t(idx) * data.sampleSize];
      std::copy(src, src + data.sampleSize, s.input.begin());
      int label = data.labels[std::size_t(idx)];
      // augment edits the float copy, not the stored bytes, and may return another label. Its seed
      // mixes epoch, position and sample, so a repeated sample can be varied differently each
      // time.
      if (augment)
        label = augment(s.input.data(), label,
                        options.seed * 0x100000001B3ull + std::uint64_t(epoch) * 0x9E3779B97ull +
                            std::uint64_t(k) * 0x2545F491ull + std::uint64_t(idx));
      bool right = false;
      const double l = crossEntropy(net.forward(s.input.data(), s.work), label,
                                    options.labelSmoothing, weight, s.dl.data(), right);
      passLoss[k] = float(l);
      s.loss += l;
      s.right += right;
      net.backward(s.work, s.dl.data(), s.grad.data());
    }
  };
  // Runs on one thread while the others are held at the barrier, so it can change the parameters
  // and the schedule without locks. std::barrier requires a completion that cannot throw, so an
  // exception leaving onEpoch would end the program.
  auto update = [&]() noexcept {
    for (std::size_t k = start; k < end; ++k) loss[std::size_t(list[k])] = passLoss[k];
    // Float addition depends on order, so the shards are added by number, not as they finish.
    std::vector<float>& total = shards[0].grad;
    for (int si = 1; si < kShards; ++si) {
      const std::vector<float>& g = shards[std::size_t(si)].grad;
      for (std::size_t i = 0; i < np; ++i) total[i] += g[i];
    }
    for (const Shard& s : shards) {
      epochLoss += s.loss;
      epochRight += s.right;
    }
    // Adam with decoupled weight decay, the rate falling on a cosine to a tenth.
    ++step;
    const double progress = double(step) / double(steps);
    // The factor is 1 at the start, 0.55 halfway and 0.1 at the last step.
    const float lr = float(options.learningRate *
                           (0.1 + 0.45 * (1 + std::cos(3.141592653589793 * progress))));
    const float b1 = 0.9f, b2 = 0.999f;
    // Corrects for the averages starting at zero: at step 1, m is 0.1 * g and c1 is 0.1, so m / c1
    // gives back g.
    const float c1 = 1.0f - std::pow(b1, float(step)), c2 = 1.0f - std::pow(b2, float(step));
    for (std::size_t i = 0; i < np; ++i) {
      m[i] = b1 * m[i] + (1 - b1) * total[i];
      v[i] = b2 * v[i] + (1 - b2) * total[i] * total[i];
      params[i] -= lr * ((m[i] / c1) / (std::sqrt(v[i] / c2) + 1e-8f) +
                         options.weightDecay * params[i]);
    }
    start = end;
    end = std::min(list.size(), start + std::size_t(options.batch));
    if (start < list.size()) return;
    // Both figures are running ones over augmented passes, repeats included, taken while the
    // parameters were still changing.
    report.finalLoss = epochLoss / double(list.size());
    report.trainAccuracy = double(epochRight) / double(list.size());
    if (options.onEpoch) options.onEpoch(epoch + 1, report.finalLoss, report.trainAccuracy);
    if (++epoch == options.epochs)
      done = true;
    else
      beginEpoch();
  };
  // With no epochs to run the network keeps its initial parameters and the report its defaults.
  if (done) return report;
  beginEpoch();
  // One pool for the whole run; a batch's shards go to the workers by number, the update
  // runs once all have arrived.
  const int threads = std::clamp(options.threads, 1, kShards);
  std::barrier sync(threads, update);
  std::exception_ptr error;
  std::mutex errorMutex;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      // done changes only inside the barrier's completion, so all workers see the same value and
      // leave after the same batch.
      while (!done) {
        // With 3 threads, worker 0 takes shards 0, 3 and 6, worker 1 takes 1, 4 and 7, and worker
        // 2 takes 2 and 5.
        for (int si = t; si < kShards; si += threads) try {
            shardPass(si);
          } catch (...) {
            // A failing worker must still reach the barrier, or the others would wait forever. The
            // remaining batches therefore run on, and the first exception is rethrown after the
            // join.
            std::lock_guard lock(errorMutex);
            if (!error) error = std::current_exception();
          }
        sync.arrive_and_wait();
      }
    });
  for (auto& th : pool) th.join();
  if (error) std::rethrow_exception(error);
  return report;
}

}  // namespace ekyc::models
