// int8 against float32: MobileNetV2-1.0-224 and its int8 version (both written by
// ekyc-models --bench), alternating run by run on one thread, the same input refilled before
// each run; CPU time of the thread (`_cpu`), as the other runtime figures.
#include <filesystem>
#include <memory>

#include "bench.h"
#include "peak_probe.h"
#include "tflite/interpreter.h"

namespace {

void int8Section(const bench::Options& options) {
  const std::string models = options.dataDir + "/models/";
  const std::string floatPath = models + "bench_card_mobilenetv2_1.0_224.tflite";
  const std::string int8Path = models + "bench_card_mobilenetv2_1.0_224_int8.tflite";
  for (const std::string& path : {floatPath, int8Path})
    if (!std::filesystem::exists(path)) {
      std::printf("tflite_int8: skipped, %s is missing (run ekyc-models --bench)\n", path.c_str());
      return;
    }
  auto f32 = tflite::Interpreter::fromFile(floatPath);
  auto i8 = tflite::Interpreter::fromFile(int8Path);
  std::vector<float> input(f32->inputInfo(0).elementCount());
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i % 256);
  std::vector<double> floatMs, int8Ms;
  auto cpuMs = [&](tflite::Interpreter& interpreter) {
    interpreter.setInput(input);
    const double start = tflite_bench::threadCpuSeconds();
    interpreter.invoke();
    return (tflite_bench::threadCpuSeconds() - start) * 1e3;
  };
  for (int round = -3; round < options.iterations; ++round) {
    const double a = cpuMs(*f32), b = cpuMs(*i8);
    if (round < 0) continue;
    floatMs.push_back(a);
    int8Ms.push_back(b);
  }
  const bench::Stats sf = bench::statsOf(floatMs), si = bench::statsOf(int8Ms);
  bench::printStats("tflite_mobilenetv2_1.0_224_float_cpu", sf);
  bench::printStats("tflite_mobilenetv2_1.0_224_int8_cpu", si);
  bench::printRatio("tflite_mobilenetv2_1.0_224_int8/float_speed", sf.median / si.median);
}

}  // namespace

BENCH_SECTION("tflite_int8", int8Section);
