#include "classifier.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "graph_writer.h"
#include "tflite/interpreter.h"
#include "vision/ai_service/tensor_input.h"
#include "vision/utils/card_validation_class.h"
#include "vision/utils/face_rules.h"
#include "vision/utils/image_utils.h"

namespace ekyc::models {
namespace {

constexpr int kChannels = 24, kCombined = 2;
// Channels of the designed layer that the combining layer reads.
constexpr int kWarm = 13, kVeryWarm = 15, kGreenOverBlue = 23, kBlueLow = 22;
// Softmax sharpness: ridge scores sit near 0..1, the file's scores read as probabilities.
constexpr float kTemperature = 8.0f;

template <class Fn>
void parallelFor(int n, int threads, Fn fn) {
  threads = std::max(1, std::min(threads, n));
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  std::exception_ptr error;
  std::atomic<bool> failed{false};
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (int i; (i = next++) < n;) {
        if (failed) return;
        try {
          fn(i);
        } catch (...) {
          if (!failed.exchange(true)) error = std::current_exception();
        }
      }
    });
  for (auto& th : pool) th.join();
  if (error) std::rethrow_exception(error);
}

// Weights of a conv in [out, k, k, in] from a function of (out, ky, kx, in).
template <class Fn>
std::vector<float> convWeights(int out, int k, int in, Fn fn) {
  std::vector<float> w(std::size_t(out) * k * k * in);
  for (int o = 0; o < out; ++o)
    for (int ky = 0; ky < k; ++ky)
      for (int kx = 0; kx < k; ++kx)
        for (int i = 0; i < in; ++i)
          w[((std::size_t(o) * k + ky) * k + kx) * in + i] = fn(o, ky, kx, i);
  return w;
}

// One designed layer: colour, brightness, darkness, edges, texture, colour contrasts, printed
// ink, gold, skin and burnt-out highlights, so that card colours and layouts, glare and
// fingers survive pooling as separate features.
FeatureNet::Conv designedLayer() {
  FeatureNet::Conv c;
  c.in = 3;
  c.out = kChannels;
  const float s = 1.0f / 255.0f;
  const float lum[3] = {0.299f * s, 0.587f * s, 0.114f * s};
  const float sobelX[3][3] = {{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}};
  const float laplace[3][3] = {{0, 1, 0}, {1, -4, 1}, {0, 1, 0}};
  // Channels that are a colour function of the centre pixel: weights (r, g, b) and bias.
  struct Tap {
    float r, g, b, bias;
  };
  const Tap taps[kChannels] = {
      {1, 0, 0, 0},
      {0, 1, 0, 0},
      {0, 0, 1, 0},  // colour
      {0.299f, 0.587f, 0.114f, 0},
      {-0.299f, -0.587f, -0.114f, 1},  // light, dark
      {},
      {},
      {},
      {},  // edges
      {1, -1, 0, 0},
      {-1, 1, 0, 0},
      {-0.5f, -0.5f, 1, 0},               // contrasts
      {2.99f, 5.87f, 1.14f, -9.4f},       // near white
      {4, -4.6f, 0, 0},                   // warm: skin, wood, red
      {7.475f, 14.675f, 2.85f, -24.4f},   // burnt out
      {4, -6, 0, 0},                      // very warm: wood, red
      {1, -0.5f, -0.5f, -0.25f},          // red ink
      {-0.598f, -1.174f, -0.228f, 0.9f},  // dark ink
      {0.5f, 0.5f, -1, -0.25f},           // gold
      {},
      {},                         // texture
      {-0.5f, 1, -0.5f, -0.03f},  // green
      {0, 2.4f, -4, 0},           // little blue: gold, wood
      {0, 4, -4.4f, 0},           // green over blue
  };
  c.weights = convWeights(c.out, 3, 3, [&](int o, int ky, int kx, int i) -> float {
    const bool centre = ky == 1 && kx == 1;
    switch (o) {
      case 5:
        return 0.5f * sobelX[ky][kx] * lum[i];
      case 6:
        return -0.5f * sobelX[ky][kx] * lum[i];
      case 7:
        return 0.5f * sobelX[kx][ky] * lum[i];
      case 8:
        return -0.5f * sobelX[kx][ky] * lum[i];
      case 19:
        return laplace[ky][kx] * lum[i];
      case 20:
        return -laplace[ky][kx] * lum[i];
      default: {
        const Tap& t = taps[o];
        return centre ? (i == 0 ? t.r : i == 1 ? t.g : t.b) * s : 0.0f;
      }
    }
  });
  c.bias.resize(std::size_t(c.out));
  for (int o = 0; o < c.out; ++o) c.bias[std::size_t(o)] = taps[o].bias;
  return c;
}

// 1x1 layer of "and" gates over the designed channels: skin is warm and a little green
// over blue, but neither as red as ink or a seal nor as blue-less as wood or a gold chip.
FeatureNet::Conv combiningLayer() {
  FeatureNet::Conv c;
  c.in = kChannels;
  c.out = kCombined;
  c.kernel = 1;
  c.stride = 1;
  c.weights.assign(std::size_t(c.out) * c.in, 0.0f);
  for (int o = 0; o < c.out; ++o) {
    float* w = &c.weights[std::size_t(o) * c.in];
    w[kWarm] = 2;
    w[kGreenOverBlue] = 2;
    w[kVeryWarm] = -8;
    w[kBlueLow] = -6;
  }
  c.bias = {-0.3f, -0.8f};
  return c;
}

// SAME-padded conv with fused ReLU, NHWC, as the file's CONV_2D computes it.
std::vector<float> convForward(const FeatureNet::Conv& c, const std::vector<float>& in, int h,
                               int w, int& oh, int& ow) {
  const int k = c.kernel, s = c.stride;
  oh = (h + s - 1) / s;
  ow = (w + s - 1) / s;
  const int padTop = std::max((oh - 1) * s + k - h, 0) / 2;
  const int padLeft = std::max((ow - 1) * s + k - w, 0) / 2;
  // Weights as [ky][kx][in][out] so the inner loop runs over output channels.
  std::vector<float> wt(c.weights.size());
  for (int o = 0; o < c.out; ++o)
    for (int t = 0; t < k * k; ++t)
      for (int i = 0; i < c.in; ++i)
        wt[(std::size_t(t) * c.in + i) * c.out + o] =
            c.weights[(std::size_t(o) * k * k + t) * c.in + i];
  std::vector<float> out(std::size_t(oh) * ow * c.out);
  std::vector<float> acc(std::size_t(c.out));
  for (int oy = 0; oy < oh; ++oy)
    for (int ox = 0; ox < ow; ++ox) {
      std::copy(c.bias.begin(), c.bias.end(), acc.begin());
      for (int ky = 0; ky < k; ++ky) {
        int iy = oy * s + ky - padTop;
        if (iy < 0 || iy >= h) continue;
        for (int kx = 0; kx < k; ++kx) {
          int ix = ox * s + kx - padLeft;
          if (ix < 0 || ix >= w) continue;
          const float* px = &in[(std::size_t(iy) * w + ix) * c.in];
          const float* wrow = &wt[std::size_t(ky * k + kx) * c.in * c.out];
          for (int i = 0; i < c.in; ++i) {
            const float v = px[i];
            const float* wv = wrow + std::size_t(i) * c.out;
            for (int o = 0; o < c.out; ++o) acc[std::size_t(o)] += v * wv[o];
          }
        }
      }
      float* dst = &out[(std::size_t(oy) * ow + ox) * c.out];
      for (int o = 0; o < c.out; ++o) dst[o] = std::max(acc[std::size_t(o)], 0.0f);
    }
  return out;
}

// VALID average and max pooling to gridRows x gridCols cells, appended per cell.
void poolToGrid(const std::vector<float>& in, int h, int w, int ch, int gr, int gc,
                std::vector<float>& avg, std::vector<float>& mx) {
  const int ph = h / gr, pw = w / gc;
  avg.assign(std::size_t(gr) * gc * ch, 0.0f);
  mx.assign(std::size_t(gr) * gc * ch, -INFINITY);
  for (int r = 0; r < gr; ++r)
    for (int c = 0; c < gc; ++c) {
      float* a = &avg[(std::size_t(r) * gc + c) * ch];
      float* m = &mx[(std::size_t(r) * gc + c) * ch];
      for (int y = r * ph; y < (r + 1) * ph; ++y)
        for (int x = c * pw; x < (c + 1) * pw; ++x) {
          const float* p = &in[(std::size_t(y) * w + x) * ch];
          for (int k = 0; k < ch; ++k) {
            a[k] += p[k];
            m[k] = std::max(m[k], p[k]);
          }
        }
      for (int k = 0; k < ch; ++k) a[k] /= float(ph * pw);
    }
}

// Cholesky solve of (A) X = B for symmetric positive definite A (n x n), B (n x m).
std::vector<double> choleskySolve(std::vector<double> a, std::vector<double> b, int n, int m) {
  for (int j = 0; j < n; ++j) {
    double d = a[std::size_t(j) * n + j];
    for (int k = 0; k < j; ++k) d -= a[std::size_t(j) * n + k] * a[std::size_t(j) * n + k];
    if (d <= 0) throw std::runtime_error("ridge system is not positive definite");
    d = std::sqrt(d);
    a[std::size_t(j) * n + j] = d;
    for (int i = j + 1; i < n; ++i) {
      double v = a[std::size_t(i) * n + j];
      const double* ri = &a[std::size_t(i) * n];
      const double* rj = &a[std::size_t(j) * n];
      for (int k = 0; k < j; ++k) v -= ri[k] * rj[k];
      a[std::size_t(i) * n + j] = v / d;
    }
  }
  for (int c = 0; c < m; ++c) {
    std::vector<double> y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      double v = b[std::size_t(i) * m + c];
      for (int k = 0; k < i; ++k) v -= a[std::size_t(i) * n + k] * y[std::size_t(k)];
      y[std::size_t(i)] = v / a[std::size_t(i) * n + i];
    }
    for (int i = n - 1; i >= 0; --i) {
      double v = y[std::size_t(i)];
      for (int k = i + 1; k < n; ++k) v -= a[std::size_t(k) * n + i] * b[std::size_t(k) * m + c];
      b[std::size_t(i) * m + c] = v / a[std::size_t(i) * n + i];
    }
  }
  return b;
}

int argmax(const float* v, int n) {
  int best = 0;
  for (int i = 1; i < n; ++i)
    if (v[i] > v[best]) best = i;
  return best;
}

}  // namespace

std::uint64_t trainSeed(const ClassifierPlan& plan, int i) {
  return plan.seed * 1000003ull + std::uint64_t(i);
}
std::uint64_t validationSeed(const ClassifierPlan& plan, int i) {
  return trainSeed(plan, i) + (1ull << 40);
}
std::uint64_t testSeed(const ClassifierPlan& plan, int i) {
  return trainSeed(plan, i) + (2ull << 40);
}

vision::Image toVisionImage(const scenes::RgbImage& image) {
  vision::Image out(image.width, image.height);
  for (std::size_t i = 0; i < out.data.size(); ++i)
    out.data[i] = vision::rgba(image.rgb[i * 3], image.rgb[i * 3 + 1], image.rgb[i * 3 + 2]);
  return out;
}

scenes::RgbImage fittingSample(const ClassifierPlan& plan, int cls, std::uint64_t seed) {
  const int w = plan.sampleWidth, h = plan.sampleHeight;
  std::uint64_t z = seed * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull;
  auto uniform = [&z] {
    z ^= z >> 29;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 32;
    return double(z >> 11) / 9007199254740992.0;
  };
  scenes::Variation v;
  if (uniform() < plan.variationShare)
    v = scenes::randomVariation(seed, plan.variationRate, plan.photos);
  if (plan.occluded && uniform() < plan.occluderShare) {
    // Draw a good sample with an occluder as this occluded class, if one leads here.
    std::vector<int> sources;
    for (int c = 0; c < plan.classes; ++c)
      if (plan.occluded(c) == cls) sources.push_back(c);
    if (!sources.empty()) {
      v.occluder = true;
      return plan.sample(sources[seed % sources.size()], seed, w, h, v);
    }
  }
  return plan.sample(cls, seed, w, h, v);
}

std::vector<float> toModelInput(const scenes::RgbImage& image, int w, int h) {
  const vision::ImageProcessor processor({1, h, w, 3});
  std::vector<float> out(processor.size());
  processor.process(toVisionImage(image), out);
  return out;
}

FeatureNet::FeatureNet(const ClassifierPlan& plan) : plan_(plan) {
  if (plan.height % (4 * plan.gridRows) || plan.width % (4 * plan.gridCols))
    throw std::logic_error("input size must divide into the pooling grid at both scales");
  convs_.push_back(designedLayer());
  convs_.push_back(combiningLayer());
}

// Features per scale: for each grid cell the mean and max of both layers, then the same over
// the whole image. The input, and with two scales also the input averaged over 2 x 2 blocks
// (coarser edges and colours, less moved by noise, blur and JPEG).
int FeatureNet::featureCount() const {
  return plan_.scales * (plan_.gridRows * plan_.gridCols + 1) * 2 * (kChannels + kCombined);
}

namespace {

std::vector<float> halve(const std::vector<float>& in, int h, int w) {
  std::vector<float> out(std::size_t(h / 2) * (w / 2) * 3);
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x)
      for (int c = 0; c < 3; ++c) {
        auto at = [&](int yy, int xx) { return in[(std::size_t(yy) * w + xx) * 3 + c]; };
        out[(std::size_t(y) * (w / 2) + x) * 3 + c] =
            (at(2 * y, 2 * x) + at(2 * y, 2 * x + 1) + at(2 * y + 1, 2 * x) +
             at(2 * y + 1, 2 * x + 1)) /
            4;
      }
  return out;
}

}  // namespace

void FeatureNet::appendScale(const std::vector<float>& x, int h, int w,
                             std::vector<float>& f) const {
  const int gr = plan_.gridRows, gc = plan_.gridCols;
  int oh, ow;
  std::vector<float> c1 = convForward(convs_[0], x, h, w, oh, ow);
  int h2, w2;
  std::vector<float> c2 = convForward(convs_[1], c1, oh, ow, h2, w2);
  std::vector<float> avg, mx, gavg, gmax, avg2, mx2, gavg2, gmax2;
  poolToGrid(c1, oh, ow, kChannels, gr, gc, avg, mx);
  poolToGrid(c1, oh, ow, kChannels, 1, 1, gavg, gmax);
  poolToGrid(c2, oh, ow, kCombined, gr, gc, avg2, mx2);
  poolToGrid(c2, oh, ow, kCombined, 1, 1, gavg2, gmax2);
  auto append = [&](const std::vector<float>& v, int cell, int n) {
    f.insert(f.end(), v.begin() + cell * n, v.begin() + (cell + 1) * n);
  };
  for (int cell = 0; cell < gr * gc; ++cell) {
    append(avg, cell, kChannels);
    append(mx, cell, kChannels);
    append(avg2, cell, kCombined);
    append(mx2, cell, kCombined);
  }
  append(gavg, 0, kChannels);
  append(gmax, 0, kChannels);
  append(gavg2, 0, kCombined);
  append(gmax2, 0, kCombined);
}

std::vector<float> FeatureNet::features(const float* input) const {
  const int h = plan_.height, w = plan_.width;
  std::vector<float> x(input, input + std::size_t(h) * w * 3);
  std::vector<float> f;
  f.reserve(std::size_t(featureCount()));
  appendScale(x, h, w, f);
  if (plan_.scales > 1) appendScale(halve(x, h, w), h / 2, w / 2, f);
  return f;
}

namespace {

// Renders the samples (at the guide's size, then resized as the checker does) and returns
// their features, row per sample.
std::vector<float> sampleFeatures(const FeatureNet& net, const ClassifierPlan& plan, int perClass,
                                  std::uint64_t (*seedOf)(const ClassifierPlan&, int),
                                  std::vector<int>& labels, int threads) {
  const int n = plan.classes * perClass, d = net.featureCount();
  std::vector<float> out(std::size_t(n) * d);
  labels.resize(std::size_t(n));
  parallelFor(n, threads, [&](int k) {
    int cls = k % plan.classes, i = k / plan.classes;
    scenes::RgbImage img = fittingSample(plan, cls, seedOf(plan, i));
    std::vector<float> input = toModelInput(img, plan.width, plan.height);
    std::vector<float> f = net.features(input.data());
    std::copy(f.begin(), f.end(), out.begin() + std::ptrdiff_t(k) * d);
    labels[std::size_t(k)] = cls;
  });
  return out;
}

// One scale's features in the graph, in the order of FeatureNet::appendScale: the flattened
// cells and the flattened whole-image pools.
std::vector<int> graphScale(GraphWriter& g, const FeatureNet& net, int input,
                            const std::string& tag) {
  const ClassifierPlan& plan = net.plan();
  const int gr = plan.gridRows, gc = plan.gridCols;
  const auto& cv = net.convs();
  const std::string p = "features" + tag + "/";
  int c1 = g.conv2d(input, cv[0].weights, cv[0].bias, cv[0].out, 3, 2, Act::Relu, p + "conv");
  auto s1 = g.shape(c1);
  const int ph = s1[1] / gr, pw = s1[2] / gc;
  using Op = fb::BuiltinOperator;
  int avg = g.pool(Op::AVERAGE_POOL_2D, c1, ph, pw, ph, pw, p + "cell_mean");
  int mx = g.pool(Op::MAX_POOL_2D, c1, ph, pw, ph, pw, p + "cell_max");
  int c2 = g.conv2d(c1, cv[1].weights, cv[1].bias, cv[1].out, 1, 1, Act::Relu, p + "combine");
  int avg2 = g.pool(Op::AVERAGE_POOL_2D, c2, ph, pw, ph, pw, p + "cell_mean2");
  int mx2 = g.pool(Op::MAX_POOL_2D, c2, ph, pw, ph, pw, p + "cell_max2");
  int cells = g.concat({avg, mx, avg2, mx2}, 3, p + "cells");
  int gavg = g.pool(Op::AVERAGE_POOL_2D, c1, s1[1], s1[2], s1[1], s1[2], p + "image_mean");
  int gmax = g.pool(Op::MAX_POOL_2D, c1, s1[1], s1[2], s1[1], s1[2], p + "image_max");
  int gavg2 = g.pool(Op::AVERAGE_POOL_2D, c2, s1[1], s1[2], s1[1], s1[2], p + "image_mean2");
  int gmax2 = g.pool(Op::MAX_POOL_2D, c2, s1[1], s1[2], s1[1], s1[2], p + "image_max2");
  int whole = g.concat({gavg, gmax, gavg2, gmax2}, 3, p + "image");
  const int perCell = 2 * (cv[0].out + cv[1].out);
  return {g.reshape(cells, {1, gr * gc * perCell}, p + "cells_flat"),
          g.reshape(whole, {1, perCell}, p + "image_flat")};
}

std::vector<std::uint8_t> writeModel(const FeatureNet& net, const std::vector<float>& fcWeights,
                                     const std::vector<float>& fcBias) {
  const ClassifierPlan& plan = net.plan();
  GraphWriter g;
  int input = g.tensor("input", {1, plan.height, plan.width, 3});
  std::vector<int> parts = graphScale(g, net, input, "");
  if (plan.scales > 1) {
    int half = g.pool(fb::BuiltinOperator::AVERAGE_POOL_2D, input, 2, 2, 2, 2, "features/halve");
    const std::vector<int> coarse = graphScale(g, net, half, "_half");
    parts.insert(parts.end(), coarse.begin(), coarse.end());
  }
  int flat = g.concat(parts, 1, "features/all");
  int logits = g.fullyConnected(flat, fcWeights, fcBias, plan.classes, Act::None, "head/logits");
  int scores = g.softmax(logits, "scores");
  g.setInputs({input});
  g.setOutputs({scores});
  return g.finish(plan.name + " (development model fitted to synthetic renders)");
}

}  // namespace

FittedClassifier buildClassifier(const ClassifierPlan& plan, int threads) {
  auto start = std::chrono::steady_clock::now();
  FeatureNet net(plan);
  const int d = net.featureCount(), c = plan.classes;
  std::vector<int> trainLabels, valLabels;
  std::vector<float> train =
      sampleFeatures(net, plan, plan.trainPerClass, trainSeed, trainLabels, threads);
  std::vector<float> val =
      sampleFeatures(net, plan, plan.validationPerClass, validationSeed, valLabels, threads);
  const int n = int(trainLabels.size());

  std::vector<double> mean(std::size_t(d), 0.0), sd(std::size_t(d), 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < d; ++j) mean[std::size_t(j)] += train[std::size_t(i) * d + j];
  for (double& m : mean) m /= n;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < d; ++j) {
      double v = train[std::size_t(i) * d + j] - mean[std::size_t(j)];
      sd[std::size_t(j)] += v * v;
    }
  for (double& s : sd) s = std::sqrt(s / n) + 1e-6;
  // Standardised, column per feature, for the Gram matrix.
  std::vector<double> z(std::size_t(d) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < d; ++j)
      z[std::size_t(j) * n + i] =
          (train[std::size_t(i) * d + j] - mean[std::size_t(j)]) / sd[std::size_t(j)];
  std::vector<double> gram(std::size_t(d) * d), rhs(std::size_t(d) * c, 0.0);
  parallelFor(d, threads, [&](int a) {
    const double* za = &z[std::size_t(a) * n];
    for (int b = 0; b <= a; ++b) {
      const double* zb = &z[std::size_t(b) * n];
      double s = 0;
      for (int i = 0; i < n; ++i) s += za[i] * zb[i];
      gram[std::size_t(a) * d + b] = s;
    }
    for (int i = 0; i < n; ++i) rhs[std::size_t(a) * c + trainLabels[std::size_t(i)]] += za[i];
  });
  for (int a = 0; a < d; ++a)
    for (int b = a + 1; b < d; ++b) gram[std::size_t(a) * d + b] = gram[std::size_t(b) * d + a];

  auto accuracy = [&](const std::vector<double>& w, const std::vector<float>& feats,
                      const std::vector<int>& labels) {
    int correct = 0;
    std::vector<float> s(static_cast<std::size_t>(c));
    for (std::size_t i = 0; i < labels.size(); ++i) {
      for (int k = 0; k < c; ++k) {
        double v = 0;
        for (int j = 0; j < d; ++j)
          v += w[std::size_t(j) * c + k] * (feats[i * d + j] - mean[std::size_t(j)]) /
               sd[std::size_t(j)];
        s[std::size_t(k)] = float(v);
      }
      correct += argmax(s.data(), c) == labels[i];
    }
    return double(correct) / double(labels.size());
  };

  FitReport report;
  std::vector<double> best;
  double bestVal = -1;
  for (double lambda : {1e-5, 1e-4, 1e-3}) {
    std::vector<double> a = gram;
    for (int j = 0; j < d; ++j) a[std::size_t(j) * d + j] += lambda * n;
    std::vector<double> w = choleskySolve(std::move(a), rhs, d, c);
    double v = accuracy(w, val, valLabels);
    if (v > bestVal) {
      bestVal = v;
      best = std::move(w);
      report.lambda = lambda;
    }
  }
  report.validationAccuracy = bestVal;
  report.trainAccuracy = accuracy(best, train, trainLabels);

  // Fold standardisation and the class priors (the intercept of centred ridge) into the head.
  std::vector<float> fcW(std::size_t(c) * d), fcB(static_cast<std::size_t>(c));
  for (int k = 0; k < c; ++k) {
    double bias = 1.0 / c;
    for (int j = 0; j < d; ++j) {
      double wj = best[std::size_t(j) * c + k] / sd[std::size_t(j)];
      fcW[std::size_t(k) * d + j] = float(kTemperature * wj);
      bias -= wj * mean[std::size_t(j)];
    }
    fcB[std::size_t(k)] = float(kTemperature * bias);
  }
  FittedClassifier out;
  out.file = writeModel(net, fcW, fcB);
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out.report = report;
  return out;
}

namespace {

// The model's scores, through the runtime, for n samples drawn by `sampleOf` (class, image).
std::vector<std::vector<float>> scoreSamples(const std::vector<std::uint8_t>& file, int n,
                                             const std::function<scenes::RgbImage(int k)>& sampleOf,
                                             int threads) {
  std::vector<std::vector<float>> scores(static_cast<std::size_t>(n));
  threads = std::max(1, threads);
  std::vector<std::unique_ptr<tflite::Interpreter>> interpreters;
  for (int t = 0; t < threads; ++t) interpreters.push_back(tflite::Interpreter::fromBuffer(file));
  const auto& shape = interpreters[0]->inputInfo(0).shape;
  if (shape.size() != 4 || shape[3] != 3) throw std::runtime_error("model input is not [1,H,W,3]");
  const int h = shape[1], w = shape[2];
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  std::exception_ptr error;
  std::mutex errorMutex;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      try {
        for (int k; (k = next++) < n;) {
          interpreters[std::size_t(t)]->setInput(toModelInput(sampleOf(k), w, h));
          interpreters[std::size_t(t)]->invoke();
          scores[std::size_t(k)] = interpreters[std::size_t(t)]->output(0);
        }
      } catch (...) {
        std::lock_guard lock(errorMutex);
        if (!error) error = std::current_exception();
        next = n;
      }
    });
  for (auto& th : pool) th.join();
  if (error) std::rethrow_exception(error);
  return scores;
}

}  // namespace

Evaluation evaluateModel(const std::vector<std::uint8_t>& file, const ClassifierPlan& plan,
                         int threads, const vision::ModelCard& card) {
  const int n = plan.classes * plan.testPerClass;
  const auto scores = scoreSamples(
      file, n,
      [&](int k) {
        return plan.sample(k % plan.classes, testSeed(plan, k / plan.classes), plan.sampleWidth,
                           plan.sampleHeight, {});
      },
      threads);
  Evaluation e;
  e.confusion.assign(std::size_t(plan.classes), std::vector<int>(std::size_t(plan.classes), 0));
  int correct = 0;
  for (int k = 0; k < n; ++k) {
    const int cls = k % plan.classes;
    int p = plan.valid.empty() ? argmax(scores[std::size_t(k)].data(), plan.classes)
                               : vision::verdictIndex(scores[std::size_t(k)], plan.valid, card);
    if (p < 0) p = 0;
    e.confusion[std::size_t(cls)][std::size_t(p)]++;
    correct += p == cls;
  }
  e.accuracy = double(correct) / n;
  return e;
}

double chooseMinValidConfidence(const std::vector<std::uint8_t>& file, const ClassifierPlan& plan,
                                int threads) {
  const int n = plan.classes * plan.validationPerClass;
  const auto scores = scoreSamples(
      file, n,
      [&](int k) {
        return fittingSample(plan, k % plan.classes, validationSeed(plan, k / plan.classes));
      },
      threads);
  double best = 0, bestCost = 1e9;
  for (int step = 0; step <= 19; ++step) {
    const vision::ModelCard card{step * 0.05};
    int faults = 0, accepted = 0, valids = 0, rejected = 0;
    for (int k = 0; k < n; ++k) {
      const int cls = k % plan.classes;
      const int p = vision::verdictIndex(scores[std::size_t(k)], plan.valid, card);
      const bool acceptedHere = p >= 0 && plan.valid[std::size_t(p)];
      if (plan.valid[std::size_t(cls)]) {
        ++valids;
        rejected += !acceptedHere;
      } else {
        ++faults;
        accepted += acceptedHere;
      }
    }
    // A fault let through costs the bank more than a retake asked of a good applicant.
    const double cost =
        2.0 * accepted / std::max(1, faults) + double(rejected) / std::max(1, valids);
    if (cost < bestCost - 1e-12) {
      bestCost = cost;
      best = card.minValidConfidence.value();
    }
  }
  return best;
}

vision::ImageUtils::Rect guideCrop(bool face) {
  vision::SdkConfig c;
  c.screenSize = {390, 844};
  c.maskView =
      face ? vision::MaskView{0, 173, 390, 844 - 346} : vision::MaskView{16, 210, 358, 228};
  return vision::ImageUtils::cropRect(360, 640, c);
}

namespace {

// The renderer's side of a plan: its classes and samples at the guide's size, their occluded
// classes, and the module's valid classes.
void useScenes(ClassifierPlan& s, bool face) {
  s.classes = face ? scenes::kFaceClassCount : scenes::kCardClassCount;
  s.sample = face ? scenes::faceSample : scenes::cardSample;
  s.occluded = face ? scenes::occludedFaceClass : scenes::occludedCardClass;
  s.valid = face ? vision::validLivenessClasses() : vision::validCardClasses();
  const vision::ImageUtils::Rect g = guideCrop(face);
  s.sampleWidth = g.w;
  s.sampleHeight = g.h;
}

}  // namespace

ClassifierPlan cardClassifierPlan() {
  ClassifierPlan s;
  s.name = "card classifier";
  s.height = 96;
  s.width = 160;
  s.gridRows = 4;
  s.gridCols = 5;
  useScenes(s, false);
  s.trainPerClass = 600;
  s.validationPerClass = 20;
  s.testPerClass = 30;
  s.seed = 26;
  s.variationShare = 0.6;
  s.occluderShare = 0.35;
  s.scales = 1;  // two scales let a finger over the chip card slip through
  s.photos = scenes::backgroundPhotos(true);
  return s;
}

ClassifierPlan faceClassifierPlan() {
  ClassifierPlan s;
  s.name = "face liveness classifier";
  s.height = 96;
  s.width = 80;
  s.gridRows = 6;
  s.gridCols = 5;
  useScenes(s, true);
  s.trainPerClass = 600;
  s.validationPerClass = 60;
  s.testPerClass = 80;
  s.seed = 5;
  s.variationShare = 0.6;
  s.occluderShare = 0.25;
  s.scales = 2;
  return s;
}

}  // namespace ekyc::models
