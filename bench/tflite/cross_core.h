// The round trip of one cache line between two cores: what a split of an operator over two
// threads pays at least twice (the hand-over and the wait for the other's end).
#pragma once

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace tflite_bench {

// Nanoseconds per round trip (the fastest of several batches) between the first two processors of this thread's affinity mask
// (each thread held on one of them while it runs), or a negative value with fewer than two.
inline double crossCoreRoundTripNs() {
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) return -1;
  int cpus[2], found = 0;
  for (int c = 0; c < CPU_SETSIZE && found < 2; ++c)
    if (CPU_ISSET(c, &mask)) cpus[found++] = c;
  if (found < 2) return -1;
  const auto pin = [](int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
  };
  // Batches of round trips, the fastest batch: on a shared machine either thread may lose
  // its core for a while, which is not the latency of the line.
  constexpr int kBatches = 20, kTrips = 1000;
  std::atomic<int> ball{0};
  pin(cpus[0]);
  std::thread other([&] {
    pin(cpus[1]);
    for (int i = 0; i < kBatches * kTrips; ++i) {
      while (ball.load(std::memory_order_acquire) != 2 * i + 1) {
      }
      ball.store(2 * i + 2, std::memory_order_release);
    }
  });
  double best = 1e300;
  for (int b = 0; b < kBatches; ++b) {
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < kTrips; ++t) {
      const int i = b * kTrips + t;
      ball.store(2 * i + 1, std::memory_order_release);
      while (ball.load(std::memory_order_acquire) != 2 * i + 2) {
      }
    }
    best = std::min(best, std::chrono::duration<double, std::nano>(
                              std::chrono::steady_clock::now() - start)
                              .count());
  }
  other.join();
  pthread_setaffinity_np(pthread_self(), sizeof mask, &mask);
  return best / kTrips;
}

}  // namespace tflite_bench
