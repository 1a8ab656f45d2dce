/*
 * Builds a MobileNetV2-shaped network in a GraphWriter and returns the serialised model. Each
 * building step takes a tensor index and returns that of its output, so x carries the flow from
 * input scaling through the stem and the blocks to the head. Input channel counts are read back
 * from the writer's shapes. All weights come from one seeded generator, so adding or moving a
 * layer changes the values drawn after it.
 */
#include "mobilenet.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "graph_writer.h"

namespace ekyc::models {
namespace {

// Rounds to the nearest multiple of divisor, with divisor as the minimum, and goes one step up if
// that lost more than a tenth. 20 becomes 24; 11 first becomes 8, which is below 9.9, so the
// result is 16.
int makeDivisible(float v, int divisor = 8) {
  int out = std::max(divisor, int(v + divisor / 2.0f) / divisor * divisor);
  if (out < 0.9f * v) out += divisor;
  return out;
}

class Weights {
 public:
  explicit Weights(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 3) {}
  std::vector<float> normal(std::size_t n, float sd) {
    std::vector<float> v(n);
    // Box-Muller transform: two uniform draws make one normal value, scaled by sd.
    for (float& x : v) {
      double u1 = uniform(), u2 = uniform();
      x = float(std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2)) * sd;
    }
    return v;
  }
  std::vector<float> bias(std::size_t n) {
    std::vector<float> v(n);
    for (float& x : v) x = float(uniform() - 0.5) * 0.1f;
    return v;
  }

 private:
  double uniform() {
    // A 64-bit linear congruential step that wraps by unsigned overflow. The top 53 bits are used,
    // as the low ones are less random, and the added 0.5 keeps the result above 0, which the
    // logarithm in normal() needs.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return (double((state_ >> 11) & ((1ull << 53) - 1)) + 0.5) / 9007199254740992.0;
  }
  std::uint64_t state_;
};

}  // namespace

std::vector<std::uint8_t> buildMobileNetV2(float alpha, int resolution, int classes,
                                           std::uint64_t seed) {
  GraphWriter g;
  Weights rnd(seed);
  auto conv = [&](int x, int out, int k, int stride, Act act, const std::string& name) {
    int in = g.shape(x)[3];
    // Variance-keeping scale; folded batch norm shows up as a small bias.
    float sd = std::sqrt(1.0f / float(k * k * in)) * (act == Act::None ? 1.0f : 1.4f);
    return g.conv2d(x, rnd.normal(std::size_t(out) * k * k * in, sd), rnd.bias(std::size_t(out)),
                    out, k, stride, act, name);
  };
  auto dw = [&](int x, int stride, const std::string& name) {
    int ch = g.shape(x)[3];
    return g.depthwise(x, rnd.normal(std::size_t(9) * ch, 0.45f), rnd.bias(std::size_t(ch)), 3,
                       stride, Act::Relu6, name);
  };

  int input = g.tensor("input", {1, resolution, resolution, 3});
  // Raw 0-255 in, [-1, 1] inside, as the production models' first layers do.
  int x = g.mul(input, g.constant("preprocess/scale", {1}, {1.0f / 127.5f}), "preprocess/scaled");
  x = g.add(x, g.constant("preprocess/offset", {1}, {-1.0f}), "preprocess/centred");
  x = conv(x, makeDivisible(32 * alpha), 3, 2, Act::Relu6, "stem");
  struct Stage {
    // Per stage: expansion factor, base channels, number of blocks, stride of the first block. {6,
    // 24, 2, 2} at alpha 1 gives two 24-channel blocks with strides 2 and 1.
    int t, c, n, s;
  };
  const Stage stages[] = {{1, 16, 1, 1}, {6, 24, 2, 2},  {6, 32, 3, 2}, {6, 64, 4, 2},
                          {6, 96, 3, 1}, {6, 160, 3, 2}, {6, 320, 1, 1}};
  int block = 0;
  for (const Stage& st : stages) {
    int out = makeDivisible(st.c * alpha);
    for (int i = 0; i < st.n; ++i, ++block) {
      std::string name = "block" + std::to_string(block);
      int in = g.shape(x)[3];
      int stride = i == 0 ? st.s : 1;
      int y = x;
      if (st.t != 1) y = conv(y, in * st.t, 1, 1, Act::Relu6, name + "/expand");
      y = dw(y, stride, name + "/depthwise");
      y = conv(y, out, 1, 1, Act::None, name + "/project");
      // The shortcut needs equal shapes on both sides, so blocks that downsample or change the
      // channel count go without it.
      if (stride == 1 && in == out) y = g.add(x, y, name + "/add");
      x = y;
    }
  }
  // A small alpha does not narrow the last convolution: 0.25 still gets 1280 channels.
  int last = alpha > 1.0f ? makeDivisible(1280 * alpha) : 1280;
  x = conv(x, last, 1, 1, Act::Relu6, "head/conv");
  x = g.mean(x, {1, 2}, false, "head/pool");
  x = g.fullyConnected(x, rnd.normal(std::size_t(classes) * last, std::sqrt(1.0f / last)),
                       rnd.bias(std::size_t(classes)), classes, Act::None, "head/logits");
  int scores = g.softmax(x, "scores");
  g.setInputs({input});
  g.setOutputs({scores});
  char desc[96];
  std::snprintf(desc, sizeof desc, "MobileNetV2-%.2f-%d shaped, random weights, for timing only",
                alpha, resolution);
  return g.finish(desc);
}

}  // namespace ekyc::models
