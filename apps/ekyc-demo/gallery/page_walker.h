// The page walker: looks over the item tree of a shown screen, as a careful reviewer would, for
// text that the applicant cannot read whole and for what the window cuts off.
#pragma once

#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace ekyc::gallery {

struct WalkFinding {
  enum class Kind {
    Elided,   // the text item shortened its text (elide, a line limit)
    Wider,    // the drawn text is wider than the item's box
    Taller,   // the drawn text is taller than the item's box
    Spills,   // the drawn text reaches beyond the drawn box it sits in (a row, a button)
    Outside,  // a drawn item reaches beyond the window
  };
  Kind kind;
  QString item;  // objectName, else the type and the text
  QRectF box;    // in window coordinates
  QSizeF drawn;  // the text's drawn size (text findings)
};

// Walks every visible item under `root` (a window's contentItem) against a window of `window`
// size.
QList<WalkFinding> walkItems(QQuickItem* root, QSizeF window);

// "CLIPPED <state> <item> elided box=x,y wxh drawn=wxh" / "OUTSIDE <state> <item> box=...".
QString findingLine(const QString& state, const WalkFinding& finding);

}  // namespace ekyc::gallery
