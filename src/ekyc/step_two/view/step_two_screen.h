// Behaviour of the step-two screen and the fee sheet that does not need a window: fee texts,
// the ending-digits handler, the tab row's log lines and the actions of the buttons.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace ekyc {

// The step-two page's C++ part (and the fee sheet's): `StepTwoScreen { id: screen }`.
class StepTwoScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr const char* kFeeSheetRoute = "FeeDetailModal";

  explicit StepTwoScreen(QObject* parent = nullptr) : QObject(parent) {}

  // "Miễn phí" for exactly "0"; a number as "1 500 000 VND"; any other text as it came.
  Q_INVOKABLE static QString feeText(const QString& fee);
  // Always the number form ("0 VND" for 0); any other text as it came.
  Q_INVOKABLE static QString listFeeText(const QString& feeOrigional);
  // "#,##0" in en_US with "," and "." as spaces, plus " VND"; false when `text` is no number.
  static bool formatAmount(const QString& text, QString* out);

  // The screen's first showing: the controller's last step and its drop-down entries.
  Q_INVOKABLE void opened(const QString& lastStep);
  Q_INVOKABLE void tailNumberEdited(const QString& text);
  Q_INVOKABLE void tailNumberFocused();
  Q_INVOKABLE void choosePhoneNumber();
  Q_INVOKABLE void chooseTailNumber();
  Q_INVOKABLE void tabTapped(int id);
  Q_INVOKABLE void search(int routeId);
  Q_INVOKABLE void select(int routeId, int index);
  Q_INVOKABLE void decline(int routeId);
  Q_INVOKABLE void openFeeSheet();
  // The tab row's first creation writes each of the controller's tabs to the console (a list
  // of value types is no argument the QML compiler of Qt 6.4 can pass).
  Q_INVOKABLE void logTabs();
  // The fee sheet's opening.
  Q_INVOKABLE void feeSheetOpened();
};

// The fee sheet over the page.
void registerStepTwoRoutes();

}  // namespace ekyc
