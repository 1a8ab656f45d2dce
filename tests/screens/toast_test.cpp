// Toasts on screen: one per reply, gone after their time on the module's clock, in the brand font.
#include <QFont>
#include <QFontInfo>

#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "screen_fixture.h"

namespace ekyc::testing {
namespace {

const std::string kRegisterPath = "/user-api/lead-auth/public/api/register";

class ToastOnScreen : public Screens {
 protected:
  // The toast boxes drawn now, over every route on screen.
  QStringList shownToasts() {
    d().layOut();
    QStringList out;
    for (QQuickItem* route : d().routeItems()) {
      if (QQuickItem* text = gallery::SceneDriver::findUnder(route, QStringLiteral("toastText")))
        out << text->property("text").toString();
    }
    return out;
  }
  int toastRoutes() const {
    return int(Navigator::instance().names().count(QString::fromLatin1(ToastHelper::kRouteName)));
  }
};

TEST_F(ToastOnScreen, OneRefusedRegisterShowsOneToastThatLeavesOnTime) {
  struct Case {
    const char* why;
    int status;
    const char* body;
    const char* shown;
  } cases[] = {
      {"a FAIL envelope: the client core's toast, not the controller's as well", 200,
       R"({"status":"FAIL","code":"LEAD-07","message":"Tạm khóa đăng ký",)"
       R"("data":{"sessionToConfirmed":"s"}})",
       "Tạm khóa đăng ký"},
      {"HTTP 500: the endpoint's toast takes the place of the core's", 500,
       R"({"status":"FAIL","code":"E500","message":"x","data":null})",
       "Đã có lỗi xảy ra vui lòng thử lại sau"},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    script("POST", kRegisterPath, c.status, c.body);
    fill(QStringLiteral("phoneField"), QStringLiteral("0900000001"));
    fill(QStringLiteral("idField"), QStringLiteral("001099000001"));
    d().tap(item(QStringLiteral("continueButton")));
    ASSERT_TRUE(d().waitFor([&] { return requestsTo(kRegisterPath).size() == 1; }));
    ASSERT_TRUE(d().waitFor([&] { return !shownToasts().isEmpty(); }));
    d().settle(200);  // whatever else the reply shows has been asked for
    EXPECT_EQ(shownToasts(), QStringList{QString::fromUtf8(c.shown)});
    EXPECT_EQ(toastRoutes(), 1);

    clock().advance(ToastHelper::kDurationMs - 1);
    EXPECT_EQ(toastRoutes(), 1);
    clock().advance(1);
    EXPECT_EQ(toastRoutes(), 0);
    clock().advance(7000);
    EXPECT_TRUE(d().waitFor([&] { return shownToasts().isEmpty(); }));
    EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("step_one/EKycStepOne"));
  }
}

// A toast asked for under a page pushed meanwhile still leaves on time; the page stays.
TEST_F(ToastOnScreen, ToastUnderAPageLeavesOnTime) {
  ToastHelper::showError(QStringLiteral("Lỗi, không tìm thấy camera"));
  clock().advance(400);
  const int page = Navigator::instance().push(QStringLiteral("qml/HomePage"));
  clock().advance(ToastHelper::kDurationMs - 400);
  EXPECT_EQ(toastRoutes(), 0);
  EXPECT_TRUE(Navigator::instance().contains(page));
}

TEST_F(ToastOnScreen, TextIsDrawnInTheBrandFont) {
  ToastHelper::show(QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập"));
  ASSERT_TRUE(d().waitFor([&] { return d().find(QStringLiteral("toastText")) != nullptr; }));
  const QFont font = item(QStringLiteral("toastText"))->property("font").value<QFont>();
  // The family the text is really drawn with, not the one asked for.
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("svn_gilroy_medium"));
  EXPECT_EQ(font.pixelSize(), 15);
}

}  // namespace
}  // namespace ekyc::testing
