#include "thread_pool.h"

#include <algorithm>
#include <chrono>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

namespace tflite::detail {
namespace {

// How long a thread polls for work before it sleeps: longer than the gaps between the
// operators of one invoke() (a thread that slept takes tens of microseconds to wake, more than
// many layers take), short enough that a pool between invokes soon leaves its cores.
constexpr auto kPollTime = std::chrono::microseconds(300);
constexpr int kSpinsPerYield = 64;

inline void pause() {
#if defined(__x86_64__)
  _mm_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

int currentCpu() {
#if defined(__linux__)
  return sched_getcpu();
#else
  return -1;
#endif
}

}  // namespace

bool moveOffCpu(int cpu) {
#if defined(__linux__)
  cpu_set_t mask;
  if (cpu < 0 || cpu >= CPU_SETSIZE || sched_getaffinity(0, sizeof mask, &mask) != 0 ||
      !CPU_ISSET(cpu, &mask) || CPU_COUNT(&mask) < 2)
    return false;
  cpu_set_t others = mask;
  CPU_CLR(cpu, &others);
  // The kernel moves a thread off a processor its mask no longer has before the call
  // returns; the old mask back leaves it where it went.
  if (sched_setaffinity(0, sizeof others, &others) != 0) return false;
  sched_setaffinity(0, sizeof mask, &mask);
  return true;
#else
  (void)cpu;
  return false;
#endif
}

ThreadPool::ThreadPool(int threads) : next_(std::max(1, threads)), end_(std::max(1, threads)) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(i); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

// Takes tasks until none are left, its own share first; called and returns with `lock` held.
void ThreadPool::drain(std::unique_lock<std::mutex>& lock, int self) {
  const int threads = size();
  for (;;) {
    int i = -1;
    if (next_[self] < end_[self]) {
      i = next_[self]++;
    } else {
      for (int d = 1; d < threads && i < 0; ++d) {
        const int t = (self + d) % threads;
        if (next_[t] < end_[t]) i = --end_[t];
      }
    }
    if (i < 0) return;
    const std::function<void(int)>& task = *task_;
    lock.unlock();
    task(i);
    lock.lock();
    if (++finished_ == count_) {
      completed_.store(generation_, std::memory_order_release);
      done_.notify_all();
    }
  }
}

namespace {

// Polls until `until()` holds, for kPollTime at most. The polling yields now and then: where
// the scheduler put this thread on the core of the one that has the work (no free core), pure
// spinning would take that thread's time.
template <class Until>
void poll(Until until) {
  const auto end = std::chrono::steady_clock::now() + kPollTime;
  for (int spin = 1; !until(); ++spin)
    if (spin % kSpinsPerYield != 0)
      pause();
    else if (std::chrono::steady_clock::now() < end)
      std::this_thread::yield();
    else
      return;
}

}  // namespace

void ThreadPool::work(int self) {
  unsigned seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    lock.unlock();
    poll([&] { return published_.load(std::memory_order_acquire) != seen; });
    lock.lock();
    wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    // The scheduler may wake a worker on the core of the thread that woke it and leave both
    // there for milliseconds, two threads at the speed of one: a worker that finds itself on
    // the caller's core moves off it.
    if (const int caller = callerCpu_; caller >= 0 && currentCpu() == caller) {
      lock.unlock();
      moveOffCpu(caller);
      lock.lock();
    }
    drain(lock, self);
  }
}

void ThreadPool::run(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  if (workers_.empty() || count == 1) {
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
  const int threads = size();
  std::unique_lock lock(mutex_);
  task_ = &task;
  count_ = count;
  finished_ = 0;
  for (int t = 0; t < threads; ++t) {
    next_[t] = static_cast<int>(static_cast<long>(count) * t / threads);
    end_[t] = static_cast<int>(static_cast<long>(count) * (t + 1) / threads);
  }
  callerCpu_ = currentCpu();
  const unsigned generation = ++generation_;
  published_.store(generation, std::memory_order_release);
  wake_.notify_all();
  drain(lock, 0);
  if (finished_ != count_) {
    // The others finish their last task within a short while as a rule: poll before sleeping.
    lock.unlock();
    poll([&] { return completed_.load(std::memory_order_acquire) == generation; });
    lock.lock();
    done_.wait(lock, [&] { return finished_ == count_; });
  }
  task_ = nullptr;
  count_ = 0;
}

void parallelRanges(ThreadPool* pool, int total, int grain, const std::function<void(int, int)>& fn,
                    int rangesPerThread) {
  const int threads = pool ? pool->size() : 1;
  const int grains = (total + grain - 1) / grain;
  if (threads <= 1 || grains <= 1) {
    if (total > 0) fn(0, total);
    return;
  }
  // Several ranges per thread: a worker that the scheduler wakes late (a busy machine) leaves
  // the rest of its share to the threads that run, instead of holding every one back.
  const int n = std::min(threads * std::max(1, rangesPerThread), grains);
  pool->run(n, [&](int i) {
    const int begin = static_cast<int>(static_cast<long>(grains) * i / n) * grain;
    const int end =
        std::min(total, static_cast<int>(static_cast<long>(grains) * (i + 1) / n) * grain);
    if (begin < end) fn(begin, end);
  });
}

void parallelGrid(ThreadPool* pool, int outer, int inner,
                  const std::function<void(int, int, int, int)>& fn) {
  if (outer <= 0 || inner <= 0) return;
  parallelRanges(pool, outer * inner, 1, [&](int u0, int u1) {
    int line = u0 / inner;
    const int last = (u1 - 1) / inner, lastEnd = (u1 - 1) % inner + 1;
    if (line == last) return fn(line, line + 1, u0 % inner, lastEnd);
    if (u0 % inner != 0) {
      fn(line, line + 1, u0 % inner, inner);
      ++line;
    }
    const int whole = lastEnd == inner ? last + 1 : last;
    if (line < whole) fn(line, whole, 0, inner);
    if (whole == last) fn(last, last + 1, 0, lastEnd);
  });
}

}  // namespace tflite::detail
