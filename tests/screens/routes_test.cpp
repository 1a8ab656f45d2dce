// No route shows a blank page: every route that a controller or a screen pushes, pushed with
// the arguments it is pushed with, shows its page, or the error page with the way back when its
// page is missing or fails (a screen of a later step that is not built yet).
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include "flow.h"
#include "helpers/navigator.h"
#include "screen_fixture.h"

namespace ekyc::testing {
namespace {

class RoutesOnScreen : public Screens {
 protected:
  // The route's item on top: its page's object name, or "routeErrorPage".
  QString shownPage(const QString& route, const QVariantMap& args) {
    Navigator::instance().push(route, args);
    QQuickItem* page = nullptr;
    // A toast the page raises (its load failing without a session) may stand above it.
    const bool onTop = d().waitFor([&] {
      page = routePage(route);
      return page != nullptr;
    });
    if (!onTop && Navigator::instance().currentName() != route)
      return QStringLiteral("<not on top>");
    d().layOut();
    page = routePage(route);
    if (!page) return QStringLiteral("<blank>");
    return page->objectName();
  }
  // The shown item of `route`, when it is the top route or only toasts stand above it. The
  // driver lists only routes that hold a page: a blank route has none.
  QQuickItem* routePage(const QString& route) {
    const auto items = d().routeItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      QQuickItem* holder = (*it)->parentItem();
      const QString name = holder ? holder->property("routeName").toString() : QString();
      if (name == route) return (*it)->property("routeId").toInt() > 0 ? *it : nullptr;
      if (name != QLatin1String("toast")) return nullptr;
    }
    return nullptr;
  }
};

// The road's pages come from the flow table (a new step is tested without a new row here);
// the arguments are a sample of what the previous step hands over. Off the road: the sheets and
// pages that a step opens beside it.
TEST_F(RoutesOnScreen, EveryPushedRouteShowsAPage) {
  // A captured card as the camera screens hand it over: a picture file.
  QTemporaryDir dir;
  QImage card(358, 228, QImage::Format_RGB32);
  card.fill(Qt::darkCyan);
  ASSERT_TRUE(card.save(dir.filePath(QStringLiteral("card.png"))));
  const QString image = QUrl::fromLocalFile(dir.filePath(QStringLiteral("card.png"))).toString();
  const QHash<QString, QVariantMap> sampleArgs = {
      {"EKycOtp", {{"code", ""}}},
      {"EKycStepThreeFrontCameraReview",
       {{"imageUrl", image}, {"name", "A"}, {"pid", "1"}, {"dob", "01/01/2000"}}},
      {"EKycStepThreeBackCameraReview",
       {{"imageUrl", image}, {"issueDate", "1"}, {"doe", ""}, {"issueLoc", "B"}, {"type", "old_back"}}},
      {"EKycSuccess", {{"reply", QVariantMap{}}, {"dataJson", ""}}},
  };
  struct Case {
    QString route;
    QVariantMap args;
    bool built;  // this branch has the page: it must be the real one
  };
  std::vector<Case> cases;
  for (const flow::StepRow& row : flow::road()) {
    RouteTarget target = flow::target(row.step);
    target.args.insert(sampleArgs.value(target.name));
    cases.push_back({target.name, target.args, true});
  }
  for (const char* beside : {"FeeDetailModal", "EKycContract"})
    cases.push_back({QString::fromLatin1(beside), {}, true});
  for (const Case& c : cases) {
    const QString& route = c.route;
    SCOPED_TRACE(route.toStdString());
    const QString shown = shownPage(route, c.args);
    EXPECT_FALSE(shown.startsWith(QLatin1Char('<'))) << shown.toStdString();
    if (c.built) {
      EXPECT_NE(shown, QStringLiteral("routeErrorPage"));
    }
    if (shown == QLatin1String("routeErrorPage")) {
      EXPECT_TRUE(
          text(QStringLiteral("routeErrorReason")).startsWith(route + QStringLiteral(": ")));
    }
    // The route, and a toast above it.
    while (Navigator::instance().depth() > 0 && Navigator::instance().currentName() != route)
      Navigator::instance().pop();
    Navigator::instance().pop();
    d().layOut();
  }
}

TEST_F(RoutesOnScreen, AFailingPageShowsWhyAndLeadsBack) {
  // A required argument the route does not carry fails the page.
  expectQmlWarning(QStringLiteral("Required property"));
  const QString shown = shownPage(QStringLiteral("EKycStepThreeFrontCameraReview"), {});
  ASSERT_EQ(shown, QStringLiteral("routeErrorPage"));
  EXPECT_FALSE(text(QStringLiteral("routeErrorReason")).isEmpty());
  d().tap(item(QStringLiteral("routeErrorBack")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("step_one/EKycStepOne")));
}

}  // namespace
}  // namespace ekyc::testing
