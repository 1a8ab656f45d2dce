// The queue under both workers and the camera's recorder, and the worker's stop.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "vision/utils/blocking_queue.h"
#include "vision/utils/worker.h"

using vision::BlockingQueue;
using vision::Worker;

TEST(BlockingQueue, CapacityDropsAndCloseDrainsOrDiscards) {
  BlockingQueue<int> q(2);
  EXPECT_TRUE(q.push(1));
  EXPECT_TRUE(q.push(2));
  EXPECT_FALSE(q.push(3));  // full: dropped, not blocking the producer
  q.close();
  EXPECT_FALSE(q.push(4));
  EXPECT_EQ(q.pop(), 1);  // what was queued before close is still taken, in order
  EXPECT_EQ(q.pop(), 2);
  EXPECT_EQ(q.pop(), std::nullopt);

  BlockingQueue<int> dropped;
  dropped.push(1);
  dropped.close(/*dropQueued=*/true);
  EXPECT_EQ(dropped.pop(), std::nullopt);
}

TEST(Worker, HandlesInOrderAndSurvivesAFailingMessage) {
  std::vector<int> seen;
  std::promise<void> handledLast;
  Worker<int> worker("test-worker", [&](int& m) {
    if (m == 2) throw std::runtime_error("bad message");
    seen.push_back(m);
    if (m == 4) handledLast.set_value();
  });
  for (int m : {1, 2, 3, 4}) worker.post(m);
  const bool handled =
      handledLast.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  worker.stop();
  ASSERT_TRUE(handled) << "the last message was not handled";
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
}
