#include "page_walker.h"

#include <QColor>
#include <QRegularExpression>

#include "scene_driver.h"

namespace ekyc::gallery {

namespace {

// Font metrics and anchors land on fractions of a pixel: less than this is no finding.
constexpr double kSlack = 1.0;
// Below this opacity an item shows nothing (a faded-out toast, a page in its transition).
constexpr double kUnseen = 0.01;

// What an item inherits from the items above it.
struct Above {
  double opacity = 1;
  // The part of the scene that clipping ancestors (clip: true) leave visible.
  QRectF clip{QPointF(-1e9, -1e9), QPointF(1e9, 1e9)};
  // An ancestor Flickable scrolls along the axis: its content may lie beyond the window there.
  bool scrollsX = false;
  bool scrollsY = false;
  // The nearest drawn Rectangle above (a row, a button, a field), unless a Flickable lies
  // between: a text is meant to sit within that box.
  QRectF frame;
};

// Whether the item puts pixels on the screen itself: a transparent Rectangle without a border
// (a touch area, a spacer) and empty texts do not; a Flickable counts, since its box is the
// viewport its content shows through.
bool draws(QQuickItem* item) {
  if (item->inherits("QQuickFlickable")) return true;
  if (!(item->flags() & QQuickItem::ItemHasContents)) return false;
  if (item->inherits("QQuickRectangle")) {
    // The border's own default (1 px, black) is drawn only once it is set; a border set to
    // exactly that on a transparent box is the one drawn box this misses.
    const auto* border = qvariant_cast<QObject*>(item->property("border"));
    const double width = border ? border->property("width").toDouble() : 0;
    const QColor colour = border ? border->property("color").value<QColor>() : QColor();
    const bool hasBorder =
        width > 0 && colour.alpha() > 0 && (width != 1 || colour != QColor(Qt::black));
    return hasBorder || item->property("color").value<QColor>().alpha() > 0;
  }
  if (item->inherits("QQuickText")) return !item->property("text").toString().isEmpty();
  return true;
}

// Whether a Flickable scrolls its content along each axis (its direction allows it and the
// content is larger than the viewport).
std::pair<bool, bool> scrollAxes(QQuickItem* flickable) {
  const int direction = flickable->property("flickableDirection").toInt();
  const bool automatic = direction == 0 || direction == 7;  // Auto, AutoIfNeeded
  const double contentWidth = flickable->property("contentWidth").toDouble();
  const double contentHeight = flickable->property("contentHeight").toDouble();
  const bool x = (automatic || (direction & 1)) && contentWidth > flickable->width() + 0.5;
  const bool y = (automatic || (direction & 2)) && contentHeight > flickable->height() + 0.5;
  return {x, y};
}

QString typeName(const QObject* object) {
  QString name = QString::fromLatin1(object->metaObject()->className());
  for (const char* generated : {"_QMLTYPE_", "_QML_"}) {
    const int at = name.indexOf(QLatin1String(generated));
    if (at > 0) name.truncate(at);
  }
  if (name.startsWith(QLatin1String("QQuick"))) name.remove(0, 6);
  return name;
}

// The item's objectName, else its type, its text and the nearest named item above it.
QString nameOf(QQuickItem* item) {
  if (!item->objectName().isEmpty()) return item->objectName();
  QString name = typeName(item);
  QString text = item->property("text").toString();
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  text = text.simplified();
  if (!text.isEmpty())
    name += QStringLiteral(" \"%1\"").arg(text.size() > 40 ? text.left(39) + QChar(0x2026) : text);
  for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
    if (up->objectName().isEmpty()) continue;
    name += QStringLiteral(" in ") + up->objectName();
    break;
  }
  return name;
}

class Walker {
 public:
  explicit Walker(QSizeF window) : m_window(QPointF(0, 0), window) {}

  void walk(QQuickItem* item, Above above) {
    if (!item->isVisible()) return;
    above.opacity *= item->opacity();
    if (above.opacity < kUnseen) return;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (draws(item)) look(item, box, above);
    if (!SceneDriver::searchesInside(item)) return;  // a web view's items are the engine's
    if (item->clip()) above.clip = above.clip.intersected(box);
    if (item->inherits("QQuickFlickable")) {
      const auto [x, y] = scrollAxes(item);
      above.scrollsX = above.scrollsX || x;
      above.scrollsY = above.scrollsY || y;
      above.frame = QRectF();
    } else if (item->inherits("QQuickRectangle") && draws(item) && !box.isEmpty()) {
      above.frame = box;
    }
    for (QQuickItem* child : item->childItems()) walk(child, above);
  }

  QList<WalkFinding> findings;

 private:
  void look(QQuickItem* item, const QRectF& box, const Above& above) {
    const bool isText = item->inherits("QQuickText");
    const QSizeF drawn = isText ? QSizeF(item->property("contentWidth").toDouble(),
                                         item->property("contentHeight").toDouble())
                                : QSizeF();
    // What of the item can be seen at all: a text's drawn lines count with its box.
    const QRectF extent =
        isText ? box.united(QRectF(box.topLeft(), drawn.expandedTo(QSizeF(1, 1)))) : box;
    const QRectF seen = extent.intersected(above.clip);
    if (seen.isEmpty()) return;  // scrolled away inside a clipping viewport, or clipped away
    if (isText) {
      // A text shortened with an ellipsis or a line limit hides words; one drawn beyond its
      // box overlaps its neighbours or is cut by a clipping parent. Wrapped text is drawn
      // within the width (a single word longer than the line is not) and grows in height,
      // so a wrapped text only shows up here when its box is held smaller than its lines.
      if (item->property("truncated").toBool())
        add(WalkFinding::Kind::Elided, item, box, drawn);
      else if (drawn.width() > item->width() + kSlack)
        add(WalkFinding::Kind::Wider, item, box, drawn);
      else if (drawn.height() > item->height() + kSlack)
        add(WalkFinding::Kind::Taller, item, box, drawn);
      else if (!above.frame.isNull() && !grown(above.frame).contains(painted(item, box, drawn)))
        add(WalkFinding::Kind::Spills, item, box, drawn);
    }
    // Beyond the window along an axis that no ancestor Flickable scrolls: no gesture brings
    // that part into view.
    const bool outX = !above.scrollsX && (seen.left() < m_window.left() - kSlack ||
                                          seen.right() > m_window.right() + kSlack);
    const bool outY = !above.scrollsY && (seen.top() < m_window.top() - kSlack ||
                                          seen.bottom() > m_window.bottom() + kSlack);
    if (outX || outY) add(WalkFinding::Kind::Outside, item, box, drawn);
  }

  // Where the lines are drawn within the box, by the text's alignment.
  static QRectF painted(QQuickItem* text, const QRectF& box, QSizeF drawn) {
    const int h = text->property("effectiveHorizontalAlignment").toInt();
    const int v = text->property("verticalAlignment").toInt();
    const double dx = box.width() - drawn.width(), dy = box.height() - drawn.height();
    const double x = h & Qt::AlignRight ? dx : h & Qt::AlignHCenter ? dx / 2 : 0;
    const double y = v & Qt::AlignBottom ? dy : v & Qt::AlignVCenter ? dy / 2 : 0;
    return QRectF(box.topLeft() + QPointF(x, y), drawn);
  }
  static QRectF grown(const QRectF& r) { return r.adjusted(-kSlack, -kSlack, kSlack, kSlack); }

  void add(WalkFinding::Kind kind, QQuickItem* item, const QRectF& box, QSizeF drawn) {
    findings.append({kind, nameOf(item), box, drawn});
  }

  QRectF m_window;
};

QString rectText(const QRectF& r) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(qRound(r.x()))
      .arg(qRound(r.y()))
      .arg(qRound(r.width()))
      .arg(qRound(r.height()));
}

}  // namespace

QList<WalkFinding> walkItems(QQuickItem* root, QSizeF window) {
  Walker walker(window);
  if (root) walker.walk(root, Above{});
  return walker.findings;
}

QString findingLine(const QString& state, const WalkFinding& finding) {
  const QString box = QStringLiteral("box=") + rectText(finding.box);
  const QString drawn = QStringLiteral("drawn=%1x%2")
                            .arg(qRound(finding.drawn.width()))
                            .arg(qRound(finding.drawn.height()));
  if (finding.kind == WalkFinding::Kind::Outside)
    return QStringLiteral("OUTSIDE %1 %2 %3").arg(state, finding.item, box);
  const char* how = finding.kind == WalkFinding::Kind::Elided   ? "elided"
                    : finding.kind == WalkFinding::Kind::Wider  ? "wider"
                    : finding.kind == WalkFinding::Kind::Taller ? "taller"
                                                                : "spills";
  return QStringLiteral("CLIPPED %1 %2 %3 %4 %5")
      .arg(state, finding.item, QLatin1String(how), box, drawn);
}

}  // namespace ekyc::gallery
