#include "thread_pool.h"

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tflite::detail {
namespace {

// Some microseconds of polling.
constexpr int kSpins = 2000;
constexpr int kSpinsPerYield = 64;
constexpr int kRangesPerThread = 4;

inline void pause() {
#if defined(__x86_64__)
  _mm_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

ThreadPool::ThreadPool(int threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

// Takes tasks until none are left; called and returns with `lock` held.
void ThreadPool::drain(std::unique_lock<std::mutex>& lock) {
  while (next_ < count_) {
    const int i = next_++;
    const std::function<void(int)>& task = *task_;
    lock.unlock();
    task(i);
    lock.lock();
    if (++finished_ == count_) done_.notify_all();
  }
}

void ThreadPool::work() {
  unsigned seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    // Operators follow each other within microseconds: poll a while before sleeping, or the
    // calling thread has done every task by the time a sleeping worker wakes.
    // The polling yields now and then: where the scheduler put this worker on the core of the
    // thread that has the work (no free core), pure spinning would take that thread's time.
    lock.unlock();
    for (int spin = 0; spin < kSpins && published_.load(std::memory_order_acquire) == seen; ++spin)
      if (spin % kSpinsPerYield == kSpinsPerYield - 1)
        std::this_thread::yield();
      else
        pause();
    lock.lock();
    wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    drain(lock);
  }
}

void ThreadPool::run(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  if (workers_.empty() || count == 1) {
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
  std::unique_lock lock(mutex_);
  task_ = &task;
  count_ = count;
  next_ = finished_ = 0;
  ++generation_;
  published_.store(generation_, std::memory_order_release);
  wake_.notify_all();
  drain(lock);
  done_.wait(lock, [&] { return finished_ == count_; });
  task_ = nullptr;
  count_ = 0;
}

void parallelRanges(ThreadPool* pool, int total, int grain,
                    const std::function<void(int, int)>& fn) {
  const int threads = pool ? pool->size() : 1;
  const int grains = (total + grain - 1) / grain;
  if (threads <= 1 || grains <= 1) {
    if (total > 0) fn(0, total);
    return;
  }
  // Several ranges per thread: a worker that the scheduler wakes late (a busy machine) leaves
  // its share to the threads that run, instead of holding every one back at the end.
  const int n = std::min(threads * kRangesPerThread, grains);
  pool->run(n, [&](int i) {
    const int begin = static_cast<int>(static_cast<long>(grains) * i / n) * grain;
    const int end =
        std::min(total, static_cast<int>(static_cast<long>(grains) * (i + 1) / n) * grain);
    if (begin < end) fn(begin, end);
  });
}

}  // namespace tflite::detail
