// Bodies that cost the service more than their bytes: deep JSON, random garbage, videos of
// millions of boxes. Each is refused with a FAIL envelope and the service goes on answering.
#include "sandbox_test_util.h"

#include "json_body.h"
#include "media_check.h"

#include <httplib.h>

#include <random>

namespace sandbox_test {
namespace {

const std::string kRegister = "/user-api/lead-auth/public/api/register";

class BodyBounds : public SandboxTest {
 protected:
  // A FAIL envelope with the HTTP status and code.
  static ::testing::AssertionResult refused(const HttpReply& r, int status, const char* code) {
    const Json j = Json::parse(r.body, nullptr, false);
    if (r.status != status || !j.is_object() || j.value("status", "") != "FAIL" ||
        j.value("code", "") != code)
      return ::testing::AssertionFailure() << r.status << " " << r.body.substr(0, 200);
    return ::testing::AssertionSuccess();
  }
};

TEST(JsonNesting, CountsArraysAndObjectsOutsideStrings) {
  const std::pair<std::string, bool> cases[] = {
      {std::string(64, '[') + std::string(64, ']'), true},
      {std::string(65, '[') + std::string(65, ']'), false},
      {std::string(65, '['), false},  // unclosed counts as deep
      {"{\"a\":" + std::string(64, '{') + "}", false},
      {"\"" + std::string(1000, '[') + "\"", true},       // inside a string
      {"[\"\\\"" + std::string(100, '{') + "\"]", true},  // an escaped quote keeps the string
      {std::string(1000, ']'), true},
  };
  for (const auto& [text, within] : cases) {
    SCOPED_TRACE(text.substr(0, 70));
    EXPECT_EQ(sandbox::nestingWithin(text, sandbox::kJsonDepth), within);
  }
}

TEST_F(BodyBounds, DeepOrLargeJsonIsRefusedBeforeParsing) {
  const std::string valid = Json({{"phone", "0900000001"}}).dump();
  struct Case {
    const char* name;
    std::string path;
    std::string body;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"1 MiB of nested arrays", kRegister, std::string(1024 * 1024, '['), 400, "INVALID-REQUEST"},
      {"120 KB nested, private path without a token",
       "/user-api/lead-auth/private/api/additional/information", std::string(120000, '['), 400,
       "INVALID-REQUEST"},
      {"65 levels", kRegister, std::string(65, '[') + std::string(65, ']'), 400, "INVALID-REQUEST"},
      {"valid JSON above the size cap", kRegister,
       Json({{"phone", std::string(sandbox::kJsonBodyBytes, '9')}}).dump(), 413,
       "PAYLOAD-TOO-LARGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpReply r = sandbox().request("POST", c.path, c.body);
    EXPECT_TRUE(refused(r, c.status, c.code));
    if (c.status == 400) {
      EXPECT_TRUE(refusedNaming(r, "body"));
    }
  }
  EXPECT_EQ(json(post(kRegister, {{"phone", "0900000001"},
                                  {"pid", "001099000001"},
                                  {"channel", "MOBILE_ZQT/android"},
                                  {"partnerCode", ""}}))["status"],
            "SUCCESS");
}

// Random bodies from JSON's own characters (seed fixed): each one answered with a FAIL
// envelope on one kept-alive connection, and the service still answering afterwards.
TEST_F(BodyBounds, ThousandMalformedBodiesGetFailEnvelopes) {
  const std::string token = signIn("0900000001", "001099000001");
  const std::string paths[] = {kRegister, "//user-api/lead-auth/public/api/confirmOTP",
                               "/user-api/lead-auth/private/api/additional/information",
                               "/user-api/lead-auth/private/api/stepFourSubmit"};
  const std::string alphabet = "[]{}\",:0123456789.eE+-truefalsn \\\t\n\xC3\xA9";
  std::mt19937 rng(7);
  httplib::SSLClient cli("127.0.0.1", sandbox().port());
  cli.set_ca_cert_path(sandbox().caFile().c_str());
  cli.enable_server_certificate_verification(true);
  cli.set_keep_alive(true);
  cli.set_tcp_nodelay(true);  // the head and the body go as two writes
  const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
  int fails = 0;
  for (int i = 0; i < 1000; ++i) {
    std::string body;
    const int length = std::uniform_int_distribution<int>(1, 4096)(rng);
    while (static_cast<int>(body.size()) < length) {
      const char c = alphabet[rng() % alphabet.size()];
      // Runs of openers, as deep as they come.
      body.append(c == '[' || c == '{' ? rng() % 200 + 1 : 1, c);
    }
    // Each path's own mistakes: cut off, or with a stray byte at the end.
    if (rng() % 2) body += body.front() == '{' ? ']' : '}';
    const std::string& path = paths[static_cast<std::size_t>(i) % std::size(paths)];
    const auto r = cli.Post(path, auth, body, "application/json");
    ASSERT_TRUE(r) << "body " << i << ": no reply";
    const Json j = Json::parse(r->body, nullptr, false);
    ASSERT_TRUE(j.is_object()) << i << ": " << r->body;
    fails += j.value("status", "") == "FAIL" && r->status >= 400;
  }
  EXPECT_EQ(fails, 1000);
  EXPECT_EQ(sandbox().request("GET", "/tutorial").status, 200);
}

TEST_F(BodyBounds, VideoOfTooManyBoxesIsUnreadable) {
  const std::string emptyBox("\0\0\0\x08" "free", 8);
  auto withBoxes = [&](std::size_t n) {
    std::string mp4 = makeMp4();
    for (std::size_t i = 0; i < n; ++i) mp4 += emptyBox;
    return mp4;
  };
  EXPECT_EQ(sandbox::checkMp4(withBoxes(100)), sandbox::Media::Ok);
  EXPECT_EQ(sandbox::checkMp4(withBoxes(sandbox::kMaxMp4Boxes)), sandbox::Media::Unreadable);
  const std::string bomb = withBoxes(1'000'000);  // 8 MB of empty boxes
  EXPECT_EQ(sandbox::checkMp4(bomb), sandbox::Media::Unreadable);

  const std::string token = signIn("0900000001", "001099000001");
  const HttpReply r = sandbox().upload("/user-api/lead-auth/private/api/pid/liveness",
                                       {{"file", "liveness.mp4", "video/mp4", bomb}},
                                       {{"Authorization", "Bearer " + token}});
  EXPECT_TRUE(refusedNaming(r, "file"));
}

}  // namespace
}  // namespace sandbox_test
