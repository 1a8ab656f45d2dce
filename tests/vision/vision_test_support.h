// Test fixtures of the vision tests: a poster queue drained by the test, and small model
// files with fixed outputs, written with the runtime's schema and read by the real reader.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tflite/interpreter.h"
#include "vision/ai_service/models/detection.h"
#include "vision/runtime.h"

namespace vision::testing {

// Every line logged while it lives.
struct LogCapture {
  std::mutex m;
  std::condition_variable logged;
  std::vector<std::string> lines;
  LogCapture() {
    setLogSink([this](const std::string& l) {
      {
        std::lock_guard lock(m);
        lines.push_back(l);
      }
      logged.notify_all();
    });
  }
  ~LogCapture() { setLogSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // How many lines start with `prefix`.
  int count(const std::string& prefix) {
    std::lock_guard lock(m);
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  bool has(const std::string& prefix) { return count(prefix) > 0; }
  // Waits until `n` lines start with `prefix` (lines logged by other threads); false on timeout.
  bool waitFor(const std::string& prefix, int n = 1,
               std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock lock(m);
    return logged.wait_for(lock, timeout, [&] {
      int k = 0;
      for (const auto& l : lines) k += l.rfind(prefix, 0) == 0;
      return k >= n;
    });
  }
};

// Stands in for the interface thread's event loop.
class PostQueue {
 public:
  Poster poster() {
    return [this](std::function<void()> f) {
      {
        std::lock_guard lock(m_);
        q_.push_back(std::move(f));
      }
      cv_.notify_all();
    };
  }
  // Runs posted functions until `done` holds or the timeout passes; returns done().
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      std::function<void()> f;
      {
        std::unique_lock lock(m_);
        if (!cv_.wait_until(lock, end, [&] { return !q_.empty(); })) return done();
        f = std::move(q_.front());
        q_.pop_front();
      }
      f();
    }
    return true;
  }
  // Runs what is queued now, without waiting.
  void drain() {
    for (;;) {
      std::function<void()> f;
      {
        std::lock_guard lock(m_);
        if (q_.empty()) return;
        f = std::move(q_.front());
        q_.pop_front();
      }
      f();
    }
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> q_;
};

// A model [1, 2, 2, 3] -> one output per vector of `outputs`, each constant.
std::vector<std::uint8_t> constantModel(const std::vector<std::vector<float>>& outputs);

// A detector model that always finds the given faces (box and landmarks as in Detection).
std::unique_ptr<tflite::Interpreter> constantDetector(const std::vector<Detection>& faces);
std::unique_ptr<tflite::Interpreter> constantScores(const std::vector<float>& scores);

Detection face(double xMin, double yMin, double w, double h);

// Where a classifier file holds NaN: rows of its last layer's weights, or one channel's bias of
// its first convolution.
struct NaNCorruption {
  std::set<int> nanClassRows;
  bool nanFirstBias = false;
};
// [1, 16, 16, 3] -> 3x3 conv at stride 2 (RELU6, few input channels: the direct kernel) ->
// 3x3 depthwise (RELU6) -> 1x1 conv (RELU, the matrix product) -> global average pool ->
// FULLY_CONNECTED -> SOFTMAX, as a model file. Class `winner` wins while nothing is NaN.
std::vector<std::uint8_t> classifierModel(int classes, int winner, const NaNCorruption& bad);

// The data directory of the build and the models made by the model builder.
std::string dataDir();
std::string modelPath(const std::string& key);
// Fails the test (FAIL in CI) when a generated file is missing.
bool requireFile(const std::string& path);

}  // namespace vision::testing
