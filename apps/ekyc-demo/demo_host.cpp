/*
 * Answers the calls the module makes on its host channels. A call enters at the static onCall,
 * which turns the C strings into Qt types and passes them to handle, where the channel name picks
 * the answer. A configuration request that arrives before setService is kept and answered from
 * there; the other channels are answered at once. The event names, the success flag and the
 * console lines come out of the same calls.
 */
#include "demo_host.h"

#include "ekyc/ekyc.h"
#include "helpers/console.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace {

// QJsonDocument takes only an array or object at the top level, so the text is wrapped in brackets
// first: "abc" in quotes becomes a one-element array, and element 0 is the string. Empty or
// malformed text gives a null value.
QJsonValue parseValue(const QByteArray& json) {
  const QJsonDocument doc = QJsonDocument::fromJson("[" + json + "]");
  return doc.isArray() && !doc.array().isEmpty() ? doc.array().at(0) : QJsonValue();
}

QByteArray jsonString(const QString& text) {
  // Qt does the escaping by writing a one-element array; cutting the first and last byte takes the
  // brackets off and leaves the quoted string.
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

void printLine(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

DemoHost::DemoHost(QByteArray configText) : m_config(std::move(configText)) {}

QByteArray DemoHost::defaultConfig(const QString& serviceBaseUrl) {
  QByteArray text = R"({"partner_code": "DEMO", "color": "#E10700", "device_type": "MOBILE", )"
                    R"("referral_code": "", "campaign_id": "DEMO-CAMPAIGN", "logo_ratio": 3, )";
  // The fragment ends in a comma because "env" always follows it. The path is appended directly,
  // so the base URL has to end in a slash.
  if (!serviceBaseUrl.isEmpty())
    text += R"("logo": )" + jsonString(serviceBaseUrl + QStringLiteral("static/logo.png")) + ", ";
  return text + R"("env": "dev"})";
}

void DemoHost::setService(const QString& baseUrl) {
  m_serviceKnown = true;
  m_serviceBaseUrl = baseUrl;
  // The flag and URL are set before this, since configText reads the URL. The exchange empties the
  // list before the loop, so no reply is answered twice.
  const QList<ekyc_reply*> pending = std::exchange(m_pendingConfig, {});
  for (ekyc_reply* reply : pending) answerConfig(reply);
  for (auto& action : std::exchange(m_onServiceKnown, {})) action();
}

void DemoHost::whenServiceKnown(std::function<void()> action) {
  if (m_serviceKnown)
    action();
  else
    m_onServiceKnown.push_back(std::move(action));
}

// A --config file cannot know the sandbox's port: one without a logo gets the sandbox's, as the
// default does; any other text goes to the module as written.
QByteArray DemoHost::configText() const {
  if (m_config.isEmpty()) return defaultConfig(m_serviceBaseUrl);
  const QJsonDocument doc = QJsonDocument::fromJson(m_config);
  if (m_serviceBaseUrl.isEmpty() || !doc.isObject() || doc.object().contains(QStringLiteral("logo")))
    return m_config;
  QJsonObject object = doc.object();
  object.insert(QStringLiteral("logo"), m_serviceBaseUrl + QStringLiteral("static/logo.png"));
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void DemoHost::answerConfig(ekyc_reply* reply) {
  QByteArray text = configText();
  // A file that holds no object is handed over as it is: the module's refusal is what it shows.
  QJsonDocument doc = QJsonDocument::fromJson(text);
  if (!m_members.isEmpty() && doc.isObject()) {
    QJsonObject object = doc.object();
    for (auto it = m_members.begin(); it != m_members.end(); ++it) object.insert(it.key(), *it);
    text = QJsonDocument(object).toJson(QJsonDocument::Compact);
  }
  // The answer is a JSON string that holds JSON text, so the object is encoded a second time:
  // {"a":1} goes out as "{\"a\":1}".
  ekyc_reply_result(reply, jsonString(QString::fromUtf8(text)).constData());
}

// The handler keeps a pointer to this object, which must therefore outlive the calls.
void DemoHost::install() { ekyc_set_channel_handler(&DemoHost::onCall, this); }

void DemoHost::onCall(void* self, const char* channel, const char* method, const char* args,
                      ekyc_reply* reply) {
  static_cast<DemoHost*>(self)->handle(QString::fromUtf8(channel), QString::fromUtf8(method),
                                       QByteArray(args ? args : "null"), reply);
}

void DemoHost::handle(const QString& channel, const QString& method, const QByteArray& args,
                      ekyc_reply* reply) {
  const QJsonValue value = parseValue(args);
  if (channel == QLatin1String("config") && method == QLatin1String("set_config")) {
    if (!m_serviceKnown)
      m_pendingConfig.append(reply);  // answered once the sandbox is listening
    else
      answerConfig(reply);
  } else if (channel == QLatin1String("event")) {
    printLine(QStringLiteral("EVENT %1 %2")
                  .arg(method, value.isString() ? value.toString() : QString::fromUtf8(args)));
    m_events << method;
    ekyc_reply_result(reply, "null");
  } else if (channel == QLatin1String("success")) {
    // An object such as {"data": "x"} gives x; a value that is no string falls back to the raw
    // argument text.
    const QJsonValue data =
        value.isObject() ? value.toObject().value(QStringLiteral("data")) : value;
    const QString text = data.isString() ? data.toString() : QString::fromUtf8(args);
    // The host gets the exact text; its console line is masked as the module's own lines are.
    printLine(QStringLiteral("SUCCESS %1").arg(ekyc::Console::privateJson(text)));
    ekyc_reply_result(reply, "null");
    m_succeeded = true;
    if (m_onSuccess) m_onSuccess(text);
  } else if (channel == QLatin1String("close")) {
    printLine(QStringLiteral("CLOSE"));
    ekyc_reply_result(reply, "\"true\"");
    // The zero timer puts the quit off until control is back in the event loop, after the reply.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  } else {
    ekyc_reply_not_implemented(reply);
  }
}
