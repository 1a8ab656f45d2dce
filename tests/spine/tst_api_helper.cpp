// The API client core against the real sandbox over HTTPS: base URLs, header sets, the reply
// rules with their toasts, multipart uploads as the service receives them, and the log.
#include "apis/api_helper.h"
#include "ekyc/ekyc.h"
#include "helpers/clock.h"
#include "helpers/console.h"
#include "spine_support.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

using namespace ekyc;
using spine_test::run;

namespace {

// Sends requests through ApiHelper to a sandbox service and compares what comes back with what the
// service, the applicant and the log saw. A case scripts the reply for a method and path, runs the
// call to its end, then looks at the outcome, the sandbox's journal, the toasts on the Navigator
// stack and the captured console lines. Configuration, token, toasts and overrides are shared by
// the whole process, so init() puts them back before each case. The script has to be in place
// before the call is sent.
QJsonObject scripted(const QString& method, const QString& path, int status,
                     const QString& contentType, const QString& body, bool drop = false) {
  // Qt sends a request up to four times when the connection closes before any reply, so a
  // drop is scripted for all of its attempts.
  QJsonObject o{{"method", method},
                {"path", path},
                {"status", status},
                {"body", body},
                {"times", drop ? 4 : 1}};
  // The dropped-connection row passes an empty content type, and its reply is then scripted
  // without any headers.
  if (!contentType.isEmpty()) o.insert("headers", QJsonObject{{"Content-Type", contentType}});
  if (drop) o.insert("drop", true);
  return o;
}

// Looks a header up in a journal entry without regard to case, as HTTP header names have none. The
// marker returned for a missing header keeps it apart from one that was sent with an empty value,
// such as partnerCode by default.
QString headerOf(const QJsonObject& entry, const QString& name) {
  const QJsonObject headers = entry.value("headers").toObject();
  for (auto it = headers.begin(); it != headers.end(); ++it)
    if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toString();
  return QStringLiteral("<absent>");
}

// Reads the toasts from the navigation stack, in stack order, and not from the screen, so no page
// has to be drawn. The prefix carries the route's "error" argument, which lets one string
// comparison check both the kind of toast and its message.
QStringList toastsOnStack() {
  QStringList toasts;
  for (const Route& route : Navigator::instance().routes())
    if (route.name == QLatin1String("toast"))
      toasts << (route.args.value("error").toBool() ? "error:" : "normal:") +
                    route.args.value("message").toString();
  return toasts;
}

// Sent with status 200, where the message is expected as the toast, and with 502, where the
// generic text has to take its place.
const char* kEnvelopeFail =
    R"({"status":"FAIL","code":"LEAD-09","message":"Số điện thoại đã tồn tại","path":"/p","requestId":"r1"})";
const char* kEnvelopeOk = R"({"status":"SUCCESS","code":"00","message":"OK","data":{}})";

}  // namespace

// One sandbox serves all the cases, while init() runs before each of them and before each data
// row. The service and the manual clock are members, so both are there for the whole run of the
// test object.
class ApiHelperTest : public QObject {
  Q_OBJECT

  std::unique_ptr<spine_test::SandboxedModule> m_service;
  QTemporaryDir m_files;
  // Toasts stay until a case moves the clock, however long a loaded machine takes to look.
  ManualClock m_clock;

  // A file to upload; empty when it cannot be written.
  QString writeFile(const QString& name, const QByteArray& content) {
    // QFile's destructor closes the file on return, so the caller can upload it straight away.
    // Callers check for the empty result first, because an upload of a missing file fails for a
    // different reason than the one they test.
    const QString file = m_files.filePath(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size()) return {};
    return file;
  }

 private slots:
  void initTestCase() {
    Clock::setInstance(&m_clock);
    m_service = std::make_unique<spine_test::SandboxedModule>();
  }
  void cleanupTestCase() { m_service.reset(); }

  // The order matters: resetModule() clears the API overrides, so the sandbox's base URL and CA
  // file are set after it. The "dev" environment is configured last, and the capture takes the
  // console output of that step.
  void init() {
    spine_test::resetModule();
    m_service->sandbox.reset();
    ApiSettings::setBaseUrlOverride(ServiceEnv::Dev,
                                    QString::fromStdString(m_service->sandbox.baseUrl()));
    ApiSettings::setExtraCaFile(QString::fromStdString(m_service->sandbox.caFile()));
    Console::Capture quiet;
    m_service->useDevEnv();
  }

  // The match is exact and case-sensitive: "pilot" selects Pilot, but "Pilot" falls through to
  // Prod, as do an empty and a missing value. The expected environment travels as an int and is
  // cast back in the test.
  void envSelectsTheBaseUrl_data() {
    QTest::addColumn<QVariant>("env");  // null: missing
    QTest::addColumn<int>("selected");
    QTest::newRow("dev") << QVariant("dev") << int(ServiceEnv::Dev);
    QTest::newRow("pilot") << QVariant("pilot") << int(ServiceEnv::Pilot);
    QTest::newRow("Pilot") << QVariant("Pilot") << int(ServiceEnv::Prod);
    QTest::newRow("prod") << QVariant("prod") << int(ServiceEnv::Prod);
    QTest::newRow("empty") << QVariant("") << int(ServiceEnv::Prod);
    QTest::newRow("missing") << QVariant() << int(ServiceEnv::Prod);
  }

  // Clears the sandbox address that init() has set, so the URL comes from the environment alone.
  // An invalid QVariant becomes nullopt and "" becomes an optional holding an empty string, so the
  // last two rows pass different arguments. The closing slash is checked because request paths are
  // appended to the URL without a leading one.
  void envSelectsTheBaseUrl() {
    QFETCH(QVariant, env);
    QFETCH(int, selected);
    ApiSettings::clearOverrides();
    Console::Capture quiet;
    AppConfig::instance().setConfig(
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, env.isValid() ? std::optional<QString>(env.toString()) : std::nullopt);
    const QString url = ApiHelper().getUrl();
    QCOMPARE(url, ApiSettings::buildBaseUrl(ServiceEnv(selected)));
    QVERIFY(url.startsWith(QLatin1String("https://")) && url.endsWith(QLatin1Char('/')));
  }

  void headerSets_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("ios");
    QTest::addColumn<int>("count");
    QTest::newRow("no token") << "" << false << 7;
    QTest::newRow("token") << "tok.en.sig" << false << 8;
    QTest::newRow("token on iOS") << "tok.en.sig" << true << 8;
  }

  // The lists are compared in order, so Authorization has to come last, and it is missing
  // altogether without a token: seven entries against eight. The platform changes nothing but the
  // clientId.
  void headerSets() {
    QFETCH(QString, token);
    QFETCH(bool, ios);
    QFETCH(int, count);
    if (!token.isEmpty()) AppData::instance().setValue(token);
    AppConfig::instance().setPlatform(ios ? Platform::Ios : Platform::Android);
    HeaderList expected{{"Content-Type", "application/json"},
                        {"clientId", ios ? "MOBILE_ZQT/ios" : "MOBILE_ZQT/android"},
                        {"partnerCode", ""},
                        {"campaignCode", ""},
                        {"deviceType", "MOBILE"},
                        {"lang", "vi"},
                        {"channel", "SDK"}};
    if (!token.isEmpty()) expected.append({"Authorization", "Bearer " + token});
    const HeaderList json = ApiHelper().getHeader();
    QCOMPARE(json.size(), count);
    QCOMPARE(json, expected);
    // The upload set is the JSON set with just the value of its first entry replaced, so the same
    // list serves for both comparisons.
    expected[0].second = QStringLiteral("multipart/form-data");
    QCOMPARE(ApiHelper().getHeaderFileUPload(), expected);
  }

  void headersAsTheServiceReceivesThem() {
    Console::Capture quiet;
    // The arguments are positional: the third becomes deviceType, the fourth partnerCode, the
    // sixth campaignCode and the eighth selects the environment. "dev" has to be given again here
    // so that the request goes to the sandbox.
    AppConfig::instance().setConfig(std::nullopt, std::nullopt, QStringLiteral("TABLET"),
                                    QStringLiteral("PARTNER"), std::nullopt, QStringLiteral("CAMP"),
                                    std::nullopt, QStringLiteral("dev"));
    AppData::instance().setValue(QStringLiteral("header.token.value"));
    m_service->script(
        scripted("GET", "/user-api/spine/headers", 200, "application/json", kEnvelopeOk));
    auto outcome = run(ApiHelper().get(QStringLiteral("user-api/spine/headers")));
    QVERIFY2(!outcome.error, qPrintable(outcome.errorText()));
    // The newest journal entry is taken as this request, and the path comparison that follows
    // confirms it before the headers are looked at.
    const QJsonObject entry = m_service->journal().last().toObject();
    QCOMPARE(entry.value("path").toString(), QStringLiteral("/user-api/spine/headers"));
    QCOMPARE(headerOf(entry, "partnerCode"), QStringLiteral("PARTNER"));
    QCOMPARE(headerOf(entry, "campaignCode"), QStringLiteral("CAMP"));
    QCOMPARE(headerOf(entry, "deviceType"), QStringLiteral("TABLET"));
    QCOMPARE(headerOf(entry, "channel"), QStringLiteral("SDK"));
    QCOMPARE(headerOf(entry, "Authorization"), QStringLiteral("Bearer header.token.value"));
  }

  // "fails" tells whether the task ends with an error, and "toasts" is the complete list expected,
  // so an empty list demands that none was shown. POST looks at the status and then at the
  // envelope, while GET looks at the envelope alone. A body that cannot be read as an envelope
  // makes either of them fail without a toast.
  void replyRules_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("toasts");
    const QString generic = QString::fromUtf8(ApiHelper::kGenericError);
    const QString html = "<html><body>Internal Server Error</body></html>";
    QTest::newRow("POST 500 JSON: generic toast, reply returned")
        << "POST" << 500 << "application/json" << kEnvelopeOk << false << false
        << QStringList{"error:" + generic};
    QTest::newRow("POST 500 HTML: fails without toast")
        << "POST" << 500 << "text/html" << html << false << true << QStringList{};
    QTest::newRow("POST 200 FAIL: the message")
        << "POST" << 200 << "application/json" << kEnvelopeFail << false << false
        << QStringList{"error:Số điện thoại đã tồn tại"};
    QTest::newRow("POST 200 SUCCESS: no toast")
        << "POST" << 200 << "application/json" << kEnvelopeOk << false << false << QStringList{};
    // Both rules would apply here, a status of 502 and a FAIL envelope. One generic toast is
    // expected, so the envelope's own message must not be added to it.
    QTest::newRow("POST 502 FAIL: generic only")
        << "POST" << 502 << "application/json" << kEnvelopeFail << false << false
        << QStringList{"error:" + generic};
    QTest::newRow("GET 200 FAIL: the message")
        << "GET" << 200 << "application/json" << kEnvelopeFail << false << false
        << QStringList{"error:Số điện thoại đã tồn tại"};
    QTest::newRow("GET 500 SUCCESS: status not looked at")
        << "GET" << 500 << "application/json" << kEnvelopeOk << false << false << QStringList{};
    QTest::newRow("GET 200 HTML: fails")
        << "GET" << 200 << "text/html" << html << false << true << QStringList{};
    // The body is valid JSON, but its message is a number. The call has to fail on that, and not
    // show an empty or converted text.
    QTest::newRow("GET member of wrong type: fails")
        << "GET" << 200 << "application/json"
        << R"({"status":"FAIL","message":7})" << false << true << QStringList{};
    QTest::newRow("GET array body: fails")
        << "GET" << 200 << "application/json"
        << R"([{"status":"FAIL"}])" << false << true << QStringList{};
    QTest::newRow("POST dropped connection: fails with the generic toast")
        << "POST" << 200 << ""
        << "" << true << true << QStringList{"error:" + generic};
  }

  void replyRules() {
    QFETCH(QString, method);
    QFETCH(int, status);
    QFETCH(QString, contentType);
    QFETCH(QString, body);
    QFETCH(bool, drop);
    QFETCH(bool, fails);
    QFETCH(QStringList, toasts);
    const QString path = QStringLiteral("user-api/spine/rule");
    m_service->script(scripted(method, "/" + path, status, contentType, body, drop));
    Console::Capture console;
    auto outcome = method == QLatin1String("GET")
                       ? run(ApiHelper().get(path))
                       : run(ApiHelper().post(path, QStringLiteral(R"({"a":1})")));
    QVERIFY(!outcome.timedOut);
    QCOMPARE(bool(outcome.error), fails);
    // A failed call has no reply to look at, so the status and body are compared for the
    // successful rows alone. The body must come back byte for byte, even when a toast was shown
    // for it.
    if (!fails) {
      QCOMPARE(outcome.value->statusCode, status);
      QCOMPARE(QString::fromUtf8(outcome.value->body), body);
    }
    QCOMPARE(toastsOnStack(), toasts);
  }

  // A body would add a second API_REQUEST line after the one with the URL, so a count of one shows
  // that none was logged, as the journal shows that none was sent.
  void postWithoutBodySendsNone() {
    m_service->script(
        scripted("POST", "/user-api/spine/empty", 200, "application/json", kEnvelopeOk));
    Console::Capture console;
    auto outcome = run(ApiHelper().post(QStringLiteral("user-api/spine/empty")));
    QVERIFY2(!outcome.error, qPrintable(outcome.errorText()));
    const QJsonObject entry = m_service->journal().last().toObject();
    QCOMPARE(entry.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(entry.value("body").toString(), QString());
    QCOMPARE(console.texts().filter("API_REQUEST: ").size(), 1);  // the URL only
  }

  // The file name and type are those the service must receive, and they differ from the local
  // file: capture.jpg uploaded as "front" arrives as front.jpeg with type file/jpeg. uploadVideo()
  // takes no path, so for the video the path column serves the script and the check.
  void uploadParts_data() {
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("contentType");
    QTest::newRow("card front") << false << "user-api/lead-auth/private/api/pid/front"
                                << "front.jpeg"
                                << "file/jpeg";
    QTest::newRow("liveness video")
        << true << QString::fromLatin1(ApiHelper::kLivenessPath) << "liveness.mp4"
        << "file/mp4";
  }

  void uploadParts() {
    QFETCH(bool, video);
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, contentType);
    QByteArray content;
    // The values run from 0 to 250 and repeat after 251 bytes: i = 0 gives 0, i = 36 gives 252 %
    // 251 = 1, and i = 251 gives 0 again. Text handling that stops at a zero byte would therefore
    // change the size and the hash.
    for (int i = 0; i < 70000; ++i) content.append(char(i * 7 % 251));  // binary, with zero bytes
    const QString file = m_files.filePath(video ? "capture.mp4" : "capture.jpg");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
    // Closing flushes the buffered bytes, so the upload reads the whole file and not a part of it.
    out.close();
    AppData::instance().setValue(QStringLiteral("upload.token.value"));
    m_service->script(scripted("POST", "/" + path, 200, "application/json", kEnvelopeOk));

    Console::Capture console;
    auto outcome =
        video ? run(ApiHelper().uploadVideo(file)) : run(ApiHelper().upload(path, file, "front"));
    QVERIFY2(!outcome.error, qPrintable(outcome.errorText()));
    QCOMPARE(outcome.value->statusCode, 200);

    const QJsonObject entry = m_service->journal().last().toObject();
    QCOMPARE(entry.value("path").toString(), "/" + path);
    // getHeaderFileUPload() holds a plain "multipart/form-data". What reaches the service must
    // also name the boundary, without which the parts could not be told apart.
    QVERIFY(headerOf(entry, "Content-Type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(headerOf(entry, "Authorization"), QStringLiteral("Bearer upload.token.value"));
    const QJsonArray parts = entry.value("parts").toArray();
    QCOMPARE(parts.size(), 1);
    const QJsonObject part = parts[0].toObject();
    QCOMPARE(part.value("name").toString(), QStringLiteral("file"));
    QCOMPARE(part.value("filename").toString(), fileName);
    QCOMPARE(part.value("contentType").toString(), contentType);
    QCOMPARE(part.value("size").toInt(), content.size());
    QCOMPARE(
        part.value("sha256").toString(),
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    // No request line for uploads, one response line.
    QCOMPARE(console.texts().filter("API_REQUEST").size(), 0);
    QCOMPARE(console.texts(), QStringList{QStringLiteral("API_RESPONSE: ") + kEnvelopeOk});
  }

  // An HTML body with status 500 makes post() fail, but upload() hands the same reply back with
  // its status and shows the generic toast. A file that does not exist ends in an error instead.
  void uploadFailures() {
    const QString path = QStringLiteral("user-api/lead-auth/private/api/pid/back");
    const QString file = writeFile("back.jpg", "\xff\xd8\xff\xd9");
    QVERIFY(!file.isEmpty());
    m_service->script(scripted("POST", "/" + path, 500, "text/html", "<html>down</html>"));
    Console::Capture console;
    auto refused = run(ApiHelper().upload(path, file, "back"));
    QVERIFY(!refused.error);  // the envelope is not read
    QCOMPARE(refused.value->statusCode, 500);
    QCOMPARE(toastsOnStack(), QStringList{QStringLiteral("error:") + ApiHelper::kGenericError});

    auto missing = run(ApiHelper().upload(path, m_files.filePath("none.jpg"), "back"));
    QVERIFY(missing.error);
    // This is still the toast of the refused upload above. The missing file adds none of its own,
    // or the count would be two.
    QCOMPARE(toastsOnStack().size(), 1);
  }

  // Follows three secrets into the log: an OTP in the request, a JWT in the reply and the same JWT
  // as a token in a URL. Each step checks the masked form where it is expected, and the end of the
  // case searches everything captured for the plain values.
  void logMasksOtpJwtAndToken() {
    const QString jwt = QStringLiteral("eyJhbGciOi.secret-payload.signature");
    const QString reply =
        QStringLiteral(
            R"({"status":"SUCCESS","code":"00","message":"OK","data":{"jwt":"%1","step":"2"}})")
            .arg(jwt);
    m_service->script(scripted("POST", "/user-api/spine/confirm", 200, "application/json", reply));
    Console::Capture console;
    auto confirmed =
        run(ApiHelper().post(QStringLiteral("user-api/spine/confirm"),
                             QStringLiteral(R"({"otp":"482913","phone":"0901234567"})")));
    QVERIFY2(!confirmed.error, qPrintable(confirmed.errorText()));
    // The service gets the real values; the console never does.
    QCOMPARE(m_service->journal().last().toObject().value("body").toString(),
             QStringLiteral(R"({"otp":"482913","phone":"0901234567"})"));
    // The phone number keeps its last three digits, so the ten digits of 0901234567 become seven
    // stars and 567. The OTP is replaced completely.
    QCOMPARE(console.texts().mid(0, 2),
             (QStringList{"API_REQUEST: " + ApiHelper().getUrl() + "user-api/spine/confirm",
                          R"(API_REQUEST: {"otp":"******","phone":"*******567"})"}));
    QVERIFY2(console.contains(R"("jwt":"******")"), qPrintable(console.joined()));
    QVERIFY(console.contains(R"("step":"2")"));

    // From here on the JWT is also the session token, which lets the next request check that it is
    // masked inside a query string, where no JSON key marks it.
    AppData::instance().setValue(jwt);
    m_service->script(
        scripted("GET", "/user-api/spine/contract", 200, "application/json", kEnvelopeOk));
    auto withToken = run(ApiHelper().get("user-api/spine/contract?token=" + jwt));
    QVERIFY2(!withToken.error, qPrintable(withToken.errorText()));
    QVERIFY(console.contains(QStringLiteral("contract?token=******")));

    // Whoever else logs a text holding the token (a controller's error line) cannot show it.
    Console::write("request failed for Bearer-less " + jwt);
    QCOMPARE(console.texts().last(), QStringLiteral("request failed for Bearer-less ******"));

    const QString all = console.joined();
    QVERIFY2(!all.contains("482913"), qPrintable(all));
    QVERIFY2(!all.contains(jwt), qPrintable(all));
    // The space matters: the line written above contains "Bearer-less", which this search does not
    // match, while a logged Authorization value would.
    QVERIFY(!all.contains("Bearer "));
  }

  // A service that never answers, or no service at all: the call ends with an error and the
  // applicant sees the generic failure, for every kind of request. Each kind is ended by its own
  // bound: the other one stays at its default (30 s, 90 s), far past the wait here.
  void unansweredRequestsFailVisibly_data() {
    // Three kinds of request, each held and refused, give six rows.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused");  // else: the service holds its answer past the bound
    for (const char* kind : {"GET", "POST", "upload"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1 held").arg(kind))) << kind << false;
      QTest::newRow(qPrintable(QStringLiteral("%1 refused").arg(kind))) << kind << true;
    }
  }

  void unansweredRequestsFailVisibly() {
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    const bool upload = kind == QLatin1String("upload");
    const std::string method = kind == QLatin1String("GET") ? "GET" : "POST";
    const QString path = upload ? QStringLiteral("user-api/lead-auth/private/api/pid/front")
                                : QStringLiteral("user-api/spine/held");
    const QString file = writeFile("held.jpg", "\xff\xd8\xff\xd9");
    QVERIFY(!file.isEmpty());
    m_service->script(
        scripted(QString::fromStdString(method), "/" + path, 200, "application/json", kEnvelopeOk));
    // Lives until the end of the case, so its address can still be used when getUrl() builds the
    // expected text further down.
    ekyc::testing::RefusedPort closed;
    if (refused) {
      ApiSettings::setBaseUrlOverride(ServiceEnv::Dev, closed.baseUrl());
    } else {
      m_service->sandbox.hold(method, "/" + path.toStdString());  // answered only when released
    }
    using Of = ekyc::testing::ShortTimeouts::Of;
    std::optional<ekyc::testing::ShortTimeouts> bound;
    // Shortens one bound to 300 ms, the one that belongs to this kind of request. If the request
    // were tied to the other bound, it would still be waiting when the 1500 ms of run() are over,
    // and the case would report a timeout.
    bound.emplace(300, upload ? Of::Uploads : Of::JsonRequests);
    Console::Capture console;
    constexpr int kWaitMs = 1500;  // far below the other kind's bound
    auto outcome = kind == QLatin1String("GET")    ? run(ApiHelper().get(path), kWaitMs)
                   : kind == QLatin1String("POST") ? run(ApiHelper().post(path, "{}"), kWaitMs)
                                                   : run(ApiHelper().upload(path, file, "front"), kWaitMs);
    bound.reset();
    // The held answer is let go after the call has ended, so that it does not stay waiting in the
    // service. A refused request never got that far, so there is nothing to release.
    if (!refused) m_service->sandbox.release(method, "/" + path.toStdString());
    QVERIFY2(!outcome.timedOut, "not ended by its own bound");
    QVERIFY(outcome.failedWith<ApiError>());
    QCOMPARE(toastsOnStack(), QStringList{QStringLiteral("error:") + ApiHelper::kGenericError});
    // The log and the error say which request failed, and how.
    const QString request =
        QString::fromStdString(method) + " " + ApiHelper().getUrl() + path + ": ";
    QVERIFY2(console.contains("API_ERROR: " + request), qPrintable(console.joined()));
    QVERIFY2(outcome.errorText().startsWith(request), qPrintable(outcome.errorText()));
    if (refused) QVERIFY2(outcome.errorText().contains("refused"), qPrintable(outcome.errorText()));
  }

  // Uploads are bounded apart: an upload sent before a JSON request, both unanswered, outlives
  // the JSON request's bound and is answered when the service lets it go.
  void uploadsHaveTheirOwnBound() {
    // The leading slash belongs to the path as the sandbox knows it. substr(1) removes it for
    // ApiHelper, whose base URL already ends in one.
    const std::string upload = "/user-api/lead-auth/private/api/pid/front";
    const std::string held = "/user-api/spine/held";
    const QString file = writeFile("slow.jpg", "\xff\xd8\xff\xd9");
    QVERIFY(!file.isEmpty());
    m_service->script(scripted("POST", QString::fromStdString(upload), 200, "application/json",
                               kEnvelopeOk));
    m_service->script(
        scripted("GET", QString::fromStdString(held), 200, "application/json", kEnvelopeOk));
    m_service->sandbox.hold("POST", upload);
    m_service->sandbox.hold("GET", held);
    std::optional<ekyc::testing::ShortTimeouts> bound;
    bound.emplace(300, ekyc::testing::ShortTimeouts::Of::JsonRequests);
    Console::Capture console;
    // The helper is a named object because its upload is awaited several statements later and must
    // not outlive it. The other cases use a temporary, which lasts until run() has returned.
    ApiHelper uploader;
    auto sending = uploader.upload(QString::fromStdString(upload.substr(1)), file, "front");
    // Running the GET also drives the event loop for the pending upload, which was sent earlier.
    // When the GET ends at its 300 ms, the upload has been waiting longer than that, so its later
    // success proves that the JSON bound did not apply to it.
    auto json = run(ApiHelper().get(QString::fromStdString(held.substr(1))), 1500);
    bound.reset();
    m_service->sandbox.release("GET", held);
    m_service->sandbox.release("POST", upload);
    auto sent = run(std::move(sending), 5000);
    QVERIFY(!json.timedOut);
    QVERIFY(json.failedWith<ApiError>());
    QVERIFY(!sent.timedOut);
    QVERIFY2(!sent.error, qPrintable(sent.errorText()));
    QCOMPARE(sent.value->statusCode, 200);
  }

  void timeoutSettings() {
    QCOMPARE(ApiSettings::requestTimeoutMs(), 30000);
    QVERIFY(ApiSettings::uploadTimeoutMs() > ApiSettings::requestTimeoutMs());
    // Setting 1234 first tells two behaviours apart: after -5 the value has to be 30000 again, and
    // not the last valid one.
    ApiSettings::setRequestTimeoutMs(1234);
    QCOMPARE(ApiSettings::requestTimeoutMs(), 1234);
    ApiSettings::setRequestTimeoutMs(-5);  // nonsense: back to the default, never unbounded
    QCOMPARE(ApiSettings::requestTimeoutMs(), 30000);
  }

  // Identity data in request and reply lines: numbers keep their last three digits, texts
  // become their length; the prefix and the one line per event stay.
  void personalMembersAreMasked_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("logged");
    QTest::newRow("phone") << "phone"
                           << "0912345678"
                           << "*******678";
    QTest::newRow("phone on record") << "phoneDB"
                                     << "0987654321"
                                     << "*******321";
    QTest::newRow("ID number") << "pid"
                               << "001099000001"
                               << "*********001";
    QTest::newRow("old ID number") << "idNumber"
                                   << "012345678"
                                   << "******678";
    // With three digits or fewer, keeping the last three would show the whole number, so all of it
    // is starred.
    QTest::newRow("short number") << "mobile"
                                  << "123"
                                  << "***";
    // The length counts characters and not UTF-8 bytes: 6 + 1 + 3 + 1 + 2 = 13 for this name,
    // although its accented letters take several bytes each.
    QTest::newRow("full name") << "fullName"
                               << "NGUYỄN VĂN AN"
                               << "<13 chars>";
    QTest::newRow("name") << "name"
                          << "Lý Thu Trang"
                          << "<12 chars>";
    QTest::newRow("date of birth") << "dob"
                                   << "01/01/1990"
                                   << "<10 chars>";
    QTest::newRow("address") << "residentialAddress"
                             << "45 Lê Thánh Tôn"
                             << "<15 chars>";
    QTest::newRow("street") << "street"
                            << "Hàng Bạc"
                            << "<8 chars>";
    QTest::newRow("e-mail") << "email"
                            << "an.nguyen@example.vn"
                            << "<20 chars>";
    // Secrets get six stars whatever their length, so the log does not give the length away: seven
    // characters here and sixteen in the next row look the same.
    QTest::newRow("security answer") << "answerQuestion"
                                     << "con mèo"
                                     << "******";
    QTest::newRow("OTP handle") << "sessionToConfirmed"
                                << "9f3c2a7e5b1d4c6a"
                                << "******";
    // Account numbers keep four digits where phone and ID numbers keep three, so ten digits become
    // six stars and 8220.
    QTest::newRow("account number") << "accountNumber"
                                    << "8888868220"
                                    << "******8220";
    QTest::newRow("account on record") << "alCode"
                                       << "6666662024"
                                       << "******2024";
    QTest::newRow("customer number") << "cif"
                                     << "10020817"
                                     << "*****817";
    QTest::newRow("card expiry") << "doe"
                                 << "15/03/2030"
                                 << "<10 chars>";
    QTest::newRow("card issued") << "issueDate"
                                 << "20/04/2021"
                                 << "<10 chars>";
    QTest::newRow("card issued, lead view") << "pidIssueDate"
                                            << "20/04/2021"
                                            << "<10 chars>";
    QTest::newRow("online user name") << "bankUserName"
                                      << "binhtran88"
                                      << "<10 chars>";
  }

  // Puts the same member into the request at the top level and into the reply inside an object in
  // an array, so masking has to reach nested data as well. The service must still receive the
  // plain value, and "channel" must stay readable.
  void personalMembersAreMasked() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, logged);
    const QString member = QStringLiteral(R"("%1":"%2")");
    const QString reply =
        QStringLiteral(R"({"status":"SUCCESS","code":"00","message":"OK","data":{"lead":[{%1}]}})")
            .arg(member.arg(key, value));
    m_service->script(scripted("POST", "/user-api/spine/personal", 200, "application/json", reply));
    Console::Capture console;
    const QString body = QStringLiteral(R"({"channel":"SDK",%1})").arg(member.arg(key, value));
    auto outcome = run(ApiHelper().post(QStringLiteral("user-api/spine/personal"), body));
    QVERIFY2(!outcome.error, qPrintable(outcome.errorText()));
    QCOMPARE(m_service->journal().last().toObject().value("body").toString(), body);
    const QStringList lines = console.texts();
    QCOMPARE(lines.size(), 4);  // URL, body, reply, message
    QCOMPARE(lines[1], "API_REQUEST: " +
                           QStringLiteral(R"({"channel":"SDK",%1})").arg(member.arg(key, logged)));
    QVERIFY2(lines[2].startsWith("API_RESPONSE: {") && lines[2].contains(member.arg(key, logged)),
             qPrintable(lines[2]));
    // A three-digit value is left out, since those digits could turn up by chance elsewhere, for
    // example in the port of the logged URL.
    if (value.size() > 3) QVERIFY2(!console.joined().contains(value), qPrintable(console.joined()));
  }

  // A value read once under its key is masked wherever it comes back: the phone number held
  // as the account number, a name inside a message, a controller's own line.
  void knownValuesAreMaskedEverywhere() {
    // The reply repeats the phone number under another key and the name in other letter case
    // inside the message. Both were first seen in the request, under "phone" and "fullName".
    m_service->script(scripted(
        "POST", "/user-api/spine/known", 200, "application/json",
        QStringLiteral(
            R"({"status":"FAIL","code":"X","message":"Trần Thị Bình đã có tài khoản 0912345678",)"
            R"("data":{"accountNumber":"0912345678","isPhone":true}})")));
    Console::Capture console;
    auto outcome = run(
        ApiHelper().post(QStringLiteral("user-api/spine/known"),
                         QStringLiteral(R"({"phone":"0912345678","fullName":"TRẦN THỊ BÌNH"})")));
    QVERIFY2(!outcome.error, qPrintable(outcome.errorText()));
    Console::write(QStringLiteral("AAAA: hold failed for 0912345678"));
    const QString all = console.joined();
    QVERIFY2(!all.contains("0912345678"), qPrintable(all));
    QVERIFY2(!all.contains("Trần Thị Bình", Qt::CaseInsensitive), qPrintable(all));
    // Masked as an account number, this would end in four digits, ******5678. The value is already
    // known as a phone number, and that form with three digits is the one expected.
    QVERIFY2(all.contains(R"("accountNumber":"*******678")"), qPrintable(all));
    // Index 3 is the message line, after the URL, the request body and the reply. The name is
    // matched without regard to case and becomes its length, 4 + 1 + 3 + 1 + 4 = 13.
    QCOMPARE(console.texts().at(3),
             QStringLiteral("API_RESPONSE: <13 chars> đã có tài khoản *******678"));
    QCOMPARE(console.texts().last(), QStringLiteral("AAAA: hold failed for *******678"));
    // The applicant still sees the message as the service wrote it.
    QCOMPARE(toastsOnStack(),
             QStringList{QStringLiteral("error:Trần Thị Bình đã có tài khoản 0912345678")});
  }

  void certificatesAreVerified() {
    ApiSettings::setExtraCaFile(QString());  // the sandbox's CA is not trusted now
    // Another host name of the same service, so no verified connection is reused.
    ApiSettings::setBaseUrlOverride(
        ServiceEnv::Dev, QStringLiteral("https://localhost:%1/").arg(m_service->sandbox.port()));
    // The scripted reply would make the call succeed, so the error expected below has to come from
    // the connection and not from the reply rules.
    m_service->script(scripted("GET", "/user-api/spine/tls", 200, "application/json", kEnvelopeOk));
    Console::Capture console;
    auto outcome = run(ApiHelper().get(QStringLiteral("user-api/spine/tls")));
    QVERIFY(outcome.error);
    QCOMPARE(toastsOnStack(), QStringList{QStringLiteral("error:") + ApiHelper::kGenericError});
    // The request never reached the service's handlers.
    const QJsonArray journal = m_service->journal();
    // The whole journal is searched, and not just its last entry, because it may well be empty
    // when no request got through.
    for (const QJsonValue& entry : journal)
      QVERIFY(entry.toObject().value("path").toString() != QLatin1String("/user-api/spine/tls"));
  }
};

// Creates the application object with its event loop and runs the private slots. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ApiHelperTest)
#include "tst_api_helper.moc"
