// ekyc-tflite-run MODEL [--input FILE.f32 | --fill VALUE] [--reference] [--threads N]
//                 [--profile [RUNS]]
// Runs a .tflite file through the module's runtime and prints a JSON object with each
// output's name, shape and values; with --profile, a table of every operator's median time
// and GFLOP/s over RUNS runs (default 20) instead.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tflite/interpreter.h"

namespace {

// Returns 2 so that main can hand a bad command line straight back as the exit status, distinct
// from the 1 it gives when the run itself fails. A null message prints the usage text alone.
int usage(const char* message) {
  if (message) std::fprintf(stderr, "ekyc-tflite-run: %s\n", message);
  std::fprintf(stderr,
               "usage: ekyc-tflite-run MODEL [--input FILE.f32 | --fill VALUE] [--reference] "
               "[--threads N] [--profile [RUNS]]\n");
  return 2;
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Nine significant digits are enough to read back the same float: 0.1f prints as 0.100000001.
void printNumber(float v) {
  if (std::isfinite(v))
    std::printf("%.9g", static_cast<double>(v));
  else
    std::printf("null");  // JSON has no NaN or infinity
}

// Sorts its own copy, leaving the caller's samples in run order. An even count averages the middle
// pair, so {10, 1, 3, 2} gives 2.5; an empty list gives 0.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty()      ? 0
         : v.size() % 2 ? v[v.size() / 2]
                        : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Median time per operator over `runs` runs, the same input refilled before each.
void printProfile(tflite::Interpreter& interpreter, const std::vector<float>& input, int runs) {
  std::vector<std::vector<double>> ms;
  std::vector<double> totals;
  std::vector<tflite::OperatorProfile> ops;
  // Warm-up runs first, as many as the thread choice tries before it settles.
  for (int run = -26; run < runs; ++run) {
    if (!input.empty()) interpreter.setInput(input);
    interpreter.invoke();
    // Warm-up runs leave no samples, so the medians cover exactly `runs` runs.
    if (run < 0) continue;
    ops = interpreter.profile();
    // Resizing to an unchanged operator count keeps the samples gathered so far. ms[i] collects
    // operator i's times across runs, while ops holds the names and FLOP counts of the latest run
    // alone.
    ms.resize(ops.size());
    double total = 0;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      ms[i].push_back(ops[i].milliseconds);
      total += ops[i].milliseconds;
    }
    totals.push_back(total);
  }
  // The median of whole-run sums, not the sum of operator medians, so the time% column need not
  // add up to 100. Two operators timed at 1, 2, 9 and 9, 2, 1 ms give run totals 10, 4 and 10:
  // total is 10, and each operator's median of 2 ms shows as 20 %.
  const double total = median(totals);
  double flops = 0;
  std::printf("tflite_kernels: %s\n", tflite::kernelSet());
  std::printf("%4s  %-20s %10s %8s %7s\n", "#", "operator", "ms", "GFLOP/s", "time%");
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const double t = median(ms[i]);
    flops += ops[i].flops;
    // FLOP per millisecond divided by 1e6 is GFLOP/s: 2e6 FLOP in 0.5 ms gives 4. A median time of
    // 0 shows 0 instead of dividing by it.
    std::printf("%4zu  %-20s %10.4f %8.2f %6.1f%%\n", i, ops[i].name.c_str(), t,
                t > 0 ? ops[i].flops / t / 1e6 : 0.0, total > 0 ? 100 * t / total : 0.0);
  }
  // The same per operator name.
  std::vector<std::string> names;
  for (const auto& op : ops)
    if (std::find(names.begin(), names.end(), op.name) == names.end()) names.push_back(op.name);
  std::printf("\n%-20s %5s %10s %8s %7s\n", "by operator", "count", "ms", "GFLOP/s", "time%");
  for (const std::string& name : names) {
    double t = 0, f = 0;
    int count = 0;
    for (std::size_t i = 0; i < ops.size(); ++i)
      if (ops[i].name == name) {
        t += median(ms[i]);
        f += ops[i].flops;
        ++count;
      }
    std::printf("%-20s %5d %10.4f %8.2f %6.1f%%\n", name.c_str(), count, t,
                t > 0 ? f / t / 1e6 : 0.0, total > 0 ? 100 * t / total : 0.0);
  }
  std::printf("\ntotal: %.4f ms, %.4g GFLOP, %.2f GFLOP/s\n", total, flops / 1e9,
              total > 0 ? flops / total / 1e6 : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string model, inputFile;
  float fill = 0.f;
  bool haveFill = false;
  int profileRuns = 0;
  tflite::InterpreterOptions options;
  // An option that needs a value matches only if another argument follows, so a trailing --input
  // or --fill ends in the unknown-option message.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--input" && i + 1 < argc)
      inputFile = argv[++i];
    else if (arg == "--fill" && i + 1 < argc) {
      char* end = nullptr;
      fill = std::strtof(argv[++i], &end);
      // strtof leaves end at the first character it could not use: the start for "abc", the x for
      // "1.5x". Both are refused.
      if (end == argv[i] || *end != '\0') return usage("--fill needs a number");
      haveFill = true;
    } else if (arg == "--reference") {
      options.referenceKernels = true;
    } else if (arg == "--threads" && i + 1 < argc) {
      options.threads = std::atoi(argv[++i]);
      if (options.threads < 1) return usage("--threads needs a count of 1 or more");
    } else if (arg == "--profile") {
      profileRuns = 20;
      // RUNS is optional, so the next argument is consumed only when atoi reads a positive number.
      // In "--profile model.tflite" atoi gives 0 and the name is left for the model branch.
      if (i + 1 < argc && std::atoi(argv[i + 1]) > 0) profileRuns = std::atoi(argv[++i]);
      options.profile = true;
    } else if (!arg.empty() && arg[0] == '-')
      return usage(("unknown option " + arg).c_str());
    else if (model.empty())
      model = arg;
    else
      return usage(("unexpected argument " + arg).c_str());
  }
  if (model.empty()) return usage("no model given");
  // The flag is tested rather than the value, because --fill 0 is a valid request and equals the
  // default.
  if (!inputFile.empty() && haveFill) return usage("--input and --fill exclude each other");
  try {
    auto interpreter = tflite::Interpreter::fromFile(model, options);
    interpreter->allocate();
    if (interpreter->inputCount() > 0) {
      std::span<float> input = interpreter->inputBuffer();
      if (!inputFile.empty()) {
        // Opening at the end makes tellg return the file size, which must match before anything is
        // read into the buffer. An input of 1 x 2 x 2 x 3 floats needs 48 bytes; seekg then
        // returns to the start for the read.
        std::ifstream in(inputFile, std::ios::binary | std::ios::ate);
        if (!in) throw std::runtime_error("cannot open input file '" + inputFile + "'");
        const std::streamoff size = in.tellg();
        if (size != static_cast<std::streamoff>(input.size() * sizeof(float)))
          throw std::runtime_error("input file has " + std::to_string(size) +
                                   " bytes, input 0 needs " +
                                   std::to_string(input.size() * sizeof(float)));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(input.data()), size);
      } else {
        std::fill(input.begin(), input.end(), fill);
      }
    }
    if (profileRuns > 0) {
      // A copy, because the span views the interpreter's own buffer, which printProfile sets again
      // from these values before each run.
      std::vector<float> input;
      if (interpreter->inputCount() > 0) {
        const std::span<float> in = interpreter->inputBuffer();
        input.assign(in.begin(), in.end());
      }
      printProfile(*interpreter, input, profileRuns);
      return 0;
    }
    interpreter->invoke();
    std::printf("{\"outputs\":[");
    for (std::size_t o = 0; o < interpreter->outputCount(); ++o) {
      const tflite::TensorInfo& info = interpreter->outputInfo(o);
      std::printf("%s{\"name\":%s,\"shape\":[", o ? "," : "", jsonString(info.name).c_str());
      for (std::size_t d = 0; d < info.shape.size(); ++d)
        std::printf("%s%d", d ? "," : "", info.shape[d]);
      std::printf("],\"type\":\"%s\",\"values\":[", tflite::elementTypeName(info.type));
      const std::vector<float> values = interpreter->output(o);
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) std::putchar(',');
        printNumber(values[i]);
      }
      std::printf("]}");
    }
    std::printf("]}\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ekyc-tflite-run: %s\n", e.what());
    return 1;
  }
  return 0;
}
