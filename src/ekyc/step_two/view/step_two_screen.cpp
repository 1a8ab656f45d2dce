#include "step_two/view/step_two_screen.h"

#include <QLocale>
#include <QVariantMap>
#include <cmath>

#include "shell/run_context.h"
#include "helpers/console.h"
#include "helpers/navigator.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_modal/fee_detail_modal_notifier.h"

namespace ekyc {

namespace {
EKycStepTwoNotifier* controller() { return RunContext::current().stepTwo(); }
}  // namespace

// Leaves `out` untouched on failure. " 1500000.4 " is trimmed, rounded to 1500000, grouped as
// "1,500,000" and ends as "1 500 000 VND". Text that already has commas does not parse, so callers
// show it as it came.
bool StepTwoScreen::formatAmount(const QString& text, QString* out) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return false;
  double rounded = std::round(value);
  // "-0.4" rounds to negative zero, which equals 0 and is replaced by the plain one.
  if (rounded == 0) rounded = 0;  // no "-0"
  QString digits = QLocale(QLocale::English, QLocale::UnitedStates).toString(rounded, 'f', 0);
  digits.replace(QLatin1Char(','), QLatin1Char(' '));
  digits.replace(QLatin1Char('.'), QLatin1Char(' '));
  *out = digits + QStringLiteral(" VND");
  return true;
}

QString StepTwoScreen::feeText(const QString& fee) {
  if (fee == QLatin1String("0")) return tr("Miễn phí");
  QString out;
  return formatAmount(fee, &out) ? out : fee;
}

QString StepTwoScreen::listFeeText(const QString& feeOrigional) {
  QString out;
  return formatAmount(feeOrigional, &out) ? out : feeOrigional;
}

void StepTwoScreen::opened(const QString& lastStep) {
  controller()->setLastStep(lastStep);
  controller()->initTailNumberTypeDropDownButtonList();
}

void StepTwoScreen::tailNumberEdited(const QString& text) {
  // Also fires when the screen puts the controller's text back; no change, no notification.
  if (text == controller()->tailNumber()) return;
  controller()->onTailNumberChanged(text);
}

void StepTwoScreen::tailNumberFocused() {
  controller()->setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypeTailNumber));
}

void StepTwoScreen::choosePhoneNumber() {
  controller()->setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypePhoneNumber));
  controller()->clearSearchWhenSelectPhoneNumber();
}

void StepTwoScreen::chooseTailNumber() {
  controller()->setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypeTailNumber));
}

void StepTwoScreen::tabTapped(int id) { controller()->setSelectedEKycStepTwoSelectButtonIndex(id); }

void StepTwoScreen::search(int routeId) { controller()->searchSpecialAccount(routeId); }

void StepTwoScreen::select(int routeId, int index) {
  // One hold at a time: taps are ignored while a row's number is still set as being held.
  if (!controller()->selectingAccountNumber().isEmpty()) return;
  controller()->selectSpecialAccountAt(routeId, index);
}

void StepTwoScreen::decline(int routeId) { controller()->uselectedSpecialAccount(routeId); }

void StepTwoScreen::openFeeSheet() {
  Navigator::instance().push(QString::fromLatin1(kFeeSheetRoute));
}

void StepTwoScreen::logTabs() {
  for (const auto& tab : controller()->lstEKycStepTwoSelectButtonModel()) {
    Console::write(QStringLiteral("id: ") + QString::number(tab.id));
    Console::write(QStringLiteral("name: ") + tab.name);
    Console::write(QStringLiteral("value: ") + tab.value);
  }
}

void StepTwoScreen::feeSheetOpened() {
  RunContext::current().feeDetailModal()->initLstFeeDetailModel();
}

void registerStepTwoRoutes() {
  Navigator::registerRoute(QString::fromLatin1(StepTwoScreen::kFeeSheetRoute),
                           QUrl(QStringLiteral("qrc:/Ekyc/FeeDetailModal.qml")),
                           RouteKind::Transparent);
}

}  // namespace ekyc
