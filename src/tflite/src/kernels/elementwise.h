// Shared shape of the broadcasting binary operators (ADD, SUB, MUL) and the unary ones.
#pragma once

#include <algorithm>
#include <array>

#include "gemm.h"
#include "kernel.h"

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

template <typename Op>
void binaryReference(KernelContext& ctx, Op op) {
  const Tensor& a = ctx.input(0);
  const Tensor& b = ctx.input(1);
  Tensor& out = ctx.output(0);
  const auto sa = broadcastStrides(a.shape, out.shape);
  const auto sb = broadcastStrides(b.shape, out.shape);
  const std::size_t rank = out.shape.size();
  const std::size_t n = out.count();
  std::array<std::size_t, 6> index{};
  for (std::size_t flat = 0; flat < n; ++flat) {
    std::size_t ia = 0, ib = 0;
    for (std::size_t d = 0; d < rank; ++d) {
      ia += index[d] * sa[d];
      ib += index[d] * sb[d];
    }
    out.data[flat] = activate(op(a.data[ia], b.data[ib]), ctx.node.params.activation);
    for (std::size_t d = rank; d-- > 0;) {
      if (++index[d] < static_cast<std::size_t>(out.shape[d])) break;
      index[d] = 0;
    }
  }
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
      vst1q_f32(po + i, vminq_f32(vmaxq_f32(op(a.four(i), b.four(i)), vlo), vhi));
  }
#endif
  for (; i < n; ++i) po[i] = std::min(std::max(op(a.at(i), b.at(i)), lo), hi);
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
  if (na == n && nb == n) return binaryLoop(po, n, lo, hi, op, Dense{pa}, Dense{pb});
  if (na == n && nb == 1) return binaryLoop(po, n, lo, hi, op, Dense{pa}, Splat{pb[0]});
  if (nb == n && na == 1) return binaryLoop(po, n, lo, hi, op, Splat{pa[0]}, Dense{pb});
  const std::size_t channels = out.shape.empty() ? 1 : static_cast<std::size_t>(out.shape.back());
  if (na == n && nb == channels && !b.shape.empty() && b.shape.back() == out.shape.back()) {
    for (std::size_t row = 0; row < n; row += channels)
      binaryLoop(po + row, channels, lo, hi, op, Dense{pa + row}, Dense{pb});
    return;
  }
  binaryReference(ctx, op);
}

template <typename Op>
void unaryApply(KernelContext& ctx, Op op) {
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  const std::size_t n = out.count();
  const float* __restrict pi = in.data;
  float* __restrict po = out.data;
  for (std::size_t i = 0; i < n; ++i) po[i] = op(pi[i]);
}

inline void prepareUnary(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  requireFloat(ctx, ctx.input(0), "input");
  setOutputShape(ctx, 0, ctx.input(0).shape);
}

}  // namespace tflite::detail
