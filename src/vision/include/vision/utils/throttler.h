// Runs the first action of a burst at once and drops the others until the window ends.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace vision {

class Throttler {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // The clock defaults to std::chrono::steady_clock; tests inject their own.
  explicit Throttler(int milliseconds = 300, Clock clock = {});

  void run(const std::function<void()>& action);
  void dispose();
  bool running() const;

  int milliseconds;

 private:
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> timerEnd_;
};

}  // namespace vision
