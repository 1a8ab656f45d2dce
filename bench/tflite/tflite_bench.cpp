// Section "tflite": inference time of our runtime and of the TFLite WebAssembly build (single
// thread, SIMD) on the same models and input, and their ratio.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench.h"
#include "tflite/interpreter.h"

namespace {

namespace fs = std::filesystem;

struct BenchModel {
  const char* name;
  std::string path;
};

std::vector<float> ramp(std::size_t n) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = -1.f + 2.f * static_cast<float>(i % 256) / 255.f;
  return v;
}

// Runs the oracle script's timing mode and reads its {"times_ms":[...]} line.
bool oracleTimes(const std::string& model, int iterations, std::vector<double>& times,
                 std::string& error) {
  const std::string script =
      std::string(EKYC_TFLITE_SOURCE_DIR) + "/tools/tflite-oracle/tflite-oracle.js";
  const std::string command = "node '" + script + "' '" + model + "' --ramp --bench " +
                              std::to_string(iterations) + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) {
    error = "cannot start node";
    return false;
  }
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) out.append(buf, n);
  const auto open = out.find('['), close = out.find(']');
  if (open == std::string::npos || close == std::string::npos) {
    error = "oracle gave no timings (is node and tools/npm installed?)";
    return false;
  }
  std::string list = out.substr(open + 1, close - open - 1);
  std::replace(list.begin(), list.end(), ',', ' ');
  const char* p = list.c_str();
  char* end = nullptr;
  for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
    times.push_back(v);
    p = end;
  }
  return !times.empty();
}

bench::Stats statsOf(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  bench::Stats s;
  s.min = ms.front();
  s.max = ms.back();
  s.median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
  return s;
}

void tfliteSection(const bench::Options& options) {
  const std::string models = options.dataDir + "/models/";
  const BenchModel list[] = {
      {"tflite_face_short_range_128",
       std::string(EKYC_TFLITE_SOURCE_DIR) +
           "/tools/npm/node_modules/@mediapipe/face_detection/face_detection_short_range.tflite"},
      {"tflite_face_detector_256", models + "face_detection_back.tflite"},
      {"tflite_mobilenetv2_1.0_224", models + "bench_card_mobilenetv2_1.0_224.tflite"},
      {"tflite_mobilenetv2_0.25_128", models + "bench_face_mobilenetv2_0.25_128.tflite"},
  };
  for (const BenchModel& m : list) {
    if (!fs::exists(m.path)) {
      std::printf("%s: skipped, %s is missing\n", m.name, m.path.c_str());
      continue;
    }
    auto interpreter = tflite::Interpreter::fromFile(m.path);
    interpreter->setInput(ramp(interpreter->inputInfo(0).elementCount()));
    const bench::Stats ours = bench::measure([&] { interpreter->invoke(); }, options.iterations);
    bench::printStats(std::string(m.name) + "_ours", ours);
    std::vector<double> times;
    std::string error;
    if (!oracleTimes(m.path, options.iterations, times, error)) {
      std::printf("%s_oracle: skipped, %s\n", m.name, error.c_str());
      continue;
    }
    const bench::Stats oracle = statsOf(times);
    bench::printStats(std::string(m.name) + "_oracle", oracle);
    bench::printRatio(std::string(m.name) + "_ours/oracle", ours.median / oracle.median);
  }
}

}  // namespace

BENCH_SECTION("tflite", tfliteSection);
