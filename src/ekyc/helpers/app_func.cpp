#include "helpers/app_func.h"

#include <QCoreApplication>

namespace ekyc {

void TimeoutHandle::cancel() {
  if (m_timer) {
    m_timer->stop();
    m_timer->deleteLater();
    m_timer.clear();
  }
}

bool TimeoutHandle::isPending() const { return m_timer && m_timer->isActive(); }

TimeoutHandle AppFunc::setTimeout(std::function<void()> action, int milliseconds) {
  // Owned by the application, so a timer still pending at exit is released with it.
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)]() {
    timer->deleteLater();
    if (action) action();
  });
  timer->start(std::max(0, milliseconds));
  return TimeoutHandle(timer);
}

}  // namespace ekyc
