// The module's one clock: the time and every timer of the interface (toasts, AppFunc::setTimeout,
// countdowns, throttles, debouncers, the recording timer). The default runs on QTimer; a test
// installs a ManualClock and moves time itself, so nothing in a test waits on real time.
#pragma once

#include <QtGlobal>
#include <functional>
#include <map>

namespace ekyc {

class Clock {
 public:
  using Id = quint64;  // 0 is never a timer

  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale (only differences mean anything).
  virtual qint64 nowMs() const = 0;
  // Calls `action` on the interface thread `ms` from now, then every `ms` when `repeating`,
  // until stop(). A one-shot timer is inactive once it has run.
  virtual Id start(int ms, bool repeating, std::function<void()> action) = 0;
  virtual void stop(Id id) = 0;
  virtual bool isActive(Id id) const = 0;

  // The clock in use: the QTimer clock unless a test installed another.
  static Clock& instance();
  // Tests: install before any timer starts and keep it alive for the whole program (the
  // timers keep a reference to the clock they started on); null puts the QTimer clock back.
  static void setInstance(Clock* clock);
};

// A timer of an object (a screen's countdown, a debouncer), on the module's clock; stopped when
// the object goes.
//
//   ClockTimer m_debounce;
//   m_debounce.start(700, [this] { search(); });  // restarting drops the earlier run
class ClockTimer {
 public:
  ClockTimer() = default;
  ~ClockTimer() { stop(); }
  ClockTimer(const ClockTimer&) = delete;
  ClockTimer& operator=(const ClockTimer&) = delete;

  void start(int ms, std::function<void()> action) { begin(ms, false, std::move(action)); }
  void startRepeating(int ms, std::function<void()> action) { begin(ms, true, std::move(action)); }
  void stop();
  bool isActive() const;

 private:
  void begin(int ms, bool repeating, std::function<void()> action);

  Clock* m_clock = nullptr;
  Clock::Id m_id = 0;
};

// Time that moves only when a test says so. advance() fires every timer that falls due on the
// way, each at its own time and in time order (a repeating one as often as it is due), and the
// timers those actions start if they fall due too.
class ManualClock : public Clock {
 public:
  qint64 nowMs() const override { return m_now; }
  Id start(int ms, bool repeating, std::function<void()> action) override;
  void stop(Id id) override { m_timers.erase(id); }
  bool isActive(Id id) const override { return m_timers.count(id) != 0; }

  void advance(qint64 ms);
  // Timers waiting to run.
  int pending() const { return int(m_timers.size()); }

 private:
  struct Timer {
    qint64 due;
    qint64 interval;
    bool repeating;
    quint64 order;  // timers due at the same time run in the order they were started
    std::function<void()> action;
  };
  qint64 m_now = 0;
  Id m_next = 1;
  std::map<Id, Timer> m_timers;
};

}  // namespace ekyc
