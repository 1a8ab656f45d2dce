// The log of a release build: request and reply bodies are switched off (its default), so a
// step-one request and the step-four submits leave only their prefixes and paths. No phone
// number, ID number, OTP or token, not even masked.
#include "shell/run_context.h"
#include "journey_fixture.h"

#include "helpers/app_data.h"
#include "helpers/console.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc::testing {
namespace {

class ReleaseLog : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    m_bodies = Console::bodiesLogged();
    Console::setBodiesLogged(false);
  }
  void TearDown() override {
    Console::setBodiesLogged(m_bodies);
    Journey::TearDown();
  }
  bool m_bodies = true;
};

TEST_F(ReleaseLog, StepOneAndStepFourSubmitsWritePrefixesAndPathsOnly) {
  Console::Capture console;
  signIn(QStringLiteral("0900000001"), QStringLiteral("001099000002"));
  const QString token = AppData::instance().getValue().value_or(QString());
  ASSERT_FALSE(token.isEmpty());
  EKycStepFourNotifier four{RunContext::current().session()};
  completeStepFour(four);

  const QString log = console.joined();
  for (const char* path : {"/public/api/register", "/additional/information", "/stepFourSubmit"})
    EXPECT_TRUE(log.contains(QStringLiteral("API_REQUEST: ")) && log.contains(path))
        << path << " is not in the log:\n"
        << log.toStdString();
  for (const QString& secret :
       {QStringLiteral("0900000001"), QStringLiteral("001099000002"), QStringLiteral("123456"),
        token, QStringLiteral("*******001"), QStringLiteral("*********002")})
    EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " reached the log";
  for (const QString& text : console.texts()) {
    if (text.startsWith(QStringLiteral("API_REQUEST: ")) ||
        text.startsWith(QStringLiteral("API_RESPONSE: "))) {
      EXPECT_FALSE(text.contains(QLatin1Char('{'))) << "a body in the log: " << text.toStdString();
    }
  }
}

}  // namespace
}  // namespace ekyc::testing
