// One application from the first screen to the success screen, with the console captured:
// no OTP digits, no bearer token and none of the applicant's identity (phone, ID number, name,
// date of birth, e-mail, address) may reach the device log, and no capture stays behind.
#include "journey_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/navigator.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/capture_directory.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc::testing {
namespace {

// The account: a special number found by its tail, or the phone number itself (which then
// travels again as the account number, in requests, replies and the result).
class FullJourney : public Journey, public ::testing::WithParamInterface<bool> {};

TEST_P(FullJourney, FromStepOneToSuccessWithoutSecretsOrIdentityInTheLog) {
  const bool phoneAccount = GetParam();
  Console::Capture console;
  auto& registry = RunContext::current();
  EKycStepOneNotifier& one = *registry.stepOne();
  EKycOTPNotifier& otp = *registry.otp();
  EKycStepTwoNotifier& two = *registry.stepTwo();
  EKycStepThreeNotifier& three = *registry.stepThree();
  EKycStepFourNotifier& four = *registry.stepFour();
  const QString finalOtp = QStringLiteral("123456");

  // Step one and the first OTP.
  one.setPhoneNumber(QStringLiteral("0900000001"));
  one.setIdNumber(QStringLiteral("001099000002"));
  run(one.onSubmit(pushPage(QStringLiteral("EKycStepOne"))));
  ASSERT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycOtp"));
  typeOtp(otp, finalOtp);
  run(otp.stepOneConfirmOTP(Navigator::instance().current()->id));
  ASSERT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepTwo"));
  const QString token = AppData::instance().getValue().value_or(QString());
  ASSERT_FALSE(token.isEmpty());

  // Step two: a special number, or the phone number.
  two.setLastStep(QString());
  two.initTailNumberTypeDropDownButtonList();
  if (phoneAccount) {
    two.setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypePhoneNumber));
    run(two.searchSpecialAccount(0));
  } else {
    two.setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypeTailNumber));
    two.onTailNumberChanged(QStringLiteral("6868"));
    run(two.searchSpecialAccount(0));
    ASSERT_FALSE(two.lstEKycAccountListModel().isEmpty());
    run(two.selectSpecialAccount(0, two.lstEKycAccountListModel().front()));
  }
  ASSERT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepThree"));

  // Step three: both sides and the video.
  QImage image(480, 300, QImage::Format_RGB32);
  image.fill(qRgb(200, 180, 40));
  int restarts = 0;
  run(three.uploadImageFront(
      image, [] {}, [&restarts] { ++restarts; }));
  ASSERT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepThreeFrontCameraReview"));
  run(three.uploadImageBack(
      image, [] {}, [&restarts] { ++restarts; }));
  ASSERT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepThreeBackCameraReview"));
  {
    QFile video(EKycStepThreeLivenessNotifier::livenessVideoPath());
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write(QByteArray::fromStdString(minimalMp4()));
  }
  bool accepted = false;
  run([&]() -> QCoro::Task<> {
    const auto reply = co_await EKycStepThreeLivenessNotifier::uploadLivenessVideo(
        EKycStepThreeLivenessNotifier::livenessVideoPath());
    accepted = EKycStepThreeLivenessNotifier::accepted(reply);
  }());
  ASSERT_TRUE(accepted);

  // Step four, the final OTP and the success event.
  completeStepFour(four);
  run(four.registerOTPFinalStep(0));
  ASSERT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycOtp"));
  typeOtp(otp, finalOtp);
  run(otp.stepFourConfirmOTP(Navigator::instance().current()->id));
  ASSERT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycSuccess"));
  const Json host = Json::parse(pushedNamed(QStringLiteral("EKycSuccess"))
                                    .back()
                                    .args.value(QStringLiteral("dataJson"))
                                    .toString()
                                    .toStdString());
  const Json account = Json::parse(host["data"].get<std::string>());
  run(four.logEventEkycSuccess(
      QString::fromStdString(account["accountNumber"].get<std::string>()),
      QString::fromStdString(account["accountNumberTransactionId"].get<std::string>())));
  const auto success = eventsNamed(QStringLiteral("REGISTER_eKYC_SUCCESS"));
  ASSERT_EQ(success.size(), 1u);
  EXPECT_TRUE(success[0].text.contains(QStringLiteral("{\"cus_type\": \"no\"}")));  // isEtb "TRUE"
  EXPECT_TRUE(success[0].text.contains(phoneAccount
                                           ? QStringLiteral("{\"account_type\": \"phonenumber\"}")
                                           : QStringLiteral("{\"account_type\": \"esodep\"}")))
      << success[0].text.toStdString();

  const QString log = console.joined();
  EXPECT_TRUE(log.contains(QStringLiteral("API_REQUEST: ")));  // the capture did see the traffic
  EXPECT_FALSE(log.contains(finalOtp)) << "an OTP reached the console";
  EXPECT_FALSE(log.contains(token)) << "the bearer token reached the console";
  // The applicant's record at the sandbox (ID number 001099000002).
  for (const char* personal : {"0900000001", "001099000002", "TRẦN THỊ BÌNH", "02/09/1988",
                               "binh.tran@example.vn", "45 Lê Thánh Tôn"}) {
    EXPECT_FALSE(log.contains(QString::fromUtf8(personal), Qt::CaseInsensitive))
        << personal << " reached the console";
  }
  // Still one line per event, with its prefix, and the masked forms say what was there.
  EXPECT_TRUE(log.contains(QStringLiteral(R"("phone":"*******001")"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral(R"("pid":"*********002")")));
  EXPECT_TRUE(log.contains(QStringLiteral(R"("name":"<13 chars>")")));
  for (const QString& text : console.texts()) {
    if (!text.contains(QStringLiteral("API_"))) continue;
    EXPECT_TRUE(text.startsWith(QStringLiteral("API_REQUEST: ")) ||
                text.startsWith(QStringLiteral("API_RESPONSE: ")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('\n'))) << text.toStdString();
  }
  EXPECT_TRUE(QDir(CaptureDirectory::path()).isEmpty())
      << QDir(CaptureDirectory::path()).entryList().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Accounts, FullJourney, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "PhoneNumber" : "SpecialNumber");
});

}  // namespace
}  // namespace ekyc::testing
