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
  // Thread t (the caller is 0) owns the t-th contiguous share of the indices and takes its
  // own first, so that consecutive operators split alike find their rows in the same core's
  // cache; a thread done with its share takes the others' from their ends.
  // Not reentrant: tasks must not call run() themselves.
  void run(int count, const std::function<void(int)>& task);

 private:
  void work(int self);
  void drain(std::unique_lock<std::mutex>& lock, int self);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0, finished_ = 0;
  std::vector<int> next_, end_;  // per thread: the unclaimed part [next, end) of its share
  unsigned generation_ = 0;
  int callerCpu_ = -1;                  // where the caller of run() was when it published its tasks
  std::atomic<unsigned> published_{0};  // generation_, for polling without the lock
  std::atomic<unsigned> completed_{0};  // the last generation whose tasks all finished
  bool stop_ = false;
};

// Moves the calling thread to another processor of its affinity mask than `cpu`, where it is
// on `cpu` and the mask has another; the mask stays as it was (a move, not a pin). True if
// it moved. Linux only; elsewhere false.
bool moveOffCpu(int cpu);

// Splits [0, total) into contiguous ranges of whole `grain`s, `rangesPerThread` per thread
// (fewer where the grains are fewer); calls fn(begin, end) for each non-empty one on the pool,
// as threads become free.
void parallelRanges(ThreadPool* pool, int total, int grain, const std::function<void(int, int)>& fn,
                    int rangesPerThread = 4);

// The cells of an outer x inner grid, taken line by line, split as parallelRanges splits
// [0, outer * inner): fn(o0, o1, i0, i1) for each rectangle of a range, lines [o0, o1) x cells
// [i0, i1), which are a part of its first line, its whole lines and a part of its last.
void parallelGrid(ThreadPool* pool, int outer, int inner,
                  const std::function<void(int, int, int, int)>& fn);

}  // namespace tflite::detail
