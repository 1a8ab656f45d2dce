// Step four on screen: signing in up to the step-four screens, and the taps and fields a person
// uses there (long pages scroll to what they tap).
#pragma once

#include "screen_fixture.h"

namespace ekyc {
class EKycStepFourNotifier;
}

namespace ekyc::testing {

class StepFourOnScreen : public Screens {
 public:
  void SetUp() override;

  EKycStepFourNotifier* four();
  // Step one and the OTP with the applicant's ID number; ends on step two.
  void signIn(const char* pid, const QString& phone = QStringLiteral("0900000001"));
  // Pushes the screen as the screen before it would, and waits for its lead.
  void openPointOne();
  void openPointTwo();
  // Waits for 4.2 pushed by the 4.1 submit and its lead.
  void openedPointTwo();

  // Scrolls the page so that `name` is in the window, then taps it.
  void tapOn(const QString& name);
  void reveal(QQuickItem* target);
  // A field emptied and typed into (`fieldItem` of the named field).
  void fillField(const QString& name, const QString& text);
  // Takes the focus off the focused field (a tap outside it).
  void leaveField();
  // The name a picker's selector shows.
  QString selectorText(const QString& selector);
  // Opens the selector's list, finds the entry by its code and taps it.
  void pick(const QString& selector, const QString& code);

  // A get-lead reply whose gender is "" (the rest as the sandbox's default applicant).
  static std::string leadWithoutGender();
};

}  // namespace ekyc::testing
