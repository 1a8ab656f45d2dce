// The one root navigation stack of the module. Screens, bottom sheets, dialogs and toasts are
// all routes on it; the root QML view mirrors it (Navigator is its list model), so controllers
// and tests work with routes without a window.
//
// In QML: the singletons `Navigator`, `AppConfig`, `EkycLoading` (the loading overlay),
// `ConfigLoader` and the seven controllers by class name, from `import Ekyc` (qml_types.h). A
// route's QML root declares `required property int routeId` and one `required property` per
// argument it needs (an argument's key is the property's name), set at creation; a sheet
// uses `RouteSheet` (qml/RouteSheet.qml) as its root, whose barrier closes it by its routeId.
#pragma once

#include <qcoro/qcorotask.h>
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace ekyc {

enum class RouteKind {
  Page,         // opaque screen: hides the routes below it
  Sheet,        // modal bottom sheet over the routes below
  Dialog,       // modal dialog over the routes below
  Transparent,  // non-opaque page
};

struct Route {
  int id = 0;  // unique per push for the whole run
  QString name;
  QVariantMap args;
  RouteKind kind = RouteKind::Page;
};

class Navigator : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
  Q_PROPERTY(QString currentName READ currentName NOTIFY stackChanged)

 public:
  enum Roles {
    IdRole = Qt::UserRole + 1,
    NameRole,
    ArgsRole,
    KindRole,
    SourceRole,
    OpaqueRole,
    CoveredRole
  };

  Navigator() = default;
  // The current run's stack (shell/run_context.h).
  static Navigator& instance();

  // Where a route name's QML lives and how it is shown. A name that was never registered is
  // looked up as "qrc:/Ekyc/<name>.qml" and shown as a page.
  static void registerRoute(const QString& name, const QUrl& source,
                            RouteKind kind = RouteKind::Page);
  static QUrl sourceOf(const QString& name);
  static RouteKind kindOf(const QString& name);

  // Each returns the new route's id.
  Q_INVOKABLE int push(const QString& name, const QVariantMap& args = {});
  Q_INVOKABLE int replace(const QString& name, const QVariantMap& args = {});
  // Pushes and waits until the route is closed; returns the value it was popped with (null when
  // it was closed otherwise, e.g. by a tap outside a sheet).
  QCoro::Task<QVariant> pushForResult(QString name, QVariantMap args = {});

  // Closes the top route (false when the stack is empty).
  Q_INVOKABLE bool pop(const QVariant& result = {});
  // Closes every route above the first.
  Q_INVOKABLE void popUntilFirst();
  // Closes one route wherever it is (a sheet dismissed by a tap outside); false when gone.
  Q_INVOKABLE bool close(int routeId, const QVariant& result = {});

  int depth() const { return m_routes.size(); }
  QString currentName() const;
  std::optional<Route> current() const;
  const QList<Route>& routes() const { return m_routes; }
  QStringList names() const;  // bottom first, for tests
  bool contains(int routeId) const;

  // Tests only: empty the stack without signals of single routes.
  void clearForTests();

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void pushed(int routeId, const QString& name);
  // Emitted for every route that leaves the stack, whatever closed it.
  void removed(int routeId, const QString& name, const QVariant& result);
  void stackChanged();

 private:
  int append(const QString& name, const QVariantMap& args);
  void removeAt(int row, const QVariant& result);
  void updateCovered();

  QList<Route> m_routes;
  int m_nextId = 1;
};

}  // namespace ekyc
