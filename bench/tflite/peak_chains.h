// The timing loop of the peak probes, included by each ISA's file so that it is compiled
// with that file's instruction set.
#pragma once

#include <algorithm>

#include "peak_probe.h"

namespace tflite_bench {

// 12 independent chains: more than FMA latency times FMA units on current cores. `init(i)`
// gives chain i's start, distinct per chain (equal chains would be computed once), `fma(a)`
// returns a * x + y for fixed x and y, `sum(a, b)` their sum, `first(a)` lane 0.
template <int Lanes, class Init, class Fma, class Sum, class First>
double fmaChains(Init init, Fma fma, Sum sum, First first) {
  double best = 0;
  for (int round = 0; round < 5; ++round) {
    auto a0 = init(0), a1 = init(1), a2 = init(2), a3 = init(3), a4 = init(4), a5 = init(5),
         a6 = init(6), a7 = init(7), a8 = init(8), a9 = init(9), a10 = init(10), a11 = init(11);
    constexpr long kSteps = 10'000'000;
    const double start = threadCpuSeconds();
    for (long i = 0; i < kSteps; ++i) {
      a0 = fma(a0), a1 = fma(a1), a2 = fma(a2), a3 = fma(a3), a4 = fma(a4), a5 = fma(a5);
      a6 = fma(a6), a7 = fma(a7), a8 = fma(a8), a9 = fma(a9), a10 = fma(a10), a11 = fma(a11);
    }
    const auto all = sum(sum(sum(sum(a0, a1), sum(a2, a3)), sum(sum(a4, a5), sum(a6, a7))),
                         sum(sum(a8, a9), sum(a10, a11)));
    const double s = threadCpuSeconds() - start;
    volatile float sink = first(all);  // keeps the chains live
    (void)sink;
    best = std::max(best, 12.0 * kSteps * Lanes * 2 / s / 1e9);
  }
  return best;
}

}  // namespace tflite_bench
