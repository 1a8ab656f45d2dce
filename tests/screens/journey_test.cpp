// The applicant's road through the first screens, by taps and keys only.
#include "screen_fixture.h"

#include "shell/run_context.h"
#include "helpers/navigator.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four_support.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc::testing {
namespace {

// Drives the pages by taps and typed text, then checks the outcome on three sides: the notifier's
// state, the navigator's stack and the requests the service received. The first test goes from
// step one to the choice of an account number; the second starts signed in at step four and
// compares the two submitted bodies field by field. Waits on state or route separate the steps,
// because a page opens some time after the tap that leads to it.
class JourneyOnScreen : public Screens {};

TEST_F(JourneyOnScreen, StepOneOtpStepTwoHeldNumber) {
  reachStepTwo();
  searchTail(QStringLiteral("686868"));
  auto* stepTwo = RunContext::current().stepTwo();
  // The first shown number is read next, and first() needs a non-empty list.
  ASSERT_FALSE(stepTwo->lstEKycAccountListModel().isEmpty());
  const QString number =
      d().findAll(QStringLiteral("accountNumber")).first()->property("text").toString();
  // Each row's choose button is named after its number, so the number read from the screen finds
  // its button.
  d().tap(item(QStringLiteral("choose_") + number));
  ASSERT_TRUE(d().waitFor([stepTwo] { return stepTwo->selectingAccountNumber().isEmpty(); }));
  // A new lead goes on to the step-three screen after a hold; step one and step two stay below.
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThree")));
  // The whole stack is compared, bottom first: the OTP page must no longer be on it.
  EXPECT_EQ(Navigator::instance().names(),
            (QStringList{QStringLiteral("step_one/EKycStepOne"), QStringLiteral("EKycStepTwo"),
                         QStringLiteral("EKycStepThree")}));
  EXPECT_EQ(requestsTo("/user-api/lead-auth/private/api/select/special-account").size(), 1u);
}

class StepFourJourneyOnScreen : public StepFourOnScreen {};

// 4.1 filled, then 4.2 with the one card, collected at a branch: the confirmation follows, and
// the service got what was entered.
TEST_F(StepFourJourneyOnScreen, DetailsThenServicesWithACardAtABranch) {
  signIn("001099000002");
  openPointOne();
  tapOn(QStringLiteral("genderMale"));
  tapOn(QStringLiteral("usPersonNo"));
  fillField(QStringLiteral("permanentStreet"), QStringLiteral("45 Lê Thánh Tôn, tầng 2"));
  // Only the ward of the current address is changed. Its street is left as the page shows it,
  // which is why currentAddress below expects a text this test never types.
  pick(QStringLiteral("currentWard"), QStringLiteral("76502"));
  tapOn(QStringLiteral("continueButton"));
  openedPointTwo();

  fillField(QStringLiteral("emailField"), QStringLiteral("binh.tran@example.vn"));
  tapOn(QStringLiteral("openCardYes"));
  tapOn(QStringLiteral("virtualCardNo"));
  fillField(QStringLiteral("answerField"), QStringLiteral("Nguyễn Thị Mai"));
  tapOn(QStringLiteral("receiveAtBranch"));
  // Picked from the widest area to the narrowest; only the branch's code is checked in the request
  // below.
  pick(QStringLiteral("branchCity"), QStringLiteral("79"));
  pick(QStringLiteral("branchDistrict"), QStringLiteral("760"));
  pick(QStringLiteral("branchBranch"), QStringLiteral("HV797602"));
  tapOn(QStringLiteral("continueButton"));
  ASSERT_TRUE(d().waitFor(
      [] { return Navigator::instance().currentName() == QLatin1String("EKycStepFourConfirm"); }));

  const auto one = requestsTo("/user-api/lead-auth/private/api/additional/information");
  ASSERT_EQ(one.size(), 1u);
  // The recorded body is a JSON text inside the request record, so it is parsed a second time.
  const Json details = Json::parse(one[0]["body"].get<std::string>());
  // Choosing male is sent as the string "0", while the answer on US citizenship is a real boolean.
  EXPECT_EQ(details["gender"], "0");
  EXPECT_EQ(details["isUSCitizen"], false);
  EXPECT_EQ(details["residentialAddress"], "45 Lê Thánh Tôn, tầng 2");
  EXPECT_EQ(details["residentialWardCode"], "76003");
  EXPECT_EQ(details["isUseCurAddress"], false);
  EXPECT_EQ(details["currentWardCode"], "76502");
  EXPECT_EQ(details["currentAddress"], "208 Nguyễn Hữu Cảnh");

  const auto two = requestsTo("/user-api/lead-auth/private/api/stepFourSubmit");
  ASSERT_EQ(two.size(), 1u);
  const Json services = Json::parse(two[0]["body"].get<std::string>());
  // The user name and the secret question's code are not entered here either; they are what the
  // page already held when it was submitted.
  EXPECT_EQ(services["userNameRegisterLumo"], "binhtran88");
  EXPECT_EQ(services["emailRegisterLumo"], "binh.tran@example.vn");
  EXPECT_EQ(services["isRegisterCard"], true);
  EXPECT_EQ(services["cardRegister"], "LUMO_DEBIT");
  EXPECT_EQ(services["isRegisterCardVirtual"], false);
  EXPECT_EQ(services["secretQuestion"], "SQM");
  EXPECT_EQ(services["answerQuestion"], "Nguyễn Thị Mai");
  EXPECT_EQ(services["isReceiveAtHome"], false);
  EXPECT_EQ(services["receiveCardBranchCode"], "HV797602");
}

}  // namespace
}  // namespace ekyc::testing
