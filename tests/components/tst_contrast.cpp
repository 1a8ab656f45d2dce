// The contrast of the palette's texts on the backgrounds the screens put them on (WCAG 2,
// 4.5:1 for body text), read from the Theme the screens use: the default palette's shortfalls
// are printed and pinned, and with the host's "highContrast" every pair reads at 4.5:1 whatever
// the brand colour.
//
// Below 4.5:1 in the default palette (it stays the default, the bank's own colours):
//   grey on white and on the field fill (hints, labels), line on white and white on line
//   (secondary captions, the chosen length tab), white on the default green (primary buttons),
//   the default green on white (links, step titles), errorText on errorFill (the card check's
//   error box) and white on the error toast.
#include "helpers/app_config.h"
#include "helpers/console.h"
#include "shell/config_loader.h"

#include <QJsonValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace ekyc;

namespace {

// WCAG 2 relative luminance, written out here as the check's own oracle.
double relativeLuminance(QColor c) {
  double sum = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  const double channels[] = {c.redF(), c.greenF(), c.blueF()};
  for (int i = 0; i < 3; ++i) {
    const double v = channels[i];
    sum += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return sum;
}

// `top` drawn over `below` (both may be translucent; the page under them is white).
QColor over(QColor top, QColor below) {
  const auto mix = [&](double t, double b) { return t * top.alphaF() + b * (1 - top.alphaF()); };
  return QColor::fromRgbF(float(mix(top.redF(), below.redF())),
                          float(mix(top.greenF(), below.greenF())),
                          float(mix(top.blueF(), below.blueF())));
}

double contrast(QColor text, QColor background) {
  const QColor back = over(background, Qt::white);
  const double a = relativeLuminance(over(text, back)), b = relativeLuminance(back);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A text colour of the Theme on the background a screen puts it on.
struct Pair {
  const char* text;
  const char* background;
  const char* where;
};
constexpr Pair kPairs[] = {
    {"dark", "white", "field values, titles"},
    {"dark", "fill", "what is typed in a field"},
    {"dark", "reviewFill", "values read from a card"},
    {"dark", "accountFill", "the opened account's card"},
    {"grey", "white", "labels and hints on a page"},
    {"grey", "fill", "a field's hint"},
    {"medium", "white", "body text"},
    {"red", "white", "the error line under a field"},
    {"line", "white", "secondary captions (Hủy, Tôi không muốn sử dụng số đẹp)"},
    {"white", "line", "the chosen length tab"},
    {"white", "brand", "a primary button's caption, the step numbers"},
    {"brand", "white", "links, step titles, a chosen choice"},
    {"tableText", "rowTint", "the fee table's rows"},
    {"errorText", "errorFill", "the card check's error box"},
    {"white", "toast", "a toast"},
    {"white", "errorToast", "an error toast"},
};
constexpr double kBodyText = 4.5;
constexpr const char* kNoHighContrast = "{\"env\": \"dev\"}";

QString pairName(const Pair& p) {
  return QStringLiteral("%1 on %2").arg(QLatin1String(p.text), QLatin1String(p.background));
}

}  // namespace

class ContrastTest : public QObject {
  Q_OBJECT

  QQmlEngine* m_engine = nullptr;
  std::unique_ptr<QObject> m_holder;

  QColor themeColor(const char* name) const {
    auto* theme = m_holder->property("theme").value<QObject*>();
    return theme ? theme->property(name).value<QColor>() : QColor();
  }

  // The pairs below 4.5:1 now, each printed with its ratio.
  QStringList shortfalls() const {
    QStringList below;
    for (const Pair& p : kPairs) {
      const QColor text = themeColor(p.text), background = themeColor(p.background);
      [&] { QVERIFY2(text.isValid() && background.isValid(), qPrintable(pairName(p))); }();
      const double ratio = contrast(text, background);
      qInfo().noquote() << QStringLiteral("%1 %2 %3:1 (%4)%5")
                               .arg(AppConfig::instance().highContrast() ? "high" : "default",
                                    pairName(p).leftJustified(24))
                               .arg(ratio, 5, 'f', 2)
                               .arg(QString::fromUtf8(p.where),
                                    ratio < kBodyText ? QStringLiteral("  below 4.5:1") : QString());
      if (ratio < kBodyText) below << pairName(p);
    }
    return below;
  }

  static void configure(const char* json) {
    Console::Capture quiet;
    AppConfig::instance().resetForTests();
    QVERIFY(ConfigLoader::apply(QJsonValue(QString::fromUtf8(json))));
  }

 private slots:
  void initTestCase() {
    m_engine = new QQmlEngine(this);
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(m_engine);
    component.setData("import QtQuick\nimport Ekyc\nQtObject { readonly property QtObject theme: "
                      "Theme }",
                      QUrl(QStringLiteral("qrc:/tests/theme.qml")));
    m_holder.reset(component.create());
    QVERIFY2(m_holder, qPrintable(component.errorString()));
  }

  // The oracle against the values WCAG gives.
  void ratioFormula_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("a colour on itself") << QColor(0x4CAF50) << QColor(0x4CAF50) << 1.0;
    QTest::newRow("#777 on white, just short") << QColor(0x777777) << QColor(Qt::white) << 4.48;
    QTest::newRow("half-black over white") << QColor(0, 0, 0, 128) << QColor(Qt::white) << 4.0;
  }
  void ratioFormula() {
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(double, ratio);
    QCOMPARE(std::round(contrast(text, background) * 100) / 100, ratio);
    QCOMPARE(std::round(AppConfig::contrastRatio(over(text, background), background) * 100) / 100,
             ratio);
  }

  // The default palette as given, its shortfalls pinned: a colour that reads worse shows here.
  void defaultPaletteShortfalls() {
    configure(kNoHighContrast);
    QCOMPARE(shortfalls(), QStringList({"grey on white", "grey on fill", "line on white",
                                        "white on line", "white on brand", "brand on white",
                                        "errorText on errorFill", "white on errorToast"}));
  }

  // High contrast: every pair at 4.5:1, whatever brand colour the host sets.
  void highContrastPasses_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::newRow("default green") << QByteArray("{\"highContrast\": true}");
    QTest::newRow("light blue") << QByteArray("{\"highContrast\": true, \"color\": \"#1E88E5\"}");
    QTest::newRow("yellow") << QByteArray("{\"highContrast\": true, \"color\": \"#FFEB3B\"}");
    QTest::newRow("white brand") << QByteArray("{\"highContrast\": true, \"color\": \"#FFFFFF\"}");
  }
  void highContrastPasses() {
    QFETCH(QByteArray, config);
    configure(config.constData());
    QVERIFY(AppConfig::instance().highContrast());
    QCOMPARE(shortfalls(), QStringList());
  }

  // The brand is darkened only as far as it needs: its hue stays; a dark one stays as it is.
  void readableBrandKeepsHue_data() {
    QTest::addColumn<QColor>("brand");
    QTest::newRow("green") << QColor(0x4CAF50);
    QTest::newRow("orange") << QColor(0xFF9800);
    QTest::newRow("dark blue") << QColor(0x0D47A1);
  }
  void readableBrandKeepsHue() {
    QFETCH(QColor, brand);
    const QColor readable = AppConfig::readableOnWhite(brand);
    QVERIFY(AppConfig::contrastRatio(readable, Qt::white) >= kBodyText);
    QVERIFY(std::abs(readable.hslHue() - brand.hslHue()) <= 3);
    if (AppConfig::contrastRatio(brand, Qt::white) >= kBodyText) QCOMPARE(readable, brand);
    // Not darker than it needs: a step lighter reads below 4.5:1.
    else
      QVERIFY(AppConfig::contrastRatio(readable.lighter(108), Qt::white) < kBodyText);
  }

  // The key: true/false or null; any other type drops the configuration and leaves it off.
  void highContrastKey_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("on");
    QTest::newRow("absent") << "{\"env\": \"dev\"}" << true << false;
    QTest::newRow("true") << "{\"highContrast\": true}" << true << true;
    QTest::newRow("null") << "{\"highContrast\": null}" << true << false;
    QTest::newRow("text refused") << "{\"highContrast\": \"yes\"}" << false << false;
  }
  void highContrastKey() {
    QFETCH(QString, json);
    QFETCH(bool, applied);
    QFETCH(bool, on);
    AppConfig::instance().resetForTests();
    Console::Capture console;
    QCOMPARE(ConfigLoader::apply(QJsonValue(json)), applied);
    QCOMPARE(AppConfig::instance().highContrast(), on);
    if (!applied)
      QVERIFY2(console.contains(QStringLiteral("highContrast must be true/false")),
               qPrintable(console.joined()));
  }
};

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"
