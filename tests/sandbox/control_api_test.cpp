// The loopback control API: scripted replies, dropped connections, the journal, reset.
#include "sandbox_test_util.h"

#include <openssl/evp.h>

#include <chrono>
#include <future>
#include <initializer_list>
#include <thread>
#include <tuple>

namespace sandbox_test {
namespace {

const std::string kRegister = "/user-api/lead-auth/public/api/register";
const Json kRegisterBody = {{"phone", "0900000001"},
                            {"pid", "001099000001"},
                            {"channel", "MOBILE_ZQT/android"},
                            {"partnerCode", ""}};

// Computes the digest on the test's side, to compare with the one the journal reports. Each byte
// becomes two lower-case hex digits, so the 32 bytes give 64 characters.
std::string sha256(const std::string& s) {
  unsigned char md[32];
  unsigned int n = 0;
  EVP_Digest(s.data(), s.size(), md, &n, EVP_sha256(), nullptr);
  std::string hex;
  // Two hex digits and the terminating zero that snprintf writes.
  char buf[3];
  for (unsigned i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", md[i]);
    hex += buf;
  }
  return hex;
}

class ControlApi : public SandboxTest {
 protected:
  // Registers a reply for requests that match its method and path. Without "times" it serves one
  // request, after which the real route answers again.
  void script(const Json& s) { sandbox().control("POST", "/__sandbox/script", s.dump()); }
};

struct ScriptCase {
  const char* name;
  int status;
  const char* contentType;
  // Sent and compared as raw text, so it may be empty or broken JSON.
  const char* body;
};

TEST_F(ControlApi, ScriptedRepliesAreServedVerbatimForTheirCountThenTheScenarioReturns) {
  const ScriptCase cases[] = {
      {"html error page", 500, "text/html", "<html><body>Internal Server Error</body></html>"},
      {"truncated JSON", 200, "application/json", R"({"status":"SUCCESS","code":"LEA)"},
      {"wrong-typed member", 200, "application/json",
       R"({"status":"SUCCESS","code":1,"message":"x","data":{}})"},
      {"empty body", 502, "text/plain", ""},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no script left over and no applicant registered, so the last request
    // below is again a first registration.
    sandbox().reset();
    script({{"method", "POST"},
            {"path", kRegister},
            {"status", c.status},
            {"headers", {{"Content-Type", c.contentType}, {"X-Scripted", "yes"}}},
            {"body", c.body},
            {"times", 2}});
    // Uses up both scripted replies ("times" is 2); the third request then reaches the scenario.
    for (int i = 0; i < 2; ++i) {
      const HttpReply r = post(kRegister, kRegisterBody);
      EXPECT_EQ(r.status, c.status);
      // Compared as bytes and never parsed, since the truncated JSON case could not be.
      EXPECT_EQ(r.body, c.body);
      EXPECT_EQ(r.header("Content-Type"), c.contentType);
      EXPECT_EQ(r.header("X-Scripted"), "yes");
    }
    const HttpReply after = post(kRegister, kRegisterBody);
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(json(after)["code"], "LEAD-01");
  }
}

TEST_F(ControlApi, ScriptMatchesMethodAndPathWithoutQuery) {
  // The script's path has no query, while the requests below carry one and must still match.
  script({{"method", "GET"},
          {"path", "/user-api/static/province/find-all"},
          {"status", 503},
          {"body", "busy"}});
  // The wrong method gets the route's own 405 and does not use up the script, which still serves
  // the next GET.
  EXPECT_EQ(post("/user-api/static/province/find-all?hasBranch=true", Json::object()).status, 405);
  EXPECT_EQ(get("/user-api/static/province/find-all?hasBranch=true").status, 503);
  // The single scripted reply is spent, so the real route answers.
  EXPECT_EQ(get("/user-api/static/province/find-all?hasBranch=true").status, 200);
  EXPECT_EQ(get("/user-api/static/province/find-all/x").status, 404);
}

TEST_F(ControlApi, DoubledSlashesMatchTheSameScriptAndRouteButAreJournalledAsReceived) {
  // Qt's HTTP stack collapses the double slash of the OTP confirmation URLs, curl keeps it.
  const std::string doubled = "//user-api/lead-auth/public/api/confirmOTP";
  const std::string single = "/user-api/lead-auth/public/api/confirmOTP";
  // Registered under the doubled path with two uses. One goes to the single-slash request and one
  // to the doubled, which shows that both spellings reach the same script.
  script({{"method", "POST"}, {"path", doubled}, {"status", 500}, {"body", "a"}, {"times", 2}});
  EXPECT_EQ(post(single, Json::object()).body, "a");
  EXPECT_EQ(post(doubled, Json::object()).body, "a");
  EXPECT_EQ(post(single, Json::object()).status, 400);  // the real route, naming a missing key
  const Json j = journal();
  // Stops here if an entry is missing, before the indexing below. The third entry is the request
  // that got the 400.
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["path"], single);
  EXPECT_EQ(j[1]["path"], doubled);
}

TEST_F(ControlApi, DropClosesTheConnectionWithoutAReply) {
  script({{"method", "POST"}, {"path", kRegister}, {"drop", true}});
  const HttpReply dropped = post(kRegister, kRegisterBody);
  // Status 0 stands for no HTTP reply at all; the reason is then in the error text.
  EXPECT_EQ(dropped.status, 0) << dropped.body;
  EXPECT_FALSE(dropped.error.empty());
  // The drop applies to one request, so the same call now gets its normal answer.
  EXPECT_EQ(post(kRegister, kRegisterBody).status, 200);
  EXPECT_EQ(journal().size(), 2u);  // the dropped request was still received
}

TEST_F(ControlApi, HeldReplyWaitsForItsReleaseWhileOtherRequestsAreAnswered) {
  // Set before the thread starts, or its request could be answered before there is a hold to catch
  // it.
  sandbox().hold("POST", kRegister);
  // The async policy is needed: a deferred call would not run until get(), and the wait for its
  // journal entry would never end.
  auto held = std::async(std::launch::async, [] { return post(kRegister, kRegisterBody); });
  // The held request is received and journaled at once; waiting for that is an event, not time.
  while (journal().size() < 1u) std::this_thread::yield();
  // Only the next request is held: the same path answers the one after it meanwhile.
  const HttpReply next = post(kRegister, kRegisterBody);
  EXPECT_EQ(next.status, 200);
  // A zero wait only polls: timeout means that the held reply has not come, although the later
  // request is finished.
  EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  // The result is the number of requests let go: 1 here, and 0 once nothing is waiting.
  EXPECT_EQ(sandbox().release("POST", kRegister), 1);
  const HttpReply r = held.get();
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(json(r)["code"], "LEAD-01");  // the scenario's own answer, only later
  EXPECT_EQ(sandbox().release("POST", kRegister), 0);

  // A hold released before its request came holds nothing.
  sandbox().hold("POST", kRegister);
  // Returns 0 as no request was waiting, but it also withdraws the hold, or the next post would
  // never be answered.
  EXPECT_EQ(sandbox().release("POST", kRegister), 0);
  EXPECT_EQ(post(kRegister, kRegisterBody).status, 200);
}

TEST_F(ControlApi, DelayedAnswerIsTheScenariosOwn) {
  sandbox().control("POST", "/__sandbox/delay",
                    Json({{"method", "POST"}, {"path", kRegister}, {"ms", 50}}).dump());
  // Only the content of the answer is checked, not the 50 ms, so the test does not depend on
  // timing.
  const HttpReply r = post(kRegister, kRegisterBody);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(json(r)["code"], "LEAD-01");
}

TEST_F(ControlApi, BadDelayOrHoldIsRefusedNamingTheKey) {
  // Every body has exactly one fault, so the key that the refusal must name is unambiguous. For
  // "ms" and "times" the fault is a zero.
  const std::tuple<const char*, Json, const char*> cases[] = {
      {"/__sandbox/delay", {{"method", "POST"}, {"path", kRegister}, {"ms", 0}}, "ms"},
      {"/__sandbox/delay",
       {{"method", "POST"}, {"path", kRegister}, {"ms", 10}, {"times", 0}},
       "times"},
      {"/__sandbox/hold", {{"method", "POST"}}, "path"},
      {"/__sandbox/release", {{"path", kRegister}}, "method"},
  };
  for (const auto& [call, body, key] : cases) {
    SCOPED_TRACE(call);
    EXPECT_TRUE(refusedNaming(sandbox().request("POST", call, body.dump()), key));
  }
}

TEST_F(ControlApi, BadScriptIsRefusedNamingTheKey) {
  // The doubled braces make an object of key and value pairs; a single {"path", kRegister} would
  // become a JSON array. The status case sends the number as a string, and a bad header value is
  // named by its dotted path, "headers.X".
  const std::pair<Json, const char*> cases[] = {
      {{{"path", kRegister}}, "method"},
      {{{"method", "POST"}}, "path"},
      {{{"method", "POST"}, {"path", kRegister}, {"status", "500"}}, "status"},
      {{{"method", "POST"}, {"path", kRegister}, {"times", 0}}, "times"},
      {{{"method", "POST"}, {"path", kRegister}, {"headers", {{"X", 1}}}}, "headers.X"},
  };
  for (const auto& [body, key] : cases) {
    SCOPED_TRACE(key);
    // Uses request() to get the reply for checking, as script() discards it.
    EXPECT_TRUE(refusedNaming(sandbox().request("POST", "/__sandbox/script", body.dump()), key));
  }
}

TEST_F(ControlApi, JournalRecordsRequestsOldestFirstAsReceived) {
  const std::string token = signIn("0900000001", "001099000001");
  // Clears whatever was journalled so far, so that entry 0 is the lookup.
  sandbox().reset();
  const Json lookup =
      json(get("/user-api/lead-auth/private/api/daoInfo?daoNumber=19655&x=%20y", "tok"));
  post("//user-api/lead-auth/private/api/confirmOTP",
       {{"sessionToConfirmed", "s"}, {"otp", "654321"}}, "tok");
  sandbox().control("GET", "journal");  // control calls are not journalled

  const Json j = journal();
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["method"], "GET");
  EXPECT_EQ(j[0]["path"], "/user-api/lead-auth/private/api/daoInfo");
  // The query is kept apart from the path and left encoded: "%20" is not turned into a space.
  EXPECT_EQ(j[0]["query"], "daoNumber=19655&x=%20y");
  // "tok" is no token from signIn(); a request is recorded whether or not its token is valid.
  EXPECT_EQ(j[0]["headers"]["Authorization"], "Bearer tok");
  // This test never passes clientId or lang, so both come from the shared request helpers.
  EXPECT_EQ(j[0]["headers"]["clientId"], "MOBILE_ZQT/android");
  EXPECT_EQ(j[0]["headers"]["lang"], "vi");
  EXPECT_EQ(j[0]["body"], "");
  EXPECT_EQ(j[1]["method"], "POST");
  EXPECT_EQ(j[1]["path"], "//user-api/lead-auth/private/api/confirmOTP");
  // The journal stores the body as a string, so the JSON inside it has to be parsed a second time.
  EXPECT_EQ(Json::parse(j[1]["body"].get<std::string>())["otp"], "654321");
  EXPECT_TRUE(j[1]["parts"].empty());
}

TEST_F(ControlApi, JournalDescribesEveryMultipartPart) {
  const std::string jpeg = makeJpeg(64, 40);
  const std::string other = "second part";
  // The token belongs to nobody, yet the parts must still be described: the journal does not
  // depend on the route accepting the upload.
  sandbox().upload(
      "/user-api/lead-auth/private/api/pid/front",
      {{"file", "front.jpeg", "file/jpeg", jpeg}, {"note", "note.txt", "text/plain", other}},
      {{"Authorization", "Bearer nobody"}});
  const Json j = journal();
  ASSERT_EQ(j.size(), 1u);
  // A search instead of an equality, because the header goes on with the boundary.
  EXPECT_NE(j[0]["headers"]["Content-Type"].get<std::string>().find("multipart/form-data"),
            std::string::npos);
  // Keyed by name, so the test does not depend on the order of the parts. Two parts with one name
  // would collapse and fail the size check.
  std::map<std::string, Json> parts;
  for (const Json& p : j[0]["parts"]) parts[p["name"]] = p;
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts["file"]["filename"], "front.jpeg");
  EXPECT_EQ(parts["file"]["contentType"], "file/jpeg");
  EXPECT_EQ(parts["file"]["size"], jpeg.size());
  EXPECT_EQ(parts["file"]["sha256"], sha256(jpeg));
  EXPECT_EQ(parts["note"]["sha256"], sha256(other));
}

TEST_F(ControlApi, ResetForgetsScriptsJournalAndApplicants) {
  const std::string token = signIn("0900000001", "001099000001");
  ASSERT_FALSE(token.empty());
  // Left unused on purpose: if it survived the reset, the GET below would return 500.
  script({{"method", "GET"}, {"path", "/tutorial"}, {"status", 500}});
  sandbox().reset();
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(get("/tutorial").status, 200);
  // The token was issued before the reset and is refused afterwards, so sign-ins go along with the
  // applicants.
  EXPECT_EQ(get("/user-api/lead-auth/private/api/get-lead", token).status, 401);
}

}  // namespace
}  // namespace sandbox_test
