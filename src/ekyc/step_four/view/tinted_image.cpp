/*
 * Keeps a ready-tinted copy of a "qrc:" image: either setter rebuilds it through retint(), and
 * paint() stretches that copy over the item.
 */
#include "step_four/view/tinted_image.h"

#include <QPainter>

namespace ekyc {

EKycTintedImage::EKycTintedImage(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void EKycTintedImage::setSource(const QUrl& source) {
  if (source == m_source) return;
  m_source = source;
  retint();
  emit sourceChanged();
}

void EKycTintedImage::setColor(const QColor& color) {
  if (color == m_color) return;
  m_color = color;
  retint();
  emit colorChanged();
}

void EKycTintedImage::retint() {
  // Cleared first, so a source with another scheme or an unreadable image paints nothing instead
  // of the previous icon.
  m_tinted = QImage();
  if (m_source.scheme() == QLatin1String("qrc")) {
    QImage image(QLatin1Char(':') + m_source.path());
    if (!image.isNull()) {
      m_tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      QPainter p(&m_tinted);
      // SourceIn multiplies the fill by the alpha already there: a half-transparent edge pixel
      // stays half transparent.
      p.setCompositionMode(QPainter::CompositionMode_SourceIn);
      p.fillRect(m_tinted.rect(), m_color.isValid() ? m_color : QColor(Qt::black));
    }
  }
  update();
}

void EKycTintedImage::paint(QPainter* painter) {
  if (m_tinted.isNull()) return;
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF(0, 0, width(), height()), m_tinted);
}

}  // namespace ekyc
