// Which operators of an interpreter run on its pool's threads. Whether a split pays depends on
// the machine (how far apart the cores are: a cache-line round trip of 70 ns or 400 ns) as
// much as on the work, so it is measured over the first invokes. First every operator runs
// alternately on one thread and on all of them, and each keeps the pool only where that was
// clearly faster; then that mix runs alternately with one thread for everything, and is kept
// only where the whole invoke was clearly faster, by the median (an operator left on one
// thread may read what a split one left in the other core's cache, and a worker woken late
// holds the invoke back, neither of which the first round's fastest runs see).
// Results do not change, only the time: every kernel gives the same bits on any number of
// threads.
#pragma once

#include <cstddef>
#include <vector>

namespace tflite::detail {

class ThreadChoice {
 public:
  // Invokes of each round, alternately one way and the other. The first invoke of all fills
  // the caches and is not counted.
  static constexpr int kRoundInvokes = 8, kWholeInvokes = 16;
  static constexpr int kTrialInvokes = kRoundInvokes + kWholeInvokes;
  // The pool must beat one thread by this much: below it the difference is noise, and one
  // thread leaves the other core to the rest of the process.
  static constexpr double kMinGain = 0.05;

  explicit ThreadChoice(std::size_t operators)
      : best_(operators, {kNever, kNever}), pooled_(operators, 1) {}

  bool inTrial() const { return invoke_ <= kTrialInvokes; }
  // Whether operator i runs on the pool in the current invoke.
  bool usePool(std::size_t i) const;
  // Operator i took ms in the current invoke (only needed in the trial).
  void record(std::size_t i, double ms);
  void endInvoke(double totalMs);
  // Per operator: whether it runs on the pool once the trial is over.
  const std::vector<char>& pooled() const { return pooled_; }

 private:
  static constexpr double kNever = 1e300;
  struct Best {
    double one, pool;  // the fastest run of each
  };
  bool firstRound() const { return invoke_ <= kRoundInvokes; }
  // Even invokes try the pool (the first round) or the mix (the second).
  bool pooledInvoke() const { return invoke_ % 2 == 0; }
  int invoke_ = 0;
  std::vector<Best> best_;
  std::vector<double> wholeOne_, wholeMix_;  // the second round's invokes
  std::vector<char> pooled_;
};

}  // namespace tflite::detail
