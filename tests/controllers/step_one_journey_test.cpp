// Step one against the sandbox: the register decision table, the "LEAD-02" dialog, the resends
// and the back arrow.
#include "journey_fixture.h"

#include <QSignalSpy>

#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/navigator.h"
#include "helpers/qt_text.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc::testing {
namespace {

// The endpoint paths have no leading slash, which is the form requestsTo() and lastBodyTo() are
// given. script() is given the path with "/" put in front, so a new scripted reply has to add it.
const char* kRegister = "user-api/lead-auth/public/api/register";
const char* kUpdatePhone = "user-api/lead-auth/public/api/update-phone";
const char* kPid = "001099000001";

class StepOneJourney : public Journey {
 protected:
  EKycStepOneNotifier& stepOne() { return *RunContext::current().stepOne(); }
  int typeAndSubmit(const QString& phone, const QString& pid = QString::fromLatin1(kPid)) {
    stepOne().setPhoneNumber(phone);
    stepOne().setIdNumber(pid);
    const int screen = pushPage(QStringLiteral("EKycStepOne"));
    run(stepOne().onSubmit(screen));
    return screen;
  }
};

TEST_F(StepOneJourney, DecisionTableOfTheRegisterReply) {
  struct Row {
    const char* phone;
    bool event;
    const char* route;    // pushed page, "" for none
    const char* otpCode;  // the OTP screen's code argument
    const char* dialog;   // dialog route, "" for none
    bool tokenStored;
    QStringList toasts;
  };
  const Row rows[] = {
      {"0900000001", true, "EKycOtp", "LEAD-01", "", false, {}},
      {"0900000009", true, "EKycOtp", "LEAD-09", "", false, {}},
      {"0900000002", true, "", "", "alert_dialog_lead_02", false, {}},
      {"0900000003", true, "EKycStepTwo", "", "", true, {}},
      // Nothing opens: the reply's message tells the applicant why.
      {"0900000006", true, "", "", "", false, {QStringLiteral("N:Hồ sơ của Quý khách đang được xử lý")}},
      // A refusal without "data" cannot be read: the client core's toast only.
      {"0900000007",
       false,
       "",
       "",
       "",
       false,
       {QStringLiteral("E:Số điện thoại đã đăng ký quá số lần cho phép trong ngày")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.phone);
    TearDown();
    SetUp();
    AppConfig::instance().setPlatform(Platform::Ios);
    stepOne().setPartnerCode(QStringLiteral("PARTNER-7"));
    typeAndSubmit(QString::fromLatin1(row.phone));

    EXPECT_FALSE(stepOne().isLoading());
    EXPECT_EQ(eventNames(), row.event ? QStringList{QStringLiteral("REGISTER_eKYC_ACCOUNT_INPUT")}
                                      : QStringList{});
    if (row.event) {
      EXPECT_EQ(m_events.front().text, QStringLiteral("{\"dataArray\": []}"));
    }
    EXPECT_EQ(allToasts(), row.toasts);
    EXPECT_EQ(AppData::instance().getValue().has_value(), row.tokenStored);

    QStringList expectedStack{QStringLiteral("EKycStepOne")};
    if (*row.route) expectedStack << QString::fromLatin1(row.route);
    if (*row.dialog) expectedStack << QString::fromLatin1(row.dialog);
    EXPECT_EQ(stackWithoutToasts(), expectedStack);

    const Json body = lastBodyTo(kRegister);
    EXPECT_EQ(body.dump(), Json({{"phone", row.phone},
                                 {"pid", kPid},
                                 {"channel", "MOBILE_ZQT/ios"},
                                 {"partnerCode", "PARTNER-7"}})
                               .dump());
    if (std::string(row.route) == "EKycOtp") {
      const auto otp = pushedNamed(QStringLiteral("EKycOtp"));
      ASSERT_EQ(otp.size(), 1u);
      EXPECT_EQ(otp[0].args.value(QStringLiteral("type")).toString(),
                QStringLiteral("OTP_STEP_ONE"));
      EXPECT_EQ(otp[0].args.value(QStringLiteral("code")).toString(),
                QString::fromLatin1(row.otpCode));
      ASSERT_TRUE(stepOne().sessionToConfirmed());
      EXPECT_FALSE(stepOne().sessionToConfirmed()->isEmpty());
    }
    if (std::string(row.route) == "EKycStepTwo") {
      EXPECT_EQ(pushedNamed(QStringLiteral("EKycStepTwo"))[0]
                    .args.value(QStringLiteral("lastStep"))
                    .toString(),
                QString());
    }
  }
  EXPECT_EQ(stepOne().phoneT24(), QString());  // the last accepted reply was the token one
}

// The client core shows a "FAIL" reply's message; the controller does not show it again.
TEST_F(StepOneJourney, ReadableRefusalIsToastedOnce) {
  const Json refusal = {{"status", "FAIL"},
                        {"code", "LEAD-07"},
                        {"message", "Tạm khóa đăng ký"},
                        {"data", {{"sessionToConfirmed", "s"}}}};
  script("POST", std::string("/") + kRegister, 200, refusal.dump());
  typeAndSubmit(QStringLiteral("0900000001"));
  EXPECT_EQ(allToasts(), QStringList{QStringLiteral("E:Tạm khóa đăng ký")});
  EXPECT_TRUE(m_events.empty());
  EXPECT_EQ(stackWithoutToasts(), QStringList{QStringLiteral("EKycStepOne")});
  EXPECT_FALSE(stepOne().isLoading());
}

TEST_F(StepOneJourney, Lead09KeepsTheBankNumberForTheOtpScreen) {
  // This number gets the LEAD-09 reply of the table. The bank number is expected in its masked
  // form, exactly as it is to be shown.
  typeAndSubmit(QStringLiteral("0900000009"));
  EXPECT_EQ(stepOne().phoneT24(), QStringLiteral("0912***678"));
}

TEST_F(StepOneJourney, Lead02DialogChangesThePhoneOrKeepsTheOldOne) {
  typeAndSubmit(QStringLiteral("0900000002"));
  auto dialogs = pushedNamed(QStringLiteral("alert_dialog_lead_02"));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].args.value(QStringLiteral("title")).toString(), QStringLiteral("Thông báo"));
  EXPECT_EQ(dialogs[0].args.value(QStringLiteral("paragraphs")).toStringList(),
            QStringList{QStringLiteral(
                "Quý khách đã có bản ghi trước đó với số điện thoại 0987654321, quý khách có chắc "
                "muốn thay đổi số điện thoại không?")});
  EXPECT_EQ(
      dialogs[0].args.value(QStringLiteral("buttons")).toStringList(),
      (QStringList{QStringLiteral("Sử dụng SĐT mới"), QStringLiteral("Tiếp tục sử dụng SĐT cũ")}));

  // "Tiếp tục sử dụng SĐT cũ": the dialog closes, nothing is sent.
  pressDialogButton(QStringLiteral("alert_dialog_lead_02"), 1);
  EXPECT_TRUE(
      waitUntil([&] { return stackWithoutToasts() == QStringList{QStringLiteral("EKycStepOne")}; }))
      << stackWithoutToasts().join(' ').toStdString();
  EXPECT_TRUE(requestsTo(kUpdatePhone).empty());

  // Again, and "Sử dụng SĐT mới" with a number typed meanwhile: update-phone with that number.
  run(stepOne().onSubmit(Navigator::instance().current()->id));
  stepOne().setPhoneNumber(QStringLiteral("0900000001"));
  pressDialogButton(QStringLiteral("alert_dialog_lead_02"), 0);
  ASSERT_TRUE(waitUntil([&] { return !requestsTo(kUpdatePhone).empty(); }));
  ASSERT_TRUE(waitUntil([&] { return !stepOne().isLoading(); }));
  ASSERT_EQ(requestsTo(kUpdatePhone).size(), 1u);
  EXPECT_EQ(lastBodyTo(kUpdatePhone)["phone"], "0900000001");
  EXPECT_EQ(stackWithoutToasts(),
            (QStringList{QStringLiteral("EKycStepOne"), QStringLiteral("EKycOtp")}));
}

// The submit itself sends the first register request, so three allowed resends bring the count to
// 4. The fourth press must leave it at 4, show the limit message and remove the OTP screen.
TEST_F(StepOneJourney, ResendGateClosesTheOtpScreenOnTheFourthPress) {
  typeAndSubmit(QStringLiteral("0900000001"));
  ASSERT_TRUE(stepOne().sessionToConfirmed());
  const QString firstSession = *stepOne().sessionToConfirmed();
  const int otpScreen = Navigator::instance().current()->id;
  for (int i = 1; i <= 3; ++i) {
    run(stepOne().resendOtp(otpScreen));
    // One submit plus i resends: after the third press the count is 1 + 3 = 4.
    EXPECT_EQ(requestsTo(kRegister).size(), size_t(1 + i));
  }
  EXPECT_EQ(*stepOne().sessionToConfirmed(), firstSession);  // a resend keeps the first handle
  EXPECT_TRUE(Navigator::instance().contains(otpScreen));
  run(stepOne().resendOtp(otpScreen));
  EXPECT_EQ(requestsTo(kRegister).size(), 4u);
  EXPECT_FALSE(Navigator::instance().contains(otpScreen));
  EXPECT_EQ(allToasts(),
            QStringList{QStringLiteral(
                "E:Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.")});
  // The limit message stays on screen above step one.
  EXPECT_EQ(Navigator::instance().names(),
            (QStringList{QStringLiteral("EKycStepOne"), QStringLiteral("toast")}));
}

TEST_F(StepOneJourney, ResendOfTheFinalOtpStoresTheNewHandle) {
  signIn(QStringLiteral("0900000001"), QString::fromLatin1(kPid));
  EKycStepFourNotifier stepFour{RunContext::current().session()};
  completeStepFour(stepFour);
  run(stepFour.registerOTPFinalStep(0));
  const int otpScreen = pushPage(QStringLiteral("EKycOtp"),
                                 {{QStringLiteral("type"), QStringLiteral("OTP_STEP_FOUR")}});
  ASSERT_TRUE(stepOne().sessionToConfirmed());
  const QString before = *stepOne().sessionToConfirmed();
  run(stepOne().resendOtpStepFour(otpScreen));
  ASSERT_EQ(requestsTo("user-api/lead-auth/private/api/registerOTP").size(),
            2u);  // the request, the resend
  EXPECT_NE(*stepOne().sessionToConfirmed(), before);
  EXPECT_FALSE(stepOne().sessionToConfirmed()->isEmpty());
  EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP_RESEND")).size(), 1u);
  EXPECT_TRUE(Navigator::instance().contains(otpScreen));
}

TEST_F(StepOneJourney, ScreenStartAsksTheHostForTheConfigurationAndKeepsTheCameras) {
  const QVariantList cameras{QStringLiteral("back"), QStringLiteral("front")};
  stepOne().onStepOneScreenCreated(cameras);
  ASSERT_TRUE(waitUntil([&] {
    return std::find(m_hostCalls.begin(), m_hostCalls.end(),
                     QStringLiteral("config/set_config")) != m_hostCalls.end();
  }));
  EXPECT_EQ(std::count(m_hostCalls.begin(), m_hostCalls.end(), QStringLiteral("config/set_config")),
            1);
  ASSERT_TRUE(stepOne().cameras());
  EXPECT_EQ(*stepOne().cameras(), cameras);
}

// On iOS the module is left only when the host answers "true"; "false" and an error both keep the
// applicant on the page. On Android the scripted "false" must have no effect, because the host is
// not asked at all.
TEST_F(StepOneJourney, BackArrowAsksTheHostOnIosOnly) {
  struct Row {
    Platform platform;
    HostReply reply;
    bool hostAsked;
    bool leaves;
  };
  const Row rows[] = {
      {Platform::Ios, HostReply::result(QJsonValue(QStringLiteral("true"))), true, true},
      {Platform::Ios, HostReply::result(QJsonValue(QStringLiteral("false"))), true, false},
      {Platform::Ios, HostReply::error(QStringLiteral("E"), QStringLiteral("no")), true, false},
      {Platform::Android, HostReply::result(QJsonValue(QStringLiteral("false"))), false, true},
  };
  for (const Row& row : rows) {
    TearDown();
    SetUp();
    AppConfig::instance().setPlatform(row.platform);
    closeReply() = row.reply;
    // The spy is attached after SetUp(), so it listens to the controller the registry returns for
    // this row, and before the press, so the signal cannot be missed.
    QSignalSpy leave(&stepOne(), &EKycStepOneNotifier::leaveModuleRequested);
    run(stepOne().onStepOneBackPressed());
    EXPECT_EQ(std::count(m_hostCalls.begin(), m_hostCalls.end(), QStringLiteral("close/close")),
              row.hostAsked ? 1 : 0);
    EXPECT_EQ(leave.count(), row.leaves ? 1 : 0);
  }
}

}  // namespace
}  // namespace ekyc::testing

namespace ekyc::testing {
namespace {

// Whoever hears of a register reply may confirm its OTP at once: the reply's handle is stored
// before the reply is announced.
TEST_F(StepOneJourney, TheRegisterReplyIsAnnouncedWithItsHandleStored) {
  QStringList seen;
  QObject::connect(&stepOne(), &EKycStepOneNotifier::replyChanged, &stepOne(), [&] {
    const auto* reply = stepOne().stepOneResponseModel();
    const QString* handle = stepOne().sessionToConfirmed();
    seen << (reply && handle && *handle == q(reply->data.sessionToConfirmed) ? "stored"
                                                                            : "not stored");
  });
  for (const char* phone : {"0900000001", "0900000003"}) {  // to the OTP, straight to step two
    SCOPED_TRACE(phone);
    seen.clear();
    stepOne().setPhoneNumber(QString::fromLatin1(phone));
    stepOne().setIdNumber(QStringLiteral("001099000001"));
    run(stepOne().onSubmit(pushPage(QStringLiteral("EKycStepOne"))));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_FALSE(seen.contains(QStringLiteral("not stored"))) << seen.join(',').toStdString();
  }
  QObject::disconnect(&stepOne(), &EKycStepOneNotifier::replyChanged, &stepOne(), nullptr);
}

}  // namespace
}  // namespace ekyc::testing
