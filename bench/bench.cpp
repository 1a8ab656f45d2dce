/*
 * Times a callable on the steady clock and reduces the samples to median, minimum and maximum in
 * milliseconds. measure() collects the samples and hands them to statsOf(), and the print
 * functions write the results, flushing after each line. The section list is filled through
 * registerSection() and walked by main().
 */
#include "bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace bench {

// The local static is built on the first call, so a section registered during static
// initialisation of another file finds the list ready.
std::vector<std::pair<const char*, SectionFn>>& sections() {
  static std::vector<std::pair<const char*, SectionFn>> all;
  return all;
}

int registerSection(const char* name, SectionFn fn) {
  sections().emplace_back(name, fn);
  return 0;
}

Stats measure(const std::function<void()>& fn, int iterations, int warmup) {
  for (int i = 0; i < warmup; ++i) fn();
  std::vector<double> ms;
  ms.reserve(iterations);
  for (int i = 0; i < iterations; ++i) {
    auto start = std::chrono::steady_clock::now();
    fn();
    auto end = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  return statsOf(std::move(ms));
}

Stats statsOf(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  Stats s;
  if (ms.empty()) return s;
  s.min = ms.front();
  s.max = ms.back();
  // An even count averages the two middle samples: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
  s.median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
  return s;
}

void printFigure(const std::string& name, double value, const std::string& unit) {
  std::printf("%s: %.4g %s\n", name.c_str(), value, unit.c_str());
  std::fflush(stdout);
}

void printStats(const std::string& name, const Stats& stats) {
  printFigure(name + "_median", stats.median, "ms");
  printFigure(name + "_min", stats.min, "ms");
  printFigure(name + "_max", stats.max, "ms");
}

void printRatio(const std::string& name, double value) {
  std::printf("%s_ratio: %.3f\n", name.c_str(), value);
  std::fflush(stdout);
}

}  // namespace bench
