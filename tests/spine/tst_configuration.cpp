// Host configuration: the all-or-nothing reading of the host's reply, the logo and logo-ratio
// rules, the brand colour texts, the configuration log and the load through the host bridge.
#include "shell/run_context.h"
#include "helpers/app_config.h"
#include "helpers/console.h"
#include "shell/config_loader.h"
#include "shell/module.h"
#include "spine_support.h"
#include "step_one/ekyc_step_one_notifier.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QtTest>
#include <utility>

using namespace ekyc;
using spine_test::run;

namespace {
// Stands for an empty optional in the data tables, so a field never set differs from one set to an
// empty text, and both sides of a QCOMPARE stay plain strings that print on failure.
const QString kUnset = QStringLiteral("<unset>");

QString textOr(const std::optional<QString>& v) { return v ? *v : kUnset; }

// A host that answers "config" / "set_config" with `reply`, or with an error when null.
std::shared_ptr<HostHandler> configHost(std::optional<QJsonValue> reply) {
  // The lambda keeps its own copy of `reply`, so the handler stays valid after configHost returns.
  // It answers before the call returns. A null optional becomes the error reply, while an optional
  // that holds a JSON null would still go out as a result.
  return std::make_shared<FunctionHostHandler>([reply](const QString& channel,
                                                       const QString& method, const QJsonValue&,
                                                       std::function<void(HostReply)> answer) {
    if (channel != QLatin1String("config") || method != QLatin1String("set_config"))
      answer(HostReply::notImplemented());
    else if (!reply)
      answer(HostReply::error(QStringLiteral("UNAVAILABLE"), QStringLiteral("no configuration")));
    else
      answer(HostReply::result(*reply));
  });
}
}  // namespace

// QtTest runs the private slots in the order they are declared and pairs each one with the slot of
// the same name plus `_data`, whose rows it runs one by one. The tests share the AppConfig and
// RunContext singletons, so each depends on init() for its starting state.
class ConfigurationTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test and again before every data row. The partner code "BEFORE" is a marker:
  // rows that apply nothing expect to find it untouched, while applied rows without a partner code
  // expect an empty one, which shows that applying overwrites the old value even when the host
  // sends none.
  void init() {
    spine_test::resetModule();
    RunContext::current().stepOne()->setPartnerCode(QStringLiteral("BEFORE"));
  }

  void applyRules_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("logo");
    QTest::addColumn<QVariant>("logoRatio");
    QTest::addColumn<QString>("partnerOnStepOne");
    QTest::addColumn<QString>("logLine");  // a line the configuration log must hold

    // Taken from AppConfig instead of spelled out, so the rows follow a change of the default
    // logo.
    const QString def = AppConfig::defaultLogoUrl();
    // An invalid QVariant, which is how logoRatioValue() reports that there is no ratio.
    const QVariant null;
    QTest::newRow("ftp logo gives the default")
        << R"({"logo": "ftp://files.example/logo.png"})" << true << def << null << ""
        << "    _logo = " + def + ";";
    // A JSON null counts as a missing value and not as a wrong type, so the reply is still
    // applied: the logo falls back to the default and step one's partner code goes from "BEFORE"
    // to empty.
    QTest::newRow("null logo gives the default")
        << R"({"logo": null, "partner_code": null})" << true << def << null << ""
        << "    _partnerCode = null;";
    QTest::newRow("https logo is kept") << R"({"logo": "https://cdn.example/l.png"})" << true
                                        << "https://cdn.example/l.png" << null << ""
                                        << "    _logo = https://cdn.example/l.png;";
    // JSON has a single number type, so 2 and 2.0 must end up alike: a double, logged with its
    // decimal.
    QTest::newRow("ratio integer 2 is 2.0")
        << R"({"logo_ratio": 2})" << true << def << QVariant(2.0) << ""
        << "    _logoRatio = 2.0;";
    QTest::newRow("ratio 2.5 stays")
        << R"({"logo_ratio": 2.5})" << true << def << QVariant(2.5) << ""
        << "    _logoRatio = 2.5;";
    // A ratio of the wrong type does not void the reply, unlike a wrong partner code, colour or
    // env. It becomes 1.0, which also differs from a missing ratio, which stays null.
    QTest::newRow("ratio text \"2\" is 1.0")
        << R"({"logo_ratio": "2"})" << true << def << QVariant(1.0) << ""
        << "    _logoRatio = 1.0;";
    QTest::newRow("ratio missing is null") << R"({"env": "dev"})" << true << def << null << ""
                                           << "    _logoRatio = null;";
    QTest::newRow("partner code reaches step one")
        << R"({"partner_code": "P-77"})" << true << def << null << "P-77"
        << "    _partnerCode = P-77;";
    // One wrong type voids the whole reply: the valid logo and env beside it are dropped too. The
    // logo is then unset and not the default, because the default is put in only when a reply is
    // applied.
    QTest::newRow("partner code 123 applies nothing")
        << R"({"partner_code": 123, "logo": "https://cdn.example/l.png", "env": "dev"})" << false
        << kUnset << null << "BEFORE"
        << "";
    QTest::newRow("colour as number applies nothing")
        << R"({"color": 14747392})" << false << kUnset << null << "BEFORE"
        << "";
    QTest::newRow("env as bool applies nothing")
        << R"({"env": true})" << false << kUnset << null << "BEFORE"
        << "";
    QTest::newRow("not JSON applies nothing")
        << "{partner_code: x" << false << kUnset << null << "BEFORE"
        << "";
    // This is valid JSON, but the top level must be an object, so it ends like a text that does
    // not parse.
    QTest::newRow("an array applies nothing") << R"(["dev"])" << false << kUnset << null << "BEFORE"
                                              << "";
  }

  void applyRules() {
    QFETCH(QString, reply);
    QFETCH(bool, applied);
    QFETCH(QString, logo);
    QFETCH(QVariant, logoRatio);
    QFETCH(QString, partnerOnStepOne);
    QFETCH(QString, logLine);

    // Must exist before apply() runs, since the checks below read what apply() logs.
    Console::Capture console;
    // The reply is wrapped as a JSON string because the host hands over its configuration as text;
    // apply() does the parsing.
    QCOMPARE(ConfigLoader::apply(QJsonValue(reply)), applied);

    const AppConfig& config = AppConfig::instance();
    QCOMPARE(textOr(config.logo()), logo);
    QCOMPARE(config.logoRatioValue(), logoRatio);
    // QVariant compares numbers by value, so an int 2 would equal the expected 2.0 in the
    // comparison above. Only the type check shows that an integer was turned into a double.
    if (logoRatio.isValid()) QCOMPARE(config.logoRatioValue().typeId(), QMetaType::Double);
    QCOMPARE(RunContext::current().stepOne()->partnerCode(), partnerOnStepOne);
    if (applied) {
      // The added line break ties the match to the end of the line, so a field followed by further
      // text on its line does not pass.
      QVERIFY2(console.joined().contains(logLine + QLatin1Char('\n')),
               qPrintable(console.joined()));
    } else {
      // A refused reply must leave no configuration log, only the single error text, and the
      // fields that have no column of their own must be unset.
      QVERIFY(!console.contains(QStringLiteral("SET-CONFIG")));
      QCOMPARE(console.texts().size(), 1);  // the error text
      QVERIFY(!config.env() && !config.partnerCode() && !config.color());
    }
  }

  // The arguments go in the order of the logged fields. deviceType is nullopt and prints as null,
  // while referralCode is an empty text and prints as nothing before the semicolon. Comparing the
  // whole list also proves that the log is one console text, with four spaces after its last line
  // break, and not one text per field.
  void configurationLogIsOneTextWithTheEightFields() {
    Console::Capture console;
    AppConfig::instance().setConfig(QStringLiteral("https://cdn.example/l.png"),
                                    QStringLiteral("#e10700"), std::nullopt, QStringLiteral("P1"),
                                    QStringLiteral(""), QStringLiteral("C9"), 3.0,
                                    QStringLiteral("pilot"));
    QCOMPARE(console.texts(), QStringList{QStringLiteral("SET-CONFIG\n"
                                                         "    _logo = https://cdn.example/l.png;\n"
                                                         "    _color = #e10700;\n"
                                                         "    _deviceType = null;\n"
                                                         "    _partnerCode = P1;\n"
                                                         "    _referralCode = ;\n"
                                                         "    _campaignId = C9;\n"
                                                         "    _logoRatio = 3.0;\n"
                                                         "    _env = pilot;\n"
                                                         "    ")});
  }

  void brandColour_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("argb");
    QTest::addColumn<bool>("errorLogged");
    // Six digits are read as RRGGBB and get full alpha, so E10700 becomes 0xFFE10700. Eight digits
    // are read as AARRGGBB and keep their own alpha.
    QTest::newRow("#e10700") << "#e10700" << 0xFFE10700u << false;
    QTest::newRow("E10700") << "E10700" << 0xFFE10700u << false;
    QTest::newRow("FFE10700") << "FFE10700" << 0xFFE10700u << false;
    QTest::newRow("#FFE10700") << "#FFE10700" << 0xFFE10700u << false;
    QTest::newRow("alpha kept") << "#80E10700" << 0x80E10700u << false;
    // Taking out all three # signs leaves E10700, which has six digits and is read as such.
    QTest::newRow("every # removed") << "##E1#0700" << 0xFFE10700u << false;
    // The prefix is not stripped, so the text counts ten characters. A length other than six or
    // eight gives the default green without a log entry.
    QTest::newRow("0x prefix is 10 long: green") << "0xFFE10700" << 0xFF4CAF50u << false;
    QTest::newRow("five digits: green") << "#E1070" << 0xFF4CAF50u << false;
    QTest::newRow("empty: green") << "" << 0xFF4CAF50u << false;
    // GHIJKL has an accepted length and fails only when read as hex, and that failure is what gets
    // logged. The row with the sign takes the same path: "-FE10700" is eight characters long, but
    // a minus is no hex digit.
    QTest::newRow("six non-hex letters: green and error") << "#GHIJKL" << 0xFF4CAF50u << true;
    QTest::newRow("sign inside: green and error") << "-FE10700" << 0xFF4CAF50u << true;
  }

  void brandColour() {
    QFETCH(QString, text);
    QFETCH(uint, argb);
    QFETCH(bool, errorLogged);
    AppConfig& config = AppConfig::instance();
    QCOMPARE(config.getColor(), 0xFF4CAF50u);  // unset
    {
      // setConfig() writes the configuration log. This capture takes that text and ends with its
      // block, so the count below sees only what getColor() logs.
      Console::Capture quiet;
      config.setConfig(std::nullopt, text, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                       std::nullopt, std::nullopt);
    }
    Console::Capture console;
    // A bad colour text is accepted when it is set; the error appears when the colour is read.
    QCOMPARE(config.getColor(), QRgb(argb));
    QCOMPARE(console.texts().size(), errorLogged ? 1 : 0);
  }

  void textScale_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("warning");  // the one line besides the configuration log
    QTest::newRow("1.5 kept") << R"({"textScale": 1.5})" << 1.5 << "";
    // The bounds belong to the range, so exactly 0.85 passes without a warning.
    QTest::newRow("the lower bound kept") << R"({"textScale": 0.85})" << 0.85 << "";
    QTest::newRow("3 held at 2") << R"({"textScale": 3})" << 2.0
                                 << "config: textScale 3 is outside 0.85 to 2; 2 is used";
    QTest::newRow("0.5 held at 0.85") << R"({"textScale": 0.5})" << 0.85
                                      << "config: textScale 0.5 is outside 0.85 to 2; 0.85 is used";
    // A wrong type here costs only this member: the scale stays at 1.0, a warning is logged and
    // apply() still returns true.
    QTest::newRow("text ignored, the rest applied")
        << R"({"textScale": "large", "partner_code": "P-2"})" << 1.0
        << "config: textScale must be a number, not string; the application font's size is used";
    QTest::newRow("none follows the application font") << R"({"env": "dev"})" << 1.0 << "";
  }

  void textScale() {
    QFETCH(QString, reply);
    QFETCH(double, scale);
    QFETCH(QString, warning);
    Console::Capture console;
    // The spy has to be connected before apply(), or it would miss the signal.
    QSignalSpy changed(&AppConfig::instance(), &AppConfig::textScaleChanged);
    QVERIFY(ConfigLoader::apply(QJsonValue(reply)));
    QCOMPARE(AppConfig::instance().textScale(), scale);
    // The scale starts at 1.0, so the signal is due once when the result differs and not at all
    // when it stays. A value of 3 held at 2 must also signal once, not first for 3 and then for 2.
    QCOMPARE(changed.size(), scale == 1.0 ? 0 : 1);
    QStringList others = console.texts();
    // Drops the configuration log that each applied reply writes, so that only the warnings are
    // left to compare.
    others.removeIf([](const QString& t) { return t.startsWith(QLatin1String("SET-CONFIG")); });
    QCOMPARE(others, warning.isEmpty() ? QStringList{} : QStringList{warning});
  }

  // Without the member, a host's larger application font makes the texts larger, within the
  // bounds; the screens hear of it.
  void textScaleFollowsTheApplicationFont() {
    // The application font is shared by the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    const QFont before = QGuiApplication::font();
    // The system's general font is the size that counts as scale 1.0; the factors below are
    // multiples of it.
    const double standard = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    // pointSizeF() is -1 for a font sized in pixels, and the multiples below would then mean
    // nothing.
    QVERIFY(standard > 0);
    QSignalSpy changed(&AppConfig::instance(), &AppConfig::textScaleChanged);
    QFont larger = before;
    for (const auto& [factor, expected] : {std::pair{1.5, 1.5}, std::pair{3.0, 2.0}}) {
      larger.setPointSizeF(standard * factor);
      QGuiApplication::setFont(larger);
      // QTRY_COMPARE runs the event loop while it waits, so a font change delivered through an
      // event still counts. The second pair asks for three times the standard size and must stop
      // at the upper bound of 2.0.
      QTRY_COMPARE(AppConfig::instance().textScale(), expected);
    }
    QVERIFY(changed.size() >= 2);
    // The host's member wins over the font.
    AppConfig::instance().setTextScale(1.25);
    // The font is still three times the standard size and would give 2.0 by itself, so 1.25 can
    // only come from the member.
    QCOMPARE(AppConfig::instance().textScale(), 1.25);
    QGuiApplication::setFont(before);
  }

  void loadThroughTheHost_data() {
    QTest::addColumn<bool>("hostAnswers");
    QTest::addColumn<QJsonValue>("reply");
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<QStringList>("logStarts");  // start of each console text, in order
    QTest::addColumn<QString>("env");

    const QString good = R"({"env": "pilot", "color": "#E10700"})";
    QTest::newRow("configuration applied")
        << true << QJsonValue(good) << true
        << QStringList{"EKYC SET-CONFIG start version 1.0.4", "SET-CONFIG result " + good,
                       "SET-CONFIG\n    _logo = "}
        << "pilot";
    // An error from the host makes getConfig() yield false, and the error's code and message are
    // logged in place of a result.
    QTest::newRow("host error: defaults, no rebuild")
        << false << QJsonValue() << false
        << QStringList{"EKYC SET-CONFIG start version 1.0.4", "UNAVAILABLE: no configuration"}
        << kUnset;
    // The object holds a valid env, but it comes as an object and not as a JSON text, so nothing
    // is applied. getConfig() still yields true, because that value follows the host having
    // answered and not the configuration having been applied.
    QTest::newRow("reply not a text: nothing applied, rebuilt")
        << true << QJsonValue(QJsonObject{{"env", "dev"}}) << true
        << QStringList{"EKYC SET-CONFIG start version 1.0.4", "SET-CONFIG result {\"env\":\"dev\"}",
                       "config: the set_config result must be a JSON text holding an object"}
        << kUnset;
  }

  void loadThroughTheHost() {
    QFETCH(bool, hostAnswers);
    QFETCH(QJsonValue, reply);
    QFETCH(bool, rebuilt);
    QFETCH(QStringList, logStarts);
    QFETCH(QString, env);

    // The handler has to be in place before getConfig() asks the host. When hostAnswers is false,
    // the null optional makes configHost send its error.
    HostBridge::setHandler(
        configHost(hostAnswers ? std::optional<QJsonValue>(reply) : std::nullopt));
    Console::Capture console;
    auto outcome = run(ConfigLoader::instance().getConfig());
    QVERIFY(!outcome.error && !outcome.timedOut);
    QCOMPARE(*outcome.value, rebuilt);
    const QStringList texts = console.texts();
    // Comparing the counts first catches surplus texts and keeps logStarts[i] within range in the
    // loop below.
    QCOMPARE(texts.size(), logStarts.size());
    for (int i = 0; i < texts.size(); ++i)
      QVERIFY2(texts[i].startsWith(logStarts[i]), qPrintable(texts[i]));
    QCOMPARE(textOr(AppConfig::instance().env()), env);
  }

#ifdef EKYC_HAVE_CAMERA
  void cameraPreset_data() {
    QTest::addColumn<int>("platform");
    QTest::addColumn<double>("bottomInset");
    QTest::addColumn<int>("preset");
    // On iOS the bottom inset decides: 0 gives medium, 34 gives high. The Android and desktop rows
    // also have an inset of 0 and still get high, so the platform must be checked as well as the
    // inset.
    QTest::newRow("iOS without home indicator")
        << int(Platform::Ios) << 0.0 << int(camera::ResolutionPreset::medium);
    QTest::newRow("iOS with home indicator")
        << int(Platform::Ios) << 34.0 << int(camera::ResolutionPreset::high);
    QTest::newRow("Android") << int(Platform::Android) << 0.0
                             << int(camera::ResolutionPreset::high);
    QTest::newRow("desktop") << int(Platform::Other) << 0.0 << int(camera::ResolutionPreset::high);
  }

  void cameraPreset() {
    QFETCH(int, platform);
    QFETCH(double, bottomInset);
    QFETCH(int, preset);
    QCOMPARE(int(AppConfig::presetFor(Platform(platform), bottomInset)), preset);
  }

  void startUpCameraList_data() {
    QTest::addColumn<int>("backend");
    QTest::addColumn<int>("count");
    // This machine has no camera device: the system backend finds none, the virtual one two.
    QTest::newRow("no camera device") << int(camera::CameraBackend::system) << 0;
    QTest::newRow("virtual cameras") << int(camera::CameraBackend::virtualCamera) << 2;
  }

  void startUpCameraList() {
    QFETCH(int, backend);
    QFETCH(int, count);
    const camera::CameraBackend previous = camera::cameraBackend();
    camera::setCameraBackend(camera::CameraBackend(backend));
    // The row that expects no cameras cannot hold on a machine with a real one, so it is skipped,
    // but only after the previous backend is back, since QSKIP leaves the function at once.
    if (count == 0 && !camera::availableCameras().isEmpty()) {
      camera::setCameraBackend(previous);
      QSKIP("this machine has a camera device");
    }
    Console::Capture console;
    Module::enumerateCameras();
    // The backend is shared state. It is restored before the checks because a failing QCOMPARE
    // returns from the function straight away.
    camera::setCameraBackend(previous);
    QCOMPARE(AppConfig::instance().cameras().size(), count);
    QVERIFY(console.texts().isEmpty());
  }

  void controllersGetACameraWithoutSound() {
    const QList<camera::CameraDescription> cameras = camera::availableCameras();
    if (cameras.isEmpty()) QSKIP("no camera on this machine");
    // Fixes the platform so that the expected preset does not depend on the machine; cameraPreset
    // expects high for Android.
    AppConfig::instance().setPlatform(Platform::Android);
    std::unique_ptr<camera::CameraController> controller =
        AppConfig::instance().getCameraController(cameras.first());
    QVERIFY(controller);
    QVERIFY(!controller->enableAudio());
    // The controller is handed over not yet initialized, so that step is left to whoever asked for
    // it.
    QVERIFY(!controller->isInitialized());
    QCOMPARE(controller->resolutionPreset(), camera::ResolutionPreset::high);
  }
#endif

  // Installs no handler itself and so relies on the reset in init(). Without a host the load must
  // still finish, yield false and leave the logo unset and the colour at its default.
  void noHostKeepsTheDefaults() {
    Console::Capture console;
    auto outcome = run(ConfigLoader::instance().getConfig());
    QCOMPARE(*outcome.value, false);
    QVERIFY(!console.contains(QStringLiteral("SET-CONFIG result")));
    QVERIFY(!AppConfig::instance().hasLogo());
    QCOMPARE(AppConfig::instance().getColor(), AppConfig::kDefaultColor);
  }
};

// A GUI application object is needed here, because the text scale tests read and set
// QGuiApplication's font.
QTEST_MAIN(ConfigurationTest)
#include "tst_configuration.moc"
