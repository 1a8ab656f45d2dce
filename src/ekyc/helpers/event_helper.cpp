/*
 * Builds the JSON text of an analytics event, writes it to the console and hands it to the host on
 * the "event" channel, with the event name as the method. The register functions differ only in
 * the text they build and all end in send().
 */
#include "helpers/event_helper.h"

#include "helpers/console.h"
#include "helpers/host_bridge.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ekyc {
namespace {

// A text as a JSON string literal, quotes included, so that a quote or backslash in a value
// cannot break the event text.
QString jsonString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  // The text is wrapped in an array and the brackets are cut off again: a"b becomes ["a\"b"] and
  // then "a\"b".
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString item(const QString& key, const QString& value) {
  // One arg() call fills both places, so a "%2" inside the key is not taken for a placeholder.
  return QStringLiteral("{%1: %2}").arg(jsonString(key), jsonString(value));
}

}  // namespace

QString EventHelper::eventOnlyText() { return QStringLiteral("{\"dataArray\": []}"); }

QString EventHelper::eventText(const QString& key, const QString& value) {
  if (key.isEmpty() || value.isEmpty()) return eventOnlyText();
  return QStringLiteral("{\"dataArray\": [%1]}").arg(item(key, value));
}

QString EventHelper::eventsText(const QList<EventKeyValue>& items) {
  QStringList parts;
  // Unlike eventText, this keeps items with an empty key or value.
  for (const EventKeyValue& kv : items) parts << item(kv.key, kv.value);
  return QStringLiteral("{\"dataArray\": [%1]}").arg(parts.join(QLatin1Char(',')));
}

void EventHelper::registerEventOnly(const QString& name) { send(name, eventOnlyText()); }

void EventHelper::registerEvent(const QString& name, const QString& key, const QString& value) {
  send(name, eventText(key, value));
}

void EventHelper::registerEvents(const QString& name, const QList<EventKeyValue>& items) {
  send(name, eventsText(items));
}

void EventHelper::send(const QString& name, const QString& text) {
  Console::write(QStringLiteral("LOG_EVENT ") + text);
  HostBridge::send(QStringLiteral("event"), name, QJsonValue(text));
}

}  // namespace ekyc
