#include "thread_pool.h"
#include "thread_choice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif
#include <vector>

namespace tflite::detail {
namespace {

struct PoolCase {
  int threads, count;
};

class PoolRuns : public ::testing::TestWithParam<PoolCase> {};

// Every index runs exactly once per run, over many runs in a row (a worker that mixed up two
// runs' shares would run an index twice or drop one).
TEST_P(PoolRuns, EveryIndexOncePerRun) {
  const auto [threads, count] = GetParam();
  ThreadPool pool(threads);
  std::vector<std::atomic<int>> hits(count);
  constexpr int kRuns = 300;
  for (int run = 0; run < kRuns; ++run) pool.run(count, [&](int i) { ++hits[i]; });
  for (int i = 0; i < count; ++i) EXPECT_EQ(hits[i].load(), kRuns) << "index " << i;
}

INSTANTIATE_TEST_SUITE_P(Pool, PoolRuns,
                         ::testing::Values(PoolCase{1, 5}, PoolCase{2, 1}, PoolCase{2, 2},
                                           PoolCase{2, 7}, PoolCase{3, 2}, PoolCase{3, 12},
                                           PoolCase{4, 33}));

// A thread held up in its first task leaves the rest of its share to the others: the
// caller's first task waits until every other one has run, which only a thread that takes
// over the caller's share can bring about.
TEST(Pool, OthersTakeOverAHeldUpShare) {
  for (int threads : {2, 3}) {
    ThreadPool pool(threads);
    constexpr int kCount = 12;
    std::atomic<int> done{0};
    pool.run(kCount, [&](int i) {
      if (i == 0)
        while (done.load() < kCount - 1) std::this_thread::yield();
      ++done;
    });
    EXPECT_EQ(done.load(), kCount) << threads;
  }
}

struct RangeCase {
  int threads, total, grain;
};

class Ranges : public ::testing::TestWithParam<RangeCase> {};

// The ranges cover [0, total) once, start on whole grains and are never empty.
TEST_P(Ranges, CoverTheTotalOnceOnWholeGrains) {
  const auto [threads, total, grain] = GetParam();
  ThreadPool pool(threads);
  std::vector<int> covered(total, 0);
  std::mutex mutex;
  parallelRanges(&pool, total, grain, [&](int begin, int end) {
    std::lock_guard lock(mutex);
    EXPECT_LT(begin, end);
    EXPECT_EQ(begin % grain, 0) << begin;
    for (int i = begin; i < end; ++i) ++covered[i];
  });
  for (int i = 0; i < total; ++i) EXPECT_EQ(covered[i], 1) << "element " << i;
}

INSTANTIATE_TEST_SUITE_P(Pool, Ranges,
                         ::testing::Values(RangeCase{1, 10, 3}, RangeCase{2, 0, 1},
                                           RangeCase{2, 49, 6}, RangeCase{2, 7, 1},
                                           RangeCase{3, 100, 6}, RangeCase{4, 5, 1}));

#if defined(__linux__)
// A worker woken on the caller's core leaves it: the thread goes to another processor of its
// mask, and the mask stays whole.
TEST(Pool, MoveOffCpuLeavesTheCoreAndKeepsTheMask) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one processor only";
  std::thread([&] {
    const int here = sched_getcpu();
    EXPECT_TRUE(moveOffCpu(here));
    EXPECT_NE(sched_getcpu(), here);
    cpu_set_t after;
    ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&after, &all));
    // A mask of one processor: the thread stays.
    const int now = sched_getcpu();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(now, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_FALSE(moveOffCpu(now));
    EXPECT_EQ(sched_getcpu(), now);
  }).join();
}
#endif

struct GridCase {
  int threads, outer, inner;
};

class Grid : public ::testing::TestWithParam<GridCase> {};

// Every cell once, in non-empty rectangles inside the grid, whatever the ranges' ends.
TEST_P(Grid, CoversEveryCellOnceInRectangles) {
  const auto [threads, outer, inner] = GetParam();
  ThreadPool pool(threads);
  std::vector<int> covered(static_cast<std::size_t>(outer) * inner, 0);
  std::mutex mutex;
  parallelGrid(&pool, outer, inner, [&](int o0, int o1, int i0, int i1) {
    std::lock_guard lock(mutex);
    ASSERT_TRUE(0 <= o0 && o0 < o1 && o1 <= outer) << o0 << ".." << o1;
    ASSERT_TRUE(0 <= i0 && i0 < i1 && i1 <= inner) << i0 << ".." << i1;
    for (int o = o0; o < o1; ++o)
      for (int i = i0; i < i1; ++i) ++covered[static_cast<std::size_t>(o) * inner + i];
  });
  for (std::size_t c = 0; c < covered.size(); ++c) EXPECT_EQ(covered[c], 1) << "cell " << c;
}

// 7 rows of 20 blocks (ranges end inside lines), one line, one cell per line, fewer cells
// than ranges, an empty grid.
INSTANTIATE_TEST_SUITE_P(Pool, Grid,
                         ::testing::Values(GridCase{2, 7, 20}, GridCase{3, 14, 6},
                                           GridCase{2, 1, 9}, GridCase{4, 13, 1}, GridCase{2, 2, 3},
                                           GridCase{2, 0, 5}));

// Runs a trial where operator i takes one[i] ms alone and pool[i] ms split, and a whole invoke
// the sum plus `mixPenalty` ms whenever the mix of the first round's choices runs (operators
// left alone reading what split ones left in the other core's cache). One slow outlier per
// operator and side must not decide.
ThreadChoice trialOf(const std::vector<double>& one, const std::vector<double>& pool,
                     double mixPenalty) {
  ThreadChoice choice(one.size());
  for (std::size_t i = 0; i < one.size(); ++i) choice.record(i, 1e-6);  // caches: not counted
  choice.endInvoke(1e-6);
  for (int invoke = 1; choice.inTrial(); ++invoke) {
    double total = 0;
    bool mixed = false, all = true;
    for (std::size_t i = 0; i < one.size(); ++i) {
      const bool pooled = choice.usePool(i);
      const double ms = (pooled ? pool[i] : one[i]) * (invoke <= 2 ? 5 : 1);
      choice.record(i, ms);
      total += ms;
      mixed = mixed || pooled;
      all = all && pooled;
    }
    choice.endInvoke(total + (mixed && !all ? mixPenalty : 0));
  }
  return choice;
}

// Each operator keeps the pool only where its fastest split run beat its fastest single one
// clearly, and the mix only where the whole invoke got clearly faster too.
TEST(ThreadChoice, PoolOnlyWhereItWasClearlyFaster) {
  const std::vector<double> one{2.0, 1.0, 1.0}, pool{1.0, 1.3, 0.97};  // faster, slower, noise
  const ThreadChoice kept = trialOf(one, pool, 0.1);
  EXPECT_EQ(kept.pooled(), (std::vector<char>{1, 0, 0}));
  EXPECT_FALSE(kept.inTrial());
  EXPECT_TRUE(kept.usePool(0));
  EXPECT_FALSE(kept.usePool(1));
  // The same operators, but the mix costs the others more than the split saves.
  EXPECT_EQ(trialOf(one, pool, 1.5).pooled(), (std::vector<char>{0, 0, 0}));
}

}  // namespace
}  // namespace tflite::detail
