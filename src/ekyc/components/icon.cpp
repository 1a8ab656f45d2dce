/*
 * Draws a named SVG icon from the module's resources, recoloured at paint time. Setting a name
 * loads the file's text through a cache shared by all icons and takes the implicit size from it;
 * the other setters store a value and ask for a repaint. paint() puts the computed tint into a
 * copy of the text and renders that.
 */
#include "components/icon.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace ekyc {

namespace {

// Undoes the sRGB gamma of a 0 to 1 channel, because the weights in luminance() apply to linear
// light.
double linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

EKycIcon::EKycIcon(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

QByteArray EKycIcon::iconFile(const QString& name) {
  // Each file is read once per run; the screens ask for the same few again and again.
  static QHash<QString, QByteArray> files;
  auto found = files.constFind(name);
  if (found != files.constEnd()) return *found;
  QByteArray text;
  QFile file(QStringLiteral(":/Ekyc/assets/icons/%1.svg").arg(name));
  if (!name.isEmpty() && file.open(QIODevice::ReadOnly)) text = file.readAll();
  // A missing file is stored too, as empty text, so its name is not tried again in this run.
  files.insert(name, text);
  return text;
}

void EKycIcon::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  m_svg = iconFile(name);
  if (!m_svg.isEmpty()) {
    const QSize size = QSvgRenderer(m_svg).defaultSize();
    setImplicitSize(size.width(), size.height());
  }
  update();
  emit nameChanged();
}

void EKycIcon::setColor(const QColor& color) {
  if (color == m_color) return;
  m_color = color;
  update();
  emit colorChanged();
}

void EKycIcon::setMinimumContrast(double ratio) {
  if (ratio == m_minimumContrast) return;
  m_minimumContrast = ratio;
  update();
  emit colorChanged();
}

void EKycIcon::setStretch(bool stretch) {
  if (stretch == m_stretch) return;
  m_stretch = stretch;
  update();
  emit nameChanged();
}

QColor EKycIcon::tint() const {
  const QColor base = m_color.isValid() ? m_color : QColor(Qt::black);
  return m_minimumContrast > 1 ? darkenedFor(base, m_minimumContrast) : base;
}

double EKycIcon::luminance(const QColor& colour) {
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

double EKycIcon::contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor EKycIcon::darkenedFor(const QColor& colour, double ratio) {
  // In whole 8-bit steps, as the screen shows it, so the ratio holds for the drawn pixels.
  QColor out(colour.rgba());
  // White at ratio 4.5 passes grey 120 (keep 0.47, contrast about 4.4) and stops at 117 (keep
  // 0.46, about 4.6). A ratio above 21 cannot be met and ends at or next to black.
  for (double keep = 1; keep > 0 && contrast(out, Qt::white) < ratio; keep -= 0.01)
    out = QColor(qRound(colour.red() * keep), qRound(colour.green() * keep),
                 qRound(colour.blue() * keep), colour.alpha());
  return out;
}

void EKycIcon::paint(QPainter* painter) {
  if (m_svg.isEmpty() || width() <= 0 || height() <= 0) return;
  QByteArray svg = m_svg;
  // m_svg itself keeps the placeholder for the next tint. HexRgb leaves out alpha and gives the
  // #rrggbb form that SVG reads.
  svg.replace("currentColor", tint().name(QColor::HexRgb).toLatin1());
  QSvgRenderer renderer(svg);
  renderer.setAspectRatioMode(m_stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio);
  renderer.render(painter, QRectF(0, 0, width(), height()));
}

}  // namespace ekyc
