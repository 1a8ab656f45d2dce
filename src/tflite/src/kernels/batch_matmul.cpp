// BATCH_MATMUL: x [..., M, K] times y [..., K, N] (adj_x / adj_y: the last two axes of that
// operand swapped), batch axes broadcast (up to rank 5). A constant y without batch axes of
// its own (a projection) is packed at load and each batch item of x is one matrix product.
#include <algorithm>

#include "gemm.h"
#include "kernel.h"

namespace tflite::detail {
namespace {

constexpr int kMaxRank = 5;

// The shape arithmetic shared by prepare and both evaluators. For x [2, 1, 3, 4] and y [5, 4, 6],
// batch is [2, 5], xStep is [12, 0] and yStep is [0, 24].
struct Layout {
  int m, k, n;
  Shape batch;                            // broadcast batch axes of the output
  std::vector<std::size_t> xStep, yStep;  // per batch axis: elements, 0 where broadcast
};

Layout layout(KernelContext& ctx) {
  const Shape& xs = ctx.input(0).shape;
  const Shape& ys = ctx.input(1).shape;
  const OpParams& p = ctx.node.params;
  Layout l;
  l.m = p.adjX ? xs[xs.size() - 1] : xs[xs.size() - 2];
  l.k = p.adjX ? xs[xs.size() - 2] : xs[xs.size() - 1];
  l.n = p.adjY ? ys[ys.size() - 2] : ys[ys.size() - 1];
  // Both operands need at least two axes here, or the unsigned subtraction wraps; prepare checks
  // this before its call.
  const std::size_t rank = std::max(xs.size(), ys.size()) - 2;
  l.batch.assign(rank, 1);
  l.xStep.assign(rank, 0);
  l.yStep.assign(rank, 0);
  std::size_t xs1 = static_cast<std::size_t>(l.m) * l.k, ys1 = static_cast<std::size_t>(l.k) * l.n;
  for (std::size_t i = rank; i-- > 0;) {
    // Batch axes are aligned from the right. For an operand with fewer axes the index wraps around
    // at the leading ones, so it is read only after the test below, which otherwise takes the
    // dimension as 1.
    const std::size_t xi = i + xs.size() - 2 - rank, yi = i + ys.size() - 2 - rank;
    const int dx = i + xs.size() >= rank + 2 ? xs[xi] : 1;
    const int dy = i + ys.size() >= rank + 2 ? ys[yi] : 1;
    l.batch[i] = std::max(dx, dy);
    l.xStep[i] = dx == 1 ? 0 : xs1;
    l.yStep[i] = dy == 1 ? 0 : ys1;
    // Grown after the step is recorded, by the operand's own dimension, so that a step counts the
    // elements actually stored and not the broadcast ones.
    xs1 *= static_cast<std::size_t>(dx);
    ys1 *= static_cast<std::size_t>(dy);
  }
  return l;
}

bool packedY(const KernelContext& ctx) { return !ctx.node.packed.empty(); }

void prepare(KernelContext& ctx) {
  requireInputs(ctx, 2, 2);
  requireOutputs(ctx, 1);
  const Tensor& x = ctx.input(0);
  const Tensor& y = ctx.input(1);
  requireFloat(ctx, x, "x");
  requireFloat(ctx, y, "y");
  if (x.shape.size() < 2 || y.shape.size() < 2 || x.shape.size() > kMaxRank ||
      y.shape.size() > kMaxRank)
    kernelFail(ctx, "operands of rank 2 to 5 expected");
  const OpParams& p = ctx.node.params;
  // layout takes k from x alone, so y's inner axis is compared with it separately.
  const int yk = p.adjY ? y.shape.back() : y.shape[y.shape.size() - 2];
  const Layout l = layout(ctx);
  if (l.k != yk)
    kernelFail(ctx, "shapes " + shapeString(x.shape) + " and " + shapeString(y.shape) +
                        " do not multiply");
  const std::size_t rank = l.batch.size();
  for (std::size_t i = 0; i < rank; ++i) {
    const int dx = i + x.shape.size() >= rank + 2 ? x.shape[i + x.shape.size() - 2 - rank] : 1;
    const int dy = i + y.shape.size() >= rank + 2 ? y.shape[i + y.shape.size() - 2 - rank] : 1;
    if (dx != dy && dx != 1 && dy != 1)
      kernelFail(ctx, "batch axes of " + shapeString(x.shape) + " and " + shapeString(y.shape) +
                          " do not broadcast");
  }
  Shape out = l.batch;
  out.push_back(l.m);
  out.push_back(l.n);
  setOutputShape(ctx, 0, out);
  // A count of exactly K * N means y holds a single matrix, even if written with leading axes of
  // 1, so one packing serves each batch item. A transposed x is left out because eval hands x's
  // rows to gemm as they lie in memory. Where this test fails, packed is not filled here.
  if (y.constant && y.count() == static_cast<std::size_t>(l.k) * l.n && !p.adjX) {
    std::vector<float> w(y.count());  // [N][K], as the product reads weights
    // With adjY the values already lie as [N][K] and keep their order. Otherwise they are
    // transposed: for K = 2 and N = 3, w[3] (j = 1, kk = 1) comes from y[4].
    for (int kk = 0; kk < l.k; ++kk)
      for (int j = 0; j < l.n; ++j)
        w[static_cast<std::size_t>(j) * l.k + kk] =
            p.adjY ? y.f32[static_cast<std::size_t>(j) * l.k + kk]
                   : y.f32[static_cast<std::size_t>(kk) * l.n + j];
    packWeights(w.data(), l.n, l.k, ctx.node.packed);
  }
}

// Calls fn(item, xOffset, yOffset) for every batch item of the output.
template <typename Fn>
void forBatch(const Layout& l, Fn fn) {
  // Without batch axes the product stays 1, so two plain matrices still get one call.
  std::size_t items = 1;
  for (int d : l.batch) items *= static_cast<std::size_t>(d);
  for (std::size_t item = 0; item < items; ++item) {
    // The item number is split into batch indices, last axis fastest. With batch [2, 5], item 7
    // gives indices 1 and 2; the steps [12, 0] and [0, 24] then give xo = 12 and yo = 48.
    std::size_t rest = item, xo = 0, yo = 0;
    for (std::size_t i = l.batch.size(); i-- > 0;) {
      const std::size_t at = rest % l.batch[i];
      rest /= l.batch[i];
      xo += at * l.xStep[i];
      yo += at * l.yStep[i];
    }
    fn(item, xo, yo);
  }
}

void evalReference(KernelContext& ctx) {
  const Layout l = layout(ctx);
  const OpParams& p = ctx.node.params;
  const float* x = ctx.input(0).data;
  const float* y = ctx.input(1).data;
  float* out = ctx.output(0).data;
  forBatch(l, [&](std::size_t item, std::size_t xo, std::size_t yo) {
    // The output is never broadcast, so its matrices lie one after another in item order.
    float* o = out + item * l.m * l.n;
    for (int i = 0; i < l.m; ++i)
      for (int j = 0; j < l.n; ++j) {
        float s = 0.f;
        for (int kk = 0; kk < l.k; ++kk) {
          const float a = x[xo + (p.adjX ? static_cast<std::size_t>(kk) * l.m + i
                                         : static_cast<std::size_t>(i) * l.k + kk)];
          const float b = y[yo + (p.adjY ? static_cast<std::size_t>(j) * l.k + kk
                                         : static_cast<std::size_t>(kk) * l.n + j)];
          s += a * b;
        }
        o[static_cast<std::size_t>(i) * l.n + j] = s;
      }
  });
}

void eval(KernelContext& ctx) {
  // Packed weights exist only for the case chosen in prepare; other operands take the plain loops.
  if (!packedY(ctx)) return evalReference(ctx);
  const Layout l = layout(ctx);
  GemmArgs g{};
  g.m = l.m;
  g.n = l.n;
  g.k = l.k;
  g.lda = static_cast<std::size_t>(l.k);
  g.packedB = ctx.node.packed.data();
  g.ldc = static_cast<std::size_t>(l.n);
  activationRange(Activation::None, g.lo, g.hi);
  // The y offset is ignored: a packed y has one matrix, so its steps are all 0. Items run in
  // sequence and share g, with the thread pool used inside each product.
  forBatch(l, [&](std::size_t item, std::size_t xo, std::size_t) {
    g.a = ctx.input(0).data + xo;
    g.c = ctx.output(0).data + item * l.m * l.n;
    gemm(g, ctx.pool);
  });
}

}  // namespace

extern const Registration kBATCH_MATMULRegistration = {
    static_cast<int>(fb::BuiltinOperator::BATCH_MATMUL), "BATCH_MATMUL", prepare, evalReference,
    eval};

}  // namespace tflite::detail
