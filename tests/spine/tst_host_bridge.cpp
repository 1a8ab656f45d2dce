// The host channels: analytics event texts, the C entry a native host registers its handler
// with (JSON text in, JSON text out), error replies, and the "close" request.
#include "ekyc/ekyc.h"
#include "helpers/console.h"
#include "helpers/event_helper.h"
#include "helpers/app_config.h"
#include "helpers/host_bridge.h"
#include "session.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "spine_support.h"

#include <QtTest>
#include <thread>

using namespace ekyc;
using spine_test::run;

namespace {

// Checks what a host receives over the module's channels and what its replies become on the C++
// side. A test that needs a host keeps a CHost on its stack, sets its answer and installs it.
// Calls from EventHelper, HostBridge or the step-one notifier then land in the C handler, which
// records the strings and replies by the chosen rule, and the test compares the record with the
// awaited outcome. The registered handler is shared by all cases, so it is cleared after each one,
// before another case can reach a CHost that is gone.
struct Received {
  QString channel, method, args;
};

// A native host written against the C header: it records every call and answers by a rule.
struct CHost {
  QList<Received> calls;
  enum class Answer {
    Result,
    Error,
    NotImplemented,
    BadJson,
    FromOtherThread
  } answer = Answer::Result;
  // Must itself be JSON text: a string result needs its own quotes inside the bytes. Only Result
  // and FromOtherThread send it.
  QByteArray result = "null";

  static void handler(void* user, const char* channel, const char* method, const char* args,
                      ekyc_reply* reply) {
    auto* self = static_cast<CHost*>(user);
    // Recorded before any reply is sent, and copied into QStrings, so the record does not depend
    // on how long the C pointers stay valid.
    self->calls.append(
        {QString::fromUtf8(channel), QString::fromUtf8(method), QString::fromUtf8(args)});
    switch (self->answer) {
      case Answer::Result:
        ekyc_reply_result(reply, self->result.constData());
        break;
      case Answer::Error:
        ekyc_reply_error(reply, "E42", "host refused");
        break;
      case Answer::NotImplemented:
        ekyc_reply_not_implemented(reply);
        break;
      case Answer::BadJson:
        ekyc_reply_result(reply, "{not json");
        break;
      case Answer::FromOtherThread: {
        // The detached thread gets its own copy of the bytes and never touches self, since it may
        // still run after the handler has returned.
        QByteArray result = self->result;
        std::thread([reply, result] { ekyc_reply_result(reply, result.constData()); }).detach();
        break;
      }
    }
  }
  // Registers the address of this object, so it must not move or be destroyed while calls can
  // still arrive.
  void install() { ekyc_set_channel_handler(&CHost::handler, this); }
};

}  // namespace

class HostBridgeTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { spine_test::resetModule(); }
  // QtTest runs this after every data row, also a failed one, so the pointer to the row's local
  // CHost never stays registered.
  void cleanup() { ekyc_set_channel_handler(nullptr, nullptr); }

  void eventTexts_data() {
    QTest::addColumn<QList<EventKeyValue>>("items");
    QTest::addColumn<QString>("single");  // registerEvent with the first item
    QTest::addColumn<QString>("many");    // registerEvents with all items
    using L = QList<EventKeyValue>;
    // The single column is not checked in this row, because there is no first item to pass.
    QTest::newRow("no items") << L{} << ""
                              << R"({"dataArray": []})";
    QTest::newRow("two pairs") << L{{"a", "1"}, {"b", "2"}} << R"({"dataArray": [{"a": "1"}]})"
                               << R"({"dataArray": [{"a": "1"},{"b": "2"}]})";
    // The two forms differ here: the single form drops a pair whose key or value is empty and
    // gives an empty array, while the list form keeps it as {"gender": ""}.
    QTest::newRow("empty value") << L{{"gender", ""}} << R"({"dataArray": []})"
                                 << R"({"dataArray": [{"gender": ""}]})";
    QTest::newRow("empty key") << L{{"", "x"}} << R"({"dataArray": []})"
                               << R"({"dataArray": [{"": "x"}]})";
    // Escaped texts are written out plainly: moc's tokenizer stumbles over raw strings here.
    const QString quoted = QString::fromUtf8(
        "{\"dataArray\": [{\"name\": \"Nguy\xe1\xbb\x85n \\\"B\xc3\xa9\\\" \\\\ 1\"}]}");
    // Each quote and backslash gains one backslash and the accented letters stay as they are. With
    // one complete pair both forms give the same text.
    QTest::newRow("quote and backslash escaped")
        << L{{"name", QString::fromUtf8("Nguy\xe1\xbb\x85n \"B\xc3\xa9\" \\ 1")}} << quoted
        << quoted;
    const QString broken = QStringLiteral("{\"dataArray\": [{\"k\\\"ey\": \"a\\nb\"}]}");
    QTest::newRow("line break escaped") << L{{"k\"ey", "a\nb"}} << broken << broken;
  }

  void eventTexts() {
    QFETCH(QList<EventKeyValue>, items);
    QFETCH(QString, single);
    QFETCH(QString, many);
    // Compared as exact text, so the space after each colon and the missing space between items
    // count too.
    QCOMPARE(EventHelper::eventsText(items), many);
    QVERIFY(QJsonDocument::fromJson(many.toUtf8()).isObject());  // always valid JSON
    if (!items.isEmpty()) {
      QCOMPARE(EventHelper::eventText(items[0].key, items[0].value), single);
      QCOMPARE(
          QJsonDocument::fromJson(single.toUtf8()).object().value("dataArray").toArray().size(),
          items[0].key.isEmpty() || items[0].value.isEmpty() ? 0 : 1);
    }
  }

  void eventsReachTheHostAndTheConsole() {
    CHost host;
    host.install();
    Console::Capture console;
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OTP"));
    EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS"), QStringLiteral("card_active"),
                               QStringLiteral("1"));
    EventHelper::registerEvents(QStringLiteral("REGISTER_eKYC_SUCCESS"),
                                {{"cus_type", "NEW"}, {"transactionid", "t\"1"}});
    QTRY_COMPARE(host.calls.size(), 3);
    QCOMPARE(host.calls[0].channel, QStringLiteral("event"));
    QCOMPARE(host.calls[0].method, QStringLiteral("REGISTER_eKYC_OTP"));
    // The argument is the event text, as one JSON string.
    const QString third = QStringLiteral(
        "{\"dataArray\": [{\"cus_type\": \"NEW\"},{\"transactionid\": \"t\\\"1\"}]}");
    // fromJson takes only an object or array at the top level, so the bare JSON string is wrapped
    // in brackets and read back as element 0, which removes one layer of escaping.
    const QString received =
        QJsonDocument::fromJson("[" + host.calls[2].args.toUtf8() + "]").array().at(0).toString();
    QCOMPARE(received, third);
    const QStringList expectedLog{R"(LOG_EVENT {"dataArray": []})",
                                  R"(LOG_EVENT {"dataArray": [{"card_active": "1"}]})",
                                  "LOG_EVENT " + third};
    QCOMPARE(console.texts(), expectedLog);
  }

  void eventErrorsAreSwallowed() {
    CHost host;
    host.answer = CHost::Answer::Error;
    host.install();
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_TNC_BACK"));
    // Lets the error reply be processed while the host is still registered; the final count of 1
    // shows that the second event did not reach it.
    QCoreApplication::processEvents();
    HostBridge::setHandler(nullptr);  // and without a host at all
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_TNC_BACK"));
    QCOMPARE(host.calls.size(), 1);
  }

  void callsThroughTheCEntry_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QJsonValue>("expected");
    QTest::addColumn<QString>("error");  // start of the error text; empty when it succeeds
    QTest::addColumn<bool>("notImplemented");
    // The JSON text as an ordinary literal: moc's tokenizer loses the class at this raw string.
    QTest::newRow("text result") << int(CHost::Answer::Result)
                                 << QByteArray("\"{\\\"env\\\":\\\"dev\\\"}\"")
                                 << QJsonValue(R"({"env":"dev"})") << "" << false;
    QTest::newRow("object result")
        << int(CHost::Answer::Result) << QByteArray(R"({"a":[1,true]})")
        << QJsonValue(QJsonObject{{"a", QJsonArray{1, true}}}) << "" << false;
    // The reply bytes include the quotes, so the expected value is the text "true" and not a
    // boolean.
    QTest::newRow("answer from another thread")
        << int(CHost::Answer::FromOtherThread) << QByteArray(R"("true")") << QJsonValue("true")
        << "" << false;
    QTest::newRow("host error") << int(CHost::Answer::Error) << QByteArray() << QJsonValue()
                                << "E42: host refused" << false;
    QTest::newRow("not implemented")
        << int(CHost::Answer::NotImplemented) << QByteArray() << QJsonValue()
        << "not_implemented: No implementation found" << true;
    // Only the prefix is given, as the check uses startsWith; whatever follows it is left open.
    QTest::newRow("result not JSON") << int(CHost::Answer::BadJson) << QByteArray() << QJsonValue()
                                     << "invalid_result: " << false;
  }

  void callsThroughTheCEntry() {
    QFETCH(int, answer);
    QFETCH(QByteArray, result);
    QFETCH(QJsonValue, expected);
    QFETCH(QString, error);
    QFETCH(bool, notImplemented);
    CHost host;
    host.answer = CHost::Answer(answer);
    host.result = result;
    host.install();

    auto outcome = run(HostBridge::call(QStringLiteral("success"), QStringLiteral("success"),
                                        QJsonObject{{"data", "{\"a\":\"\\\"\"}"}}));
    QVERIFY(!outcome.timedOut);
    QCOMPARE(host.calls.size(), 1);
    QCOMPARE(host.calls[0].channel, QStringLiteral("success"));
    // The data value is itself JSON text with an escaped quote. Parsing the arguments once must
    // give back exactly that text, neither unpacked further nor escaped twice.
    QCOMPARE(QJsonDocument::fromJson(host.calls[0].args.toUtf8()).object().value("data").toString(),
             QStringLiteral("{\"a\":\"\\\"\"}"));
    if (error.isEmpty()) {
      // Returns from the test on an error, so the value below is dereferenced only after a
      // success.
      QVERIFY2(!outcome.error, qPrintable(outcome.errorText()));
      QCOMPARE(*outcome.value, expected);
    } else {
      QVERIFY(outcome.error);
      QVERIFY2(outcome.errorText().startsWith(error), qPrintable(outcome.errorText()));
      // Rethrowing gives access to the typed HostError; an exception of another type would not be
      // caught here.
      try {
        std::rethrow_exception(outcome.error);
      } catch (const HostError& e) {
        QCOMPARE(e.notImplemented(), notImplemented);
      }
    }
  }

  void closeLeavesOnlyOnTrue_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("left");
    QTest::newRow("text true") << int(CHost::Answer::Result) << QByteArray(R"("true")") << true;
    QTest::newRow("text false") << int(CHost::Answer::Result) << QByteArray(R"("false")") << false;
    // A refused close must neither emit the leave signal nor surface as an exception from the back
    // action.
    QTest::newRow("host error ignored") << int(CHost::Answer::Error) << QByteArray() << false;
    QTest::newRow("no such channel") << int(CHost::Answer::NotImplemented) << QByteArray() << false;
  }

  void closeLeavesOnlyOnTrue() {
    QFETCH(int, answer);
    QFETCH(QByteArray, result);
    QFETCH(bool, left);
    CHost host;
    host.answer = CHost::Answer(answer);
    host.result = result;
    host.install();
    // The one close path: the step-one back arrow on iOS asks the host.
    AppConfig::instance().setPlatform(Platform::Ios);
    Session session;
    EKycStepOneNotifier stepOne(session);
    QSignalSpy leaves(&stepOne, &EKycStepOneNotifier::leaveModuleRequested);
    // The notifier is a parameter and not a capture, because parameters are copied into the
    // coroutine frame while captures stay in the lambda object. The returned true lets the test
    // see that the coroutine ran to its end.
    auto back = [](EKycStepOneNotifier* n) -> QCoro::Task<bool> {
      co_await n->onStepOneBackPressed();
      co_return true;
    };
    auto outcome = run(back(&stepOne));
    QVERIFY(!outcome.error && outcome.value);
    QCOMPARE(leaves.size(), left ? 1 : 0);
    QCOMPARE(host.calls.size(), 1);
    QCOMPARE(host.calls[0].method, QStringLiteral("close"));
    // Here the arguments are a JSON object, unlike the event channel, where they are one JSON
    // string.
    QCOMPARE(host.calls[0].args, QStringLiteral(R"({"data":"EKyc Closing"})"));
  }
};

// Supplies main() with an application object. The moc output is included after it because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(HostBridgeTest)
#include "tst_host_bridge.moc"
