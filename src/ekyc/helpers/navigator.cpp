/*
 * Keeps the route stack as a list model, last row on top, and maps route names to QML sources and
 * kinds. Pushes go through append and removals through removeAt, which bracket the list change
 * with the model's row signals. Push, pop and close then refresh the covered role and emit
 * stackChanged once, after the change. A coroutine can also push a route and wait for the removed
 * signal that carries its result.
 */
#include "helpers/navigator.h"

#include "shell/run_context.h"

#include <qcoro/qcorosignal.h>
#include <QFile>

namespace ekyc {
namespace {

struct RouteInfo {
  QUrl source;
  RouteKind kind = RouteKind::Page;
};

// Static, so registrations are shared by every Navigator and outlive a run.
QHash<QString, RouteInfo>& registry() {
  static QHash<QString, RouteInfo> routes;
  return routes;
}

bool isOpaque(RouteKind kind) { return kind == RouteKind::Page; }

class RouteWaiter : public QObject {
  Q_OBJECT
 public:
  QVariant result;
 signals:
  void done();
};

}  // namespace

Navigator& Navigator::instance() { return RunContext::current().navigator(); }

void Navigator::registerRoute(const QString& name, const QUrl& source, RouteKind kind) {
  registry().insert(name, RouteInfo{source, kind});
}

QUrl Navigator::sourceOf(const QString& name) {
  auto it = registry().constFind(name);
  if (it != registry().constEnd()) return it->source;
  // An unregistered name such as "Foo" resolves to qrc:/Ekyc/Foo.qml, and kindOf treats it as a
  // Page.
  return QUrl(QStringLiteral("qrc:/Ekyc/") + name + QStringLiteral(".qml"));
}

RouteKind Navigator::kindOf(const QString& name) {
  auto it = registry().constFind(name);
  return it != registry().constEnd() ? it->kind : RouteKind::Page;
}

int Navigator::append(const QString& name, const QVariantMap& args) {
  const int row = int(m_routes.size());
  beginInsertRows({}, row, row);
  // The kind is fixed here, while data looks the source up on each read, so a later registerRoute
  // affects only the source.
  m_routes.append(Route{m_nextId++, name, args, kindOf(name)});
  endInsertRows();
  return m_routes.last().id;
}

int Navigator::push(const QString& name, const QVariantMap& args) {
  const int id = append(name, args);
  updateCovered();
  emit pushed(id, name);
  emit stackChanged();
  return id;
}

int Navigator::replace(const QString& name, const QVariantMap& args) {
  // No stackChanged here, as the push below emits it for both steps; a caller awaiting the removed
  // route gets an invalid QVariant.
  if (!m_routes.isEmpty()) removeAt(int(m_routes.size()) - 1, {});
  return push(name, args);
}

QCoro::Task<QVariant> Navigator::pushForResult(QString name, QVariantMap args) {
  RouteWaiter waiter;
  const int id = push(name, args);
  RouteWaiter* target = &waiter;
  // The waiter is the context object, so the connection ends with this coroutine's frame.
  QObject::connect(this, &Navigator::removed, &waiter,
                   [target, id](int removedId, const QString&, const QVariant& result) {
                     if (removedId != id) return;
                     // Stored before done is emitted, because that signal is what resumes the
                     // coroutine.
                     target->result = result;
                     emit target->done();
                   });
  co_await qCoro(&waiter, &RouteWaiter::done);
  co_return QVariant(waiter.result);
}

bool Navigator::pop(const QVariant& result) {
  if (m_routes.isEmpty()) return false;
  removeAt(int(m_routes.size()) - 1, result);
  updateCovered();
  emit stackChanged();
  return true;
}

void Navigator::popUntilFirst() {
  if (m_routes.size() <= 1) return;
  while (m_routes.size() > 1) removeAt(int(m_routes.size()) - 1, {});
  updateCovered();
  emit stackChanged();
}

bool Navigator::close(int routeId, const QVariant& result) {
  for (int row = 0; row < m_routes.size(); ++row) {
    // Matched by id, not position, so a route below the top can be closed; an id already gone
    // gives false.
    if (m_routes[row].id != routeId) continue;
    removeAt(row, result);
    updateCovered();
    emit stackChanged();
    return true;
  }
  return false;
}

void Navigator::removeAt(int row, const QVariant& result) {
  beginRemoveRows({}, row, row);
  // Taken out as a copy, so removed can still report the id and name once listeners see the stack
  // without the route.
  const Route route = m_routes.takeAt(row);
  endRemoveRows();
  emit removed(route.id, route.name, result);
}

void Navigator::updateCovered() {
  // A route's covered state depends on the rows above it, so one push or removal can change it for
  // many rows.
  if (!m_routes.isEmpty())
    emit dataChanged(index(0), index(int(m_routes.size()) - 1), {CoveredRole});
}

QString Navigator::currentName() const {
  return m_routes.isEmpty() ? QString() : m_routes.last().name;
}

std::optional<Route> Navigator::current() const {
  if (m_routes.isEmpty()) return std::nullopt;
  return m_routes.last();
}

QStringList Navigator::names() const {
  QStringList list;
  for (const Route& route : m_routes) list << route.name;
  return list;
}

bool Navigator::contains(int routeId) const {
  for (const Route& route : m_routes)
    if (route.id == routeId) return true;
  return false;
}

void Navigator::clearForTests() {
  while (!m_routes.isEmpty()) removeAt(int(m_routes.size()) - 1, {});
  emit stackChanged();
}

int Navigator::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_routes.size());
}

QVariant Navigator::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_routes.size()) return {};
  const Route& route = m_routes[index.row()];
  switch (role) {
    case IdRole:
      return route.id;
    case NameRole:
      return route.name;
    case ArgsRole:
      return route.args;
    case KindRole:
      return int(route.kind);
    case SourceRole:
      return sourceOf(route.name);
    case OpaqueRole:
      return isOpaque(route.kind);
    case CoveredRole:
      // Covered means a Page lies somewhere above: in Page, non-Page, Page the first two rows are
      // covered; without the third, neither is.
      for (int row = index.row() + 1; row < m_routes.size(); ++row)
        if (isOpaque(m_routes[row].kind)) return true;
      return false;
  }
  return {};
}

QHash<int, QByteArray> Navigator::roleNames() const {
  return {{IdRole, "routeId"},     {NameRole, "routeName"},     {ArgsRole, "routeArgs"},
          {KindRole, "routeKind"}, {SourceRole, "routeSource"}, {OpaqueRole, "opaque"},
          {CoveredRole, "covered"}};
}

}  // namespace ekyc

#include "navigator.moc"
