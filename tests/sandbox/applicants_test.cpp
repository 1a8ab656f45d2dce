// One application per person, resumed by every later sign-in; and a store whose records and
// tokens stay bounded however many people register.
#include "sandbox_test_util.h"

#include "leads.h"
#include "sandbox.h"

#include <cstdio>
#include <fstream>

namespace sandbox_test {
namespace {

const std::string kApi = "/user-api/lead-auth/private/api/";

class Applicants : public SandboxTest {};

TEST_F(Applicants, TheSamePersonTwiceResumesTheFirstApplication) {
  const Json first = signInReply("0900000001", "001099000001");
  const std::string firstToken = first["data"]["jwt"];
  EXPECT_EQ(first["data"]["lastStep"], "");
  const HttpReply front = sandbox().upload(kApi + "pid/front",
                                           {{"file", "front.jpeg", "file/jpeg", makeJpeg(64, 64)}},
                                           {{"Authorization", "Bearer " + firstToken}});
  ASSERT_EQ(json(front)["status"], "SUCCESS");

  const Json again = signInReply("0900000001", "001099000001");
  EXPECT_EQ(again["code"], "LEAD-00");
  EXPECT_EQ(again["data"]["id"], first["data"]["id"]);
  EXPECT_EQ(again["data"]["lastStep"], "3-1");  // where the first one stopped
  EXPECT_NE(again["data"]["jwt"], firstToken);
  // Both tokens reach the one record.
  for (const std::string& token : {firstToken, again["data"]["jwt"].get<std::string>()})
    EXPECT_EQ(get(kApi + "get-lead", token).status, 200);

  // A person is the phone and the ID number together.
  const Json other = signInReply("0900000001", "001099000002");
  EXPECT_NE(other["data"]["id"], first["data"]["id"]);
  EXPECT_EQ(other["data"]["lastStep"], "");
}

TEST(ApplicantStore, OldestRecordsGoFirstAndExpiredTokensAreFreed) {
  sandbox::LeadLimits limits;
  limits.leads = 3;
  limits.tokens = 4;
  sandbox::Leads leads(limits);
  auto phone = [](int i) { return "09000001" + std::to_string(10 + i); };
  for (int i = 0; i < 3; ++i) sandbox::signIn(leads, phone(i), "001099000001");
  // Signing in again makes the first one the newest.
  const sandbox::SignIn resumed = sandbox::signIn(leads, phone(0), "001099000001");
  EXPECT_TRUE(resumed.resumed);
  const sandbox::SignIn fourth = sandbox::signIn(leads, phone(3), "001099000001");
  EXPECT_FALSE(fourth.resumed);
  EXPECT_EQ(leads.leadCount(), 3u);
  EXPECT_EQ(leads.find(phone(1), "001099000001"), nullptr);  // the least recent went
  EXPECT_NE(leads.find(phone(0), "001099000001"), nullptr);
  EXPECT_EQ(leads.findByToken(resumed.token), &resumed.lead);
  EXPECT_LE(leads.tokenCount(), 4u);
  EXPECT_EQ(leads.findByToken(fourth.token), &fourth.lead);

  // Tokens that have expired are freed by the next sign-in.
  limits.tokenLifetime = std::chrono::seconds(0);
  sandbox::Leads expiring(limits);
  for (int i = 0; i < 10; ++i) {
    const sandbox::SignIn in = sandbox::signIn(expiring, phone(i % 2), "001099000001");
    EXPECT_EQ(expiring.findByToken(in.token), nullptr);
    EXPECT_LE(expiring.tokenCount(), 1u);
  }
}

long residentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Two million people register and confirm (each a handle, an application and a token), as
// the register and confirmation routes do, in the store the HTTPS front uses.
TEST(ApplicantStore, TwoMillionRegistrationsStayBelow300MB) {
  sandbox::Leads leads;
  for (long i = 0; i < 2'000'000; ++i) {
    const std::string phone = "09" + std::to_string(10'000'000 + i % 90'000'000);
    const std::string pid = "0010" + std::to_string(10'000'000 + i);
    leads.addPending(sandbox::randomHex(32), {phone, pid});
    sandbox::signIn(leads, phone, pid);
  }
  const long kib = residentKib();
  std::printf("applicant_store_rss_mb: %.1f (records %zu, tokens %zu)\n", kib / 1024.0,
              leads.leadCount(), leads.tokenCount());
  EXPECT_GT(kib, 0);
  EXPECT_LT(kib, 300 * 1024);
}

}  // namespace
}  // namespace sandbox_test
