// An interface icon: one of the module's vector files ("qrc:/Ekyc/assets/icons/<name>.svg")
// drawn at the item's size, so it is sharp at any scale, with its tinted parts (written
// "currentColor" in the file) in `color`, the brand colour where a screen passes it.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

namespace ekyc {

class EKycIcon : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  // Above 1: a tint too light to read on white is darkened until its contrast with white
  // reaches this ratio (a control's on state must stand out from its white off state).
  Q_PROPERTY(double minimumContrast READ minimumContrast WRITE setMinimumContrast NOTIFY colorChanged)
  // Fills the item instead of keeping the file's proportions (the card guide's brackets).
  Q_PROPERTY(bool stretch READ stretch WRITE setStretch NOTIFY nameChanged)
  // The colour the tinted parts are drawn in.
  Q_PROPERTY(QColor tint READ tint NOTIFY colorChanged)
  // False when no icon of that name exists.
  Q_PROPERTY(bool valid READ isValid NOTIFY nameChanged)

 public:
  explicit EKycIcon(QQuickItem* parent = nullptr);

  QString name() const { return m_name; }
  void setName(const QString& name);
  QColor color() const { return m_color; }
  void setColor(const QColor& color);
  double minimumContrast() const { return m_minimumContrast; }
  void setMinimumContrast(double ratio);
  bool stretch() const { return m_stretch; }
  void setStretch(bool stretch);
  QColor tint() const;
  bool isValid() const { return !m_svg.isEmpty(); }

  void paint(QPainter* painter) override;

  // The icon file's text, empty when there is none.
  static QByteArray iconFile(const QString& name);
  // WCAG relative luminance and contrast ratio (1 to 21).
  static double luminance(const QColor& colour);
  static double contrast(const QColor& a, const QColor& b);
  // `colour`, darkened as little as needed for `ratio` against white.
  static QColor darkenedFor(const QColor& colour, double ratio);

 signals:
  void nameChanged();
  void colorChanged();

 private:
  QString m_name;
  QByteArray m_svg;
  QColor m_color = Qt::black;
  double m_minimumContrast = 1;
  bool m_stretch = false;
};

}  // namespace ekyc
