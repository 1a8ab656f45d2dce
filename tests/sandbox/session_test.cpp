// Bearer tokens that expire and end with the account's opening; OTP handles that lock.
#include "sandbox_test_util.h"

#include <chrono>
#include <thread>

namespace sandbox_test {
namespace {

const std::string kGetLead = "/user-api/lead-auth/private/api/get-lead";
const std::string kRegister = "/user-api/lead-auth/public/api/register";
const std::string kConfirm = "//user-api/lead-auth/public/api/confirmOTP";

class Session : public SandboxTest {
 protected:
  static Json applicant(const std::string& phone) {
    return {{"phone", phone},
            {"pid", "001099000001"},
            {"channel", "MOBILE_ZQT/android"},
            {"partnerCode", ""}};
  }
  // Registers the applicant and returns the handle that confirm() needs. Each call is a fresh
  // registration, which the lockout test relies on to get out of a locked state.
  static std::string handle(const std::string& phone) {
    return json(post(kRegister, applicant(phone)))["data"]["sessionToConfirmed"];
  }
  static Json confirm(const std::string& phone, const std::string& session,
                      const std::string& otp) {
    // The confirmation repeats the registration's fields and adds the handle and the OTP.
    Json b = applicant(phone);
    b["sessionToConfirmed"] = session;
    b["otp"] = otp;
    return json(post(kConfirm, b));
  }
};

TEST_F(Session, ExpiringATokenEndsItAloneForEveryPrivatePathAndTheContract) {
  const std::string first = signIn("0900000001", "001099000001");
  const std::string second = signIn("0900000009", "001099000002");
  // Expiry by token must hit one session, so the count is 1 and the second applicant's token still
  // works below.
  Json r = Json::parse(
      sandbox().control("POST", "/__sandbox/expire-token", Json({{"token", first}}).dump()));
  EXPECT_EQ(r["data"]["expired"], 1);
  const HttpReply refused = get(kGetLead, first);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(json(refused)["code"], "UNAUTHORIZED");
  EXPECT_EQ(get("/contract?token=" + first).status, 401);
  EXPECT_EQ(get(kGetLead, second).status, 200);

  // Expiry by phone reaches the second token without naming it. A body with neither field is
  // refused with 400.
  r = Json::parse(
      sandbox().control("POST", "/__sandbox/expire-token", Json({{"phone", "0900000009"}}).dump()));
  EXPECT_EQ(r["data"]["expired"], 1);
  EXPECT_EQ(get(kGetLead, second).status, 401);
  EXPECT_EQ(sandbox().request("POST", "/__sandbox/expire-token", "{}").status, 400);
}

// Without a call to expire it: a token of a one-second lifetime works, then ends by itself (the
// wait is on the refusal, bounded); a new sign-in gets a working one.
TEST_F(Session, ATokenEndsByItselfAfterItsLifetime) {
  // Declared before the scope object on purpose: locals are destroyed in reverse order, so Using
  // first releases its pointer to this process and restores the shared one. The other way round,
  // the static pointer would outlive the process it points to.
  SandboxProcess shortLived({"--token-lifetime", "1"});
  const Using scope(shortLived);
  const std::string token = signIn("0900000001", "001099000001");
  ASSERT_EQ(get(kGetLead, token).status, 200);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 200;
  // The loop ends on any status other than 200, and the assertion after it then insists on 401, so
  // a server error does not pass as an expiry.
  while (status == 200 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = get(kGetLead, token).status;
  }
  ASSERT_EQ(status, 401) << "the token did not expire within 10 s";
  EXPECT_EQ(get("/contract?token=" + token).status, 401);
  EXPECT_EQ(get(kGetLead, signIn("0900000001", "001099000001")).status, 200);
}

TEST_F(Session, WrongOtpsLockTheHandleUntilANewRegistration) {
  // With a limit of 3 the third wrong OTP already answers OTP-LOCKED, not the one after it.
  sandbox().control("POST", "/__sandbox/otp-lockout", R"({"wrongTries":3})");
  const std::string session = handle("0900000001");
  const std::pair<const char*, const char*> tries[] = {
      {"111111", "OTP-INVALID"},
      {"222222", "OTP-INVALID"},
      {"333333", "OTP-LOCKED"},
      {"123456", "OTP-LOCKED"},  // the right one too, once locked
  };
  for (const auto& [otp, code] : tries) {
    SCOPED_TRACE(otp);
    const Json j = confirm("0900000001", session, otp);
    EXPECT_EQ(j["status"], "FAIL");
    EXPECT_EQ(j["code"], code);
  }
  EXPECT_EQ(confirm("0900000001", session, "123456")["message"],
            "Quý khách đã nhập sai mã OTP quá số lần cho phép, vui lòng thực hiện lại.");
  // A new registration gives a new handle, which accepts the right OTP although the old handle
  // stays locked.
  EXPECT_EQ(confirm("0900000001", handle("0900000001"), "123456")["status"], "SUCCESS");

  // A reset brings the lockout back to its setting (5).
  sandbox().reset();
  const std::string fresh = handle("0900000001");
  // Four wrong tries stay below the default limit of 5; the fifth, after the loop, locks.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(confirm("0900000001", fresh, "000000")["code"], "OTP-INVALID");
  EXPECT_EQ(confirm("0900000001", fresh, "000000")["code"], "OTP-LOCKED");
  // A limit of zero is refused. The call goes through request() because the test needs the HTTP
  // status.
  EXPECT_EQ(sandbox().request("POST", "/__sandbox/otp-lockout", R"({"wrongTries":0})").status, 400);
}

}  // namespace
}  // namespace sandbox_test
