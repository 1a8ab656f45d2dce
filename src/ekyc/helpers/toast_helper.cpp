#include "helpers/toast_helper.h"

#include <QPointer>

#include "helpers/app_func.h"
#include "helpers/navigator.h"
#include "shell/run_context.h"

namespace ekyc {

ToastState::ToastState(Navigator& navigator) {
  ToastHelper::registerRoute();
  connect(&navigator, &Navigator::removed, this, [this](int, const QString& name, const QVariant&) {
    if (name == QLatin1String(ToastHelper::kRouteName)) showing = false;
  });
}

void ToastHelper::show(const QString& message, bool error) {
  QPointer<ToastState> state = &RunContext::current().toasts();
  state->showing = true;
  AppFunc::setTimeout(
      [state] {
        if (!state || !state->showing) return;
        state->showing = false;
        // Only a toast is closed: a screen pushed over the toast meanwhile stays.
        Navigator& nav = Navigator::instance();
        if (nav.currentName() == QLatin1String(kRouteName)) nav.pop();
      },
      kDurationMs);
  Navigator::instance().push(QString::fromLatin1(kRouteName), {{QStringLiteral("message"), message},
                                                               {QStringLiteral("error"), error}});
}

bool ToastHelper::isShowing() { return RunContext::current().toasts().showing; }

void ToastHelper::registerRoute() {
  Navigator::registerRoute(QString::fromLatin1(kRouteName),
                           QUrl(QStringLiteral("qrc:/Ekyc/qml/Toast.qml")), RouteKind::Sheet);
}

void ToastHelper::resetForTests() { RunContext::current().toasts().showing = false; }

}  // namespace ekyc
