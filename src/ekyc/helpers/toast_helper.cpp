#include "helpers/toast_helper.h"

#include "helpers/app_func.h"
#include "helpers/navigator.h"

namespace ekyc {
namespace {

bool g_showing = false;

void ensureWatching() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  Navigator::registerRoute(QString::fromLatin1(ToastHelper::kRouteName),
                           QUrl(QStringLiteral("qrc:/Ekyc/qml/Toast.qml")), RouteKind::Sheet);
  // Whatever closes a toast sheet (timer, tap outside, back) ends the showing state.
  QObject::connect(&Navigator::instance(), &Navigator::removed,
                   [](int, const QString& name, const QVariant&) {
                     if (name == QLatin1String(ToastHelper::kRouteName)) g_showing = false;
                   });
}

}  // namespace

void ToastHelper::show(const QString& message, bool error) {
  ensureWatching();
  g_showing = true;
  AppFunc::setTimeout(
      [] {
        if (!g_showing) return;
        g_showing = false;
        // Only a toast is closed: a screen pushed over the toast meanwhile stays.
        Navigator& nav = Navigator::instance();
        if (nav.currentName() == QLatin1String(kRouteName)) nav.pop();
      },
      kDurationMs);
  Navigator::instance().push(QString::fromLatin1(kRouteName), {{QStringLiteral("message"), message},
                                                               {QStringLiteral("error"), error}});
}

bool ToastHelper::isShowing() { return g_showing; }

void ToastHelper::registerRoute() { ensureWatching(); }

void ToastHelper::resetForTests() {
  ensureWatching();
  g_showing = false;
}

}  // namespace ekyc
