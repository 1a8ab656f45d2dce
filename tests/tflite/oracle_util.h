// Comparison of our outputs with the reference interpreter's, shared by the oracle tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "test_util.h"
#include "tflite/interpreter.h"

namespace tflite::testing {

// The landed tolerance against the reference interpreter.
constexpr float kAbs = 2e-3f, kRel = 1e-4f;

inline std::vector<float> allOutputs(Interpreter& interpreter) {
  std::vector<float> all;
  for (std::size_t o = 0; o < interpreter.outputCount(); ++o) {
    const auto v = interpreter.output(o);
    all.insert(all.end(), v.begin(), v.end());
  }
  return all;
}

// Returns the number of elements outside the tolerance (kAbs + kRel * |expected|, or `slack`
// where that is larger) and the largest absolute difference.
inline std::pair<std::size_t, float> compare(const std::vector<float>& ours,
                                             const std::vector<float>& expected,
                                             float slack = 0.f) {
  std::size_t bad = 0;
  float worst = 0.f;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const float diff = std::fabs(ours[i] - expected[i]);
    worst = std::max(worst, diff);
    if (!(diff <= std::max(kAbs + kRel * std::fabs(expected[i]), slack))) ++bad;
  }
  return {bad, worst};
}

inline std::vector<float> rampInput(std::size_t n) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = -1.f + 2.f * static_cast<float>(i % 256) / 255.f;
  return v;
}

// Runs tools/tflite-oracle on `model` with `options` (e.g. "--ramp"), outputs into `out`;
// its messages into `log`. Returns the exit status.
inline int runOracle(const std::string& model, const std::string& options, const std::string& out,
                     const std::string& log = "/dev/null") {
  const std::string oracle = sourceDir() + "/tools/tflite-oracle/tflite-oracle.js";
  const std::string command = "node '" + oracle + "' '" + model + "' " + options + " --out '" +
                              out + "' > /dev/null 2> '" + log + "'";
  return std::system(command.c_str());
}

// The oracle's outputs (all of them, one after the other) for a model written in memory and
// its input 0; false when the oracle fails.
inline bool oracleOutputs(const std::vector<std::uint8_t>& model, const std::vector<float>& input,
                          const std::string& name, std::vector<float>& outputs) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("tflite-op-" + std::to_string(::getpid()) + "-" + name);
  fs::create_directories(dir);
  std::ofstream(dir / "model.tflite", std::ios::binary)
      .write(reinterpret_cast<const char*>(model.data()), static_cast<std::streamsize>(model.size()));
  std::ofstream(dir / "input.f32", std::ios::binary)
      .write(reinterpret_cast<const char*>(input.data()),
             static_cast<std::streamsize>(input.size() * 4));
  const bool ok = runOracle((dir / "model.tflite").string(),
                            "--input '" + (dir / "input.f32").string() + "'",
                            (dir / "expected.f32").string()) == 0;
  if (ok) outputs = readFloats((dir / "expected.f32").string());
  fs::remove_all(dir);
  return ok;
}

}  // namespace tflite::testing
