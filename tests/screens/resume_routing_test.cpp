// A returning applicant lands, after the first OTP, on the screen of the step where they
// stopped: one sandbox lead per last step.
#include <QFile>

#include "helpers/navigator.h"
#include "screen_fixture.h"

namespace ekyc::testing {
namespace {

// One row of the table below: the phone selects the sandbox lead, and route is both the expected
// navigator name and the base name of the screen's QML file.
struct Resume {
  const char* phone;
  const char* why;
  const char* route;
};

class ResumeRouting : public Screens, public ::testing::WithParamInterface<Resume> {};

// Signs in through the screens with one ID number for all rows, so only the phone decides where
// the applicant lands.
TEST_P(ResumeRouting, LandsOnTheScreenOfTheLastStep) {
  const Resume& c = GetParam();
  const QString route = QString::fromLatin1(c.route);
  submitStepOne(QString::fromLatin1(c.phone), QStringLiteral("001099000001"),
                QStringLiteral("EKycOtp"));
  d().typeInto(item(QStringLiteral("otpBox1")), QStringLiteral("123456"));
  d().tap(item(QStringLiteral("otpContinue")));
  // Asks the navigator for the name and not the scene for the screen, so the routing is checked
  // even where the screen itself cannot be built.
  ASSERT_TRUE(d().waitFor([&] { return Navigator::instance().currentName() == route; }))
      << "on " << Navigator::instance().currentName().toStdString();
  // The OTP screen was replaced: back leads to step one.
  EXPECT_EQ(Navigator::instance().names(),
            (QStringList{QStringLiteral("step_one/EKycStepOne"), route}));
  // Comes after the routing checks, so those have already counted when the rest is skipped for a
  // route without a QML file.
  if (!QFile::exists(QStringLiteral(":/Ekyc/") + route + QStringLiteral(".qml")))
    GTEST_SKIP() << route.toStdString() << " is not part of this build yet";
  EXPECT_TRUE(d().waitForRoute(route)) << "the screen " << route.toStdString() << " was not built";
}

// The special type outweighs the last step: 0911000902 stopped at 4-2 and lands on step two, while
// 0911000402 with the same step goes to EKycStepFourPointTwo. The type is recognised with spaces
// around it and in either letter case. An ordinary lead at 3-3 has finished step three and goes on
// to EKycStepFourPointOne.
INSTANTIATE_TEST_SUITE_P(
    EveryLastStep, ResumeRouting,
    ::testing::Values(Resume{"0911000901", "special type (\" special \") at 3-1", "EKycStepTwo"},
                      Resume{"0911000902", "special type (\"Special\") at 4-2", "EKycStepTwo"},
                      Resume{"0900000001", "no last step", "EKycStepTwo"},
                      Resume{"0911000100", "1-1", "EKycStepTwo"},
                      Resume{"0911000200", "2-0", "EKycStepThree"},
                      Resume{"0911000300", "3-0", "EKycStepThree"},
                      Resume{"0911000301", "3-1", "EKycStepThree"},
                      Resume{"0911000302", "3-2", "EKycStepThree"},
                      Resume{"0911000303", "3-3", "EKycStepFourPointOne"},
                      Resume{"0911000401", "4-1", "EKycStepFourPointTwo"},
                      Resume{"0911000402", "4-2", "EKycStepFourPointTwo"}),
    [](const ::testing::TestParamInfo<Resume>& info) {
      // Gives names such as phone_0911000303. Googletest wants them unique and made of letters,
      // digits and underscores, so a phone may stand in the table only once.
      return std::string("phone_") + info.param.phone;
    });

}  // namespace
}  // namespace ekyc::testing
