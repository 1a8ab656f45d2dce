// The core's floating-point peak, measured: independent FMA chains that keep every FMA unit
// busy, one version per vector width.
#pragma once

namespace tflite_bench {

// GFLOP/s of one thread (a fused multiply-add counts 2), or 0 when the processor lacks the ISA.
double fmaPeakAvx2();
double fmaPeakAvx512();

}  // namespace tflite_bench
