// The module's life as an embedding host sees it through the C entry: a stop leaves nothing of
// the applicant behind and the next start asks for the configuration again; one module at a
// time; the shape of the "config" reply; the log sink and the finish reason.
#include "shell/run_context.h"
#include "ekyc/ekyc.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/host_bridge.h"
#include "spine_support.h"
#include "step_one/ekyc_step_one_notifier.h"

#include <QtTest>

using namespace ekyc;

namespace {

// A host written against the C header: counts the configuration requests and answers them
// with `config`, passed through ekyc_reply_result as it stands.
struct Host {
  int configCalls = 0;
  QByteArray config = "\"{\\\"env\\\":\\\"pilot\\\"}\"";
  int lastReplyCode = 1;
  QList<int> finishReasons;
  bool hold = false;  // keep the configuration request unanswered in `held`
  QList<ekyc_reply*> held;

  static void handler(void* user, const char* channel, const char*, const char*,
                      ekyc_reply* reply) {
    auto* self = static_cast<Host*>(user);
    if (qstrcmp(channel, "config") == 0) {
      ++self->configCalls;
      if (self->hold) {
        self->held.append(reply);
        return;
      }
      self->lastReplyCode = ekyc_reply_result(reply, self->config.constData());
      return;
    }
    if (qstrcmp(channel, "close") == 0) {
      ekyc_reply_result(reply, "\"true\"");
      return;
    }
    ekyc_reply_not_implemented(reply);
  }
  static void finished(void* user, ekyc_finish_reason reason) {
    static_cast<Host*>(user)->finishReasons.append(int(reason));
  }

  ekyc_start_options options() {
    ekyc_start_options o{};
    o.struct_size = sizeof o;
    o.platform = EKYC_PLATFORM_IOS;
    o.on_finished = &Host::finished;
    o.finished_user_data = this;
    return o;
  }
};

}  // namespace

class LifecycleTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    spine_test::resetModule();
    ekyc_set_channel_handler(&Host::handler, &m_host);
    m_host = Host{};
  }
  // A failed case must not leave a module running (or a sink pointing into its frame).
  void cleanup() {
    ekyc_stop(m_module);
    m_module = nullptr;
    ekyc_set_log_sink(nullptr, nullptr, EKYC_LOG_DEBUG);
    ekyc_set_channel_handler(nullptr, nullptr);
  }

  void restartForgetsTheApplicant() {
    ekyc_start_options options = m_host.options();
    QVERIFY2(start(options), ekyc_last_error());
    QTRY_COMPARE(m_host.configCalls, 1);
    QTRY_COMPARE(AppConfig::instance().env(), std::optional<QString>(QStringLiteral("pilot")));
    EKycStepOneNotifier* stepOne = RunContext::current().stepOne();
    stepOne->setPhoneNumber(QStringLiteral("0912345678"));
    stepOne->setIdNumber(QStringLiteral("012345678901"));
    AppData::instance().setValue(QStringLiteral("token-of-the-first-applicant"));
    QCOMPARE(RunContext::current().stepOne()->phoneNumber(), QStringLiteral("0912345678"));

    stop();
    QVERIFY(!AppData::instance().getValue().has_value());
    QVERIFY(!AppConfig::instance().env().has_value());

    m_host.config = "\"{\\\"env\\\":\\\"dev\\\"}\"";
    QVERIFY2(start(options), ekyc_last_error());
    EKycStepOneNotifier* fresh = RunContext::current().stepOne();
    QCOMPARE(fresh->phoneNumber(), QString());
    QCOMPARE(fresh->idNumber(), QString());
    QVERIFY(!AppData::instance().getValue().has_value());
    QTRY_COMPARE(m_host.configCalls, 2);
    QTRY_COMPARE(AppConfig::instance().env(), std::optional<QString>(QStringLiteral("dev")));
  }

  // The first run's configuration arrives after its stop: the next run must not take it.
  void lateReplyOfAStoppedRunIsDropped() {
    m_host.hold = true;
    QVERIFY(start(m_host.options()));
    QTRY_COMPARE(m_host.held.size(), 1);
    stop();
    QVERIFY(start(m_host.options()));
    QTRY_COMPARE(m_host.held.size(), 2);
    Console::Capture console;
    QCOMPARE(ekyc_reply_result(m_host.held[1], "\"{\\\"env\\\":\\\"dev\\\"}\""), 0);
    QTRY_COMPARE(AppConfig::instance().env(), std::optional<QString>(QStringLiteral("dev")));
    QCOMPARE(ekyc_reply_result(m_host.held[0], "\"{\\\"env\\\":\\\"pilot\\\"}\""), 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(console.texts().filter(QStringLiteral("SET-CONFIG result ")).size(), 1);
    QCOMPARE(AppConfig::instance().env(), std::optional<QString>(QStringLiteral("dev")));
  }

  void oneModuleAtATime() {
    ekyc_start_options options = m_host.options();
    QVERIFY(start(options));
    QVERIFY(!ekyc_start(&options));
    QVERIFY(QByteArray(ekyc_last_error()).contains("already running"));
    stop();
    QVERIFY2(start(options), ekyc_last_error());
    QCOMPARE(QByteArray(ekyc_last_error()), QByteArray());
  }

  void startOptionsCarryTheirSize() {
    ekyc_start_options options = m_host.options();
    options.struct_size = 0;  // a host that only zeroed the struct
    QVERIFY(!ekyc_start(&options));
    QVERIFY(QByteArray(ekyc_last_error()).contains("struct_size"));
    // A host built with an older, shorter struct: the fields it lacks take their defaults.
    options = m_host.options();
    options.struct_size = offsetof(ekyc_start_options, window);
    options.on_finished = nullptr;
    QVERIFY2(start(options), ekyc_last_error());
  }

  void configReplyShapes_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("replyCode");
    QTest::addColumn<QString>("env");  // "" when nothing was applied
    QTest::addColumn<QString>("logLine");
    QTest::newRow("the JSON text of the object")
        << QByteArray("\"{\\\"env\\\":\\\"pilot\\\"}\"") << 0 << "pilot"
        << "SET-CONFIG\n    _logo = ";
    QTest::newRow("the object itself") << QByteArray("{\"env\":\"pilot\"}") << -1 << ""
                                       << "config: the set_config result must be a JSON text "
                                          "holding an object";
    QTest::newRow("a text that is not JSON") << QByteArray("\"{env\"") << 0 << ""
                                             << "config: the set_config text is not JSON";
    QTest::newRow("a list in the text") << QByteArray("\"[1]\"") << 0 << ""
                                        << "config: the set_config text must hold a JSON "
                                           "object, not a list";
    QTest::newRow("a number for a text member")
        << QByteArray("\"{\\\"partner_code\\\":123,\\\"env\\\":\\\"pilot\\\"}\"") << 0 << ""
        << "config: partner_code must be text or null, not a number";
  }
  void configReplyShapes() {
    QFETCH(QByteArray, reply);
    QFETCH(int, replyCode);
    QFETCH(QString, env);
    QFETCH(QString, logLine);
    m_host.config = reply;
    Console::Capture console;
    QVERIFY(start(m_host.options()));
    QTRY_COMPARE(m_host.configCalls, 1);
    QCOMPARE(m_host.lastReplyCode, replyCode);
    QTRY_VERIFY2(console.contains(logLine), qPrintable(console.joined()));
    QCOMPARE(AppConfig::instance().env().value_or(QString()), env);
  }

  void hostLogSinkGetsLevelledLines() {
    struct Lines {
      QList<QPair<int, QString>> lines;
      static void sink(void* user, ekyc_log_level level, const char* line) {
        static_cast<Lines*>(user)->lines.append({int(level), QString::fromUtf8(line)});
      }
    } got;
    ekyc_set_log_sink(&Lines::sink, &got, EKYC_LOG_INFO);
    m_host.config = "{\"env\":\"pilot\"}";  // refused: an error line
    auto has = [&](int level, const QString& prefix) {
      for (const auto& [l, text] : got.lines)
        if (l == level && text.startsWith(prefix)) return true;
      return false;
    };
    QVERIFY(start(m_host.options()));
    QTRY_VERIFY(has(EKYC_LOG_ERROR, QStringLiteral("config: the set_config result must be")));
    stop();
    ekyc_set_log_sink(nullptr, nullptr, EKYC_LOG_DEBUG);
    QVERIFY(has(EKYC_LOG_INFO, QStringLiteral("EKYC SET-CONFIG start version ")));
    for (const auto& line : got.lines) QVERIFY(line.first >= EKYC_LOG_INFO);
  }

  void finishReasonReachesTheHost_data() {
    QTest::addColumn<bool>("hostToldOfSuccess");
    QTest::addColumn<int>("reason");
    QTest::newRow("applicant leaves") << false << int(EKYC_FINISH_CLOSED);
    QTest::newRow("after the success call") << true << int(EKYC_FINISH_SUCCESS);
  }
  void finishReasonReachesTheHost() {
    QFETCH(bool, hostToldOfSuccess);
    QFETCH(int, reason);
    QVERIFY(start(m_host.options()));
    QTRY_COMPARE(m_host.configCalls, 1);
    if (hostToldOfSuccess)
      HostBridge::send(QStringLiteral("success"), QStringLiteral("success"),
                       QJsonObject{{QStringLiteral("data"), QStringLiteral("{}")}});
    // Back from the first screen on iOS asks the host, which answers "true".
    RunContext::current().stepOne()->onStepOneBackPressed();
    QTRY_COMPARE(m_host.finishReasons, QList<int>{reason});
  }

 private:
  // Started here so that cleanup() can stop it whatever a case did.
  ekyc_module* start(ekyc_start_options options) {
    m_module = ekyc_start(&options);
    return m_module;
  }
  void stop() {
    ekyc_stop(m_module);
    m_module = nullptr;
  }

  Host m_host;
  ekyc_module* m_module = nullptr;
};

QTEST_MAIN(LifecycleTest)
#include "tst_lifecycle.moc"
