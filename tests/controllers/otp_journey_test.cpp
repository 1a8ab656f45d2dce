// The OTP controller against the sandbox: the resume table, the "LEAD-04" / "LEAD-05"
// dialogs, the wrong-OTP limit and the final OTP.
#include "journey_fixture.h"

#include <algorithm>

#include "apis/api_helper.h"
#include "apis/api_settings.h"
#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "ekyc_otp/url_launcher.h"
#include "helpers/app_data.h"
#include "helpers/navigator.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "success/success_screen.h"

namespace ekyc::testing {
namespace {

// Each test walks the step-one notifier to a real OTP route, types digits into the OTP notifier
// and runs a confirmation with that route's id. The outcome is then read from the navigation
// stack, the stored token, and the toasts, requests or events recorded on the way. The notifiers
// belong to the current run and AppData and Navigator are shared instances, so tests that loop
// over cases restart the fixture for each one. Order matters: the confirmation sends the handle
// that step one holds, and the final confirmation also needs a completed step four before it.
const char* kConfirm = "user-api/lead-auth/public/api/confirmOTP";

class OtpJourney : public Journey {
 protected:
  // Looked up on every call instead of being stored, so a loop that calls TearDown and SetUp gets
  // the notifier of the run that is current then. The pointer is not checked, so a run has to be
  // current.
  EKycStepOneNotifier& stepOne() { return *RunContext::current().stepOne(); }
  EKycOTPNotifier& otp() { return *RunContext::current().otp(); }
  // Step one up to the OTP screen; returns the OTP screen's route id.
  int reachOtpScreen(const QString& phone, const QString& pid = QStringLiteral("001099000001")) {
    // Phone and ID number must be in the notifier before onSubmit, which takes the route id of the
    // step-one page pushed here. That page stays at the bottom of the stack, which is why later
    // checks expect "EKycStepOne" first.
    stepOne().setPhoneNumber(phone);
    stepOne().setIdNumber(pid);
    run(stepOne().onSubmit(pushPage(QStringLiteral("EKycStepOne"))));
    const auto top = Navigator::instance().current();
    // An EXPECT, because gtest's ASSERT macros need a function that returns void. When no route is
    // open the helper records the failure and returns 0, and the caller continues with that id.
    EXPECT_TRUE(top && top->name == QLatin1String("EKycOtp"));
    return top ? top->id : 0;
  }
  // The qualifier is needed: this member hides the free function of the same name, and an
  // unqualified call would find only the one-argument member. Inside ekyc, `testing` means
  // ekyc::testing and not gtest's namespace.
  void typeOtp(const QString& digits) { testing::typeOtp(otp(), digits); }
  // Signs in and goes through step four up to the final OTP screen; returns its route id.
  int reachFinalOtpScreen(EKycStepFourNotifier& stepFour) {
    // The sign-in supplies the token that step four works with, so it comes first. The caller owns
    // stepFour and keeps it alive through the confirmation that follows.
    signIn(QStringLiteral("0900000001"), QStringLiteral("001099000001"));
    completeStepFour(stepFour);
    run(stepFour.registerOTPFinalStep(0));
    const auto top = Navigator::instance().current();
    EXPECT_TRUE(top && top->name == QLatin1String("EKycOtp"));
    return top ? top->id : 0;
  }
};

const QString kGenericError = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");

TEST_F(OtpJourney, ResumeTableOfTheFirstConfirmation) {
  struct Row {
    const char* phone;
    const char* lastStep;  // as the sandbox reports it
    const char* screen;    // replaces the OTP screen; "" when the OTP screen stays
    // nullptr and "" differ: nullptr skips the check of the argument, while "" demands that step
    // two was opened with an empty "lastStep".
    const char* stepTwoLastStep;
  };
  // The phone number selects the lead in the sandbox. For example 0911000303, at 3-3, continues on
  // "EKycStepFourPointOne", while 0911000304, at 3-4, has no page to continue on and leaves the
  // OTP screen open. The special type overrides the step: 4-2 alone opens "EKycStepFourPointTwo",
  // but with the type it goes back to step two and hands over "4-2".
  const Row rows[] = {
      {"0900000001", "", "EKycStepTwo", ""},
      {"0911000100", "1-1", "EKycStepTwo", ""},
      {"0911000200", "2-0", "EKycStepThree", nullptr},
      {"0911000300", "3-0", "EKycStepThree", nullptr},
      {"0911000301", "3-1", "EKycStepThree", nullptr},
      {"0911000302", "3-2", "EKycStepThree", nullptr},
      {"0911000303", "3-3", "EKycStepFourPointOne", nullptr},
      {"0911000401", "4-1", "EKycStepFourPointTwo", nullptr},
      {"0911000402", "4-2", "EKycStepFourPointTwo", nullptr},
      {"0911000304", "3-4", "", nullptr},
      {"0911000403", "4-3", "", nullptr},
      {"0911000500", "5-0", "", nullptr},
      {"0911000901", "3-1 / \" special \"", "EKycStepTwo", "3-1"},  // type trimmed and upper-cased
      {"0911000902", "4-2 / \"Special\"", "EKycStepTwo", "4-2"},
  };
  for (const Row& row : rows) {
    // The reported step serves only to label a failure; it is not compared with anything.
    SCOPED_TRACE(std::string(row.phone) + " " + row.lastStep);
    // gtest has already run SetUp for the test body, so each pass closes that state before opening
    // a new one. The last SetUp is matched by the TearDown that gtest runs itself.
    TearDown();
    SetUp();
    const int otpScreen = reachOtpScreen(QString::fromLatin1(row.phone));
    ASSERT_TRUE(stepOne().sessionToConfirmed());
    // Copied before the confirmation runs, so the body check below compares with the handle that
    // was current when the digits were typed.
    const QString session = *stepOne().sessionToConfirmed();
    typeOtp(QStringLiteral("123456"));
    run(otp().stepOneConfirmOTP(otpScreen));

    EXPECT_FALSE(otp().isLoading());
    // The first confirmation empties the digits once it is done, also where the OTP screen stays
    // open.
    EXPECT_TRUE(otp().otp().isEmpty());
    ASSERT_TRUE(AppData::instance().getValue().has_value());
    EXPECT_FALSE(AppData::instance().getValue()->isEmpty());
    // The whole list is compared, so order and number count too: both events are logged exactly
    // once, even in rows where the flow stops.
    EXPECT_EQ(eventNames(), (QStringList{QStringLiteral("REGISTER_eKYC_ACCOUNT_INPUT"),
                                         QStringLiteral("REGISTER_eKYC_OTP")}));
    const QString screen = QString::fromLatin1(row.screen);
    // Two entries in either case: the next page takes the place of the OTP screen and is not put
    // on top of it. For 2-0 the stack is step one and step three, so going back cannot reach a
    // used OTP screen.
    EXPECT_EQ(stackWithoutToasts(),
              (QStringList{QStringLiteral("EKycStepOne"),
                           screen.isEmpty() ? QStringLiteral("EKycOtp") : screen}));
    // Tests the pointer and not the text, so a row with "" is still checked.
    if (row.stepTwoLastStep) {
      EXPECT_EQ(pushedNamed(QStringLiteral("EKycStepTwo"))
                    .back()
                    .args.value(QStringLiteral("lastStep"))
                    .toString(),
                QString::fromLatin1(row.stepTwoLastStep));
    }
    // Comparing the dumps makes the order of the keys part of the check, besides their values. The
    // partner code is sent as an empty text and is not left out.
    EXPECT_EQ(lastBodyTo(kConfirm).dump(), Json({{"phone", row.phone},
                                                 {"pid", "001099000001"},
                                                 {"channel", "MOBILE_ZQT/android"},
                                                 {"sessionToConfirmed", session.toStdString()},
                                                 {"otp", "123456"},
                                                 {"partnerCode", ""}})
                                               .dump());
    // Where no page continues, the applicant is told that the flow stopped.
    EXPECT_EQ(allToasts(), screen.isEmpty() ? QStringList{QStringLiteral("E:") + kGenericError}
                                            : QStringList{});
  }
}

TEST_F(OtpJourney, Lead04DialogKeepsTheApplicantOnTheOtpScreenWithoutToken) {
  const int otpScreen = reachOtpScreen(QStringLiteral("0900000004"));
  typeOtp(QStringLiteral("123456"));
  run(otp().stepOneConfirmOTP(otpScreen));
  const auto dialogs = pushedNamed(QStringLiteral("alert_dialog_lead_04"));
  // An ASSERT, since the checks below index the first dialog and would read past an empty list.
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(
      dialogs[0].args.value(QStringLiteral("paragraphs")).toStringList(),
      (QStringList{
          QStringLiteral(
              "Quý khách đã sở hữu tài khoản Halvora Lumo, vui lòng đăng nhập Halvora Lumo để "
              "thực hiện mở tài khoản mới."),
          QStringLiteral(
              "Trường hợp quên thông tin, Quý khách vui lòng liên hệ hotline 1800600900 hoặc ra "
              "chi nhánh gần nhất để được hỗ trợ.")}));
  EXPECT_EQ(dialogs[0].args.value(QStringLiteral("buttons")).toStringList(),
            QStringList{QStringLiteral("Đồng ý")});
  // The correct digits were typed, yet this answer stores no token and logs no OTP event, whereas
  // the rows of the resume table have both.
  EXPECT_FALSE(AppData::instance().getValue().has_value());
  EXPECT_TRUE(eventsNamed(QStringLiteral("REGISTER_eKYC_OTP")).empty());
  // Dialogs are routes as well, so the button has to take the dialog off the stack and leave the
  // OTP screen on top.
  pressDialogButton(QStringLiteral("alert_dialog_lead_04"), 0);
  EXPECT_EQ(stackWithoutToasts(),
            (QStringList{QStringLiteral("EKycStepOne"), QStringLiteral("EKycOtp")}));
  EXPECT_TRUE(otp().otp().isEmpty());
}

TEST_F(OtpJourney, Lead05DialogOpensTheRegistrationLinkOrSaysItCannot) {
  for (bool canOpen : {true, false}) {
    SCOPED_TRACE(canOpen);
    TearDown();
    SetUp();
    // Held by the test as well as by UrlLauncher, so that the recorded links can be read after the
    // tap. It is put in place before the confirmation, because the dialog's button is what uses
    // it.
    auto launcher = std::make_shared<RecordingUrlLauncher>(canOpen);
    UrlLauncher::setInstance(launcher);
    const int otpScreen = reachOtpScreen(QStringLiteral("0900000005"));
    typeOtp(QStringLiteral("123456"));
    run(otp().stepOneConfirmOTP(otpScreen));
    const auto dialogs = pushedNamed(QStringLiteral("alert_dialog_lead_05"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(
        dialogs[0].args.value(QStringLiteral("paragraphs")).toStringList(),
        QStringList{QStringLiteral(
            "Quý khách đã là khách hàng của Halvora. Vui lòng tải ứng dụng Halvora LUMO để mở "
            "thêm tài khoản.")});
    // Showing the dialog alone must not touch the launcher; the link is first asked about when the
    // button is pressed.
    EXPECT_TRUE(launcher->asked().isEmpty());
    pressDialogButton(QStringLiteral("alert_dialog_lead_05"), 0);
    const QUrl link(ApiSettings::registrationUrl());
    EXPECT_EQ(launcher->asked(), QList<QUrl>{link});
    // The launcher is asked in both passes, but the link is launched only if it can be opened.
    // Otherwise the applicant gets one neutral toast, marked "N:" and not "E:".
    EXPECT_EQ(launcher->launched(), canOpen ? QList<QUrl>{link} : QList<QUrl>{});
    EXPECT_EQ(allToasts(), canOpen
                               ? QStringList{}
                               : QStringList{QStringLiteral("N:Lỗi không tìm thấy Halvora LUMO")});
    EXPECT_FALSE(AppData::instance().getValue().has_value());
    // The setter is static, so the recorder would otherwise stay in place for the next pass and
    // for later tests.
    UrlLauncher::setInstance(nullptr);
  }
}

TEST_F(OtpJourney, FourthWrongOtpClosesTheScreenAndStartsTheCountAgain) {
  const int otpScreen = reachOtpScreen(QStringLiteral("0900000001"));
  // Tries one to three only raise the count to 1, 2 and 3, and the screen stays open. The limit
  // takes effect on the fourth.
  for (int i = 1; i <= 3; ++i) {
    typeOtp(QStringLiteral("654321"));
    run(otp().stepOneConfirmOTP(otpScreen));
    EXPECT_EQ(otp().wrongOtpCount(), i);
    EXPECT_TRUE(Navigator::instance().contains(otpScreen));
  }
  // Taken before the fourth try, so that mid(3) below leaves just what that try adds: the
  // service's refusal once more and then the module's own message about the limit.
  const QStringList refusals = toastMessages(true);
  ASSERT_EQ(refusals.size(), 3);  // the service's message, by the client core
  typeOtp(QStringLiteral("654321"));
  run(otp().stepOneConfirmOTP(otpScreen));
  EXPECT_EQ(otp().wrongOtpCount(), 0);
  EXPECT_FALSE(Navigator::instance().contains(otpScreen));
  EXPECT_EQ(toastMessages(true).mid(3),
            (QStringList{refusals.front(),
                         QStringLiteral(
                             "Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.")}));
  EXPECT_FALSE(AppData::instance().getValue().has_value());
  // The fourth try was sent too: the limit is applied after the service has refused, not before
  // the request.
  EXPECT_EQ(requestsTo(kConfirm).size(), 4u);

  // A new OTP screen starts with a wrong count of 0 and the right OTP goes through.
  run(stepOne().onSubmit(Navigator::instance().routes().front().id));
  // The closed screen's id is no longer on the stack, so the confirmation needs the new route's
  // id. Step one still holds the phone and ID number, which is why submitting again was enough.
  const int again = Navigator::instance().current()->id;
  typeOtp(QStringLiteral("123456"));
  run(otp().stepOneConfirmOTP(again));
  EXPECT_EQ(stackWithoutToasts(),
            (QStringList{QStringLiteral("EKycStepOne"), QStringLiteral("EKycStepTwo")}));
}

// A handle the service has locked refuses the right OTP too: the module shows the service's
// message for each try, counts every one as wrong, and its own limit closes the screen.
TEST_F(OtpJourney, LockedHandleShowsTheServicesMessageUntilTheLimitClosesTheScreen) {
  sandbox().control("POST", "/__sandbox/otp-lockout", R"({"wrongTries":2})");
  const int otpScreen = reachOtpScreen(QStringLiteral("0900000001"));
  const QString invalid = QStringLiteral("Mã OTP không chính xác, vui lòng kiểm tra lại");
  const QString locked =
      QStringLiteral("Quý khách đã nhập sai mã OTP quá số lần cho phép, vui lòng thực hiện lại.");
  // With the lock set at two wrong tries, the first 654321 is answered as incorrect, the second as
  // locked, and the correct 123456 is refused as locked too. The module counts all three, so it
  // stands at 3 with the screen still open.
  for (const char* digits : {"654321", "654321", "123456"}) {
    SCOPED_TRACE(digits);
    typeOtp(QString::fromLatin1(digits));
    run(otp().stepOneConfirmOTP(otpScreen));
    EXPECT_TRUE(Navigator::instance().contains(otpScreen));
  }
  EXPECT_EQ(otp().wrongOtpCount(), 3);
  EXPECT_FALSE(AppData::instance().getValue().has_value());
  EXPECT_EQ(toastMessages(true), (QStringList{invalid, locked, locked}));

  // Correct digits again, but the refusal is the fourth one counted. Two messages follow in this
  // order: the service's about the lock, then the module's about its own limit.
  typeOtp(QStringLiteral("123456"));
  run(otp().stepOneConfirmOTP(otpScreen));
  EXPECT_FALSE(Navigator::instance().contains(otpScreen));
  EXPECT_EQ(toastMessages(true).mid(3),
            (QStringList{locked, QStringLiteral("Quý khách thực hiện quá số lần cho phép, vui "
                                                "lòng thực hiện lại.")}));
  EXPECT_FALSE(AppData::instance().getValue().has_value());

  // Registering again gives a new handle, and the right OTP goes through.
  run(stepOne().onSubmit(Navigator::instance().routes().front().id));
  // The phone number is unchanged, so this also shows that the lock stays with the old handle and
  // not with the applicant.
  typeOtp(QStringLiteral("123456"));
  run(otp().stepOneConfirmOTP(Navigator::instance().current()->id));
  EXPECT_EQ(stackWithoutToasts(),
            (QStringList{QStringLiteral("EKycStepOne"), QStringLiteral("EKycStepTwo")}));
}

TEST_F(OtpJourney, FinalOtpOpensTheSuccessScreenAboveTheOtpScreen) {
  EKycStepFourNotifier stepFour{RunContext::current().session()};
  const int otpScreen = reachFinalOtpScreen(stepFour);
  ASSERT_TRUE(stepOne().sessionToConfirmed());
  // Read only after the final OTP screen is open, because asking for the final OTP puts a new
  // handle into step one. A copy from the sign-in would not match the body.
  const QString session = *stepOne().sessionToConfirmed();
  const char* finalConfirm = "user-api/lead-auth/private/api/confirmOTP";

  typeOtp(QStringLiteral("111111"));
  run(otp().stepFourConfirmOTP(otpScreen));
  EXPECT_EQ(otp().wrongOtpCount(), 1);
  EXPECT_EQ(otp().otp(), QStringLiteral("111111"));  // the final confirmation keeps the digits

  // The refused digits are still in the notifier. The body below holds just "123456", so typing
  // replaces them and does not append.
  typeOtp(QStringLiteral("123456"));
  run(otp().stepFourConfirmOTP(otpScreen));
  EXPECT_EQ(lastBodyTo(finalConfirm).dump(),
            Json({{"sessionToConfirmed", session.toStdString()}, {"otp", "123456"}}).dump());
  const auto success = pushedNamed(QStringLiteral("EKycSuccess"));
  ASSERT_EQ(success.size(), 1u);
  EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycSuccess"));
  // Unlike the first confirmation, which replaces the OTP screen, the final one leaves it on the
  // stack under the success page.
  EXPECT_TRUE(Navigator::instance().contains(otpScreen));
  const Json data =
      Json::parse(success[0].args.value(QStringLiteral("dataJson")).toString().toStdString());
  EXPECT_EQ(data["status"], "SUCCESS");
  EXPECT_TRUE(data["data"].is_string());  // the host's text nests "data" as a JSON text
  EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP")).size(), 1u);
  EXPECT_FALSE(otp().isLoading());
}

// A final confirmation without an answer asks the lead before it says anything: an opened
// account goes to the success page (once, whatever comes late), anything else is the error.
TEST_F(OtpJourney, FinalOtpWithoutAnAnswerAsksTheLead) {
  const std::string confirm = "//user-api/lead-auth/private/api/confirmOTP";
  const std::string leadInfo = "/user-api/lead-auth/private/api/leadInfo";
  // Where the answer gets lost decides what the lead says afterwards: LostAfterTheWork lets the
  // service finish and holds back only the reply, while the next two stop the request before the
  // account is opened.
  enum class Answer { Normal, LostAfterTheWork, HeldBeforeTheWork, Dropped };
  struct Case {
    const char* name;
    Answer answer;
    const char* otp;
    bool leadUnanswered;  // the lookup times out as well
    bool opened;          // the success page
    int wrongCount;
    size_t lookups;
  };
  // The first and fourth cases look alike to the client, correct digits and silence, but only in
  // the first does the lead show an opened account. A refusal that arrives needs no lookup and
  // counts as wrong; a lost refusal costs one lookup and leaves the count at 0.
  const Case cases[] = {
      {"answer lost, account opened", Answer::LostAfterTheWork, "123456", false, true, 0, 1},
      {"wrong OTP answered", Answer::Normal, "111111", false, false, 1, 0},
      {"answer lost, wrong OTP", Answer::LostAfterTheWork, "111111", false, false, 0, 1},
      {"held before the work", Answer::HeldBeforeTheWork, "123456", false, false, 0, 1},
      {"dropped before the work", Answer::Dropped, "123456", false, false, 0, 1},
      {"lead unanswered too", Answer::LostAfterTheWork, "123456", true, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EKycStepFourNotifier stepFour{RunContext::current().session()};
    const int otpScreen = reachFinalOtpScreen(stepFour);
    const std::string token = AppData::instance().getValue().value_or(QString()).toStdString();
    // The way to this screen may have read the lead already, so only reads after this point are
    // compared with the case's number.
    const size_t leadReads = requestsTo(leadInfo).size();

    switch (c.answer) {
      case Answer::Normal:
        break;
      case Answer::LostAfterTheWork:
        sandbox().hold("POST", confirm, true);
        break;
      case Answer::HeldBeforeTheWork:
        sandbox().hold("POST", confirm);
        break;
      case Answer::Dropped:
        // Qt sends a request again when the connection closes under it: drop each.
        script("POST", confirm, 500, "", "text/plain", 8, true);
        break;
    }
    if (c.leadUnanswered) sandbox().hold("GET", leadInfo);
    {
      // The short limit covers only the confirmation and its lookup. Sign-in and step four before
      // it, and the direct lead request after it, run under the normal limits.
      ShortTimeouts bound(300);
      typeOtp(QString::fromLatin1(c.otp));
      run(otp().stepFourConfirmOTP(otpScreen));
    }
    // Released in every case, held or not, so that no held request keeps the count below from
    // reaching zero.
    sandbox().release("POST", confirm);
    sandbox().release("GET", leadInfo);
    // A late answer, had one come, lands on nothing.
    ASSERT_TRUE(waitUntil([] { return ApiHelper::requestsInFlight() == 0; }));
    settle(50);

    EXPECT_FALSE(otp().isLoading());
    EXPECT_EQ(otp().wrongOtpCount(), c.wrongCount);
    EXPECT_EQ(requestsTo(leadInfo).size() - leadReads, c.lookups);
    const auto success = pushedNamed(QStringLiteral("EKycSuccess"));
    const QStringList errors = toastMessages(true);
    if (!c.opened) {
      EXPECT_TRUE(success.empty());
      EXPECT_TRUE(eventsNamed(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP")).empty());
      EXPECT_EQ(stackWithoutToasts().last(), QStringLiteral("EKycOtp"));
      // With an answered refusal the message is the service's own, so the generic text is expected
      // only where nothing was counted.
      if (c.wrongCount == 0) {
        // Said once: the confirmation itself stays quiet about the missing answer.
        EXPECT_EQ(errors, QStringList{kGenericError});
      }
      continue;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(" | ").toStdString();
    ASSERT_EQ(success.size(), 1u);
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP")).size(), 1u);
    EXPECT_TRUE(Navigator::instance().contains(otpScreen));

    // Built from the completed lead, in the shape of the finish reply.
    const HttpReply lead =
        sandbox().request("GET", leadInfo, "", {{"Authorization", "Bearer " + token}});
    ASSERT_EQ(lead.status, 200);
    const Json leadData = Json::parse(lead.body)["data"];
    ASSERT_EQ(leadData.value("lastStepCode", ""), "5-0") << lead.body;
    const QString hostText = success[0].args.value(QStringLiteral("dataJson")).toString();
    const Json sent = Json::parse(hostText.toStdString());
    EXPECT_EQ(sent["status"], "SUCCESS");
    ASSERT_TRUE(sent["data"].is_string());
    const Json data = Json::parse(sent["data"].get<std::string>());
    EXPECT_EQ(data.size(), 21u);
    EXPECT_EQ(data["status"], "COMPLETED");
    EXPECT_EQ(data["fullName"], leadData["fullName"]);
    EXPECT_EQ(data["accountNumber"], leadData["accountNumber"]);
    // rfind with position 0 can match only at the start, so a result of 0 means the number begins
    // with 1903.
    EXPECT_EQ(data["accountNumber"].get<std::string>().rfind("1903", 0), 0u);

    // The success page hands exactly that text to the host, once per tap.
    SuccessScreen screen;
    screen.setReply(success[0].args.value(QStringLiteral("reply")).toMap());
    screen.setDataJson(hostText);
    EXPECT_EQ(screen.data().accountNumber, data["accountNumber"].get<std::string>());
    screen.successReturn();
    settle();
    EXPECT_EQ(std::count(m_hostCalls.begin(), m_hostCalls.end(), QStringLiteral("success/success")),
              1);
    // The lead has no transaction id of the opening: the success event says "" rather than
    // one of another request.
    screen.created();
    // The event is not there as soon as created() returns, so the test waits for it before
    // counting.
    ASSERT_TRUE(waitUntil([&] {
      return !eventsNamed(QStringLiteral("REGISTER_eKYC_SUCCESS")).empty();
    }));
    const auto opened = eventsNamed(QStringLiteral("REGISTER_eKYC_SUCCESS"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].text.endsWith(QStringLiteral(R"({"transactionid": ""}]})")))
        << opened[0].text.toStdString();
  }
}

}  // namespace
}  // namespace ekyc::testing
