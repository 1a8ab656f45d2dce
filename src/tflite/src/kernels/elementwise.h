// Shared shape of the broadcasting binary operators (ADD, SUB, MUL) and the unary ones.
#pragma once

#include <algorithm>
#include <array>
#include <type_traits>

#include "clamp.h"
#include "gemm.h"
#include "kernel.h"
#include "thread_pool.h"

#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace tflite::detail {

inline void prepareBinary(KernelContext& ctx) {
  requireInputs(ctx, 2, 2);
  requireOutputs(ctx, 1);
  requireFloat(ctx, ctx.input(0), "input");
  requireFloat(ctx, ctx.input(1), "input");
  setOutputShape(ctx, 0, broadcastShape(ctx, ctx.input(0).shape, ctx.input(1).shape));
}

// Strides of `shape` seen through the broadcast output shape: 0 along broadcast axes.
inline std::array<std::size_t, 6> broadcastStrides(const Shape& shape, const Shape& out) {
  std::array<std::size_t, 6> strides{};
  const std::size_t offset = out.size() - shape.size();
  std::size_t stride = 1;
  for (std::size_t i = out.size(); i-- > 0;) {
    const int d = i < offset ? 1 : shape[i - offset];
    strides[i] = d == 1 ? 0 : stride;
    stride *= static_cast<std::size_t>(d);
  }
  return strides;
}

// fn(flat, ia, ib) for every element of the broadcast output of the context's two inputs:
// its index and those of the operands' values.
template <typename Fn>
void forEachBroadcast(KernelContext& ctx, Fn fn) {
  const Tensor& out = ctx.output(0);
  const auto sa = broadcastStrides(ctx.input(0).shape, out.shape);
  const auto sb = broadcastStrides(ctx.input(1).shape, out.shape);
  const std::size_t rank = out.shape.size();
  const std::size_t n = out.count();
  std::array<std::size_t, 6> index{};
  for (std::size_t flat = 0; flat < n; ++flat) {
    std::size_t ia = 0, ib = 0;
    for (std::size_t d = 0; d < rank; ++d) {
      ia += index[d] * sa[d];
      ib += index[d] * sb[d];
    }
    fn(flat, ia, ib);
    for (std::size_t d = rank; d-- > 0;) {
      if (++index[d] < static_cast<std::size_t>(out.shape[d])) break;
      index[d] = 0;
    }
  }
}

template <typename Op>
void binaryReference(KernelContext& ctx, Op op) {
  const float* a = ctx.input(0).data;
  const float* b = ctx.input(1).data;
  float* out = ctx.output(0).data;
  const Activation act = ctx.node.params.activation;
  forEachBroadcast(ctx, [&](std::size_t flat, std::size_t ia, std::size_t ib) {
    out[flat] = activate(op(a[ia], b[ib]), act);
  });
}

// Operands of binaryLoop: a tensor's values from some element on, or one value for all.
struct Dense {
  const float* p;
  float at(std::size_t i) const { return p[i]; }
#if defined(__aarch64__)
  float32x4_t four(std::size_t i) const { return vld1q_f32(p + i); }
#endif
};
struct Splat {
  float v;
  float at(std::size_t) const { return v; }
#if defined(__aarch64__)
  float32x4_t four(std::size_t) const { return vdupq_n_f32(v); }
#endif
};

// po[i] = op(a[i], b[i]) clamped to [lo, hi], for i in [0, n). On arm64 four lanes at a time
// with NEON: `op` is generic, and GCC's vector operators apply it to float32x4_t too.
template <typename Op, typename A, typename B>
inline void binaryLoop(float* __restrict po, std::size_t n, float lo, float hi, Op op, A a, B b) {
  std::size_t i = 0;
#if defined(__aarch64__)
  if (useNeon()) {
    const float32x4_t vlo = vdupq_n_f32(lo), vhi = vdupq_n_f32(hi);
    for (; i + 4 <= n; i += 4)
      vst1q_f32(po + i, clamp(op(a.four(i), b.four(i)), vlo, vhi));
  }
#endif
  for (; i < n; ++i) po[i] = clamp(op(a.at(i), b.at(i)), lo, hi);
}

// Below this many elements (some 10 microseconds on one core) waking another thread costs
// more than it saves.
constexpr std::size_t kMinSplitElements = 1 << 15;

// fn(begin, end) over [0, count) items of `size` elements each, in ranges of equal size
// split between the pool's threads where the elements are many. Ranges of single elements
// start on whole cache lines, so that no two threads write the same line.
template <typename Fn>
void splitElements(ThreadPool* pool, std::size_t count, std::size_t size, Fn fn) {
  if (count * size < kMinSplitElements) pool = nullptr;
  parallelRanges(pool, static_cast<int>(count), size == 1 ? 16 : 1, [&](int begin, int end) {
    fn(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
  });
}

// Fast paths for equal shapes, a scalar operand and a per-channel (last axis) operand.
template <typename Op>
void binaryFast(KernelContext& ctx, Op op) {
  const Tensor& a = ctx.input(0);
  const Tensor& b = ctx.input(1);
  Tensor& out = ctx.output(0);
  const std::size_t n = out.count();
  float lo, hi;
  activationRange(ctx.node.params.activation, lo, hi);
  const float* pa = a.data;
  const float* pb = b.data;
  float* po = out.data;
  const std::size_t na = a.count(), nb = b.count();
  const auto flat = [&](auto da, auto db) {
    splitElements(ctx.pool, n, 1, [&](std::size_t i0, std::size_t i1) {
      auto sa = da;
      auto sb = db;
      if constexpr (std::is_same_v<decltype(sa), Dense>) sa.p += i0;
      if constexpr (std::is_same_v<decltype(sb), Dense>) sb.p += i0;
      binaryLoop(po + i0, i1 - i0, lo, hi, op, sa, sb);
    });
  };
  if (na == n && nb == n) return flat(Dense{pa}, Dense{pb});
  if (na == n && nb == 1) return flat(Dense{pa}, Splat{pb[0]});
  if (nb == n && na == 1) return flat(Splat{pa[0]}, Dense{pb});
  const std::size_t channels = out.shape.empty() ? 1 : static_cast<std::size_t>(out.shape.back());
  if (na == n && nb == channels && !b.shape.empty() && b.shape.back() == out.shape.back()) {
    splitElements(ctx.pool, n / channels, channels, [&](std::size_t r0, std::size_t r1) {
      for (std::size_t row = r0 * channels; row < r1 * channels; row += channels)
        binaryLoop(po + row, channels, lo, hi, op, Dense{pa + row}, Dense{pb});
    });
    return;
  }
  binaryReference(ctx, op);
}

template <typename Op>
void unaryApply(KernelContext& ctx, Op op) {
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  const float* __restrict pi = in.data;
  float* __restrict po = out.data;
  splitElements(ctx.pool, out.count(), 1, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) po[i] = op(pi[i]);
  });
}

inline void prepareUnary(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  requireFloat(ctx, ctx.input(0), "input");
  setOutputShape(ctx, 0, ctx.input(0).shape);
}

}  // namespace tflite::detail
