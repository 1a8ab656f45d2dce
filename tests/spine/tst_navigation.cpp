// The root navigation stack, toasts and the loading overlay, in a real offscreen Qt Quick scene
// built by the module's own start-up.
#include "shell/run_context.h"
#include "helpers/app_func.h"
#include "helpers/clock.h"
#include "helpers/console.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "shell/module.h"
#include "spine_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace ekyc;

namespace {

// Runs "push:a", "replace:b", "pop", "first" on the navigator.
void apply(Navigator& nav, const QString& op) {
  // An op without a colon splits into one part, so parts[1] is read only for push and replace,
  // which must carry a route name.
  const QStringList parts = op.split(QLatin1Char(':'));
  if (parts[0] == QLatin1String("push"))
    nav.push(parts[1]);
  else if (parts[0] == QLatin1String("replace"))
    nav.replace(parts[1]);
  else if (parts[0] == QLatin1String("pop"))
    nav.pop();
  else if (parts[0] == QLatin1String("first"))
    nav.popUntilFirst();
}

// Walks the item tree depth first and leaves root itself out of the result. isVisible() is the
// effective state, so an item inside a hidden parent does not count even if its own flag is set.
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> found;
  const QList<QQuickItem*> children = root->childItems();
  for (QQuickItem* child : children) {
    if (child->objectName() == name && child->isVisible()) found << child;
    found << itemsNamed(child, name);
  }
  return found;
}

}  // namespace

// One module serves the whole suite, and init() brings it back to a single route before each case.
// m_clock is declared after m_module and so would be destroyed before it, which is why
// cleanupTestCase() drops the module explicitly.
class NavigationTest : public QObject {
  Q_OBJECT

  std::unique_ptr<Module> m_module;
  ManualClock m_clock;  // the module's timers run only when a case moves it

  QQuickWindow* window() const { return m_module->window(); }
  QQuickItem* root() const { return m_module->rootItem(); }

  void tapAt(QPointF point) {
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
  }

 private slots:
  void initTestCase() {
    // The graphics API has to be chosen before the first Quick window sets up its scene graph, so
    // this precedes the module.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    spine_test::resetModule();
    // Installed before the module exists, so that timers started during start-up already follow
    // the manual clock.
    Clock::setInstance(&m_clock);
    Console::Capture quiet;
    m_module = std::make_unique<Module>(Module::Options{});
    QVERIFY(m_module->start());
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QCOMPARE(window()->size(), QSize(390, 844));
    // Checked before the replace below, which swaps the only route and keeps the depth at 1. From
    // then on the bottom route is qml/HomePage, as the later comparisons expect.
    QCOMPARE(Navigator::instance().names(), QStringList{Module::homeRoute()});
    // The cases below stand on the shell's own page, whichever screen opens the flow.
    Navigator::instance().replace(QStringLiteral("qml/HomePage"));
  }

  // Qt Test calls this before each test function and each data row. Whatever a failed case left on
  // the stack is popped, so cases may count depth from 1.
  void init() {
    Navigator& nav = Navigator::instance();
    while (nav.depth() > 1) nav.pop();
    ToastHelper::resetForTests();
    LoadingOverlay::instance().hide();
  }

  void cleanupTestCase() {
    // The module goes while its clock is still installed; only then is the pointer to this
    // object's member withdrawn.
    m_module.reset();
    Clock::setInstance(nullptr);
  }

  // QML finds each of the run's controllers by its class name: the very object C++ holds.
  void qmlSeesTheRunsControllers() {
    QVERIFY(root());
    const QList<QObject*> controllers = RunContext::current().controllers();
    // Without the fixed count, the loop below would pass on an empty list. A controller added to
    // the run has to be counted here too.
    QCOMPARE(controllers.size(), 7);
    for (QObject* controller : controllers) {
      const QByteArray name =
          QByteArray(controller->metaObject()->className()).replace("ekyc::", "");
      // qmlTypeId() gives a negative number for an unregistered name, hence the check before the
      // id is used.
      const int type = qmlTypeId("Ekyc", 1, 0, name.constData());
      QVERIFY2(type >= 0, name.constData());
      // Compares addresses: an equal but separate instance created by the engine would fail.
      QCOMPARE(m_module->engine()->singletonInstance<QObject*>(type), controller);
    }
  }

  void stackOperations_data() {
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("above");  // routes above the home afterwards
    QTest::newRow("push twice") << QStringList{"push:a", "push:b"} << QStringList{"a", "b"};
    QTest::newRow("replace the top")
        << QStringList{"push:a", "push:b", "replace:c"} << QStringList{"a", "c"};
    QTest::newRow("pop one") << QStringList{"push:a", "push:b", "pop"} << QStringList{"a"};
    QTest::newRow("until first") << QStringList{"push:a", "push:b", "push:c", "first"}
                                 << QStringList{};
    // With nothing above the home there is nothing to remove, so this row also expects zero
    // removed signals.
    QTest::newRow("until first at the first") << QStringList{"first"} << QStringList{};
  }

  void stackOperations() {
    QFETCH(QStringList, ops);
    QFETCH(QStringList, above);
    Navigator& nav = Navigator::instance();
    // Created after init() has popped leftovers, so it counts only what this row's operations
    // remove.
    QSignalSpy removed(&nav, &Navigator::removed);
    for (const QString& op : ops) apply(nav, op);
    QCOMPARE(nav.names(), QStringList{"qml/HomePage"} + above);
    // Each push or replace adds one route, and each one no longer on the stack must have been
    // announced by one removed signal. "replace the top" adds 3 and keeps 2, so 1 is expected;
    // "until first" adds 3 and keeps none, so 3.
    const int pushes = int(ops.filter(QRegularExpression("^(push|replace):")).size());
    QCOMPARE(removed.size(), pushes - int(above.size()));
  }

  void screensGetTheirRouteAtCreation() {
    QTemporaryDir dir;
    // The QFile is local to the lambda, so its destructor flushes and closes it before the engine
    // loads the page.
    const auto write = [&dir](const QString& name, const QByteArray& qml) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(qml);
    };
    // The page joins both values in Component.onCompleted, so `seen` is right only if routeId and
    // step were set before completion. Values assigned later would not change it.
    write("WithRoute.qml",
          "import QtQuick\nItem { objectName: 'withRoute'; required property int routeId; "
          "required property int step; property string seen: ''\n"
          "Component.onCompleted: seen = routeId + ':' + step }\n");
    write("Plain.qml", "import QtQuick\nItem { objectName: 'plain' }\n");
    Navigator::registerRoute("test/withRoute", QUrl::fromLocalFile(dir.filePath("WithRoute.qml")));
    Navigator::registerRoute("test/plain", QUrl::fromLocalFile(dir.filePath("Plain.qml")),
                             RouteKind::Dialog);
    Navigator& nav = Navigator::instance();
    const int id = nav.push("test/withRoute", {{"step", 3}});
    // Arguments a page does not declare are left out, without a warning.
    QTest::failOnWarning(QRegularExpression("property"));
    nav.push("test/plain", {{"step", 4}});
    // Polls while events run, since the page need not be on the scene as soon as push() returns.
    QTRY_COMPARE(itemsNamed(root(), "plain").size(), 1);
    // A dialog keeps the page under it visible.
    QCOMPARE(itemsNamed(root(), "withRoute").size(), 1);
    QCOMPARE(itemsNamed(root(), "withRoute").first()->property("seen").toString(),
             QString::number(id) + ":3");
    // withRoute was registered without a dialog kind, so unlike the dialog it hides the home page
    // beneath it.
    QCOMPARE(itemsNamed(root(), "homePage").size(), 0);
  }

  // A route without an argument its page requires shows nothing and says why.
  void aMissingRequiredArgumentFailsThePage() {
    QTemporaryDir dir;
    QFile file(dir.filePath("NeedsStep.qml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nItem { objectName: 'needsStep'; required property int step }\n");
    // `file` lives until the end of the case, so it is closed by hand to get its buffered text
    // onto the disk before the page loads.
    file.close();
    Navigator::registerRoute("test/needsStep", QUrl::fromLocalFile(file.fileName()));
    Console::Capture console;  // the module's log, not standard error, says why
    Navigator::instance().push("test/needsStep");
    QCoreApplication::processEvents();
    QCOMPARE(itemsNamed(root(), "needsStep").size(), 0);
    QVERIFY2(console.contains("EKYC page " + QUrl::fromLocalFile(file.fileName()).toString() +
                              " failed to load"),
             qPrintable(console.joined()));
    QVERIFY(console.contains("Required property step"));
  }

  void popOfTheLastRouteIsRefusedOnlyWhenEmpty() {
    Navigator& nav = Navigator::instance();
    const int id = nav.push(QStringLiteral("a"));
    // close() takes the id that push() returned, not a position. The second call finds no such
    // route, returns false and must leave the home in place.
    QVERIFY(nav.close(id));
    QVERIFY(!nav.close(id));  // already gone
    QCOMPARE(nav.depth(), 1);
  }

  void pushForResultGivesThePopValue() {
    Navigator& nav = Navigator::instance();
    // Scheduled before the awaiting call, because the test body goes no further until a result
    // arrives. This QTimer runs in real time, so m_clock has no part in it.
    QTimer::singleShot(10, [&nav] { nav.pop(QStringLiteral("confirmed")); });
    auto outcome =
        spine_test::run(nav.pushForResult(QStringLiteral("dialog"), {{"code", "LEAD-02"}}));
    QCOMPARE(outcome.value->toString(), QStringLiteral("confirmed"));
    QCOMPARE(nav.depth(), 1);
  }

  void toastLooksByItsStyle_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QColor>("colour");
    // fromRgba() reads the top byte as alpha: 0xB2 is 178 of 255, about 70 percent opaque. The
    // comparison covers alpha as well as the colour channels.
    QTest::newRow("error") << true << QColor::fromRgba(0xB2E10700);
    QTest::newRow("normal") << false << QColor::fromRgba(0xB2000000);
  }

  void toastLooksByItsStyle() {
    QFETCH(bool, error);
    QFETCH(QColor, colour);
    ToastHelper::show(QStringLiteral("Đã có lỗi"), error);
    QCOMPARE(Navigator::instance().currentName(), QStringLiteral("toast"));
    QTRY_COMPARE(itemsNamed(root(), "toastBox").size(), 1);
    QQuickItem* box = itemsNamed(root(), "toastBox").first();
    QCOMPARE(box->property("color").value<QColor>(), colour);
    QCOMPARE(itemsNamed(root(), "toastText").first()->property("text").toString(),
             QStringLiteral("Đã có lỗi"));
    // 50 above the bottom edge of the window, inside a box 100 high.
    const QRectF inWindow = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    // The box's lower edge lies at 844 - 50 = 794, and half of its 100 height puts the centre at
    // 744.
    QCOMPARE(qRound(inWindow.center().y()), 844 - 50 - 50);
    // The home page stays visible under the sheet.
    QVERIFY(itemsNamed(root(), "homePage").size() == 1);
  }

  void toastClosedByATapLeavesTheTimerNothingToClose() {
    ToastHelper::show(QStringLiteral("một"));
    QVERIFY(ToastHelper::isShowing());
    QTRY_COMPARE(itemsNamed(root(), "toastBox").size(), 1);
    tapAt(QPointF(195, 100));  // on the barrier, above the box
    QCOMPARE(Navigator::instance().depth(), 1);
    QVERIFY(!ToastHelper::isShowing());
    // This page takes the place the toast had on the stack. A timer that popped the top route,
    // instead of closing its own toast, would remove it.
    const int page = Navigator::instance().push(QStringLiteral("qml/HomePage"));
    m_clock.advance(1200);
    QVERIFY(Navigator::instance().contains(page));
  }

  void toastTimerClosesItsToastUnderAScreenPushedOverIt() {
    Navigator& nav = Navigator::instance();
    ToastHelper::show(QStringLiteral("đã lưu"));
    const int page = nav.push(QStringLiteral("qml/HomePage"));
    // The toast is now in the middle of the stack, so its timer must close it by identity; a plain
    // pop would take the page instead.
    m_clock.advance(1200);
    QVERIFY(nav.contains(page));
    // mid(1) skips the home; the toast must be gone from between it and the pushed page.
    QCOMPARE(nav.names().mid(1), (QStringList{"qml/HomePage"}));
    QVERIFY(!ToastHelper::isShowing());
    QVERIFY(nav.pop());
  }

  // A toast asked for while one shows takes its place for a full duration: never two sheets.
  void aNewToastReplacesTheOneShowing() {
    Navigator& nav = Navigator::instance();
    ToastHelper::show(QStringLiteral("first"));
    m_clock.advance(300);
    ToastHelper::show(QStringLiteral("second"), true);
    // The home and one toast: the second call must have removed the first sheet, not stacked on
    // it.
    QCOMPARE(nav.depth(), 2);
    QCOMPARE(nav.routes().last().args.value("message").toString(), QStringLiteral("second"));
    // 300 + 900 = 1200, when the first toast would have ended. The second began at 300, so it has
    // run only 900 of its 1200.
    m_clock.advance(900);  // the first toast's time is up: nothing of it is left to close
    QCOMPARE(nav.depth(), 2);
    QVERIFY(ToastHelper::isShowing());
    // The second toast is now at 1199 of 1200, and the last step of 1 closes it. The pair pins the
    // exact duration.
    m_clock.advance(299);
    QCOMPARE(nav.depth(), 2);
    m_clock.advance(1);
    QCOMPARE(nav.depth(), 1);
    QVERIFY(!ToastHelper::isShowing());
  }

  void timeoutIsCancellable() {
    // The callbacks add 1 and 10, so the sum tells which ran: 10 means only the kept one, 11 would
    // mean that cancel() had no effect.
    int ran = 0;
    TimeoutHandle cancelled = AppFunc::setTimeout([&ran] { ran += 1; }, 20);
    TimeoutHandle kept = AppFunc::setTimeout([&ran] { ran += 10; }, 20);
    QVERIFY(cancelled.isPending());
    cancelled.cancel();
    QVERIFY(!cancelled.isPending());
    // One short of the 20 asked for, so neither callback may have run yet.
    m_clock.advance(19);
    QCOMPARE(ran, 0);
    QVERIFY(kept.isPending());
    m_clock.advance(1);
    QCOMPARE(ran, 10);
    QVERIFY(!kept.isPending());
    kept.cancel();  // harmless after it ran
  }

  void overlayTurnsBackOff() {
    Navigator& nav = Navigator::instance();
    nav.push(QStringLiteral("qml/HomePage"));
    LoadingOverlay::instance().show();
    // Escape stands for Back. With the overlay up it must leave both routes alone; the same key
    // pops the page once the overlay is hidden.
    QTest::keyClick(window(), Qt::Key_Escape);
    QCOMPARE(nav.depth(), 2);
    LoadingOverlay::instance().hide();
    QTest::keyClick(window(), Qt::Key_Escape);
    QCOMPARE(nav.depth(), 1);
  }

  void homeShowsBrandColourAndLogoBanner() {
    {
      Console::Capture quiet;
      // The logo address is on loopback, so the case needs no outside host. The 4.0 is the ratio
      // that the banner height is checked against below.
      AppConfig::instance().setConfig(QStringLiteral("https://127.0.0.1:1/logo.png"),
                                      QStringLiteral("#123456"), std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, 4.0, std::nullopt);
    }
    // value(0) gives null for an empty list, where first() would assert, so a missing bar ends in
    // a plain test failure.
    QQuickItem* bar = itemsNamed(root(), "brandBar").value(0);
    QVERIFY(bar);
    QCOMPARE(bar->property("color").value<QColor>(), QColor(0x12, 0x34, 0x56));
    // The window is 390 wide, so the ratio 4.0 gives 97.5, and the further 8 makes 105.5.
    QCOMPARE(itemsNamed(root(), "banner").value(0)->height(), 390.0 / 4 + 8);
  }
};

// The Q_OBJECT class is defined in this .cpp, so moc's output is included here; without it the
// class's meta-object would be undefined at link time.
QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
