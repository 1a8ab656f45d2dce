/*
 * Opens alert dialogs as routes on the Navigator and reports when a route has left it.
 * showAlertDialog pushes the route with its texts as arguments and gives the new id to
 * whenRemoved, which waits for the removed signal and passes on the route's result. onRouteClosed
 * uses the same wait and ignores the result.
 */
#include "helpers/ekyc_dialog.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include "helpers/navigator.h"

namespace ekyc {

namespace {

void whenRemoved(int routeId, std::function<void(const QVariant&)> action) {
  Navigator& navigator = Navigator::instance();
  if (!navigator.contains(routeId)) {
    if (action) action(QVariant());
    return;
  }
  auto* guard = new QObject(&navigator);
  QObject::connect(
      &navigator, &Navigator::removed, guard,
      [guard, routeId, action = std::move(action)](int id, const QString&, const QVariant& result) {
        if (id != routeId) return;
        const auto run = action;  // the connection goes away below
        // Disconnecting before run() keeps the action to a single call, even if it removes further
        // routes and the signal comes again.
        QObject::disconnect(&Navigator::instance(), nullptr, guard, nullptr);
        guard->deleteLater();
        if (run) run(result);
      });
}

}  // namespace

int showAlertDialog(const QString& routeName, const QString& title, const QStringList& paragraphs,
                    const QStringList& buttons, std::function<void(int)> onClosed) {
  QVariantMap args;
  args.insert(QStringLiteral("title"), title);
  args.insert(QStringLiteral("paragraphs"), paragraphs);
  args.insert(QStringLiteral("buttons"), buttons);
  Navigator::registerRoute(routeName, QUrl(QStringLiteral("qrc:/Ekyc/EKycAlertDialog.qml")),
                           RouteKind::Dialog);
  const int id = Navigator::instance().push(routeName, args);
  whenRemoved(id, [onClosed = std::move(onClosed), count = buttons.size()](const QVariant& result) {
    if (!onClosed) return;
    bool ok = false;
    const int index = result.toInt(&ok);
    // With two buttons, 0 and 1 pass through; 2, or a result that is empty or not a number, gives
    // -1.
    onClosed(ok && index >= 0 && index < count ? index : -1);
  });
  return id;
}

void onRouteClosed(int routeId, std::function<void()> action) {
  whenRemoved(routeId, [action = std::move(action)](const QVariant&) {
    if (action) action();
  });
}

}  // namespace ekyc
