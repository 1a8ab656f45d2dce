// Section "tflite_xnnpack": the runtime's matrix product and depthwise kernel against
// XNNPACK's on MobileNetV2-1.0-224's layer shapes, one thread, rounds alternating the two on
// the same input, to choose kernels by figures.
#include <pthreadpool.h>
#include <xnnpack.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "kernels/gemm.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fills n floats with repeatable data from -0.5 to about 0.496. With a 64-bit std::size_t the
// product does not wrap at the sizes used here, and as the multiplier leaves remainder 1 modulo
// 255, the values climb by 1/255 per element and restart every 255; seed only shifts the starting
// point. Seed 1 begins at 1/255 - 0.5, about -0.496.
std::vector<float> values(std::size_t n, unsigned seed) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<float>((i * 2654435761u + seed) % 255) / 255.f - 0.5f;
  return v;
}

// Alternates ours and theirs for `iterations` rounds after 3 warm-up rounds; prints both
// and the ratio of medians.
template <class Ours, class Theirs>
void compare(const std::string& name, double flops, int iterations, Ours ours, Theirs theirs) {
  std::vector<double> a, b;
  // Rounds -3 to -1 run both sides but are dropped below, so that first-use costs such as cold
  // caches and page faults stay out of the medians.
  for (int round = -3; round < iterations; ++round) {
    auto start = Clock::now();
    ours();
    const double ta = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    start = Clock::now();
    theirs();
    const double tb = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (round < 0) continue;
    a.push_back(ta);
    b.push_back(tb);
  }
  const bench::Stats sa = bench::statsOf(a), sb = bench::statsOf(b);
  bench::printStats(name + "_ours", sa);
  bench::printStats(name + "_xnnpack", sb);
  // The medians are in milliseconds, so flops / ms / 1e6 is GFLOP/s: 6e8 operations in 10 ms give
  // 60.
  bench::printFigure(name + "_ours_gflops", flops / sa.median / 1e6, "GFLOP/s");
  bench::printFigure(name + "_xnnpack_gflops", flops / sb.median / 1e6, "GFLOP/s");
  // A ratio of times, not of speeds: 8 ms against 10 ms gives 0.8, so below 1 ours is the faster.
  bench::printRatio(name + "_ours/xnnpack", sa.median / sb.median);
}

struct Layer {
  int m, n, k;
};

void xnnpackSection(const bench::Options& options) {
  if (xnn_initialize(nullptr) != xnn_status_success) {
    std::printf("tflite_xnnpack: skipped, xnn_initialize failed\n");
    return;
  }
  // The 1x1 convolutions: m pixels, n output and k input channels.
  const Layer gemms[] = {{12544, 16, 32}, {12544, 96, 16}, {3136, 24, 96}, {3136, 144, 24},
                         {784, 32, 144},  {784, 192, 32},  {196, 64, 192}, {196, 384, 64},
                         {196, 96, 384},  {196, 576, 96},  {49, 160, 576}, {49, 960, 160},
                         {49, 320, 960},  {49, 1280, 320}, {784, 24, 144}, {3136, 32, 192}};
  // Both sides read a; ours writes c1 and XNNPACK c2. From setup on, op refers to the buffers of a
  // and c2, so a Prepared may be moved, which keeps those buffers, but a copy would leave op
  // pointing at the old ones.
  struct Prepared {
    Layer l;
    std::vector<float> a, w, bias, packed, c1, c2;
    xnn_operator_t op = nullptr;
  };
  std::vector<Prepared> all;
  double flops = 0;
  for (const Layer& l : gemms) {
    Prepared p;
    p.l = l;
    p.a = values(static_cast<std::size_t>(l.m) * l.k, 1);
    p.w = values(static_cast<std::size_t>(l.n) * l.k, 2);
    p.bias = values(l.n, 3);
    p.c1.assign(static_cast<std::size_t>(l.m) * l.n, 0.f);
    p.c2 = p.c1;
    // Packed once here, outside the timed rounds. XNNPACK packs its weights when the operator is
    // created, so neither figure includes packing.
    tflite::detail::packWeights(p.w.data(), l.n, l.k, p.packed);
    // The clamp to 0..6 must match the one passed to gemm below. Strides equal to k and n mean
    // rows without gaps. Setup runs only if creation succeeded, and its null thread pool keeps the
    // work on the calling thread.
    if (xnn_create_fully_connected_nc_f32(l.k, l.n, l.k, l.n, p.w.data(), p.bias.data(), 0.f, 6.f,
                                          0, &p.op) != xnn_status_success ||
        xnn_setup_fully_connected_nc_f32(p.op, l.m, p.a.data(), p.c2.data(), nullptr) !=
            xnn_status_success) {
      std::printf("tflite_xnnpack: skipped, fully-connected operator for %dx%dx%d failed\n", l.m,
                  l.n, l.k);
      return;
    }
    // A multiply-add counts as two: the first shape gives 2 * 12544 * 16 * 32 = 12,845,056. Bias
    // and clamping are not counted.
    flops += 2.0 * l.m * l.n * l.k;
    all.push_back(std::move(p));
  }
  compare(
      "tflite_xnnpack_gemm_mobilenetv2_1x1", flops, options.iterations,
      [&] {
        for (Prepared& p : all)
          tflite::detail::gemm({p.l.m, p.l.n, p.l.k, p.a.data(), static_cast<std::size_t>(p.l.k),
                                p.packed.data(), p.bias.data(), p.c1.data(),
                                static_cast<std::size_t>(p.l.n), 0.f, 6.f});
      },
      [&] {
        for (Prepared& p : all) xnn_run_operator(p.op, nullptr);
      });
  // Must wait until compare has returned, since it runs these same operators again in every round.
  for (Prepared& p : all) xnn_delete_operator(p.op);

  // The depthwise 3x3 layers: size, channels, stride (SAME padding).
  const struct {
    int size, channels, stride;
  } dws[] = {{112, 32, 1}, {112, 96, 2}, {56, 144, 1}, {56, 144, 2}, {28, 192, 1},
             {28, 192, 2}, {14, 384, 1}, {14, 576, 1}, {14, 576, 2}, {7, 960, 1}};
  struct Depthwise {
    tflite::detail::DepthwiseArgs d;
    std::vector<float> in, w, wOihw, bias, o1, o2;
    xnn_operator_t op = nullptr;
  };
  std::vector<Depthwise> layers;
  flops = 0;
  for (const auto& l : dws) {
    Depthwise x;
    // Division rounded up: size 112 at stride 2 gives 56. The padding is what the last window
    // needs beyond the input: 55 * 2 + 3 - 112 = 1 there, and 2 at stride 1.
    const int out = (l.size + l.stride - 1) / l.stride;
    const int padTotal = std::max((out - 1) * l.stride + 3 - l.size, 0);
    // Halving rounds down, so an odd total puts the extra row and column at the bottom and right:
    // a total of 1 gives 0 before and 1 after.
    const int padTop = padTotal / 2;
    x.in = values(static_cast<std::size_t>(l.size) * l.size * l.channels, 4);
    x.w = values(9 * static_cast<std::size_t>(l.channels), 5);  // [3][3][C]
    // XNNPACK's depthwise weights as groups of one: [C][3][3][1].
    x.wOihw.resize(x.w.size());
    // With 32 channels, tap t = 4 of channel c = 2 moves from index 4 * 32 + 2 = 130 to 2 * 9 + 4
    // = 22.
    for (int c = 0; c < l.channels; ++c)
      for (int t = 0; t < 9; ++t) x.wOihw[c * 9 + t] = x.w[t * l.channels + c];
    x.bias = values(l.channels, 6);
    x.o1.assign(static_cast<std::size_t>(out) * out * l.channels, 0.f);
    x.o2 = x.o1;
    // Filled by position, so the order must follow the declaration of DepthwiseArgs. The pointers
    // stay valid when x is moved into layers, because moving a vector hands over its buffer.
    x.d = {x.in.data(), x.w.data(), x.bias.data(), x.o1.data(), l.size,   l.size,   l.channels,
           3,           3,          out,           out,         l.stride, l.stride, 1,
           1,           padTop,     padTop,        0.f,         6.f};
    // XNNPACK takes the padding as top, right, bottom, left. As many groups as channels, each with
    // one input and one output channel, make the convolution depthwise.
    if (xnn_create_convolution2d_nhwc_f32(padTop, padTotal - padTop, padTotal - padTop, padTop, 3,
                                          3, l.stride, l.stride, 1, 1, l.channels, 1, 1, l.channels,
                                          l.channels, x.wOihw.data(), x.bias.data(), 0.f, 6.f, 0,
                                          &x.op) != xnn_status_success ||
        xnn_setup_convolution2d_nhwc_f32(x.op, 1, l.size, l.size, x.in.data(), x.o2.data(),
                                         nullptr) != xnn_status_success) {
      std::printf("tflite_xnnpack: skipped, depthwise operator failed\n");
      return;
    }
    // Counted per output pixel, nine taps each: 112 x 112 x 32 at stride 1 gives 7,225,344.
    flops += 2.0 * out * out * l.channels * 9;
    layers.push_back(std::move(x));
  }
  compare(
      "tflite_xnnpack_depthwise_mobilenetv2_3x3", flops, options.iterations,
      [&] {
        for (Depthwise& x : layers) tflite::detail::depthwise(x.d);
      },
      [&] {
        for (Depthwise& x : layers) xnn_run_operator(x.op, nullptr);
      });
  // Same results, or the figures compare different work.
  double worst = 0;
  // Reads what the last round left in o1 and o2. The largest gap is printed as a figure; no limit
  // is applied to it here.
  for (const Depthwise& x : layers)
    for (std::size_t i = 0; i < x.o1.size(); ++i)
      worst = std::max(worst, double(std::abs(x.o1[i] - x.o2[i])));
  bench::printFigure("tflite_xnnpack_depthwise_max_difference", worst, "");
  for (Depthwise& x : layers) xnn_delete_operator(x.op);
}

}  // namespace

BENCH_SECTION("tflite_xnnpack", xnnpackSection);
