// Message ports between the interface thread and the workers. A worker sends through a
// SendPort from its own thread; the message is handed to the ReceivePort's listener on the
// thread behind the poster. Once the ReceivePort is gone, late messages are dropped.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "vision/runtime.h"

namespace vision {

template <class M>
using SendPort = std::function<void(M)>;

template <class M>
class ReceivePort {
 public:
  explicit ReceivePort(Poster poster)
      : poster_(std::move(poster)), state_(std::make_shared<State>()) {}
  ReceivePort(const ReceivePort&) = delete;
  ReceivePort& operator=(const ReceivePort&) = delete;

  void listen(std::function<void(M)> handler) { state_->handler = std::move(handler); }

  SendPort<M> sendPort() const {
    return [poster = poster_, weak = std::weak_ptr<State>(state_)](M message) {
      poster([weak, m = std::make_shared<M>(std::move(message))]() {
        if (auto s = weak.lock(); s && s->handler) s->handler(std::move(*m));
      });
    };
  }

 private:
  struct State {
    std::function<void(M)> handler;
  };
  Poster poster_;
  std::shared_ptr<State> state_;
};

// A worker thread that takes requests one at a time from its queue. It announces itself
// through the poster once running; until then hasSendPort() is false.
template <class Request>
class Worker {
 public:
  using Handler = std::function<void(Request&)>;

  Worker(Poster poster, Handler handler, std::string name)
      : poster_(std::move(poster)),
        handler_(std::move(handler)),
        name_(std::move(name)),
        queue_(std::make_shared<Queue>()),
        token_(std::make_shared<Token>(Token{this})) {}
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() { stop(); }

  void start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([q = queue_, handler = handler_, poster = poster_,
                           weak = std::weak_ptr<Token>(token_), name = name_] {
      setThreadName(name);
      poster([weak] {
        if (auto t = weak.lock()) t->owner->announced_ = true;
      });
      for (;;) {
        std::optional<Request> r = q->pop();
        if (!r) return;
        try {
          handler(*r);
        } catch (const std::exception& e) {
          log(name + " error: " + e.what());
        } catch (...) {
          log(name + " error");
        }
      }
    });
  }

  bool hasSendPort() const { return announced_; }

  void send(Request r) { queue_->push(std::move(r)); }

  // Ends the thread after the request it is handling; queued requests are dropped.
  void stop() {
    token_.reset();
    queue_->close();
    if (thread_.joinable()) thread_.join();
    announced_ = false;
  }

 private:
  struct Token {
    Worker* owner;
  };
  struct Queue {
    std::mutex m;
    std::condition_variable cv;
    std::deque<Request> items;
    bool closed = false;
    void push(Request r) {
      {
        std::lock_guard lock(m);
        if (closed) return;
        items.push_back(std::move(r));
      }
      cv.notify_one();
    }
    std::optional<Request> pop() {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return closed || !items.empty(); });
      if (closed) return std::nullopt;
      Request r = std::move(items.front());
      items.pop_front();
      return r;
    }
    void close() {
      {
        std::lock_guard lock(m);
        closed = true;
        items.clear();
      }
      cv.notify_all();
    }
  };

  static void setThreadName(const std::string& name);

  Poster poster_;
  Handler handler_;
  std::string name_;
  std::shared_ptr<Queue> queue_;
  std::shared_ptr<Token> token_;
  std::thread thread_;
  bool announced_ = false;
};

void setCurrentThreadName(const std::string& name);

template <class Request>
void Worker<Request>::setThreadName(const std::string& name) {
  setCurrentThreadName(name);
}

}  // namespace vision
