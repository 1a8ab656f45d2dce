/*
 * Provides the two clocks behind Clock and the timer handle that runs on them. ClockTimer::begin
 * takes the clock from Clock::instance() and keeps that pointer with the id, so a later stop or
 * query reaches the clock that issued the id even if another has been installed since. Both clocks
 * number their timers from 1, which leaves 0 free to mean "no timer" in ClockTimer.
 */
#include "helpers/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace ekyc {

namespace {

class QtClock : public Clock {
 public:
  QtClock() { m_elapsed.start(); }

  qint64 nowMs() const override { return m_elapsed.elapsed(); }

  Id start(int ms, bool repeating, std::function<void()> action) override {
    // Owned by the application, so a timer still pending at exit is released with it.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(!repeating);
    timer->setTimerType(Qt::PreciseTimer);
    const Id id = m_next++;
    m_timers[id] = timer;
    QObject::connect(timer, &QTimer::timeout, timer,
                     [this, id, repeating, timer, action = std::move(action)] {
                       if (!repeating) {
                         // The entry goes before the action runs, so the action already sees this
                         // id as inactive. deleteLater keeps the timer, which owns the running
                         // lambda, alive until control is back in the event loop.
                         m_timers.erase(id);
                         timer->deleteLater();
                       }
                       if (action) action();
                     });
    timer->start(std::max(0, ms));
    return id;
  }

  void stop(Id id) override {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    // Null when the application object has already deleted the timer; this static clock can
    // outlive it.
    if (it->second) {
      it->second->stop();
      it->second->deleteLater();
    }
    m_timers.erase(it);
  }

  bool isActive(Id id) const override {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second && it->second->isActive();
  }

 private:
  QElapsedTimer m_elapsed;
  Id m_next = 1;
  std::map<Id, QPointer<QTimer>> m_timers;
};

Clock* g_installed = nullptr;

}  // namespace

Clock& Clock::instance() {
  if (g_installed) return *g_installed;
  static QtClock qtClock;
  return qtClock;
}

void Clock::setInstance(Clock* clock) { g_installed = clock; }

void ClockTimer::begin(int ms, bool repeating, std::function<void()> action) {
  // Must come before m_clock is replaced, because the old id means something only to the old
  // clock.
  stop();
  m_clock = &Clock::instance();
  m_id = m_clock->start(ms, repeating, std::move(action));
}

void ClockTimer::stop() {
  if (m_clock && m_id) m_clock->stop(m_id);
  m_id = 0;
}

bool ClockTimer::isActive() const { return m_clock && m_id && m_clock->isActive(m_id); }

Clock::Id ManualClock::start(int ms, bool repeating, std::function<void()> action) {
  const qint64 interval = std::max(0, ms);
  // A repeating timer of 0 ms would fire forever within one advance; it ticks once per ms.
  const qint64 step = repeating ? std::max<qint64>(1, interval) : interval;
  const Id id = m_next++;
  m_timers[id] = Timer{m_now + step, step, repeating, id, std::move(action)};
  return id;
}

void ManualClock::advance(qint64 ms) {
  const qint64 end = m_now + std::max<qint64>(0, ms);
  while (true) {
    // The search starts afresh after each action, since an action may add or stop timers.
    auto next = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
      if (it->second.due > end) continue;
      if (next == m_timers.end() || it->second.due < next->second.due ||
          (it->second.due == next->second.due && it->second.order < next->second.order))
        next = it;
    }
    if (next == m_timers.end()) break;
    // With a 100 ms repeating timer started at 0, advance(250) runs it at 100 and 200 and leaves
    // the time at 250.
    m_now = next->second.due;
    // Copied because the entry may be erased below, or by the action itself when it stops its own
    // timer.
    std::function<void()> action = next->second.action;
    if (next->second.repeating) {
      next->second.due += next->second.interval;
    } else {
      m_timers.erase(next);
    }
    if (action) action();
  }
  m_now = end;
}

}  // namespace ekyc
