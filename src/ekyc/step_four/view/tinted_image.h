// A monochrome icon drawn in a colour of the caller's (the brand colour of the host), so the
// step-four icons follow the bank that embeds the module.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>

namespace ekyc {

class EKycTintedImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // A "qrc:" image of the module; its alpha is kept, its colours become `color`.
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit EKycTintedImage(QQuickItem* parent = nullptr);

  QUrl source() const { return m_source; }
  void setSource(const QUrl& source);
  QColor color() const { return m_color; }
  void setColor(const QColor& color);

  void paint(QPainter* painter) override;

 signals:
  void sourceChanged();
  void colorChanged();

 private:
  void retint();

  QUrl m_source;
  QColor m_color;
  QImage m_tinted;
};

}  // namespace ekyc
