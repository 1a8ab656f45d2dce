// The holder of one route's page in the root scene: creates the page from its QML file and sets,
// at creation, the page's properties named like the route's id and arguments. A page gets only
// what it declares (an argument it has no property for is left out, without a warning), and a
// `required property` the route does not carry fails the page's creation with a warning.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace ekyc {

class RoutePage : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)
  // Why the last load() failed ("" after a success).
  Q_PROPERTY(QString errorString READ errorString NOTIFY itemChanged)

 public:
  explicit RoutePage(QQuickItem* parent = nullptr);
  ~RoutePage() override;

  QQuickItem* item() const { return m_item; }
  QString errorString() const { return m_errorString; }

  // Creates the page of `source` with `properties` (once; a second call replaces the page).
  // False, with the reasons as warnings, when the page cannot be created.
  Q_INVOKABLE bool load(const QUrl& source, const QVariantMap& properties);
  // Runs the page's own `function goBack()` (what its back arrow does); false when it has none.
  Q_INVOKABLE bool goBack();

 signals:
  void itemChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  QPointer<QQuickItem> m_item;
  QString m_errorString;
};

}  // namespace ekyc
