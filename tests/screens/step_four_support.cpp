#include "step_four_support.h"

#include <QQuickItem>
#include <algorithm>

#include "shell/run_context.h"
#include "helpers/navigator.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc::testing {

void StepFourOnScreen::SetUp() {
  Screens::SetUp();
  // The controller lives for the run: messages of an earlier case go.
  EKycStepFourNotifier* c = four();
  // Only messages and the receiving place are reset here; the addresses and cards are filled again
  // when a page loads its lead.
  c->clearErrorGender();
  c->setResidentalFourPointOneAddressError(false);
  c->setCurrentFourPointOneAddressError(false);
  c->clearErrCardRegister();
  c->clearErrorVirtualCard();
  c->clearErrorReceiveCardBrannchCode();
  c->clearIsReceiveAtCurrentAddressProvinceError();
  c->clearIsReceiveAtCurrentAddressDistrictError();
  c->clearIsReceiveAtCurrentAddressWardError();
  c->setIsReceiveAtCurrentAddressAddressError(false);
  c->setReceiveCardAt(0);
}

EKycStepFourNotifier* StepFourOnScreen::four() { return RunContext::current().stepFour(); }

void StepFourOnScreen::signIn(const char* pid, const QString& phone) {
  submitStepOne(phone, QString::fromLatin1(pid), QStringLiteral("EKycOtp"));
  typeOtp(QStringLiteral("123456"));
  d().tap(item(QStringLiteral("otpContinue")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepTwo")));
}

void StepFourOnScreen::openPointOne() {
  Navigator::instance().push(QStringLiteral("EKycStepFourPointOne"));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepFourPointOne")));
  QQuickItem* page = item(QStringLiteral("stepFourPointOnePage"));
  ASSERT_TRUE(d().waitFor([page] { return page->property("loaded").toBool(); }));
  d().layOut();
}

void StepFourOnScreen::openPointTwo() {
  Navigator::instance().push(QStringLiteral("EKycStepFourPointTwo"));
  openedPointTwo();
}

void StepFourOnScreen::openedPointTwo() {
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepFourPointTwo")));
  QQuickItem* page = item(QStringLiteral("stepFourPointTwoPage"));
  ASSERT_TRUE(d().waitFor(
      [this, page] { return page->property("loaded").toBool() && !four()->cards().empty(); }));
  d().layOut();
}

void StepFourOnScreen::reveal(QQuickItem* target) {
  if (!target) return;
  d().layOut();
  for (QQuickItem* up = target->parentItem(); up; up = up->parentItem()) {
    // Matched by class name because QQuickFlickable is not in Qt's public headers. The nearest one
    // above the target is scrolled.
    if (!up->inherits("QQuickFlickable")) continue;
    auto* content = qvariant_cast<QQuickItem*>(up->property("contentItem"));
    if (!content) return;
    const double y = target->mapToItem(content, QPointF(0, 0)).y();
    // Places the target a third of the way down the view. With a height of 600 and content of
    // 2000, a target at 900 gives 900 - 200 = 700; one at 100 gives -100 and stops at 0; one at
    // 1900 gives 1700 and stops at 1400. Content shorter than the view makes the limit 0, never
    // negative, as std::clamp requires.
    const double most = std::max(0.0, up->property("contentHeight").toDouble() - up->height());
    up->setProperty("contentY", std::clamp(y - up->height() / 3, 0.0, most));
    d().layOut();
    return;
  }
}

void StepFourOnScreen::tapOn(const QString& name) {
  QQuickItem* target = item(name);
  ASSERT_NE(target, nullptr);
  reveal(target);
  d().tap(target);
  d().layOut();
}

void StepFourOnScreen::fillField(const QString& name, const QString& text) {
  QQuickItem* field = item(name);
  ASSERT_NE(field, nullptr);
  reveal(field);
  QQuickItem* input = qvariant_cast<QQuickItem*>(field->property("fieldItem"));
  ASSERT_NE(input, nullptr) << name.toStdString();
  d().tap(input);
  // The old text goes even when the new one is empty, which is how a case empties a field.
  d().clearFocused(80);
  if (!text.isEmpty()) d().type(text);
}

void StepFourOnScreen::leaveField() {
  if (QQuickItem* focused = d().window().activeFocusItem()) focused->setFocus(false);
  d().window().contentItem()->forceActiveFocus();
  d().layOut();
}

QString StepFourOnScreen::selectorText(const QString& selector) {
  QQuickItem* box = item(selector);
  if (!box) return {};
  // Looked up under the box, since the selectors on a page share this inner name.
  QQuickItem* t = gallery::SceneDriver::findUnder(box, QStringLiteral("selectorText"));
  return t ? t->property("text").toString() : QString();
}

void StepFourOnScreen::pick(const QString& selector, const QString& code) {
  tapOn(selector);
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycSearchableList")));
  // Codes match too: typing the code leaves its entry at the top.
  d().typeInto(item(QStringLiteral("searchField")), code);
  d().layOut();
  QQuickItem* row = item(QStringLiteral("entry_") + code);
  ASSERT_NE(row, nullptr) << code.toStdString();
  d().tap(row);
  ASSERT_TRUE(d().waitFor(
      [] { return Navigator::instance().currentName() != QLatin1String("EKycSearchableList"); }));
  d().layOut();
}

// The current address is left out, as "isUseCurAddress" is true and the permanent one stands for
// both.
std::string StepFourOnScreen::leadWithoutGender() {
  Json data = {{"gender", ""},
               {"isUSCitizen", false},
               {"residentialProvince", "Thành phố Hà Nội"},
               {"residentialProvinceCode", "01"},
               {"residentialDistrict", "Quận Ba Đình"},
               {"residentialDistrictCode", "001"},
               {"residentialWard", "Phường Phúc Xá"},
               {"residentialWardCode", "00101"},
               {"residentialAddress", "12 Phó Đức Chính"},
               {"isUseCurAddress", true},
               {"uses", "SALARY"}};
  return Json{{"status", "SUCCESS"}, {"code", "LEAD-01"}, {"message", ""}, {"data", data}}.dump();
}

}  // namespace ekyc::testing
