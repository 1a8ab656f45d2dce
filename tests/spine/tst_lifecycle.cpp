// The module's life as an embedding host sees it through the C entry: a stop leaves nothing of
// the applicant behind and the next start asks for the configuration again; one module at a
// time; the shape of the "config" reply; the log sink and the finish reason.
#include "shell/run_context.h"
#include "ekyc/ekyc.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/host_bridge.h"
#include "helpers/navigator.h"
#include "spine_support.h"
#include "step_one/ekyc_step_one_notifier.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSslConfiguration>
#include <QtTest>
#include <memory>

using namespace ekyc;

namespace {

// A host written against the C header: counts the configuration requests and answers them
// with `config`, passed through ekyc_reply_result as it stands.
struct Host {
  int configCalls = 0;
  QByteArray config = "\"{\\\"env\\\":\\\"pilot\\\"}\"";
  int lastReplyCode = 1;
  int secondReplyCode = 1;  // of a second answer to the configuration request, and why
  QByteArray secondReplyError;
  QList<int> finishReasons;
  QStringList channels;
  bool hold = false;  // keep the configuration request unanswered in `held`
  bool answerTwice = false;
  QList<ekyc_reply*> held;
  // The running module, stopped by the host inside the callback named here.
  ekyc_module* module = nullptr;
  QString stopInside;
  QList<int> stopCodes;  // of each stop inside a callback: the first 0, the second -1

  void stopHere(const char* callback) {
    if (stopInside != QLatin1String(callback) || !module) return;
    stopCodes << ekyc_stop(module) << ekyc_stop(module);
    module = nullptr;
  }

  static void handler(void* user, const char* channel, const char*, const char*,
                      ekyc_reply* reply) {
    auto* self = static_cast<Host*>(user);
    self->channels << QString::fromUtf8(channel);
    if (qstrcmp(channel, "config") == 0) {
      ++self->configCalls;
      if (self->hold) {
        self->held.append(reply);
        return;
      }
      self->lastReplyCode = ekyc_reply_result(reply, self->config.constData());
      if (self->answerTwice) {
        self->secondReplyCode = ekyc_reply_result(reply, "null");
        self->secondReplyError = ekyc_last_error();
      }
      return;
    }
    self->stopHere(channel);
    if (qstrcmp(channel, "close") == 0) {
      ekyc_reply_result(reply, "\"true\"");
      return;
    }
    ekyc_reply_not_implemented(reply);
  }
  static void finished(void* user, ekyc_finish_reason reason) {
    auto* self = static_cast<Host*>(user);
    self->finishReasons.append(int(reason));
    self->stopHere("on_finished");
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
    // Its caller gave up at the stop: the late answer is refused, and changes nothing.
    QCOMPARE(ekyc_reply_result(m_host.held[0], "\"{\\\"env\\\":\\\"pilot\\\"}\""), -1);
    QVERIFY(QByteArray(ekyc_last_error()).contains("module was stopped"));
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

  void answeringTwiceIsRefused() {
    m_host.answerTwice = true;
    QVERIFY(start(m_host.options()));
    QTRY_COMPARE(m_host.configCalls, 1);
    QCOMPARE(m_host.lastReplyCode, 0);
    QCOMPARE(m_host.secondReplyCode, -1);
    QVERIFY(m_host.secondReplyError.contains("answered already"));
    QTRY_COMPARE(AppConfig::instance().env(), std::optional<QString>(QStringLiteral("pilot")));
  }

  // The host closes the module from inside the callback that tells it to: the teardown waits
  // for the callback's return, a second stop is a no-op, and the next start is fresh.
  void stopInsideACallback_data() {
    QTest::addColumn<QString>("callback");
    QTest::addColumn<bool>("toldOfSuccess");
    QTest::newRow("the close call") << "close" << false;
    QTest::newRow("on_finished after leaving") << "on_finished" << false;
    QTest::newRow("the success call") << "success" << true;
  }
  void stopInsideACallback() {
    QFETCH(QString, callback);
    QFETCH(bool, toldOfSuccess);
    m_host.stopInside = callback;
    m_host.module = start(m_host.options());
    QVERIFY(m_host.module);
    QTRY_COMPARE(m_host.configCalls, 1);
    AppData::instance().setValue(QStringLiteral("token-of-the-applicant"));
    if (toldOfSuccess)
      HostBridge::send(QStringLiteral("success"), QStringLiteral("success"),
                       QJsonObject{{QStringLiteral("data"), QStringLiteral("{}")}});
    else
      RunContext::current().stepOne()->onStepOneBackPressed();  // iOS: asks "close"
    QTRY_COMPARE(m_host.stopCodes, (QList<int>{0, -1}));
    QTRY_VERIFY(!AppData::instance().getValue().has_value());  // torn down on the loop
    QCOMPARE(ekyc_stop(m_module), -1);
    QVERIFY(QByteArray(ekyc_last_error()).contains("stopped already"));
    m_module = nullptr;
    QVERIFY(m_host.finishReasons.size() <= 1);  // none after the stop
    QVERIFY2(start(m_host.options()), ekyc_last_error());
    QTRY_COMPARE(m_host.configCalls, 2);
  }

  void handlesThatAreNotRunningAreRefused() {
    QCOMPARE(ekyc_stop(nullptr), -1);
    QVERIFY(QByteArray(ekyc_last_error()).contains("NULL"));
    QCOMPARE(ekyc_back(reinterpret_cast<ekyc_module*>(quintptr(0xdead0000))), -1);
    QVERIFY(QByteArray(ekyc_last_error()).contains("not a module handle"));
    ekyc_module* first = start(m_host.options());
    QVERIFY(first);
    stop();
    QVERIFY(start(m_host.options()));
    QVERIFY(m_module != first);  // handles are not reused
    QCOMPARE(ekyc_stop(first), -1);
    QCOMPARE(ekyc_module_window(first), nullptr);
    QVERIFY(ekyc_module_window(m_module));  // the running one is untouched
  }

  // The system back key, Escape and ekyc_back do what the top screen's back arrow does: close
  // the page above the first; on the first, leave (asking the host on iOS).
  void backDoesWhatTheArrowDoes_data() {
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("pageAbove");
    QTest::addColumn<QStringList>("closeCalls");
    QTest::addColumn<QList<int>>("finishes");
    const QList<int> closed{int(EKYC_FINISH_CLOSED)};
    QTest::newRow("iOS, ekyc_back on step one")
        << int(EKYC_PLATFORM_IOS) << "ekyc_back" << false << QStringList{"close"} << closed;
    QTest::newRow("iOS, Escape on step one")
        << int(EKYC_PLATFORM_IOS) << "Escape" << false << QStringList{"close"} << closed;
    QTest::newRow("Android, back key on step one")
        << int(EKYC_PLATFORM_ANDROID) << "Back" << false << QStringList{} << closed;
    QTest::newRow("Android, back key over a page")
        << int(EKYC_PLATFORM_ANDROID) << "Back" << true << QStringList{} << QList<int>{};
  }
  void backDoesWhatTheArrowDoes() {
    QFETCH(int, platform);
    QFETCH(QString, how);
    QFETCH(bool, pageAbove);
    QFETCH(QStringList, closeCalls);
    QFETCH(QList<int>, finishes);
    ekyc_start_options options = m_host.options();
    options.platform = ekyc_platform(platform);
    QVERIFY(start(options));
    QTRY_COMPARE(m_host.configCalls, 1);
    Navigator& nav = Navigator::instance();
    if (pageAbove) nav.push(QStringLiteral("qml/HomePage"));
    const int depth = nav.depth();
    auto* window = static_cast<QQuickWindow*>(ekyc_module_window(m_module));
    if (how == QLatin1String("ekyc_back"))
      QCOMPARE(ekyc_back(m_module), 0);
    else
      QTest::keyClick(window, how == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Back);
    if (pageAbove) QTRY_COMPARE(nav.depth(), depth - 1);
    QTRY_COMPARE(m_host.finishReasons, finishes);
    QCOMPARE(m_host.channels.filter(QStringLiteral("close")), closeCalls);
  }

  // The host's locale, default SSL configuration and renderer are the host's before, during
  // and after a run.
  void theProcessKeepsTheHostsSettings() {
    const QLocale hostLocale(QLocale::German, QLocale::Germany);
    QLocale::setDefault(hostLocale);
    QSslConfiguration hostSsl = QSslConfiguration::defaultConfiguration();
    hostSsl.setCaCertificates({});
    QSslConfiguration::setDefaultConfiguration(hostSsl);
    const auto api = QQuickWindow::graphicsApi();
    const auto restore = qScopeGuard([] {
      QLocale::setDefault(QLocale::c());
      QSslConfiguration::setDefaultConfiguration(QSslConfiguration());
    });
    QVERIFY(start(m_host.options()));
    QTRY_COMPARE(m_host.configCalls, 1);
    const auto same = [&] {
      return QLocale() == hostLocale &&
             QSslConfiguration::defaultConfiguration().caCertificates().isEmpty() &&
             QQuickWindow::graphicsApi() == api;
    };
    QVERIFY(same());
    stop();
    QVERIFY(same());
  }

  // QML warnings and pages that cannot load reach the host's sink, masked, as "ekyc.ui".
  void qmlWarningsReachTheSinkMasked() {
    struct Lines {
      QStringList warnings;
      static void sink(void* user, ekyc_log_level level, const char* line) {
        if (level == EKYC_LOG_WARNING) static_cast<Lines*>(user)->warnings << line;
      }
    } got;
    ekyc_set_log_sink(&Lines::sink, &got, EKYC_LOG_INFO);
    QVERIFY(start(m_host.options()));
    Console::addPersonalNumber(QStringLiteral("0912345678"));
    // The module's engine, through its root item in the window.
    auto* window = static_cast<QQuickWindow*>(ekyc_module_window(m_module));
    QVERIFY(window && !window->contentItem()->childItems().isEmpty());
    QQmlComponent broken(qmlEngine(window->contentItem()->childItems().first()));
    broken.setData("import QtQuick\nItem { width: x0912345678 }", QUrl("qrc:/Ekyc/Broken.qml"));
    std::unique_ptr<QObject> item(broken.create());
    Navigator::instance().push(QStringLiteral("qml/NoSuchPage"));
    QTRY_VERIFY(!got.warnings.filter("x*******678 is not defined").isEmpty());
    QTRY_VERIFY(!got.warnings.filter("EKYC page qrc:/Ekyc/qml/NoSuchPage.qml failed").isEmpty());
    QVERIFY(got.warnings.filter("0912345678").isEmpty());
    // Qt's rules turn a category off.
    QLoggingCategory::setFilterRules(QStringLiteral("ekyc.ui.warning=false"));
    got.warnings.clear();
    Navigator::instance().push(QStringLiteral("qml/NoSuchPage"));
    QCoreApplication::processEvents();
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(got.warnings.filter("EKYC page").isEmpty());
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
