#include "reader_driver.h"

#include <QAccessibleActionInterface>
#include <QMetaEnum>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <functional>

namespace ekyc::gallery {

namespace {

// What was said aloud, for the one reader of the process.
QStringList& announcements() {
  static QStringList said;
  return said;
}

QAccessible::UpdateHandler& previousHandler() {
  static QAccessible::UpdateHandler handler = nullptr;
  return handler;
}

// An alert that appears or whose name changes is what a reader speaks unasked.
void listen(QAccessibleEvent* event) {
  const QAccessible::Event type = event->type();
  if (type == QAccessible::NameChanged || type == QAccessible::ObjectShow ||
      type == QAccessible::Alert) {
    if (QAccessibleInterface* iface = event->accessibleInterface();
        iface && iface->isValid() && iface->role() == QAccessible::AlertMessage &&
        !iface->state().invisible) {
      const QString text = iface->text(QAccessible::Name).simplified();
      if (!text.isEmpty() && (announcements().isEmpty() || announcements().last() != text))
        announcements().append(text);
    }
  }
  if (previousHandler()) previousHandler()(event);
}

// The module's own translations (source text -> translated text): a journey names controls in
// the source language once, and a run in another language looks for what a reader hears there.
struct Translation {
  QRegularExpression source;  // the source text, its %1.. as captures
  QString translation;
};

QList<Translation> loadTranslations() {
  QList<Translation> list;
  QFile file(QStringLiteral(":/reader/ekyc_en.ts"));
  if (!file.open(QIODevice::ReadOnly)) return list;
  QXmlStreamReader xml(&file);
  QString source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("source")) {
      source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation")) {
      const QString translation = xml.readElementText();
      if (source.isEmpty() || translation.isEmpty()) continue;
      // The links of a rich text are controls of their own: their words pair up by target.
      static const QRegularExpression anchor(QStringLiteral("<a href=\"([^\"]*)\">([^<]*)</a>"));
      QHash<QString, QString> sourceLinks;
      for (const auto& m : anchor.globalMatch(source)) sourceLinks.insert(m.captured(1), m.captured(2));
      for (const auto& m : anchor.globalMatch(translation))
        if (sourceLinks.contains(m.captured(1)))
          list.append({QRegularExpression(QLatin1Char('^') +
                                          QRegularExpression::escape(
                                              sourceLinks.value(m.captured(1)).simplified()) +
                                          QLatin1Char('$')),
                       m.captured(2).simplified()});
      // The pieces between the placeholders literally, each placeholder as a capture.
      QStringList pieces = source.simplified().split(QRegularExpression(QStringLiteral("%[1-9]")));
      for (QString& piece : pieces) piece = QRegularExpression::escape(piece);
      list.append({QRegularExpression(QLatin1Char('^') + pieces.join(QStringLiteral("(.+)")) +
                                      QLatin1Char('$')),
                   translation.simplified()});
    }
  }
  return list;
}

// `name` and what it is called in the module's other languages.
QStringList namesOf(const QString& name) {
  static const QList<Translation> translations = loadTranslations();
  static QHash<QString, QStringList> cache;
  const QString wanted = name.simplified();
  if (auto it = cache.constFind(wanted); it != cache.cend()) return *it;
  QStringList names{wanted};
  for (const Translation& t : translations) {
    const QRegularExpressionMatch match = t.source.match(wanted);
    if (!match.hasMatch()) continue;
    QString translated = t.translation;
    for (int i = 1; i <= match.lastCapturedIndex(); ++i)
      translated.replace(QStringLiteral("%") + QString::number(i), match.captured(i));
    if (!names.contains(translated)) names.append(translated);
  }
  cache.insert(wanted, names);
  return names;
}

// Not into a web view: its tree is the web engine's page, not the module's.
bool readsInside(QAccessibleInterface* iface) {
  return !(iface->object() && iface->object()->inherits("QQuickWebView"));
}

bool isGroup(QAccessible::Role role) {
  return role == QAccessible::Grouping || role == QAccessible::Dialog;
}

// Visits the shown items below `iface` in reading order with the names of the groups they lie
// in; `visit` returns false to stop.
bool walk(QAccessibleInterface* iface, QStringList& groups,
          const std::function<bool(QAccessibleInterface*, const QStringList&)>& visit) {
  const int count = iface->childCount();
  for (int i = 0; i < count; ++i) {
    QAccessibleInterface* child = iface->child(i);
    if (!child || !child->isValid() || child->state().invisible) continue;
    if (!visit(child, groups)) return false;
    if (!readsInside(child)) continue;
    const bool group = isGroup(child->role()) && !child->text(QAccessible::Name).isEmpty();
    if (group) groups.append(child->text(QAccessible::Name));
    const bool goOn = walk(child, groups, visit);
    if (group) groups.removeLast();
    if (!goOn) return false;
  }
  return true;
}

bool offers(QAccessibleInterface* iface, const QString& action) {
  QAccessibleActionInterface* actions = iface->actionInterface();
  return actions && actions->actionNames().contains(action);
}

}  // namespace

QString maskedForConsole(const QString& spoken) {
  static const QRegularExpression personal(
      QStringLiteral(R"re(\S+@\S+|\d[\d/.\- ]{2,}\d|(?:\p{Lu}+\s+)+\p{Lu}+)re"));
  QString out = spoken;
  return out.replace(personal, QStringLiteral("•••"));
}

QString roleName(QAccessible::Role role) {
  if (role == QAccessible::Button) return QStringLiteral("Button");  // not its older alias
  static const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
  const char* key = roles.valueToKey(role);
  return key ? QString::fromLatin1(key) : QString::number(int(role));
}

bool isInteractiveRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
      return true;
    default:
      return false;
  }
}

void activateAccessibility() {
  if (QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration())
    if (QPlatformAccessibility* accessibility = platform->accessibility())
      accessibility->setActive(true);
}

ReaderDriver::ReaderDriver(QQuickWindow& window) : m_window(window) {
  activateAccessibility();
  previousHandler() = QAccessible::installUpdateHandler(listen);
  announcements().clear();
}

ReaderDriver::~ReaderDriver() { QAccessible::installUpdateHandler(previousHandler()); }

ReadItem ReaderDriver::describe(QAccessibleInterface* iface) {
  ReadItem item;
  item.role = iface->role();
  item.name = iface->text(QAccessible::Name).simplified();
  item.description = iface->text(QAccessible::Description).simplified();
  item.interactive = isInteractiveRole(item.role);
  item.disabled = iface->state().disabled;
  return item;
}

QList<ReadItem> ReaderDriver::read() const {
  QList<ReadItem> items;
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&m_window);
  if (!root) return items;
  QStringList groups;
  walk(root, groups, [&](QAccessibleInterface* iface, const QStringList& in) {
    ReadItem item = describe(iface);
    item.groups = in;
    if (!item.name.isEmpty() || item.interactive) items.append(item);
    return true;
  });
  return items;
}

QAccessibleInterface* ReaderDriver::find(const QString& target) const {
  // A name may hold " / " itself ("Nhập số CMND / CCCD"): the whole of it first.
  if (QAccessibleInterface* whole = find(target, {})) return whole;
  QStringList path = target.split(QStringLiteral(" / "));
  const QString name = path.takeLast();
  return path.isEmpty() ? nullptr : find(name, path);
}

QAccessibleInterface* ReaderDriver::find(const QString& target, const QStringList& path) const {
  const QStringList names = namesOf(target);
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&m_window);
  if (!root) return nullptr;
  QAccessibleInterface* found = nullptr;
  QStringList groups;
  walk(root, groups, [&](QAccessibleInterface* iface, const QStringList& in) {
    if (!names.contains(iface->text(QAccessible::Name).simplified())) return true;
    // Each group of the target, in order, among the groups it lies in.
    qsizetype at = 0;
    for (const QString& group : path) {
      qsizetype next = -1;
      for (const QString& groupName : namesOf(group)) {
        const qsizetype found = in.indexOf(groupName, at);
        if (found >= 0 && (next < 0 || found < next)) next = found;
      }
      if (next < 0) return true;
      at = next + 1;
    }
    // A control over the text that names it too (a card's radio and its title): the control.
    if (!found || isInteractiveRole(iface->role()) || !isInteractiveRole(found->role()))
      found = iface;
    return true;
  });
  return found;
}

bool ReaderDriver::press(QAccessibleInterface* iface) {
  for (const QString& action :
       {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
    if (offers(iface, action)) {
      iface->actionInterface()->doAction(action);
      return true;
    }
  }
  return false;
}

bool ReaderDriver::focus(QAccessibleInterface* iface) {
  if (!offers(iface, QAccessibleActionInterface::setFocusAction())) return false;
  iface->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
  return true;
}

QStringList ReaderDriver::takeAnnouncements() {
  QStringList said;
  said.swap(announcements());
  return said;
}

}  // namespace ekyc::gallery
