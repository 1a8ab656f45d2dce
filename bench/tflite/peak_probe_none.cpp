// Processors without an x86 probe: no peak figure.
#include "peak_probe.h"

namespace tflite_bench {

double fmaPeakAvx2() { return 0; }
double fmaPeakAvx512() { return 0; }

}  // namespace tflite_bench
