#include "quantized_gemm.h"

#include "gemm.h"
#include "quant.h"

namespace tflite::detail {

void packInt8Panels(const std::int16_t* w, int n, int k, std::int16_t* panels) {
  const std::size_t size = static_cast<std::size_t>(int8Panels(n)) * k * kInt8Panel;
  for (std::size_t i = 0; i < size; ++i) panels[i] = 0;
  for (int col = 0; col < n; ++col)
    for (int d = 0; d < k; ++d)
      panels[static_cast<std::size_t>(col / kInt8Panel) * k * kInt8Panel +
             static_cast<std::size_t>(d / 2) * 2 * kInt8Panel + (col % kInt8Panel) * 2 + d % 2] =
          w[static_cast<std::size_t>(col) * k + d];
}

void int8GemmGeneric(const Int8GemmArgs& g) {
  for (int r = 0; r < g.m; ++r)
    for (int c = 0; c < g.n; ++c) {
      const std::int16_t* a = g.a + static_cast<std::size_t>(r) * g.k;
      std::int32_t s = 0;
      for (int d = 0; d < g.k; ++d) s += static_cast<std::int32_t>(a[d]) * panelWeight(g.panels, g.k, c, d);
      g.sums[static_cast<std::size_t>(r) * g.n + c] = s;
    }
}

void int8Gemm(const Int8GemmArgs& g) {
#if defined(__x86_64__)
  if (cpuHasAvx2Fma()) return int8GemmAvx2(g);
#endif
  int8GemmGeneric(g);
}

void requantizeRowGeneric(const Int8Requantize& q, const std::int32_t* sums,
                          const std::int32_t* bias, int n, std::int8_t* out) {
  for (int j = 0; j < n; ++j)
    out[j] = clampToInt8(multiply(sums[j] + (bias ? bias[j] : 0), {q.value[j], q.shift[j]}) +
                             q.zeroPoint,
                         q.lo, q.hi);
}

void requantizeRow(const Int8Requantize& q, const std::int32_t* sums, const std::int32_t* bias,
                   int n, std::int8_t* out) {
#if defined(__x86_64__)
  if (cpuHasAvx2Fma()) return requantizeRowAvx2(q, sums, bias, n, out);
#endif
  requantizeRowGeneric(q, sums, bias, n, out);
}

void int8DepthwiseGeneric(const Int8DepthwiseArgs& d) {
  for (int oy = d.rowBegin; oy < d.rowEnd; ++oy)
    for (int ox = 0; ox < d.ow; ++ox)
      for (std::size_t c = 0; c < static_cast<std::size_t>(d.c); ++c)
        d.sums[(static_cast<std::size_t>(oy - d.rowBegin) * d.ow + ox) * d.c + c] =
            depthwiseSum(d, oy, ox, c);
}

void int8Depthwise(const Int8DepthwiseArgs& d) {
#if defined(__x86_64__)
  if (cpuHasAvx2Fma()) return int8DepthwiseAvx2(d);
#endif
  int8DepthwiseGeneric(d);
}

}  // namespace tflite::detail
