// Step one and the OTP screen by the keyboard alone: Tab reaches every control in reading order
// with the brand-coloured focus ring on it, Enter, Return and Space press what has the focus.
#include "screen_fixture.h"

#include <QAccessible>
#include <QQuickWindow>

#include "helpers/app_config.h"

namespace ekyc::testing {
namespace {

class KeyboardOnScreen : public Screens {
 public:
  // What a reader calls the item with the keyboard focus.
  QString focusedControl() {
    QQuickItem* focused = d().window().activeFocusItem();
    QAccessibleInterface* iface = focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
  }
  // The controls Tab visits once round, from `first` (Tab goes round the page: a screen that
  // focuses a field itself starts the round there).
  QStringList tabRound(const QString& first) {
    QStringList visited;
    for (int i = 0; i < 30; ++i) {
      d().key(Qt::Key_Tab);
      const QString name = focusedControl();
      if (!visited.isEmpty() && name == visited.first()) break;
      visited << name;
    }
    const qsizetype start = visited.indexOf(first);
    return start < 0 ? visited : visited.mid(start) + visited.first(start);
  }
  void tabTo(const QString& control) {
    for (int i = 0; i < 30 && focusedControl() != control; ++i) d().key(Qt::Key_Tab);
    ASSERT_EQ(focusedControl(), control);
  }
  // The focus ring on the focused control: shown, in the brand colour.
  bool ringShown() {
    QQuickItem* focused = d().window().activeFocusItem();
    if (!focused) return false;
    for (QQuickItem* child : focused->childItems())
      if (QByteArray(child->metaObject()->className()).startsWith("EKycFocusRing"))
        return child->isVisible() && child->property("border").value<QObject*>() &&
               child->property("border").value<QObject*>()->property("color").value<QColor>() ==
                   AppConfig::instance().brandColor();
    return false;
  }
};

TEST_F(KeyboardOnScreen, StepOneTabOrderIsTheReadingOrderAndReturnSubmits) {
  EXPECT_EQ(tabRound(QStringLiteral("Quay lại")), QStringList({"Quay lại", "Nhập số điện thoại", "Nhập số CMND / CCCD",
                                     "Tiếp tục"}));
  fill(QStringLiteral("phoneField"), QStringLiteral("0900000001"));
  fill(QStringLiteral("idField"), QStringLiteral("001099000001"));
  tabTo(QStringLiteral("Tiếp tục"));
  EXPECT_TRUE(ringShown());
  d().key(Qt::Key_Return);
  EXPECT_TRUE(d().waitForRoute(QStringLiteral("EKycOtp")));
}

TEST_F(KeyboardOnScreen, OtpBoxesThenResendBackAndContinueAndSpacePressesBack) {
  submitStepOne(QStringLiteral("0900000001"), QStringLiteral("001099000001"),
                QStringLiteral("EKycOtp"));
  QStringList expected;
  for (int box = 1; box <= 6; ++box) expected << QStringLiteral("Chữ số %1 của mã OTP").arg(box);
  expected << QStringLiteral("Gửi lại mã OTP") << QStringLiteral("Quay lại")
           << QStringLiteral("Tiếp tục");
  EXPECT_EQ(tabRound(expected.first()), expected);
  tabTo(QStringLiteral("Quay lại"));
  EXPECT_TRUE(ringShown());
  d().key(Qt::Key_Space, QStringLiteral(" "));
  EXPECT_TRUE(d().waitForRoute(QStringLiteral("step_one/EKycStepOne")));
}

}  // namespace
}  // namespace ekyc::testing
