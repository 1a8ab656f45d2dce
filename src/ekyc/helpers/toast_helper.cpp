/*
 * Shows a toast as a route on the navigation stack and times its closing: the static calls reach
 * the current run's state, which pushes the route, remembers its id and starts the timer.
 */
#include "helpers/toast_helper.h"

#include "helpers/navigator.h"
#include "shell/run_context.h"

namespace ekyc {

ToastState::ToastState(Navigator& navigator) : m_navigator(navigator) {
  ToastHelper::registerRoute();
  connect(&navigator, &Navigator::removed, this, [this](int routeId, const QString&, const QVariant&) {
    if (routeId == m_routeId) reset();
  });
}

void ToastState::show(const QString& message, bool error) {
  if (m_routeId) m_navigator.close(m_routeId);
  m_routeId = m_navigator.push(QString::fromLatin1(ToastHelper::kRouteName),
                               {{QStringLiteral("message"), message},
                                {QStringLiteral("error"), error}});
  // Captured by value, so the timer closes the toast it was started for, whatever m_routeId holds
  // by then.
  const int shown = m_routeId;
  m_close.start(ToastHelper::kDurationMs, [this, shown] { m_navigator.close(shown); });
}

void ToastState::reset() {
  m_routeId = 0;
  m_close.stop();
}

void ToastHelper::show(const QString& message, bool error) {
  RunContext::current().toasts().show(message, error);
}

bool ToastHelper::isShowing() { return RunContext::current().toasts().showing(); }

void ToastHelper::registerRoute() {
  // A sheet leaves the screen below visible, where a page would hide it.
  Navigator::registerRoute(QString::fromLatin1(kRouteName),
                           QUrl(QStringLiteral("qrc:/Ekyc/qml/Toast.qml")), RouteKind::Sheet);
}

void ToastHelper::resetForTests() { RunContext::current().toasts().reset(); }

}  // namespace ekyc
