// A thread that handles the messages posted to it one at a time, in order, until it is
// stopped. The thread runs from construction to stop() or destruction.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "vision/utils/blocking_queue.h"

namespace vision {

void setCurrentThreadName(const std::string& name);

template <class Message>
class Worker {
 public:
  // `handle` runs on the worker's thread; an exception it throws is logged and the worker
  // goes on with the next message.
  using Handler = std::function<void(Message&)>;

  Worker(std::string name, Handler handle) : name_(std::move(name)), handle_(std::move(handle)) {
    thread_ = std::thread([this] { run(); });
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() { stop(); }

  void post(Message message) { queue_.push(std::move(message)); }

  // Returns once the message being handled is done; queued messages are dropped.
  void stop() {
    queue_.close(/*dropQueued=*/true);
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    setCurrentThreadName(name_);
    while (std::optional<Message> message = queue_.pop()) {
      try {
        handle_(*message);
      } catch (const std::exception& e) {
        logError(e.what());
      } catch (...) {
        logError("unknown error");
      }
    }
  }
  void logError(const char* what);

  const std::string name_;
  const Handler handle_;
  BlockingQueue<Message> queue_;
  std::thread thread_;  // last: starts after the members it uses
};

void logWorkerError(const std::string& worker, const char* what);

template <class Message>
void Worker<Message>::logError(const char* what) {
  logWorkerError(name_, what);
}

}  // namespace vision
