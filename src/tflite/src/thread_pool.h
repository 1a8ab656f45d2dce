// A small pool for splitting one operator's work: the calling thread takes part, so a pool of
// one thread runs everything inline with no locking.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tflite::detail {

class ThreadPool {
 public:
  explicit ThreadPool(int threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int size() const { return static_cast<int>(workers_.size()) + 1; }
  // Calls task(i) for i in [0, count), spread over the threads; returns when all are done.
  // Not reentrant: tasks must not call run() themselves.
  void run(int count, const std::function<void(int)>& task);

 private:
  void work();
  void drain(std::unique_lock<std::mutex>& lock);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0, next_ = 0, finished_ = 0;
  unsigned generation_ = 0;
  std::atomic<unsigned> published_{0};  // generation_, for polling without the lock
  bool stop_ = false;
};

// Splits [0, total) into contiguous ranges of whole `grain`s, a few per thread; calls
// fn(begin, end) for each non-empty one on the pool, as threads become free.
void parallelRanges(ThreadPool* pool, int total, int grain,
                    const std::function<void(int, int)>& fn);

}  // namespace tflite::detail
