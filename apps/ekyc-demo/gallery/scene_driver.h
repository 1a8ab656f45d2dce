// Drives the module's interface as a finger and a keyboard would: finds items of the routes on
// screen by object name, taps them with real mouse events, types with key events, waits for
// the stack and grabs the window. Used by the gallery and by the screen tests.
#pragma once

#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <functional>

namespace ekyc::gallery {

class SceneDriver {
 public:
  explicit SceneDriver(QQuickWindow& window) : m_window(window) {}

  QQuickWindow& window() const { return m_window; }
  // The shown route items, bottom first.
  QList<QQuickItem*> routeItems() const;
  QQuickItem* topRoute() const;
  // The first visible item named `name`, looked for from the top route down.
  QQuickItem* find(const QString& name) const;
  // The first visible item named `name` inside `under` (itself included).
  static QQuickItem* findUnder(QQuickItem* under, const QString& name);
  // The first visible item inside `under` whose text reads `text` (a list's entry).
  static QQuickItem* findText(QQuickItem* under, const QString& text);
  // False for items whose children are not the module's (a web view's).
  static bool searchesInside(QQuickItem* item);
  // Every visible item named `name` in the top route that has one.
  QList<QQuickItem*> findAll(const QString& name) const;

  // Runs the event loop until `done` holds (true) or the time is up (false).
  bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) const;
  // Until the route `name` is on top and its screen is built.
  bool waitForRoute(const QString& name, int timeoutMs = 10000) const;
  void settle(int milliseconds = 0) const;

  // A press and release at the item's centre (or `offset` from its top left).
  void tap(QQuickItem* item) const;
  void tapAt(QQuickItem* item, QPointF offset) const;
  // Taps the link `href` of a rich text item where it is drawn; false when it shows none.
  bool tapLink(QQuickItem* text, const QString& href) const;
  // Scrolls the nearest scrolling ancestor of `item` until the item is on screen, as a person
  // does before tapping what lies below the fold.
  void bringIntoView(QQuickItem* item) const;
  void key(int key, const QString& text = {}) const;
  void type(const QString& text) const;
  // Taps the field (it takes the focus) and types.
  void typeInto(QQuickItem* field, const QString& text) const;
  // Removes everything typed in the focused field.
  void clearFocused(int keys = 20) const;

  // Lets the scene lay itself out (a frame is rendered).
  void layOut() const;
  QImage grab() const;
  // Writes DIR/NAME.png in logical pixels; false when it cannot.
  bool save(const QString& dir, const QString& name) const;

 private:
  QQuickWindow& m_window;
};

}  // namespace ekyc::gallery
