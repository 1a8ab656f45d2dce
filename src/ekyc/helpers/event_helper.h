// Analytics events for the host ("event" channel): three text formats and a console line.
#pragma once

#include <QList>
#include <QString>

namespace ekyc {

struct EventKeyValue {
  QString key;
  QString value;
};

class EventHelper {
 public:
  // {"dataArray": []}
  static void registerEventOnly(const QString& name);
  // {"dataArray": [{"key": "value"}]} when both are non-empty, else {"dataArray": []}
  static void registerEvent(const QString& name, const QString& key, const QString& value);
  // {"dataArray": [{"k1": "v1"},{"k2": "v2"}]}
  static void registerEvents(const QString& name, const QList<EventKeyValue>& items);

  // The event texts, as sent. Keys and values are escaped as JSON strings.
  static QString eventOnlyText();
  static QString eventText(const QString& key, const QString& value);
  static QString eventsText(const QList<EventKeyValue>& items);

 private:
  // Writes "LOG_EVENT <text>" and hands the text to the host without waiting for it.
  static void send(const QString& name, const QString& text);
};

}  // namespace ekyc
