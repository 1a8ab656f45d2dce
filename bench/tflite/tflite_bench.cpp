// Section "tflite": our runtime against the TFLite WebAssembly build (single thread, SIMD) on
// the same models. The engines alternate run by run in one bench run, each run on the same
// input refilled just before it, so that both see the same machine load ("cold": each run
// finds the caches as the other engine left them); then each engine runs alone, run after run
// ("_warm"); one- and two-thread runs of ours alternate likewise in rounds of their own. At
// least 200 runs per engine and figure. A peak
// probe in the same run gives each model's speed as a fraction of one core's
// FMA peak at its widest vectors (tflite_<model>_peak_fraction).
// On a shared machine other processes take time slices of the core: single-thread runs are
// timed both in wall time and in the thread's CPU time (`_cpu`), the peak probe in CPU time,
// and the load average is printed with the figures. The peak fractions use CPU time;
// `_peak_fraction_wall` uses wall time.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench.h"
#include "cross_core.h"
#include "kernels/gemm.h"
#include "thread_choice.h"
#include "peak_probe.h"
#include "tflite/interpreter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct BenchModel {
  const char* name;
  std::string path;
};

std::vector<float> ramp(std::size_t n) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = -1.f + 2.f * static_cast<float>(i % 256) / 255.f;
  return v;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Wall and thread CPU milliseconds of one call of fn.
template <class Fn>
std::pair<double, double> timed(Fn&& fn) {
  const double cpu0 = tflite_bench::threadCpuSeconds();
  const auto start = Clock::now();
  fn();
  const double wall = msSince(start);
  return {wall, (tflite_bench::threadCpuSeconds() - cpu0) * 1e3};
}

void printLoad(const char* when) {
  double load[3] = {};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
    std::fclose(f);
  }
  std::printf("tflite_load_average_%s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

// The oracle script in its serving mode: one timed inference (input refilled with the same
// ramp first) per request line, so that its runs interleave with ours.
class Oracle {
 public:
  explicit Oracle(const std::string& model) {
    // A child that could not start (no node) or died closes its pipe: writing to it must fail
    // with an error, not end the bench.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string script =
        std::string(EKYC_TFLITE_SOURCE_DIR) + "/tools/tflite-oracle/tflite-oracle.js";
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
      close(toChild[0]);
      close(toChild[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      std::freopen("/dev/null", "w", stderr);
      execlp("node", "node", script.c_str(), model.c_str(), "--ramp", "--serve",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    if (pid_ < 0) {
      close(toChild[1]);
      close(fromChild[0]);
      return;
    }
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
    char line[64];
    ready_ = out_ && std::fgets(line, sizeof line, out_) && std::string(line) == "ready\n";
  }
  ~Oracle() {
    if (in_) {
      std::fputs("quit\n", in_);
      std::fclose(in_);
    }
    if (out_) std::fclose(out_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return ready_; }
  // Milliseconds of one inference, or a negative value when the oracle failed.
  double run() {
    char line[64];
    if (!ready_ || std::fputs("run\n", in_) < 0 || std::fflush(in_) != 0 ||
        !std::fgets(line, sizeof line, out_)) {
      ready_ = false;
      return -1;
    }
    return std::strtod(line, nullptr);
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  bool ready_ = false;
};

double modelFlops(const tflite::Interpreter& interpreter) {
  double flops = 0;
  for (const auto& op : interpreter.profile()) flops += op.flops;
  return flops;
}

// The widest vectors of this processor; the kernels' figures are fractions of it.
double measurePeak() {
  const double avx512 = tflite_bench::fmaPeakAvx512();
  const double avx2 = tflite_bench::fmaPeakAvx2();
  bench::printFigure("tflite_peak_avx2", avx2, "GFLOP/s");
  if (avx512 > 0) bench::printFigure("tflite_peak_avx512", avx512, "GFLOP/s");
  const double peak = std::max(avx512, avx2);
  bench::printFigure("tflite_peak", peak, "GFLOP/s");
  return peak;
}

void printSpeed(const std::string& name, double flops, const bench::Stats& s, double peak) {
  const double gflops = flops / s.median / 1e6;
  bench::printFigure(name + "_gflops", gflops, "GFLOP/s");
  if (peak > 0) bench::printRatio(name + "_peak", gflops / peak);
}

// The matrix products of MobileNetV2-1.0-224's 1x1 convolutions, alone (rows = pixels).
void gemmShapes(const bench::Options& options, double peak) {
  struct Shape {
    int m, n, k;
  };
  const Shape shapes[] = {{12544, 16, 32}, {12544, 96, 16}, {3136, 24, 96}, {3136, 144, 24},
                          {784, 32, 144},  {784, 192, 32},  {196, 64, 192}, {196, 384, 64},
                          {196, 96, 384},  {196, 576, 96},  {49, 160, 576}, {49, 960, 160},
                          {49, 320, 960},  {49, 1280, 320}, {784, 24, 144}, {3136, 32, 192}};
  double flops = 0;
  std::vector<double> totals, cpuTotals;
  struct Prepared {
    std::vector<float> a, packed, bias, c;
    tflite::detail::GemmArgs g;
  };
  std::vector<Prepared> all(std::size(shapes));
  for (std::size_t i = 0; i < std::size(shapes); ++i) {
    const Shape& s = shapes[i];
    Prepared& p = all[i];
    p.a = ramp(static_cast<std::size_t>(s.m) * s.k);
    const std::vector<float> w = ramp(static_cast<std::size_t>(s.n) * s.k);
    tflite::detail::packWeights(w.data(), s.n, s.k, p.packed);
    p.bias.assign(s.n, 0.1f);
    p.c.assign(static_cast<std::size_t>(s.m) * s.n, 0.f);
    p.g = {s.m,
           s.n,
           s.k,
           p.a.data(),
           static_cast<std::size_t>(s.k),
           p.packed.data(),
           p.bias.data(),
           p.c.data(),
           static_cast<std::size_t>(s.n),
           0.f,
           6.f};
    flops += 2.0 * s.m * s.n * s.k;
  }
  // Each shape is also timed on its own within the sequence (its operands not yet in cache,
  // as in the model), to show which shapes hold the total back.
  std::vector<std::vector<double>> shapeCpu(std::size(shapes));
  for (int round = -3; round < options.iterations; ++round) {
    const auto [wall, cpu] = timed([&] {
      for (std::size_t i = 0; i < all.size(); ++i) {
        const double cpu0 = tflite_bench::threadCpuSeconds();
        tflite::detail::gemm(all[i].g);
        if (round >= 0) shapeCpu[i].push_back((tflite_bench::threadCpuSeconds() - cpu0) * 1e3);
      }
    });
    if (round < 0) continue;
    totals.push_back(wall);
    cpuTotals.push_back(cpu);
  }
  const bench::Stats s = bench::statsOf(totals), c = bench::statsOf(cpuTotals);
  bench::printStats("tflite_gemm_mobilenetv2_1x1", s);
  printSpeed("tflite_gemm_mobilenetv2_1x1", flops, s, peak);
  bench::printStats("tflite_gemm_mobilenetv2_1x1_cpu", c);
  printSpeed("tflite_gemm_mobilenetv2_1x1_cpu", flops, c, peak);
  const auto shapeName = [&](std::size_t i) {
    const Shape& sh = shapes[i];
    return "tflite_gemm_1x1_" + std::to_string(sh.m) + "x" + std::to_string(sh.n) + "x" +
           std::to_string(sh.k);
  };
  const auto shapeFlops = [&](std::size_t i) {
    return 2.0 * shapes[i].m * shapes[i].n * shapes[i].k;
  };
  std::printf(
      "tflite_gemm_1x1: '_cpu' figures time the shapes one after another as the model meets "
      "them (operands cold); '_warm_cpu' figures repeat each shape on its own (operands in "
      "cache)\n");
  for (std::size_t i = 0; i < std::size(shapes); ++i)
    printSpeed(shapeName(i) + "_cpu", shapeFlops(i), bench::statsOf(shapeCpu[i]), peak);
  // Warm, as matrix-product benchmarks usually measure: the same operands and work, each
  // shape run again and again after a few untimed runs. The total adds the shapes' medians.
  double warmTotal = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::vector<double> cpu;
    for (int round = -3; round < options.iterations; ++round) {
      const double cpu0 = tflite_bench::threadCpuSeconds();
      tflite::detail::gemm(all[i].g);
      if (round >= 0) cpu.push_back((tflite_bench::threadCpuSeconds() - cpu0) * 1e3);
    }
    const bench::Stats w = bench::statsOf(cpu);
    warmTotal += w.median;
    printSpeed(shapeName(i) + "_warm_cpu", shapeFlops(i), w, peak);
  }
  printSpeed("tflite_gemm_mobilenetv2_1x1_warm_cpu", flops, bench::Stats{warmTotal, 0, 0}, peak);
}

// Fewer runs let one noisy series move a ratio by a third.
constexpr int kMinIterations = 200;

void tfliteSection(const bench::Options& given) {
  bench::Options options = given;
  options.iterations = std::max(options.iterations, kMinIterations);
  printLoad("start");
  std::printf("tflite_kernels: %s\n", tflite::kernelSet());
  const double roundTrip = tflite_bench::crossCoreRoundTripNs();
  if (roundTrip > 0) bench::printFigure("tflite_cross_core_round_trip", roundTrip, "ns");
  const double peak = measurePeak();
  gemmShapes(options, peak);
  const std::string models = options.dataDir + "/models/";
  const BenchModel list[] = {
      {"tflite_face_short_range_128",
       std::string(EKYC_TFLITE_SOURCE_DIR) +
           "/tools/npm/node_modules/@mediapipe/face_detection/face_detection_short_range.tflite"},
      {"tflite_face_detector_256", models + "face_detection_back.tflite"},
      {"tflite_mobilenetv2_1.0_224", models + "bench_card_mobilenetv2_1.0_224.tflite"},
      {"tflite_mobilenetv2_0.25_128", models + "bench_face_mobilenetv2_0.25_128.tflite"},
      // The module's own card and liveness classifiers.
      {"tflite_card_check",
       models + "cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite"},
      {"tflite_face_liveness",
       models + "Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite"},
  };
  for (const BenchModel& m : list) {
    if (!fs::exists(m.path)) {
      std::printf("%s: skipped, %s is missing\n", m.name, m.path.c_str());
      continue;
    }
    tflite::InterpreterOptions one, two;
    two.threads = 2;
    auto single = tflite::Interpreter::fromFile(m.path, one);
    auto pair = tflite::Interpreter::fromFile(m.path, two);
    const std::vector<float> input = ramp(single->inputInfo(0).elementCount());
    auto oracleProcess = std::make_unique<Oracle>(m.path);
    Oracle& oracle = *oracleProcess;
    if (!oracle.ready()) std::printf("%s_oracle: skipped, node or tools/npm missing\n", m.name);
    // Rounds alternate the engines: ours on one thread, the oracle. Then rounds alternate ours
    // on one and on two threads, apart from the oracle and with its process ended: it shares
    // the pinned cores, and what it leaves running after a run (its collector, its compiler)
    // would take the second thread's core.
    std::vector<double> ours, oursCpu, reference, pairOne, ours2;
    for (int round = -3; round < options.iterations; ++round) {
      single->setInput(input);
      const auto [t1, c1] = timed([&] { single->invoke(); });
      const double t3 = oracle.ready() ? oracle.run() : -1;
      if (round < 0) continue;
      ours.push_back(t1);
      oursCpu.push_back(c1);
      if (t3 >= 0) reference.push_back(t3);
    }
    const bool oracleRan = oracle.ready() || !reference.empty();
    // Warm: each engine alone, run after run.
    std::vector<double> oursWarm, oursWarmCpu, referenceWarm;
    for (int round = -3; round < options.iterations && oracle.ready(); ++round) {
      const double t = oracle.run();
      if (round >= 0 && t >= 0) referenceWarm.push_back(t);
    }
    oracleProcess.reset();
    for (int round = -3; round < options.iterations; ++round) {
      single->setInput(input);
      const auto [t, c] = timed([&] { single->invoke(); });
      if (round < 0) continue;
      oursWarm.push_back(t);
      oursWarmCpu.push_back(c);
    }
    // The two-thread interpreter tries each operator both ways over its first invokes.
    for (int i = 0; i <= tflite::detail::ThreadChoice::kTrialInvokes; ++i) {
      pair->setInput(input);
      pair->invoke();
    }
    // A second one-thread interpreter in the same rounds: its ratio to the first is what the
    // machine's noise alone makes of a ratio.
    auto again = tflite::Interpreter::fromFile(m.path, one);
    std::vector<double> againOne;
    for (int round = -3; round < options.iterations; ++round) {
      single->setInput(input);
      const double t1 = timed([&] { single->invoke(); }).first;
      pair->setInput(input);
      const double t2 = timed([&] { pair->invoke(); }).first;
      again->setInput(input);
      const double t3 = timed([&] { again->invoke(); }).first;
      if (round < 0) continue;
      pairOne.push_back(t1);
      ours2.push_back(t2);
      againOne.push_back(t3);
    }
    const double flops = modelFlops(*single);
    const std::string name = m.name;
    const bench::Stats s1 = bench::statsOf(ours), s2 = bench::statsOf(ours2);
    const bench::Stats c1 = bench::statsOf(oursCpu);
    bench::printStats(name + "_ours", s1);
    printSpeed(name + "_ours", flops, s1, peak);
    bench::printStats(name + "_ours_cpu", c1);
    if (peak > 0) {
      bench::printFigure(name + "_peak_fraction", flops / c1.median / 1e6 / peak, "");
      bench::printFigure(name + "_peak_fraction_wall", flops / s1.median / 1e6 / peak, "");
    }
    const bench::Stats w1 = bench::statsOf(oursWarm), wc1 = bench::statsOf(oursWarmCpu);
    bench::printStats(name + "_ours_warm", w1);
    bench::printStats(name + "_ours_warm_cpu", wc1);
    if (peak > 0) bench::printFigure(name + "_peak_fraction_warm", flops / wc1.median / 1e6 / peak, "");
    bench::printStats(name + "_ours_2threads", s2);
    bench::printRatio(name + "_2threads/1thread_speed", bench::statsOf(pairOne).median / s2.median);
    bench::printRatio(name + "_1thread/1thread_speed_noise",
                      bench::statsOf(pairOne).median / bench::statsOf(againOne).median);
    if (roundTrip > 0) bench::printFigure(name + "_2threads_cross_core_round_trip", roundTrip, "ns");
    if (reference.size() == ours.size()) {
      const bench::Stats r = bench::statsOf(reference);
      bench::printStats(name + "_oracle", r);
      printSpeed(name + "_oracle", flops, r, peak);
      bench::printRatio(name + "_ours/oracle", s1.median / r.median);
    } else if (oracleRan) {
      std::printf("%s_oracle: failed during the rounds\n", m.name);
    }
    if (referenceWarm.size() == oursWarm.size()) {
      const bench::Stats r = bench::statsOf(referenceWarm);
      bench::printStats(name + "_oracle_warm", r);
      bench::printRatio(name + "_ours/oracle_warm", w1.median / r.median);
    }
  }
  printLoad("end");
}

}  // namespace

BENCH_SECTION("tflite", tfliteSection);
