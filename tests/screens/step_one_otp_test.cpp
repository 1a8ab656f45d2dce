// Step one and the OTP screen on screen, with the real controllers against the sandbox.
#include "screen_fixture.h"

#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "ekyc_otp/view/otp_screen.h"
#include "helpers/app_config.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_one/view/step_one_screen.h"

namespace ekyc::testing {
namespace {

// Runs the phone and ID form and then the six-box code screen, with real controllers answering to
// the sandbox. Step one is filled and submitted, and the test waits for the route it should lead
// to; the tests of the code screen begin from there. Both screens post to the same register path,
// step one for the first code and the resend for later ones, so the number of those calls tells
// how many codes were asked for. The countdown and the toasts run on the fake clock, and no time
// passes for them unless a test moves it.
const QString kId = QStringLiteral("001099000001");
const QString kRegister = QStringLiteral("EKycOtp");
const std::string kRegisterPath = "/user-api/lead-auth/public/api/register";

class StepOneScreenTest : public Screens {};
class OtpScreenTest : public Screens {
 public:
  // The wait inside ends on the code screen, so the register call of step one has already been
  // counted when a test begins: registerCalls() starts at 1.
  void openOtp(const QString& phone = QStringLiteral("0900000001")) {
    submitStepOne(phone, kId, kRegister);
  }
  // The digits are read from the boxes on screen and not from the controller, as the two may
  // differ after a wrong code. An empty box adds nothing, so a gap between digits does not show in
  // the result.
  QString shownDigits() {
    QString out;
    for (int box = 1; box <= 6; ++box) out += text(QStringLiteral("otpBox%1").arg(box));
    return out;
  }
  // The size is turned into an int so that it can be compared with signed numbers such as 1 +
  // resend.
  int registerCalls() { return int(requestsTo(kRegisterPath).size()); }
  // The countdown ticks once a second.
  static void seconds(int n) { clock().advance(n * 1000); }
};

TEST_F(StepOneScreenTest, FieldErrorsAppearUnderTheFieldThatIsWrong) {
  // Each case has one wrong field and one right one, so the error must appear under the named
  // field and not merely somewhere on the page.
  struct Case {
    const char* phone;
    const char* id;
    const char* field;
    const char* error;
  } cases[] = {
      {"0123", "001099000001", "phoneField",
       "Định dạng số điện thoại không đúng, vui lòng thử lại."},
      {"0900000001", "12345", "idField", "Số CMND không đúng định dạng"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Both fields are filled anew in each round; the second case needs the phone number of the
    // first one put right.
    fill(QStringLiteral("phoneField"), QString::fromLatin1(c.phone));
    fill(QStringLiteral("idField"), QString::fromLatin1(c.id));
    d().tap(item(QStringLiteral("continueButton")));
    QQuickItem* field = item(QString::fromLatin1(c.field));
    ASSERT_NE(field, nullptr);
    QQuickItem* error = nullptr;
    ASSERT_TRUE(d().waitFor([&] {
      // The search stays below the one field, because both fields name their message alike. The
      // item found is handed out through the captured pointer.
      error = gallery::SceneDriver::findUnder(field, QStringLiteral("errorLine"));
      return error != nullptr;
    }));
    EXPECT_EQ(error->property("text").toString(), QString::fromUtf8(c.error));
    EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("step_one/EKycStepOne"));
  }
  EXPECT_TRUE(requestsTo("/user-api/lead-auth/public/api/register").empty());
}

// Typing hides the ID error; a second tap with a number still wrong shows the same error again,
// although the controller's error text is what it was before.
TEST_F(StepOneScreenTest, TheSameIdErrorShowsAgainAfterTypingHidIt) {
  fill(QStringLiteral("phoneField"), QStringLiteral("0900000001"));
  fill(QStringLiteral("idField"), QStringLiteral("12345"));
  // The line is looked up at each call, since it goes away and comes back during the test and a
  // stored pointer would not follow that.
  const auto errorLine = [this] {
    return gallery::SceneDriver::findUnder(item(QStringLiteral("idField")),
                                           QStringLiteral("errorLine"));
  };
  d().tap(item(QStringLiteral("continueButton")));
  ASSERT_TRUE(d().waitFor([&] { return errorLine() != nullptr; }));
  EXPECT_EQ(errorLine()->property("text").toString(),
            QString::fromUtf8(EKycStepOneNotifier::kIdError));

  d().tap(inputOf(QStringLiteral("idField")));
  // One more digit makes six, which is still no valid ID number, so the same error is due at the
  // next tap.
  d().type(QStringLiteral("6"));
  EXPECT_TRUE(d().waitFor([&] { return errorLine() == nullptr; }));  // hidden at the first keystroke

  d().tap(item(QStringLiteral("continueButton")));
  ASSERT_TRUE(d().waitFor([&] { return errorLine() != nullptr; }));
  EXPECT_EQ(errorLine()->property("text").toString(),
            QString::fromUtf8(EKycStepOneNotifier::kIdError));
  EXPECT_TRUE(requestsTo("/user-api/lead-auth/public/api/register").empty());
}

TEST_F(StepOneScreenTest, Lead02DialogShowsOverStepOneAndItsFirstButtonChangesThePhone) {
  // The wait ends on the dialog in place of the code screen, since the sandbox answers this phone
  // number with the dialog's case.
  submitStepOne(QStringLiteral("0900000002"), kId, QStringLiteral("alert_dialog_lead_02"));
  // A dialog: step one stays drawn below it.
  ASSERT_EQ(d().routeItems().size(), 2);
  EXPECT_EQ(d().routeItems().first()->objectName(), QStringLiteral("stepOnePage"));
  EXPECT_TRUE(text(QStringLiteral("dialogParagraph")).contains(QStringLiteral("0987654321")));
  EXPECT_EQ(text(QStringLiteral("dialogTitle")), QStringLiteral("Thông báo"));
  d().tap(item(QStringLiteral("dialogButton0")));  // "Sử dụng SĐT mới"
  ASSERT_TRUE(d().waitForRoute(kRegister));
  // The first button is tied to the phone update; a single request shows that it was sent, and
  // sent once.
  EXPECT_EQ(requestsTo("/user-api/lead-auth/public/api/update-phone").size(), 1u);
}

TEST_F(StepOneScreenTest, ButtonSpinnerWhileRegisteringAndASecondTapIsRefused) {
  fill(QStringLiteral("phoneField"), QStringLiteral("0900000001"));
  fill(QStringLiteral("idField"), kId);
  // Held before the tap, so that the button can be watched for as long as the reply is missing.
  hold("POST", kRegisterPath);
  d().tap(item(QStringLiteral("continueButton")));
  // The reply is held: the button shows its spinner and a second tap is refused.
  EXPECT_TRUE(prop(QStringLiteral("continueButton"), "isLoading").toBool());
  d().tap(item(QStringLiteral("continueButton")));
  EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("step_one/EKycStepOne"));
  release("POST", kRegisterPath);
  ASSERT_TRUE(d().waitForRoute(kRegister));
  // The count is taken after the reply has led on, so a request from the second tap would have
  // been recorded by now.
  EXPECT_EQ(requestsTo("/user-api/lead-auth/public/api/register").size(), 1u);
}

TEST_F(OtpScreenTest, CountdownFrom180ThenResendInBrandColourThenGreyAgain) {
  openOtp();
  const QColor grey(0xFF6D767Eu);
  const QColor brand = AppConfig::instance().brandColor();
  // If the brand colour were this grey, the colour checks below could not tell an open resend from
  // a closed one.
  ASSERT_NE(brand, grey);
  EXPECT_EQ(text(QStringLiteral("otpCountdownText")), QStringLiteral(" 180 "));
  EXPECT_EQ(colour(QStringLiteral("otpResend")), grey);

  // Resend before the end: nothing happens.
  seconds(100);
  d().tap(item(QStringLiteral("otpResendArea")));
  d().layOut();
  EXPECT_EQ(text(QStringLiteral("otpCountdownText")), QStringLiteral(" 80 "));
  // The single call is the one of step one: the early tap sent nothing and did not restart the
  // clock, which went on from 180 to 80.
  EXPECT_EQ(registerCalls(), 1);

  // The count reaches 0 after 180 ticks, but the resend opens one tick later, so a full wait takes
  // 181 seconds.
  seconds(80);
  EXPECT_EQ(text(QStringLiteral("otpCountdownText")), QStringLiteral(" 0 "));
  seconds(1);  // the tick after 0 allows the resend
  EXPECT_EQ(colour(QStringLiteral("otpResend")), brand);
  seconds(5);  // the clock stopped
  EXPECT_EQ(text(QStringLiteral("otpCountdownText")), QStringLiteral(" 0 "));

  d().tap(item(QStringLiteral("otpResendArea")));
  // The clock and the colour start over at the tap itself, before the reply to the new request is
  // waited for.
  EXPECT_EQ(text(QStringLiteral("otpCountdownText")), QStringLiteral(" 180 "));
  EXPECT_EQ(colour(QStringLiteral("otpResend")), grey);
  ASSERT_TRUE(d().waitFor([&] { return registerCalls() == 2; }));
  seconds(1);
  EXPECT_EQ(text(QStringLiteral("otpCountdownText")), QStringLiteral(" 179 "));
}

TEST_F(OtpScreenTest, TheFourthResendIsRefusedAndClosesTheScreen) {
  openOtp();
  for (int resend = 1; resend <= 3; ++resend) {
    // 180 ticks bring the count to 0 and one more opens the resend; with 180 the tap would be
    // ignored.
    seconds(181);
    d().tap(item(QStringLiteral("otpResendArea")));
    // Step one made the first call, so the three resends that are allowed bring the total to 2, 3
    // and 4.
    ASSERT_TRUE(d().waitFor([&] { return registerCalls() == 1 + resend; }));
    EXPECT_EQ(Navigator::instance().currentName(), kRegister);
  }
  seconds(181);
  d().tap(item(QStringLiteral("otpResendArea")));
  ASSERT_TRUE(d().waitFor([&] { return !toasts().isEmpty(); }));
  EXPECT_FALSE(Navigator::instance().names().contains(kRegister));  // closed under the toast
  clock().advance(1200);
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("step_one/EKycStepOne")));
  // Still 4: the fourth resend is refused before a request is made.
  EXPECT_EQ(registerCalls(), 4);
  EXPECT_EQ(toasts(), QStringList{QStringLiteral(
                          "Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.")});
}

TEST_F(OtpScreenTest, FocusMovesWithEachDigitTypedOrDeleted) {
  openOtp();
  EXPECT_EQ(focusedName(), QStringLiteral("otpBox1"));
  // The steps build on one another, each starting with the digits the one before left. The
  // controller adds a digit at the end and takes one off the end, whichever box is used: emptying
  // box 1 turns "12" into "1" and not "2", and a 9 in box 6 then gives "19".
  struct Step {
    int box;           // tapped first
    const char* keys;  // typed; "" deletes
    const char* focus;
    const char* otp;  // the controller's digits after
  } steps[] = {
      {1, "1", "otpBox2", "1"},   {2, "2", "otpBox3", "12"},
      {3, "3", "otpBox4", "123"}, {3, "", "otpBox2", "12"},  // deleting box 3 goes back to box 2
      {1, "", "otpBox1", "1"},                               // box 1 keeps the focus
      {6, "9", "otpBox6", "19"},                             // box 6 keeps the focus
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.box);
    d().tap(item(QStringLiteral("otpBox%1").arg(s.box)));
    if (*s.keys) {
      d().type(QString::fromLatin1(s.keys));
    } else {
      // The cursor is moved to the end first, so that Backspace has the digit before it wherever
      // the tap put the cursor.
      d().key(Qt::Key_End);
      d().key(Qt::Key_Backspace);
      d().settle();
    }
    EXPECT_EQ(focusedName(), QString::fromLatin1(s.focus));
    EXPECT_EQ(RunContext::current().otp()->otp(), QString::fromLatin1(s.otp));
  }
}

TEST_F(OtpScreenTest, SixDigitsEnableContinueAndStayVisibleThroughTicksAndAWrongReply) {
  openOtp();
  // Five digits leave the button off and the sixth turns it on, which pins the limit from both
  // sides.
  typeOtp(QStringLiteral("00000"));
  EXPECT_FALSE(prop(QStringLiteral("otpContinue"), "isEnable").toBool());
  d().type(QStringLiteral("0"));
  EXPECT_TRUE(prop(QStringLiteral("otpContinue"), "isEnable").toBool());
  EXPECT_EQ(colour(QStringLiteral("otpContinue"), "backgroundColor"),
            AppConfig::instance().brandColor());

  // Every tick redraws the screen; the boxes keep what was typed.
  seconds(3);
  EXPECT_EQ(shownDigits(), QStringLiteral("000000"));

  d().tap(item(QStringLiteral("otpContinue")));
  ASSERT_TRUE(d().waitFor([&] { return !toasts().isEmpty(); }));
  EXPECT_EQ(toasts().first(), QStringLiteral("Mã OTP không chính xác, vui lòng kiểm tra lại"));
  // The controller emptied its digits; the applicant still sees them.
  EXPECT_EQ(RunContext::current().otp()->otp(), QString());
  EXPECT_EQ(shownDigits(), QStringLiteral("000000"));
  // A tap while the toast shows only closes the toast; it closes itself after 1.2 s.
  clock().advance(1199);
  EXPECT_TRUE(ToastHelper::isShowing());
  clock().advance(1);
  EXPECT_FALSE(ToastHelper::isShowing());
  // The screen still shows six digits, but the controller has none. This tap is therefore answered
  // with the message about the length, and not with a second check of the same code.
  d().tap(item(QStringLiteral("otpContinue")));
  ASSERT_TRUE(d().waitFor([&] { return toasts().size() == 2; }));
  EXPECT_EQ(toasts().last(), QStringLiteral("Mã OTP phải có độ dài 6 ký tự."));
}

TEST_F(OtpScreenTest, ExplanationByCode) {
  struct Case {
    const char* phone;
    const char* mustContain;
    int boldCount;
    bool centred;
  } cases[] = {
      // The reply gives no bank number: the sentence names the one typed.
      {"0900000001", "Mã OTP đã được gửi về số điện thoại 0900000001 Vui lòng", 0, true},
      {"0900000009", "<b>0912***678</b>", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone);
    // The second round finds the code screen of the first still open, and the stack has to be back
    // at step one before the form can be filled again.
    Navigator::instance().popUntilFirst();
    ASSERT_TRUE(d().waitForRoute(QStringLiteral("step_one/EKycStepOne")));
    openOtp(QString::fromLatin1(c.phone));
    const QString shown = text(QStringLiteral("otpExplanation"));
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.mustContain))) << shown.toStdString();
    // The count of bold openings tells the two wordings apart: none when the typed number is
    // named, two when the service gives a masked one.
    EXPECT_EQ(shown.count(QStringLiteral("<b>")), c.boldCount);
    EXPECT_EQ(
        prop(QStringLiteral("otpExplanation"), "horizontalAlignment").toInt() == Qt::AlignHCenter,
        c.centred);
  }
  // The number from the service cannot inject markup.
  EXPECT_TRUE(OtpScreen::explanation(QStringLiteral("LEAD-09"), QStringLiteral("<img src=x>"),
                                     QStringLiteral("0900000009"))
                  .contains(QStringLiteral("<b>&lt;img src=x&gt;</b>")));
}

TEST_F(OtpScreenTest, BackThenContinueGivesAFreshScreen) {
  openOtp();
  typeOtp(QStringLiteral("12"));
  seconds(30);
  d().tap(item(QStringLiteral("otpBack")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("step_one/EKycStepOne")));
  EXPECT_EQ(RunContext::current().otp()->otp(), QString());
  EXPECT_EQ(OtpCountdown::live().size(), 0);  // the old screen's clock went with it

  // Nothing is typed again: step one stayed below with its phone and ID number, so the button
  // alone leads on.
  d().tap(item(QStringLiteral("continueButton")));
  ASSERT_TRUE(d().waitForRoute(kRegister));
  EXPECT_EQ(text(QStringLiteral("otpCountdownText")), QStringLiteral(" 180 "));
  EXPECT_EQ(shownDigits(), QString());
  // The counters of resends and wrong codes are the controller's. They must start from zero with
  // each visit, or earlier tries would count against the new one.
  EXPECT_EQ(RunContext::current().otp()->resendOtpCount(), 0);
  EXPECT_EQ(RunContext::current().otp()->wrongOtpCount(), 0);
}

}  // namespace
}  // namespace ekyc::testing
