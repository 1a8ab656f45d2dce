// The form components: their computed rules, then each component in an offscreen Qt Quick
// window with real taps and keystrokes, the fonts, and a gallery of PNG pictures.
#include "components/ekyc_drop_down_button_model.h"
#include "components/fonts.h"
#include "helpers/app_config.h"
#include "helpers/console.h"
#include "shell/module.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <optional>

using namespace ekyc;

namespace {

// configure() passes this same colour as the text "#1E88E5", and the pixel checks compare against
// this constant, so the two must change together.
constexpr QRgb kBrand = 0xFF1E88E5;  // a configured brand colour, unlike the default green
// Loopback port 1 refuses at once: the banner never reaches out to a real host.
const QString kLogo = QStringLiteral("https://127.0.0.1:1/logo.png");

// Resets the shared AppConfig before setting it, so that nothing from the previous test or data
// row remains. A nullopt logo or ratio stands for a key the host did not give, which is not the
// same as a ratio of 0.
void configure(std::optional<QString> logo, std::optional<double> ratio) {
  Console::Capture quiet;
  AppConfig::instance().resetForTests();
  AppConfig::instance().setConfig(logo, QStringLiteral("#1E88E5"), std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, ratio, std::nullopt);
}

// Depth-first search over the visual tree, root included, returning the first match. It follows
// childItems() rather than QObject children, so it also reaches delegates made by a Repeater. A
// null root gives null. Names such as "field" occur once in every text field, so with two fields
// on screen the search must start from the one meant.
QQuickItem* findNamed(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = findNamed(child, name)) return found;
  return nullptr;
}

// Goes on below a match and collects every item of that name, in tree order. Unlike findNamed it
// dereferences the root at once, so the root must not be null.
QList<QQuickItem*> allNamed(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> found;
  if (root->objectName() == name) found << root;
  for (QQuickItem* child : root->childItems()) found << allNamed(child, name);
  return found;
}

// Goes through the property system because the QML types have no C++ class here. A property that
// is absent gives an invalid colour, which equals none of the expected ones.
QColor colorOf(QObject* item, const char* property = "color") {
  return item->property(property).value<QColor>();
}

// Drop-down entries numbered from 0, as a controller hands them to QML (QML of Qt 6.4 cannot
// build the value type itself).
QVariant dropDownEntries(const QList<std::pair<const char*, const char*>>& names) {
  QList<ekyc::EKycDropDownButtonModel> entries;
  // The id is the list's size before the append, so the entries get 0, 1, 2 in the order given.
  for (const auto& [name, value] : names)
    entries.append({int(entries.size()), QString::fromUtf8(name), QString::fromUtf8(value)});
  return QVariant::fromValue(entries);
}

// A 400-pixel wide window holding one QML snippet (imports included) at (0, 0).
class Scene {
 public:
  // Builds the snippet, shows the window and waits until it is exposed. A snippet that does not
  // compile leaves `item` null and prints the QML error, so a test checks `item`, and `exposed`
  // where it taps or grabs, before going on.
  Scene(QQmlEngine& engine, const QByteArray& qml, int width = 400, int height = 300) {
    window.resize(width, height);
    window.setColor(Qt::white);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Ekyc\n" + qml,
                      QUrl(QStringLiteral("qrc:/tests/scene.qml")));
    QObject* object = component.create();
    if (!object) qWarning().noquote() << component.errorString();
    item.reset(qobject_cast<QQuickItem*>(object));
    // This sets only the visual parent, which is what makes the item appear in the window.
    // Ownership stays with the unique_ptr.
    if (item) item->setParentItem(window.contentItem());
    window.show();
    // Kept as a flag because a failing QVERIFY in here would only leave the constructor, and the
    // test would run on with an unexposed window.
    exposed = QTest::qWaitForWindowExposed(&window);
  }
  // The item goes while its window still exists, whatever order the members are declared in.
  ~Scene() { item.reset(); }

  QQuickItem* named(const QString& name) const { return findNamed(item.get(), name); }
  // Scene coordinates are the window's own coordinates, which is what QTest::mouseClick expects.
  QPoint centreOf(QQuickItem* child) const {
    return child->mapToScene(QPointF(child->width() / 2, child->height() / 2)).toPoint();
  }
  // The click goes to the window and not to the child, so normal hit testing decides who gets it:
  // a disabled or covered item is passed over just as it would be for a user.
  void tap(QQuickItem* child) {
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centreOf(child));
  }
  // Keys go to whichever item has the focus, so tap a field first. Only Latin-1 characters survive
  // the conversion; Vietnamese letters outside it cannot be typed this way.
  void type(const QString& text) {
    for (QChar c : text) QTest::keyClick(&window, c.toLatin1());
  }
  // What is queued (a binding's later update, a deferred delete) runs first; the grab renders.
  QImage grab() {
    // Needed besides processEvents(), which does not by itself carry out deleteLater() requests.
    // Without it, items already given up could still be in the picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return window.grabWindow();
  }

  QQuickWindow window;
  std::unique_ptr<QQuickItem> item;
  bool exposed = false;
};

}  // namespace

// Checks the sizing rules first by calling the JavaScript module directly, then the components
// through a Scene per data row, then the font files, and last saves pictures. The engine and the
// rules are shared by all tests, while init() sets the configuration anew before each row, so a
// test may change it freely.
class FormComponentsTest : public QObject {
  Q_OBJECT

  QQmlEngine* m_engine = nullptr;
  // The namespace object of the rules module. It belongs to m_engine and is usable only while that
  // engine lives.
  QJSValue m_rules;

  // Calls an exported function of the module by name. A JavaScript exception comes back as an
  // error value, not as a C++ exception.
  QJSValue rule(const char* name, const QJSValueList& args) {
    return m_rules.property(QString::fromLatin1(name)).call(args);
  }
  QString galleryPath(const QString& name) const {
    return QDir(QStringLiteral(EKYC_GALLERY_DIR)).filePath(name + QStringLiteral(".png"));
  }

 private slots:
  void initTestCase() {
    // Must come before the first window is created, as the choice of renderer is fixed from then
    // on. The software renderer lets grabWindow() work on a machine without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Registered before any scene is built, so that texts are laid out with the brand faces from
    // the start.
    QVERIFY(registerFonts());
    m_engine = new QQmlEngine(this);
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_rules = m_engine->importModule(QStringLiteral(":/Ekyc/components/form_rules.mjs"));
    // importModule() reports a missing file or a syntax error only through its return value.
    // Unchecked, it would surface later as odd results of every rule.
    QVERIFY2(!m_rules.isError(), qPrintable(m_rules.toString()));
    // QImage::save() does not create folders, so the gallery test relies on this.
    QDir().mkpath(QStringLiteral(EKYC_GALLERY_DIR));
  }
  // QtTest calls this before every test function and every data row. With ratio 4 the 400-pixel
  // banner is 400 / 4 + 8 = 108 high.
  void init() { configure(kLogo, 4.0); }

  // ---- rules, without a window ----

  void bannerHeightRule_data() {
    // The rows fix the order of the rule for a width of 400. A given height wins and is used as it
    // is (60, with no 8 added); without a logo the height is 0; otherwise it is width / ratio + 8.
    // An absent, zero or negative ratio counts as 3, giving 400 / 3 + 8, about 141.33, and so
    // never divides by zero.
    QTest::addColumn<double>("height");
    QTest::addColumn<QJSValue>("logo");
    QTest::addColumn<QJSValue>("ratio");
    QTest::addColumn<double>("expected");
    QTest::newRow("ratio 4") << 0.0 << QJSValue(kLogo) << QJSValue(4) << 108.0;
    QTest::newRow("ratio absent") << 0.0 << QJSValue(kLogo) << QJSValue(QJSValue::NullValue)
                                  << 400.0 / 3 + 8;
    QTest::newRow("ratio 0") << 0.0 << QJSValue(kLogo) << QJSValue(0) << 400.0 / 3 + 8;
    QTest::newRow("ratio negative") << 0.0 << QJSValue(kLogo) << QJSValue(-2) << 400.0 / 3 + 8;
    QTest::newRow("no logo") << 0.0 << QJSValue(QString()) << QJSValue(4) << 0.0;
    QTest::newRow("logo unset") << 0.0 << QJSValue(QJSValue::UndefinedValue) << QJSValue(4) << 0.0;
    QTest::newRow("height given") << 60.0 << QJSValue(kLogo) << QJSValue(4) << 60.0;
  }
  void bannerHeightRule() {
    QFETCH(double, height);
    QFETCH(QJSValue, logo);
    QFETCH(QJSValue, ratio);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows a tiny relative error, which the thirds need. Where 0 is expected
    // the result must be exactly 0.
    QCOMPARE(rule("bannerHeight", {height, 400, logo, ratio}).toNumber(), expected);
  }

  // The rows follow width / 10 rounded down: 104 gives 10, 358 gives 35, and 9.9 gives none, since
  // a dash that does not fit whole is left out.
  void dashRule_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("count");
    QTest::newRow("104") << 104.0 << 10;
    QTest::newRow("just under one") << 9.9 << 0;
    QTest::newRow("exactly one") << 10.0 << 1;
    QTest::newRow("none") << 0.0 << 0;
    QTest::newRow("phone width") << 358.0 << 35;
  }
  void dashRule() {
    QFETCH(double, width);
    QFETCH(int, count);
    QCOMPARE(rule("dashCount", {width}).toInt(), count);
    // With a single dash the first is also the last, so it cannot touch both edges and the check
    // does not apply.
    if (count > 1) {
      // Spread edge to edge: the first at 0, the last ending at the right edge.
      QCOMPARE(rule("dashX", {0, count, width}).toNumber(), 0.0);
      // A dash is 5 wide, so in a width of 104 the tenth must start at 99.
      QCOMPARE(rule("dashX", {count - 1, count, width}).toNumber() + 5, width);
    }
  }

  // ---- components in a scene ----

  void primaryButton_data() {
    // All four combinations, because either flag alone must stop the tap. The last row also shows
    // that loading replaces the caption even on a disabled button.
    QTest::addColumn<bool>("isEnable");
    QTest::addColumn<bool>("isLoading");
    QTest::addColumn<bool>("tapped");
    QTest::newRow("enabled") << true << false << true;
    QTest::newRow("disabled") << false << false << false;
    QTest::newRow("loading") << true << true << false;
    QTest::newRow("disabled and loading") << false << true << false;
  }
  void primaryButton() {
    QFETCH(bool, isEnable);
    QFETCH(bool, isLoading);
    QFETCH(bool, tapped);
    Scene scene(*m_engine,
                QByteArray("EKycButtonAction { width: 300; text: \"Tiếp tục\"; isEnable: ") +
                    (isEnable ? "true" : "false") +
                    "; isLoading: " + (isLoading ? "true" : "false") + " }");
    QVERIFY(scene.item && scene.exposed);
    // The signal is declared in QML and has no C++ member to point at, hence the string form. The
    // spy must be in place before the tap, as it records only what comes after it.
    QSignalSpy taps(scene.item.get(), SIGNAL(tap()));
    scene.tap(scene.item.get());
    QCOMPARE(taps.count(), tapped ? 1 : 0);
    QCOMPARE(scene.named("caption")->isVisible(), !isLoading);
    QCOMPARE(scene.named("progress")->isVisible(), isLoading);
    QVERIFY(scene.item->isEnabled());  // never the toolkit's disabled state
    // What the applicant sees at the button's left edge, inside the border.
    const QColor seen = scene.grab().pixelColor(4, int(scene.item->height() / 2));
    // Disabled is the grey C4 at opacity 4C over the white window: 196 * 76 / 255 = 58 plus 255 *
    // 179 / 255 = 179 makes 237 in each channel. Loading does not change the background, so only
    // isEnable chooses here.
    const QColor expected = isEnable ? QColor::fromRgba(kBrand)
                                     : QColor(0xC4 * 0x4C / 255 + 0xFF * (255 - 0x4C) / 255,
                                              0xC4 * 0x4C / 255 + 0xFF * (255 - 0x4C) / 255,
                                              0xC4 * 0x4C / 255 + 0xFF * (255 - 0x4C) / 255);
    // Three steps of tolerance per channel, since the renderer may round the blend differently
    // from the integer division above.
    QVERIFY2(qAbs(seen.red() - expected.red()) <= 3 && qAbs(seen.green() - expected.green()) <= 3 &&
                 qAbs(seen.blue() - expected.blue()) <= 3,
             qPrintable(seen.name() + QStringLiteral(" != ") + expected.name()));
  }

  // The taps follow each other without a pause, and both must be reported: the button neither
  // locks after the first nor takes the second as part of a double click.
  void secondaryButtonTakesEveryTap() {
    Scene scene(*m_engine, "EKycButtonActionNoBg { width: 300; text: \"Quay lại\" }");
    QVERIFY(scene.item && scene.exposed);
    QSignalSpy taps(scene.item.get(), SIGNAL(tap()));
    scene.tap(scene.item.get());
    scene.tap(scene.item.get());
    QCOMPARE(taps.count(), 2);
  }

  // The row without a subtitle checks that clearing the error does not bring up an empty subtitle
  // line in its place.
  void editTextErrorClearsAtFirstKeystroke_data() {
    QTest::addColumn<QString>("subTitle");
    QTest::newRow("no subtitle") << QString();
    QTest::newRow("with subtitle") << QStringLiteral("Theo CMND/CCCD");
  }
  void editTextErrorClearsAtFirstKeystroke() {
    QFETCH(QString, subTitle);
    Scene scene(*m_engine,
                "Column { width: 400\n"
                "  EKycEditText { objectName: \"edit\"; width: 368; text: \"Nguyen\"\n"
                "    title: \"Họ và tên\"; errorText: \"Vui lòng nhập họ tên\"; subTitle: \"" +
                    subTitle.toUtf8() +
                    "\" }\n"
                    "  EKycEditText { objectName: \"other\"; width: 368; text: \"\" } }");
    QVERIFY(scene.item && scene.exposed);
    QQuickItem* edit = scene.named("edit");
    // Searched from `edit`, not from the scene, because the second field holds items of the same
    // names.
    QQuickItem* errorLine = findNamed(edit, "errorLine");
    QQuickItem* subLine = findNamed(edit, "subTitleLine");
    QQuickItem* border = findNamed(edit, "fieldBackground");
    QVERIFY(errorLine->isVisible());
    QVERIFY(!subLine->isVisible());  // the error hides the subtitle
    // A Rectangle's border is an object of its own inside the item, so the colour is read from
    // that object. The red belongs to the error state and is gone at the end of this test.
    QCOMPARE(colorOf(border->property("border").value<QObject*>()), QColor(0xFFE10700));

    QSignalSpy changes(edit, SIGNAL(callback(QString)));
    // The centre of the field lies to the right of the short text, so the cursor lands after
    // "Nguyen" and the key is appended.
    scene.tap(findNamed(edit, "field"));
    scene.type(QStringLiteral("a"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("Nguyena"));
    QVERIFY(!errorLine->isVisible());
    QCOMPARE(subLine->isVisible(), !subTitle.isEmpty());

    // Focus elsewhere: the border stays white, the lost-focus action has run.
    QSignalSpy lost(edit, SIGNAL(editTextLostFocus()));
    // Tapping the second field takes the focus from the first, which is what sets off the signal
    // counted below.
    scene.tap(findNamed(scene.named("other"), "field"));
    QCOMPARE(lost.count(), 1);
    QCOMPARE(colorOf(border->property("border").value<QObject*>()), QColor(Qt::white));
  }

  // The caller's new text and error show at once; a keystroke hides the error until the
  // caller gives another.
  void editTextFollowsItsInputs() {
    Scene scene(*m_engine, "EKycEditText { width: 368; text: \"first\"; errorText: \"\" }");
    QVERIFY(scene.item && scene.exposed);
    // Set from outside after creation, as a caller would. The field must take it over into
    // currentText, the property that also follows typing.
    scene.item->setProperty("text", QStringLiteral("second"));
    QCOMPARE(scene.item->property("currentText").toString(), QStringLiteral("second"));
    scene.item->setProperty("errorText", QStringLiteral("Sai"));
    QVERIFY(scene.named("errorLine")->isVisible());
    scene.tap(scene.named("field"));
    scene.type(QStringLiteral("x"));
    QVERIFY(!scene.named("errorLine")->isVisible());
    // The key is added to the caller's latest text; "firstx" would mean the field had kept its
    // initial one.
    QCOMPARE(scene.item->property("currentText").toString(), QStringLiteral("secondx"));
    // A different text on purpose: assigning an equal value to a QML property raises no change
    // signal, so the field could not notice it.
    scene.item->setProperty("errorText", QStringLiteral("Sai nữa"));
    QCOMPARE(scene.named("errorLine")->property("text").toString(), QStringLiteral("Sai nữa"));
  }

  void disabledEditTextCannotBeEdited() {
    // This is the plain Item property, so Qt itself withholds mouse, key and focus from everything
    // inside. The test guards against the field working around that.
    Scene scene(*m_engine, "EKycEditText { width: 368; text: \"012345678901\"; enabled: false }");
    QVERIFY(scene.item && scene.exposed);
    QSignalSpy changes(scene.item.get(), SIGNAL(callback(QString)));
    QQuickItem* field = scene.named("field");
    scene.tap(field);
    scene.type(QStringLiteral("9"));
    QVERIFY(!field->hasActiveFocus());
    QCOMPARE(field->property("text").toString(), QStringLiteral("012345678901"));
    QCOMPARE(changes.count(), 0);
  }

  void editTextMaxLength() {
    Scene scene(*m_engine, "EKycEditText { width: 368; text: \"\"; maxLength: 3 }");
    QVERIFY(scene.item && scene.exposed);
    scene.tap(scene.named("field"));
    // The keys past the limit are dropped one by one and the first three stay, so the result is
    // "123" and not "345".
    scene.type(QStringLiteral("12345"));
    QCOMPARE(scene.item->property("currentText").toString(), QStringLiteral("123"));
  }

  void phoneCounter_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<int>("callbacks");
    // The counter shows 10 minus the length, so "0912" leaves 6. Callbacks count accepted
    // keystrokes only: the initial text causes none, "345" causes three, and in the last row the 8
    // fills the tenth place and reports once while the 9 is refused silently.
    QTest::newRow("empty") << QString() << QString() << QString()
                           << QStringLiteral("Còn lại 10/10 số") << 0;
    QTest::newRow("four digits") << QStringLiteral("0912") << QString() << QStringLiteral("0912")
                                 << QStringLiteral("Còn lại 6/10 số") << 0;
    QTest::newRow("typed to seven")
        << QStringLiteral("0912") << QStringLiteral("345") << QStringLiteral("0912345")
        << QStringLiteral("Còn lại 3/10 số") << 3;
    QTest::newRow("eleventh ignored")
        << QStringLiteral("091234567") << QStringLiteral("89") << QStringLiteral("0912345678")
        << QStringLiteral("Còn lại 0/10 số") << 1;
  }
  void phoneCounter() {
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(QString, content);
    QFETCH(QString, counter);
    QFETCH(int, callbacks);
    Scene scene(*m_engine, "EKycEditTextPhoneNumber { width: 368; errorText: \"\"; text: \"" +
                               initial.toUtf8() + "\" }");
    QVERIFY(scene.item && scene.exposed);
    QSignalSpy changes(scene.item.get(), SIGNAL(callback(QString)));
    scene.tap(scene.named("field"));
    scene.type(typed);
    QCOMPARE(scene.item->property("currentText").toString(), content);
    QCOMPARE(scene.named("counter")->property("text").toString(), counter);
    QCOMPARE(changes.count(), callbacks);
    // The callback carries the whole number, not the key just typed. The condition is needed
    // because last() must not be called on an empty list.
    if (callbacks) QCOMPARE(changes.last().at(0).toString(), content);
  }

  // The opposite of EKycEditText, where the first key hides the error: here the message belongs to
  // the caller alone and goes only when the caller empties it.
  void phoneErrorFollowsCaller() {
    Scene scene(*m_engine,
                "EKycEditTextPhoneNumber { width: 368; text: \"09\"; errorText: \"Số điện "
                "thoại không hợp lệ\" }");
    QVERIFY(scene.item && scene.exposed);
    scene.tap(scene.named("field"));
    scene.type(QStringLiteral("1"));
    QVERIFY(scene.named("errorLine")->isVisible());  // a keystroke does not clear it
    scene.item->setProperty("errorText", QString());
    QVERIFY(!scene.named("errorLine")->isVisible());
  }

  void stepIndicatorAtStepTwo() {
    Scene scene(*m_engine, "EKycStepIndicator { width: 400; currentStep: 2 }");
    QVERIFY(scene.item && scene.exposed);
    QCOMPARE(scene.named("stepTitle")->property("text").toString(),
             QStringLiteral("Bước 2: Chọn số tài khoản mong muốn"));
    // A line leads from the step before into its own step, so step 1 has none to show.
    QVERIFY(!scene.named("stepLine1")->isVisible());
    const QImage image = scene.grab();
    const QColor brand = QColor::fromRgba(kBrand), grey(0xD0, 0xD0, 0xD0),
                 greyLine(0xA7, 0xAD, 0xB2);
    for (int n = 1; n <= 5; ++n) {
      QQuickItem* circle = scene.named(QStringLiteral("stepCircle%1").arg(n));
      const QPoint edge =
          circle->mapToScene(QPointF(3, 11)).toPoint();  // inside, clear of the digit
      // Steps up to and including the current one take the brand colour: with step 2, circles 1
      // and 2 are coloured and 3 to 5 are grey. The comparison is exact because the point lies in
      // a flat area with no smoothed edge.
      QCOMPARE(image.pixelColor(edge), n <= 2 ? brand : grey);
      if (n > 1) {
        QQuickItem* line = scene.named(QStringLiteral("stepLine%1").arg(n));
        QCOMPARE(line->width(), 28.0);
        // The line into step n follows the same rule as its circle but has its own grey. The line
        // is 28 wide, so 14 is its middle.
        QCOMPARE(image.pixelColor(line->mapToScene(QPointF(14, 0)).toPoint()),
                 n <= 2 ? brand : greyLine);
      }
    }
    QSignalSpy back(scene.item.get(), SIGNAL(back()));
    scene.tap(scene.named("backArrow"));
    QCOMPARE(back.count(), 1);
  }

  void stepTitles_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("title");
    // Step 5 is the last with a title. 0 and 6 lie just outside the range and must give an empty
    // title rather than an error.
    QTest::newRow("5") << 5 << QStringLiteral("Thành công");
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("6") << 6 << QString();
  }
  void stepTitles() {
    QFETCH(int, step);
    QFETCH(QString, title);
    Scene scene(*m_engine,
                "EKycStepIndicator { width: 400; currentStep: " + QByteArray::number(step) + " }");
    QVERIFY(scene.item);
    QCOMPARE(scene.named("stepTitle")->property("text").toString(), title);
    // Read from the property, so no exposed window is needed. At step 0 no step has been reached
    // and the first circle is grey; at 6 it stays coloured, as the rule has no upper limit.
    QCOMPARE(scene.named("stepCircle1")->property("color").value<QColor>(),
             step >= 1 ? QColor::fromRgba(kBrand) : QColor(0xD0, 0xD0, 0xD0));
  }

  void dashedSeparatorDrawsTenDashesIn104() {
    Scene scene(*m_engine,
                "EKycDashedSeperator { y: 10; width: 104; height: 1; color: \"#FF000000\" }");
    QVERIFY(scene.item && scene.exposed);
    const QImage image = scene.grab();
    int runs = 0;
    bool inDash = false;
    // Counts the changes from light to dark along the separator's pixel row. It scans 16 pixels
    // past the right end, so a dash drawn outside the width would be counted too.
    for (int x = 0; x < 120; ++x) {
      const bool dark = qGray(image.pixel(x, 10)) < 128;
      if (dark && !inDash) ++runs;
      inDash = dark;
    }
    QCOMPARE(runs, 10);
    QVERIFY(qGray(image.pixel(0, 10)) < 128);  // none left empty at the ends
    // The last dash covers 99 to 103, so the final pixel must be dark; dashes laid out from the
    // left with a fixed gap would stop short of it.
    QVERIFY(qGray(image.pixel(103, 10)) < 128);
  }

  void bannerHeight_data() {
    QTest::addColumn<bool>("logo");
    QTest::addColumn<double>("ratio");  // below 0: absent
    QTest::addColumn<double>("expected");
    QTest::newRow("ratio 4") << true << 4.0 << 108.0;
    QTest::newRow("ratio absent") << true << -1.0 << 400.0 / 3 + 8;
    QTest::newRow("ratio 0") << true << 0.0 << 400.0 / 3 + 8;
  }
  void bannerHeight() {
    QFETCH(bool, logo);
    QFETCH(double, ratio);
    QFETCH(double, expected);
    // A negative ratio in the table means the key is missing, while 0 is passed on as a real
    // value; both must end at the fallback height.
    configure(logo ? std::optional<QString>(kLogo) : std::nullopt,
              ratio < 0 ? std::nullopt : std::optional<double>(ratio));
    Scene scene(*m_engine, "EKycBanner {}");
    QVERIFY(scene.item && scene.exposed);
    // The snippet sets no width, so 400 shows that the banner takes it from the window.
    QCOMPARE(scene.item->width(), 400.0);
    QCOMPARE(scene.item->height(), expected);
  }

  void bannerWithoutLogoKeepsZero() {
    Console::Capture quiet;
    // Undoes what init() has just set, so that the banner is created before any configuration
    // exists.
    AppConfig::instance().resetForTests();  // no configuration yet: no logo
    Scene scene(*m_engine, "EKycBanner {}");
    QVERIFY(scene.item && scene.exposed);
    QCOMPARE(scene.item->height(), 0.0);
    // Once the configuration arrives the banner takes its height, and keeps it.
    configure(kLogo, 4.0);
    QCOMPARE(scene.item->height(), 108.0);
    configure(kLogo, 2.0);
    // Ratio 2 would give 400 / 2 + 8 = 208. Staying at 108 shows that the height is fixed by the
    // first usable configuration, so the page below does not jump.
    QCOMPARE(scene.item->height(), 108.0);
  }

  void radioShowsItsStateAndReportsTaps() {
    Scene scene(*m_engine, "EKycRadio { isSelected: true; text: \"Nam\" }");
    QVERIFY(scene.item && scene.exposed);
    QQuickItem* image = scene.named("radioImage");
    QCOMPARE(image->property("name").toString(), QStringLiteral("ic_radio_active"));
    QVERIFY(image->property("valid").toBool());  // the icon exists
    QSignalSpy taps(scene.item.get(), SIGNAL(tap()));
    // Tapped on the label rather than the circle: the whole row must react.
    scene.tap(scene.named("radioLabel"));
    QCOMPARE(taps.count(), 1);
    QVERIFY(scene.item->property("isSelected").toBool());  // the caller changes it, not the radio
    scene.item->setProperty("isSelected", false);
    QCOMPARE(image->property("name").toString(), QStringLiteral("ic_radio"));
    QVERIFY(image->property("valid").toBool());
  }

  void dropDownReportsIdAndShowsCallersChoice() {
    // The index is given while the list is still empty, so the component must accept an index with
    // no entry and show the right one once the items arrive.
    Scene scene(*m_engine, "EKycDropDownButton { width: 368; selectedIndex: 1 }");
    QVERIFY(scene.item && scene.exposed);
    scene.item->setProperty(
        "items", dropDownEntries({{"3 đến 6 số", "3-6"}, {"7 đến 9 số", "7-9"}, {"10 đến 12 số", "10-12"}}));
    QQuickItem* shown = scene.named("selectedText");
    QCOMPARE(shown->property("text").toString(), QStringLiteral("7 đến 9 số"));
    QSignalSpy changes(scene.item.get(), SIGNAL(changed(QVariant)));
    QQuickItem* combo = scene.named("comboBox");
    scene.tap(combo);
    // Polled, because the list may need several turns of the event loop to open.
    QTRY_VERIFY(combo->property("popup").value<QObject*>()->property("opened").toBool());
    // The third entry of the open list.
    QQuickItem* popupItem =
        combo->property("popup").value<QObject*>()->property("contentItem").value<QQuickItem*>();
    QQuickItem* list = popupItem;
    QTRY_VERIFY(list->property("count").toInt() == 3);
    QQuickItem* third = nullptr;
    // The list's C++ class is not public, so its method is called by name. It gives null for an
    // entry that has no delegate yet, hence the check that follows.
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, third), Q_ARG(int, 2));
    QVERIFY(third);
    QCOMPARE(third->width(), 400.0 - 82);
    scene.tap(third);
    QCOMPARE(changes.count(), 1);
    // The signal carries the entry's id; ids are numbered from 0, so the third is 2.
    QCOMPARE(changes.at(0).at(0).toInt(), 2);
    // Not stored by the component: still the caller's entry until it passes a new index.
    QCOMPARE(shown->property("text").toString(), QStringLiteral("7 đến 9 số"));
    scene.item->setProperty("selectedIndex", 2);
    QCOMPARE(shown->property("text").toString(), QStringLiteral("10 đến 12 số"));
  }

  void labelInfoCmndWrapsAtScreenLess96() {
    Scene scene(*m_engine,
                "EKycLabelInfoCMND { content: \"Cục Cảnh sát quản lý hành chính về trật tự xã hội, "
                "Bộ Công an\" }");
    QVERIFY(scene.item && scene.exposed);
    QCOMPARE(scene.named("labelTitle")->property("text").toString(), QStringLiteral("Nơi cấp"));
    QQuickItem* content = scene.named("labelContent");
    // The width comes from the window, 400 - 96 = 304, and not from the text. Only with such a
    // fixed width can the long text wrap, which the line count then confirms.
    QCOMPARE(content->width(), 400.0 - 96);
    QVERIFY(content->property("lineCount").toInt() >= 2);
  }

  // ---- fonts ----

  void brandFamilies_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("face");
    // Weight 400 is what a text gets when it asks for none. The medium family must then give its
    // Medium face, and its Bold face only at 700; the semibold and bold families give their own
    // face even at 400.
    QTest::newRow("medium, default weight")
        << QStringLiteral("svn_gilroy_medium") << 400 << QStringLiteral("Medium");
    QTest::newRow("medium, bold caption")
        << QStringLiteral("svn_gilroy_medium") << 700 << QStringLiteral("Bold");
    QTest::newRow("semibold title")
        << QStringLiteral("svn_gilroy_semibold") << 600 << QStringLiteral("SemiBold");
    QTest::newRow("semibold, default weight")
        << QStringLiteral("svn_gilroy_semibold") << 400 << QStringLiteral("SemiBold");
    QTest::newRow("bold") << QStringLiteral("svn_gilroy_bold") << 400 << QStringLiteral("Bold");
  }
  void brandFamilies() {
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(QString, face);
    QFont font(family);
    font.setWeight(QFont::Weight(weight));
    font.setPixelSize(14);
    // QFont only holds the request, while QFontInfo tells what was really found, so a silently
    // substituted system font shows up here.
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    QCOMPARE(info.styleName(), face);  // the real face of that weight, not a synthetic one
    // Every Vietnamese letter of the screens' texts is in the face itself, no fallback.
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("ăâđêôơưạảấầẩẫậắằẳẵặẹẻẽếềểễệỉịọỏốồổỗộớờởỡợụủứừửữựỳỵỷỹĐƠƯ"))
      QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
  }

  void renameRefusesWhatIsNoFont_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    // The lengths are spelled out because the data contains zero bytes; without them QByteArray
    // would stop at the first one and every such row would become the empty case.
    QTest::newRow("shorter than a header") << QByteArray("\0\1\0\0\0\1", 6);
    // Claims 200 tables in a 12-byte file.
    QTest::newRow("table count past the end") << QByteArray("\0\1\0\0\0\xC8\0\0\0\0\0\0", 12);
    QTest::newRow("no name table") << QByteArray(
        "\0\1\0\0\0\1\0\0\0\0\0\0"
        "head"
        "\0\0\0\0\0\0\0\0\0\0\0\0",
        28);
  }
  void renameRefusesWhatIsNoFont() {
    QFETCH(QByteArray, data);
    // Refusal is reported as an empty array, so a caller has to check for that before using the
    // result.
    QVERIFY(renameFontFamily(data, QStringLiteral("svn_gilroy_medium"), QStringLiteral("Medium"))
                .isEmpty());
  }

  // ---- gallery: one picture of every component, for a person to look at ----

  void gallery() {
    struct Entry {
      const char* name;
      QByteArray qml;
      int height;
    };
    const QList<Entry> entries{
        {"banner_and_step_indicator",
         "Column { width: 400; spacing: 9\n EKycBanner {}\n EKycStepIndicator { currentStep: 2 } }",
         220},
        {"buttons",
         "Column { x: 16; y: 16; width: 368; spacing: 16\n"
         " EKycButtonAction { width: parent.width; text: \"Tiếp tục\" }\n"
         " EKycButtonAction { width: parent.width; text: \"Tiếp tục\"; isEnable: false }\n"
         " EKycButtonAction { width: parent.width; text: \"Tiếp tục\"; isLoading: true }\n"
         " EKycButtonActionNoBg { width: parent.width; text: \"Quay lại\" } }",
         260},
        {"fields",
         "Column { x: 16; y: 16; width: 368; spacing: 16\n"
         " EKycEditTextPhoneNumber { width: parent.width; text: \"0912\"; errorText: \"\" "
         "}\n"
         " EKycEditText { width: parent.width; title: \"Số CMND/CCCD\"; text: \"\"; "
         "hintText: \"Nhập số CMND/CCCD\"; errorText: \"Số CMND/CCCD không hợp lệ\" }\n"
         " EKycEditText { width: parent.width; title: \"Email\"; text: "
         "\"an.nguyen@example.vn\"; subTitle: \"Dùng để nhận sao kê\" } }",
         360},
        {"choices_and_labels",
         "Column { x: 16; y: 16; width: 368; spacing: 16\n"
         " Row { spacing: 24; EKycRadio { isSelected: true; text: \"Nam\" } EKycRadio { "
         "isSelected: false; text: \"Nữ\" } }\n"
         " EKycDropDownButton { objectName: \"dropDown\"; width: parent.width; selectedIndex: 0 }\n"
         " EKycLabelInfo { title: \"Họ và tên\"; content: \"NGUYỄN THỊ THU HƯỜNG\" }\n"
         " EKycDashedSeperator { width: parent.width; height: 1 }\n"
         " EKycLabelInfoCMND { content: \"Cục Cảnh sát quản lý hành chính về trật tự xã hội\" }\n"
         " EKycMediumText { width: parent.width; text: \"Để thông tin nhận diện được chính xác bạn "
         "vui lòng đảm bảo\"; fontSize: 14; fontWeight: 400; fontStyle: EKycMediumText.Italic; "
         "textAlign: Text.AlignHCenter } }",
         360},
    };
    // Every icon file of the module, in the brand colour, at twice its size: each one draws.
    const QStringList icons = QDir(QStringLiteral(":/Ekyc/assets/icons")).entryList({"*.svg"});
    // Without a lower bound, a missing resource folder would give an empty list and the loop over
    // the icons would pass without checking anything.
    QVERIFY(icons.size() >= 25);
    QByteArray iconScene = "Rectangle { color: \"#FF9EA7B0\"; width: 400; height: 1500\n"
                           " Flow { x: 8; y: 8; width: 384; spacing: 8\n Repeater { model: [";
    // Leaves a comma after the last name, which JavaScript ignores in an array, so no extra entry
    // appears.
    for (const QString& file : icons)
      iconScene += "\"" + QFileInfo(file).completeBaseName().toUtf8() + "\",";
    // Twice the natural width, but at most 376 so that it fits the 384-wide flow; the height
    // follows in proportion. An icon 200 wide is drawn at 376, not 400.
    iconScene +=
        "]\n delegate: EKycIcon { required property string modelData; objectName: \"icon\"; "
        "name: modelData; color: Theme.brand; width: Math.min(implicitWidth * 2, 376); "
        "height: implicitHeight * width / implicitWidth } } } }";
    {
      Scene scene(*m_engine, iconScene, 400, 1500);
      QVERIFY(scene.item && scene.exposed);
      const QList<QQuickItem*> drawn = allNamed(scene.item.get(), QStringLiteral("icon"));
      // Fewer items than files would mean some delegates were not created, and the loop below
      // cannot notice what is absent.
      QCOMPARE(drawn.size(), icons.size());
      for (QQuickItem* icon : drawn)
        QVERIFY2(icon->property("valid").toBool() && icon->implicitWidth() > 0,
                 qPrintable(icon->property("name").toString()));
      QVERIFY(scene.grab().save(galleryPath(QStringLiteral("icons"))));
    }
    {
      Scene scene(*m_engine, "EKycLivenessAnimation { }", 300, 300);
      QVERIFY(scene.item && scene.exposed);
      // The picture can hold only one frame, so that the animation runs is checked separately.
      QVERIFY(scene.item->property("running").toBool());
      QVERIFY(scene.grab().save(galleryPath(QStringLiteral("liveness_instruction"))));
    }
    for (const Entry& entry : entries) {
      Scene scene(*m_engine, entry.qml, 400, entry.height);
      QVERIFY2(scene.item && scene.exposed, entry.name);
      // Only one entry contains a drop-down; for the others the search gives null. Its items are
      // set from here because the snippet cannot build them.
      if (QQuickItem* dropDown = scene.named(QStringLiteral("dropDown")))
        dropDown->setProperty("items", dropDownEntries({{"3 đến 6 số", "3-6"}}));
      // The test fails if the file cannot be written, but the picture's content is compared with
      // nothing.
      QVERIFY(scene.grab().save(galleryPath(QString::fromLatin1(entry.name))));
    }
  }
};

// Creates the GUI application before the test object runs, which fonts and windows need. The moc
// include after it is required because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(FormComponentsTest)
#include "tst_form_components.moc"
