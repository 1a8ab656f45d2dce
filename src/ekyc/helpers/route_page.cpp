/*
 * Builds one route's page inside a holder item. load() drops the previous page, creates the new
 * one in two phases so that its properties and size are in place before it completes, and keeps it
 * only if every phase succeeded. Later size changes and back requests go to the page kept here.
 */
#include "helpers/route_page.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include "helpers/console.h"
#include "helpers/log_categories.h"

namespace ekyc {
namespace {

void warnNotLoaded(const QUrl& source, const QString& reason) {
  Console::write(logUi(), Console::Level::Warning,
                 QStringLiteral("EKYC page %1 failed to load: %2").arg(source.toString(), reason));
}

}  // namespace

RoutePage::RoutePage(QQuickItem* parent) : QQuickItem(parent) {}

RoutePage::~RoutePage() { delete m_item.data(); }

bool RoutePage::load(const QUrl& source, const QVariantMap& properties) {
  // The QPointer turns null here, so a load that fails below leaves no stale page behind.
  delete m_item.data();
  m_errorString.clear();
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) {
    m_errorString = QStringLiteral("no QML engine");
    return false;
  }
  // A source still loading after this, such as one on a network, counts as a failure.
  QQmlComponent component(engine, source, QQmlComponent::PreferSynchronous);
  if (!component.isReady()) {
    m_errorString = component.errorString().trimmed();
    warnNotLoaded(source, m_errorString);
    return false;
  }
  QObject* object = component.beginCreate(qmlContext(this));
  if (!object) {
    m_errorString = component.errorString().trimmed();
    warnNotLoaded(source, m_errorString);
    return false;
  }
  QVariantMap declared;
  for (auto it = properties.cbegin(); it != properties.cend(); ++it)
    if (object->metaObject()->indexOfProperty(it.key().toUtf8().constData()) >= 0)
      declared.insert(it.key(), it.value());
  component.setInitialProperties(object, declared);
  auto* page = qobject_cast<QQuickItem*>(object);
  // Parent and size come before completeCreate(), so the page's Component.onCompleted already sees
  // them.
  if (page) {
    page->setParent(this);
    page->setParentItem(this);
    page->setSize(size());
  }
  component.completeCreate();
  // A missing required property shows up only now.
  if (!page || component.isError()) {
    m_errorString = page ? component.errorString().trimmed() : QStringLiteral("not an Item");
    warnNotLoaded(source, m_errorString);
    delete object;
    return false;
  }
  m_item = page;
  emit itemChanged();
  return true;
}

bool RoutePage::goBack() {
  // The signature must match exactly: a goBack that takes a parameter is not found.
  if (!m_item || m_item->metaObject()->indexOfMethod("goBack()") < 0) return false;
  QMetaObject::invokeMethod(m_item, "goBack");
  return true;
}

void RoutePage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (m_item) m_item->setSize(newGeometry.size());
}

}  // namespace ekyc
