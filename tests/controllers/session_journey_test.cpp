// A token that the service ends in the middle of the flow: what the applicant sees.
#include "shell/run_context.h"
#include "journey_fixture.h"

#include "helpers/app_data.h"
#include "helpers/navigator.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc::testing {
namespace {

const char* kHold = "/user-api/lead-auth/private/api/select/special-account";

class SessionJourney : public Journey {};

TEST_F(SessionJourney, ExpiredTokenMidFlowShowsTheGenericErrorAndTheApplicantStays) {
  signIn(QStringLiteral("0900000001"), QStringLiteral("001099000001"));
  ASSERT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepTwo"));
  sandbox().control("POST", "/__sandbox/expire-token", R"({"phone":"0900000001"})");
  const QStringList before = stackWithoutToasts();
  const QStringList toastsBefore = allToasts();

  EKycStepTwoNotifier stepTwo{RunContext::current().session()};
  run(stepTwo.searchSpecialAccount(0));  // holds the phone number as the account
  EXPECT_FALSE(stepTwo.isLoading());
  EXPECT_EQ(stackWithoutToasts(), before);
  // The client core's toast for the 401 in the error colour, then the endpoint's own.
  EXPECT_EQ(allToasts().mid(toastsBefore.size()),
            (QStringList{QStringLiteral("E:Đã có lỗi xảy ra vui lòng thử lại sau"),
                         QStringLiteral("N:Đã có lỗi xảy ra vui lòng thử lại sau")}));
  const auto holds = requestsTo(kHold);
  ASSERT_EQ(holds.size(), 1u);
  EXPECT_EQ(holds[0]["headers"].value("Authorization", ""),
            "Bearer " + AppData::instance().getValue()->toStdString());

  // A new sign-in gives a new token, and the same action goes through.
  signIn(QStringLiteral("0900000001"), QStringLiteral("001099000001"));
  run(stepTwo.searchSpecialAccount(0));
  EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepThree"));
}

}  // namespace
}  // namespace ekyc::testing
