// Tiny timing harness of ekyc-bench. Figures print one per line as "name: value unit",
// ratios as "name_ratio: value", so that a person or a script can read them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Options {
  std::string dataDir;  // generated models and photos (EKYC_DATA_DIR or --data)
  std::string filter;   // run only sections whose name contains this
  int iterations = 30;  // timed runs per figure
};

struct Stats {
  double median = 0, min = 0, max = 0;  // milliseconds
};

// Runs fn `warmup` times untimed, then `iterations` times, and returns the spread.
Stats measure(const std::function<void()>& fn, int iterations, int warmup = 3);
// The spread of times measured elsewhere (e.g. interleaved rounds), in ms.
Stats statsOf(std::vector<double> ms);

void printFigure(const std::string& name, double value, const std::string& unit);
// Prints name_median, name_min and name_max in ms.
void printStats(const std::string& name, const Stats& stats);
void printRatio(const std::string& name, double value);

using SectionFn = void (*)(const Options&);
// Registers a section at static-initialisation time; returns a dummy for the initialiser.
int registerSection(const char* name, SectionFn fn);

}  // namespace bench

#define BENCH_SECTION(name, fn) \
  static const int bench_section_##fn = ::bench::registerSection(name, fn)
