/*
 * Finds the tests' files, reads them as bytes or floats and makes repeatable random input. The
 * path helpers build on sourceDir, where a set environment variable wins over the directory
 * compiled in. readFloats goes through readBytes and so throws as well when a file cannot be
 * opened.
 */
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tflite::testing {

// An unset variable and an empty one look the same to callers.
inline std::string envDir(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

inline std::string sourceDir() {
  const std::string dir = envDir("EKYC_SOURCE_DIR");
  return dir.empty() ? EKYC_TEST_SOURCE_DIR : dir;
}

inline std::string shortRangeDetectorPath() {
  return sourceDir() +
         "/tools/npm/node_modules/@mediapipe/face_detection/face_detection_short_range.tflite";
}

inline std::string testDataPath(const std::string& name) {
  return sourceDir() + "/tests/tflite/data/" + name;
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing file " + path + " (run scripts/setup.sh)");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<float> readFloats(const std::string& path) {
  const auto bytes = readBytes(path);
  // Bytes after the last whole float are dropped: 10 bytes give 2 floats.
  std::vector<float> v(bytes.size() / 4);
  std::memcpy(v.data(), bytes.data(), v.size() * 4);
  return v;
}

inline std::vector<float> randomFloats(std::size_t n, unsigned seed, float lo = -1.f,
                                       float hi = 1.f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(lo, hi);
  std::vector<float> v(n);
  for (float& x : v) x = dist(rng);
  return v;
}

}  // namespace tflite::testing
