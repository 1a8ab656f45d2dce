// The applicant's road through the first screens, by taps and keys only.
#include "screen_fixture.h"

#include "controller_registry.h"
#include "helpers/navigator.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc::testing {
namespace {

class JourneyOnScreen : public Screens {};

TEST_F(JourneyOnScreen, StepOneOtpStepTwoHeldNumber) {
  reachStepTwo();
  searchTail(QStringLiteral("686868"));
  auto* stepTwo = ControllerRegistry::instance().stepTwo();
  ASSERT_FALSE(stepTwo->lstEKycAccountListModel().isEmpty());
  const QString number =
      d().findAll(QStringLiteral("accountNumber")).first()->property("text").toString();
  d().tap(item(QStringLiteral("choose_") + number));
  ASSERT_TRUE(d().waitFor([stepTwo] { return stepTwo->selectingAccountNumber().isEmpty(); }));
  d().settle(20);
  // A new lead goes on to the step-three screen after a hold; step one and step two stay below.
  EXPECT_EQ(Navigator::instance().names(),
            (QStringList{QStringLiteral("step_one/EKycStepOne"), QStringLiteral("EKycStepTwo"),
                         QStringLiteral("EKycStepThree")}));
  EXPECT_EQ(requestsTo("/user-api/lead-auth/private/api/select/special-account").size(), 1u);
}

}  // namespace
}  // namespace ekyc::testing
