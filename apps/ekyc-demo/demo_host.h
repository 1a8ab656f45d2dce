// The demo's answers to the module's four host channels.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct ekyc_reply;

class DemoHost {
 public:
  // `configText`: the JSON text handed over on "config" / "set_config"; empty: the default,
  // whose logo is served by the service the demo talks to.
  explicit DemoHost(QByteArray configText);
  void install();  // registers the handler through the C entry

  // The service is known (empty: there is none). A default configuration is answered only
  // then, so that its logo never points off this machine.
  void setService(const QString& baseUrl);
  // Runs `action` once the service is known (at once when it already is).
  void whenServiceKnown(std::function<void()> action);

  // Runs `action` with the text of every "success" call, after it is printed.
  void onSuccess(std::function<void(const QString&)> action) { m_onSuccess = std::move(action); }
  bool succeeded() const { return m_succeeded; }
  // Names received on the "event" channel, oldest first.
  const QStringList& events() const { return m_events; }

  static QByteArray defaultConfig(const QString& serviceBaseUrl);
  // Members put into the configuration handed over (the default or the --config file's object),
  // replacing its own: a command-line option that stands for a member ("textScale").
  void setConfigMembers(QJsonObject members) { m_members = std::move(members); }

 private:
  static void onCall(void* self, const char* channel, const char* method, const char* args,
                     ekyc_reply* reply);
  void handle(const QString& channel, const QString& method, const QByteArray& args,
              ekyc_reply* reply);

  void answerConfig(ekyc_reply* reply);
  QByteArray configText() const;

  QByteArray m_config;
  QJsonObject m_members;
  bool m_serviceKnown = false;
  QString m_serviceBaseUrl;
  QList<ekyc_reply*> m_pendingConfig;
  std::vector<std::function<void()>> m_onServiceKnown;
  std::function<void(const QString&)> m_onSuccess;
  bool m_succeeded = false;
  QStringList m_events;
};
