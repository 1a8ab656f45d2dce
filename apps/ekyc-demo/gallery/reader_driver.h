// The screen-reader robot's ears and hands: the window as its accessibility tree shows it (the
// tree TalkBack, VoiceOver and Orca walk), controls found by role and name only, pressed through
// their accessible actions, fields focused through the tree and typed into by keys, and the
// messages the module has a reader say aloud (alerts whose name changed).
#pragma once

#include <QAccessible>
#include <QList>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

namespace ekyc::gallery {

// Turns accessibility on as an assistive technology's arrival does, also on a platform without
// an assistive bridge (offscreen): the items made from then on take their roles and names.
void activateAccessibility();

// What the robot's console lines may show of what a reader says: the applicant's values masked
// ("•••": numbers and dates, e-mail addresses, names in capitals), as the console masks them
// everywhere else.
QString maskedForConsole(const QString& spoken);

// One item as a reader announces it.
struct ReadItem {
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  QString description;
  QStringList groups;  // the names of the named items it lies in, outermost first
  bool interactive = false;
  bool disabled = false;
};

// The role as the reader's line says it ("Button", "EditableText", ...).
QString roleName(QAccessible::Role role);
// A control a reader offers to press, toggle, choose or type into.
bool isInteractiveRole(QAccessible::Role role);

class ReaderDriver {
 public:
  // Turns the window's accessibility on (also on a platform without an assistive bridge) and
  // starts listening for what is said aloud.
  explicit ReaderDriver(QQuickWindow& window);
  ~ReaderDriver();
  ReaderDriver(const ReaderDriver&) = delete;
  ReaderDriver& operator=(const ReaderDriver&) = delete;

  // Every shown item with a name, or interactive, in reading order.
  QList<ReadItem> read() const;

  // The control that `target` names: "NAME", or "GROUP / NAME" for a choice of a named group
  // (a question's "Có"). The last one in reading order wins: a dialog or sheet over its page.
  // Null while there is none.
  QAccessibleInterface* find(const QString& target) const;
  static ReadItem describe(QAccessibleInterface* iface);
  // Presses (or toggles) it through its accessible action; false when it offers neither.
  static bool press(QAccessibleInterface* iface);
  // Gives it the keyboard focus through its accessible action; false when it offers none.
  static bool focus(QAccessibleInterface* iface);

  // The messages said aloud since the last call, oldest first.
  QStringList takeAnnouncements();

 private:
  // The last item named `name` inside the groups named `path`, in order.
  QAccessibleInterface* find(const QString& name, const QStringList& path) const;

  QQuickWindow& m_window;
};

}  // namespace ekyc::gallery
