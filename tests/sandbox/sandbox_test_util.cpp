/*
 * Sends HTTP requests to a sandbox process shared by the tests and turns the replies into JSON or
 * gtest results. Suite set-up starts the process, and every test begins with a reset of it.
 * Signing in takes two posts: registration yields a session handle, which goes back with the OTP
 * to obtain the token that later calls carry. The media helpers stand apart from this and need no
 * process.
 */
#include "sandbox_test_util.h"

#include "media_files.h"

#include <turbojpeg.h>

#include <vector>

namespace sandbox_test {

std::unique_ptr<SandboxProcess> SandboxTest::process_;

void SandboxTest::SetUpTestSuite() {
  // The pointer is static, so a second suite in the same binary finds the process already running
  // and reuses it.
  if (!process_) process_ = std::make_unique<SandboxProcess>();
}

void SandboxTest::TearDownTestSuite() {}

namespace {
ekyc::testing::HeaderList moduleHeaders(const std::string& token) {
  ekyc::testing::HeaderList h = {{"Content-Type", "application/json"},
                                 {"clientId", "MOBILE_ZQT/android"},
                                 {"partnerCode", ""},
                                 {"campaignCode", ""},
                                 {"deviceType", "MOBILE"},
                                 {"lang", "vi"},
                                 {"channel", "SDK"}};
  if (!token.empty()) h.emplace_back("Authorization", "Bearer " + token);
  return h;
}
}  // namespace

HttpReply SandboxTest::post(const std::string& path, const Json& body, const std::string& token) {
  // A null body goes out as an empty string, because dumping it would send the text "null".
  return sandbox().request("POST", path, body.is_null() ? std::string() : body.dump(),
                           moduleHeaders(token));
}

HttpReply SandboxTest::get(const std::string& path, const std::string& token) {
  return sandbox().request("GET", path, "", moduleHeaders(token));
}

Json SandboxTest::json(const HttpReply& r) {
  // Parsing without exceptions lets a bad body fail the test with its first 200 bytes shown, and
  // the caller gets a null value.
  Json j = Json::parse(r.body, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << "not JSON: " << r.body.substr(0, 200);
  return j.is_discarded() ? Json() : j;
}

::testing::AssertionResult SandboxTest::refusedNaming(const HttpReply& r, const std::string& key) {
  const Json j = Json::parse(r.body, nullptr, false);
  if (r.status != 400 || j.is_discarded() || j.value("status", "") != "FAIL")
    return ::testing::AssertionFailure() << "not a 400 FAIL: " << r.status << " " << r.body;
  const std::string message = j.value("message", "");
  const std::string named = "Dữ liệu không hợp lệ: " + key;
  // The " (" after the key stops "isRegisterCard" from matching a message that names
  // "isRegisterCardVirtual".
  if (message != named && message.rfind(named + " (", 0) != 0)
    return ::testing::AssertionFailure() << "message does not name " << key << ": " << message;
  return ::testing::AssertionSuccess();
}

std::string SandboxTest::signIn(const std::string& phone, const std::string& idNumber) {
  return signInReply(phone, idNumber)["data"]["jwt"];
}

Json SandboxTest::signInReply(const std::string& phone, const std::string& idNumber) {
  const Json reg = {
      {"phone", phone}, {"pid", idNumber}, {"channel", "MOBILE_ZQT/android"}, {"partnerCode", ""}};
  const Json r = json(post("/user-api/lead-auth/public/api/register", reg));
  const std::string session = r["data"]["sessionToConfirmed"];
  Json confirm = {{"phone", phone},
                  {"pid", idNumber},
                  {"channel", "MOBILE_ZQT/android"},
                  {"sessionToConfirmed", session},
                  {"otp", "123456"},
                  {"partnerCode", ""}};
  return json(post("//user-api/lead-auth/public/api/confirmOTP", confirm));
}

Json SandboxTest::journal() { return Json::parse(sandbox().journal()); }

std::string makeJpeg(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  // The cast wraps at 256, so byte 37 is 259 - 256 = 3.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7);
  tjhandle h = tjInitCompress();
  // A null buffer of size 0 makes TurboJPEG allocate the output, which tjFree releases once the
  // string holds a copy.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(h, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
  std::string jpeg(reinterpret_cast<char*>(out), size);
  tjFree(out);
  tjDestroy(h);
  return jpeg;
}

std::string makeMp4(int width, int height) { return ekyc::testing::minimalMp4(width, height); }

}  // namespace sandbox_test
