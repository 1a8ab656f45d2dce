#include "thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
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

}  // namespace
}  // namespace tflite::detail
