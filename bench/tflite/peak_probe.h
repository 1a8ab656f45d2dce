// The core's floating-point peak, measured: independent FMA chains that keep every FMA unit
// busy, one version per vector width.
#pragma once

#include <time.h>

namespace tflite_bench {

// Seconds of CPU time of the calling thread: on a shared machine the core's peak is what the
// thread gets while it runs, not diluted by the time slices other processes take.
inline double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// GFLOP/s of one thread (a fused multiply-add counts 2), or 0 when the processor lacks the ISA.
double fmaPeakAvx2();
double fmaPeakAvx512();

}  // namespace tflite_bench
