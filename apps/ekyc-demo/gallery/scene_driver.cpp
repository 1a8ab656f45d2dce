/*
 * Finds items in the routes on screen and sends the window synthetic mouse and key events, running
 * the event loop in between so that the scene can react. Named searches read the loaders afresh
 * through routeItems() and pass over invisible subtrees. Taps lay the scene out before mapping a
 * position, since an item's coordinates may still change until a frame is rendered. The items
 * returned belong to the scene, and a wait can run their deferred deletion, so look them up again
 * afterwards instead of keeping them.
 */
#include "scene_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QThread>
#include <algorithm>

#include "helpers/navigator.h"

namespace ekyc::gallery {

namespace {

// Whether a search goes on below `item`: not into a web view, whose items are the web engine's
// own (types of a plugin that a sanitizer build cannot even check), never the module's.
bool searchInside(QQuickItem* item) { return !item->inherits("QQuickWebView"); }

// Depth first, the item before its children. A hidden item ends the search of its whole subtree,
// and a web view can match by its own name though nothing below it does.
QQuickItem* findIn(QQuickItem* item, const QString& name) {
  if (!item || !item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  if (!searchInside(item)) return nullptr;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* hit = findIn(child, name)) return hit;
  }
  return nullptr;
}

QQuickItem* findTextIn(QQuickItem* item, const QString& text) {
  if (!item || !item->isVisible()) return nullptr;
  // An item without a `text` property reads as an empty string here, so an empty `text` matches
  // the first such visible item.
  if (item->property("text").toString() == text) return item;
  if (!searchInside(item)) return nullptr;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* hit = findTextIn(child, text)) return hit;
  }
  return nullptr;
}

void findAllIn(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
  if (!item || !item->isVisible()) return;
  // The walk goes on below a match, so nested items of the same name are all listed, the outer one
  // first.
  if (item->objectName() == name) out.append(item);
  if (!searchInside(item)) return;
  for (QQuickItem* child : item->childItems()) findAllIn(child, name, out);
}

}  // namespace

QList<QQuickItem*> SceneDriver::routeItems() const {
  // The root mirrors the navigation stack with one loader per route ("routeName", "index").
  QList<QPair<int, QQuickItem*>> loaders;
  const QList<QQuickItem*> top = m_window.contentItem()->childItems();
  for (QQuickItem* root : top) {
    for (QQuickItem* child : root->childItems()) {
      if (!child->property("routeName").isValid()) continue;
      auto* item = qobject_cast<QQuickItem*>(child->property("item").value<QObject*>());
      // A loader whose page is not built yet has a null item and is left out.
      if (item && child->isVisible()) loaders.append({child->property("index").toInt(), item});
    }
  }
  // The order of the children is not taken as the stack's order; topRoute() and the searches rely
  // on the highest index being last.
  std::sort(loaders.begin(), loaders.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<QQuickItem*> out;
  for (const auto& l : loaders) out.append(l.second);
  return out;
}

QQuickItem* SceneDriver::topRoute() const {
  const auto items = routeItems();
  return items.isEmpty() ? nullptr : items.last();
}

QQuickItem* SceneDriver::find(const QString& name) const {
  const auto items = routeItems();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (QQuickItem* hit = findIn(*it, name)) return hit;
  }
  return nullptr;
}

bool SceneDriver::searchesInside(QQuickItem* item) { return searchInside(item); }

QQuickItem* SceneDriver::findUnder(QQuickItem* under, const QString& name) {
  return findIn(under, name);
}

QQuickItem* SceneDriver::findText(QQuickItem* under, const QString& text) {
  return findTextIn(under, text);
}

QList<QQuickItem*> SceneDriver::findAll(const QString& name) const {
  const auto items = routeItems();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    QList<QQuickItem*> out;
    findAllIn(*it, name, out);
    // Routes are never mixed: with two matches on top and three below, only the two are returned.
    if (!out.isEmpty()) return out;
  }
  return {};
}

bool SceneDriver::waitFor(const std::function<bool()>& done, int timeoutMs) const {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    // processEvents() alone can leave objects given to deleteLater() alive, so their deletion is
    // delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

bool SceneDriver::waitForRoute(const QString& name, int timeoutMs) const {
  return waitFor(
      [&] {
        if (Navigator::instance().currentName() != name) return false;
        QQuickItem* top = topRoute();
        const auto current = Navigator::instance().current();
        // The name alone can change before the page exists; matching the ids ensures that the top
        // item belongs to the current entry, not to an earlier page.
        return top && current && top->property("routeId").toInt() == current->id;
      },
      timeoutMs);
}

void SceneDriver::settle(int milliseconds) const {
  QElapsedTimer clock;
  clock.start();
  // The body runs before the test, so the default of 0 still gives one round of events.
  do {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (clock.elapsed() < milliseconds);
}

void SceneDriver::tap(QQuickItem* item) const {
  if (!item) return;
  tapAt(item, QPointF(item->width() / 2, item->height() / 2));
}

void SceneDriver::tapAt(QQuickItem* item, QPointF offset) const {
  if (!item) return;
  layOut();
  const QPointF scene = item->mapToScene(offset);
  const QPointF global = m_window.mapToGlobal(scene.toPoint());
  QMouseEvent press(QEvent::MouseButtonPress, scene, scene, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QGuiApplication::sendEvent(&m_window, &press);
  // The last button argument is the state after the event: left held on the press, none on the
  // release.
  QMouseEvent release(QEvent::MouseButtonRelease, scene, scene, global, Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QGuiApplication::sendEvent(&m_window, &release);
  settle();
}

bool SceneDriver::tapLink(QQuickItem* text, const QString& href) const {
  if (!text) return false;
  layOut();
  // Probes a 4-pixel grid: a link starting at x = 21 is first hit at 22 and tapped at 24, a little
  // inside its edge.
  for (double y = 2; y < text->height(); y += 4) {
    for (double x = 2; x < text->width(); x += 4) {
      QString link;
      QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x),
                                Q_ARG(qreal, y));
      if (link == href) {
        tapAt(text, QPointF(x + 2, y));
        return true;
      }
    }
  }
  return false;
}

void SceneDriver::bringIntoView(QQuickItem* item) const {
  if (!item) return;
  layOut();
  for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
    // Having both properties marks an ancestor as scrollable; only the nearest one with a content
    // item is moved.
    if (!p->property("contentY").isValid() || !p->property("contentHeight").isValid()) continue;
    auto* content = qvariant_cast<QQuickItem*>(p->property("contentItem"));
    if (!content) continue;
    const double y = item->mapToItem(content, QPointF(0, 0)).y();
    const double top = p->property("contentY").toDouble();
    if (y >= top && y + item->height() <= top + p->height()) return;
    // Kept at 0 or more, because std::clamp needs its upper bound not to be below the lower one.
    const double most = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
    // Leaves 16 pixels below the item where the range allows: y 900, height 50, view 600 and
    // content 1200 give 366, within 0 to 600.
    p->setProperty("contentY", std::clamp(y + item->height() - p->height() + 16, 0.0, most));
    layOut();
    return;
  }
}

void SceneDriver::key(int key, const QString& text) const {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QGuiApplication::sendEvent(&m_window, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QGuiApplication::sendEvent(&m_window, &release);
}

void SceneDriver::type(const QString& text) const {
  for (const QChar c : text) {
    // '7' becomes Key_0 + 7 and 'a' becomes Key_A; the case survives in the event's text.
    const int code = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode();
    key(code, QString(c));
  }
  settle();
}

void SceneDriver::typeInto(QQuickItem* field, const QString& text) const {
  tap(field);
  type(text);
}

void SceneDriver::clearFocused(int keys) const {
  // Backspace deletes before the cursor, so it goes to the end first; text longer than `keys`
  // characters keeps its beginning.
  key(Qt::Key_End);
  for (int i = 0; i < keys; ++i) key(Qt::Key_Backspace);
  settle();
}

void SceneDriver::layOut() const {
  // Positioners place their children at the next frame's polish; a rendered frame makes the
  // positions final before they are used.
  settle();
  (void)m_window.grabWindow();
}

QImage SceneDriver::grab() const {
  settle();
  QImage image = m_window.grabWindow();
  const QSize logical = m_window.size();
  // At a screen scale of 2, a 390x844 window is grabbed as 780x1688 and reduced to 390x844.
  if (!image.isNull() && image.size() != logical)
    image = image.scaled(logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image.setDevicePixelRatio(1);
  return image;
}

bool SceneDriver::save(const QString& dir, const QString& name) const {
  const QImage image = grab();
  if (image.isNull()) return false;
  QDir().mkpath(dir);
  return image.save(QDir(dir).filePath(name + QStringLiteral(".png")), "PNG");
}

}  // namespace ekyc::gallery
