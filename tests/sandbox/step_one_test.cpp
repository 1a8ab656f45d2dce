// Step one: register, update-phone and the first OTP confirmation, by the phone scenario table.
#include "sandbox_test_util.h"

namespace sandbox_test {
namespace {

// Drives the register, update-phone and OTP confirmation endpoints and checks their JSON envelopes
// against tables in which the phone number selects the reply. A register or update-phone reply
// hands out a sessionToConfirmed handle. The confirmation takes that handle with the OTP and
// returns a jwt, which then opens a private endpoint. The order matters: the handle must come from
// an earlier reply, and the right OTP uses it up.
const std::string kRegister = "/user-api/lead-auth/public/api/register";
const std::string kUpdatePhone = "/user-api/lead-auth/public/api/update-phone";
// The double slash at the start is part of the contract tested here: the confirmation's path field
// is compared with this same constant, so the server has to echo it unchanged.
const std::string kConfirm = "//user-api/lead-auth/public/api/confirmOTP";

// Register and update-phone take the same body. It also serves as a faulty confirmation body,
// since it lacks the handle and the OTP.
Json stepOneBody(const std::string& phone, const std::string& pid) {
  return {{"phone", phone}, {"pid", pid}, {"channel", "MOBILE_ZQT/ios"}, {"partnerCode", ""}};
}

// The phone and pid are sent again beside the handle, which lets a test pair a valid handle with
// another applicant's phone.
Json confirmBody(const std::string& phone, const std::string& pid, const std::string& session,
                 const std::string& otp) {
  return {{"phone", phone},
          {"pid", pid},
          {"channel", "MOBILE_ZQT/ios"},
          {"sessionToConfirmed", session},
          {"otp", otp},
          {"partnerCode", ""}};
}

class StepOne : public SandboxTest {};

// One row of the phone table. The two flags say only whether the handle and the token must be
// non-empty, while phoneDB and phoneT24 are compared exactly, so "" there demands an empty string.
struct RegisterCase {
  const char* phone;
  const char* status;
  const char* code;
  bool session;
  bool jwt;
  const char* phoneDB;
  const char* phoneT24;
};

// The phone alone varies; the pid stays the same. For example 0900000002 must give LEAD-02 with
// neither handle nor token, but with phoneDB 0987654321.
TEST_F(StepOne, RegisterRepliesByPhoneNumber) {
  const RegisterCase cases[] = {
      {"0900000001", "SUCCESS", "LEAD-01", true, false, "", ""},
      {"0987123456", "SUCCESS", "LEAD-01", true, false, "",
       ""},  // any other number: a new applicant
      {"0900000009", "SUCCESS", "LEAD-09", true, false, "", "0912***678"},
      {"0900000002", "SUCCESS", "LEAD-02", false, false, "0987654321", ""},
      {"0900000003", "SUCCESS", "LEAD-03", false, true, "", ""},
      {"0900000006", "SUCCESS", "LEAD-06", false, false, "", ""},
      {"0900000007", "FAIL", "LEAD-07", false, false, "", ""},
      {"0900000008", "FAIL", "LEAD-08", false, false, "", ""},
  };
  for (const RegisterCase& c : cases) {
    SCOPED_TRACE(c.phone);
    const HttpReply r = post(kRegister, stepOneBody(c.phone, "001099000001"));
    // Refusals also arrive with HTTP 200: LEAD-07 and LEAD-08 show only in the envelope's status
    // and code.
    ASSERT_EQ(r.status, 200);
    const Json j = json(r);
    EXPECT_EQ(j["status"], c.status);
    EXPECT_EQ(j["code"], c.code);
    EXPECT_FALSE(j["message"].get<std::string>().empty());
    EXPECT_EQ(j["path"], kRegister);
    // Of the two refusals, only LEAD-08 can be read as a register reply.
    EXPECT_EQ(j.contains("data"), std::string(c.code) != "LEAD-07");
    // Must stay ahead of the lookups below: a LEAD-07 reply has no data, and indexing a const Json
    // object by an absent key is not allowed.
    if (std::string(c.status) == "FAIL") continue;
    const Json& d = j["data"];
    // Both sides are negated. For 0900000003 the session flag is false, so the handle must be
    // empty, and the jwt flag is true, so the token must not be.
    EXPECT_EQ(d["sessionToConfirmed"].get<std::string>().empty(), !c.session);
    EXPECT_EQ(d["jwt"].get<std::string>().empty(), !c.jwt);
    EXPECT_EQ(d["phoneDB"], c.phoneDB);
    EXPECT_EQ(d["phoneT24"], c.phoneT24);
    EXPECT_EQ(d["phoneInput"], c.phone);
    EXPECT_EQ(d["showData"], false);
    if (c.jwt) {  // a token given without OTP opens private endpoints at once
      EXPECT_EQ(get("/user-api/lead-auth/private/api/get-lead", d["jwt"]).status, 200);
    }
  }
}

// Update-phone is called without a register call in this test, and its reply alone must supply a
// handle that can be confirmed.
TEST_F(StepOne, UpdatePhoneAfterLead02SendsTheOtpToTheNewNumber) {
  const Json r = json(post(kUpdatePhone, stepOneBody("0900000002", "001099000001")));
  EXPECT_EQ(r["status"], "SUCCESS");
  EXPECT_EQ(r["code"], "LEAD-01");
  const std::string session = r["data"]["sessionToConfirmed"];
  ASSERT_FALSE(session.empty());
  const Json c = json(post(kConfirm, confirmBody("0900000002", "001099000001", session, "123456")));
  EXPECT_EQ(c["status"], "SUCCESS");
  EXPECT_FALSE(c["data"]["jwt"].get<std::string>().empty());
}

struct ConfirmCase {
  const char* phone;
  const char* code;
  const char* lastStep;
  const char* type;
};

// The type is compared character for character, so the rows with " special " and "Special" require
// the reply to keep odd spacing and case instead of normalising them.
TEST_F(StepOne, RightOtpRepliesWithTheResumeCaseOfThePhoneNumber) {
  const ConfirmCase cases[] = {
      {"0900000001", "LEAD-00", "", "NORMAL"},       {"0900000004", "LEAD-04", "", "NORMAL"},
      {"0900000005", "LEAD-05", "", "NORMAL"},       {"0911000100", "LEAD-00", "1-1", "NORMAL"},
      {"0911000200", "LEAD-00", "2-0", "NORMAL"},    {"0911000300", "LEAD-00", "3-0", "NORMAL"},
      {"0911000301", "LEAD-00", "3-1", "NORMAL"},    {"0911000302", "LEAD-00", "3-2", "NORMAL"},
      {"0911000303", "LEAD-00", "3-3", "NORMAL"},    {"0911000304", "LEAD-00", "3-4", "NORMAL"},
      {"0911000401", "LEAD-00", "4-1", "NORMAL"},    {"0911000402", "LEAD-00", "4-2", "NORMAL"},
      {"0911000403", "LEAD-00", "4-3", "NORMAL"},    {"0911000500", "LEAD-00", "5-0", "NORMAL"},
      {"0911000901", "LEAD-00", "3-1", " special "}, {"0911000902", "LEAD-00", "4-2", "Special"},
  };
  for (const ConfirmCase& c : cases) {
    SCOPED_TRACE(c.phone);
    const Json reg = json(post(kRegister, stepOneBody(c.phone, "001099000001")));
    // Each row needs its own registration, because a handle is good for one successful
    // confirmation. The conversion to a string throws if the field holds another JSON type.
    const std::string session = reg["data"]["sessionToConfirmed"];
    const HttpReply r = post(kConfirm, confirmBody(c.phone, "001099000001", session, "123456"));
    ASSERT_EQ(r.status, 200);
    const Json j = json(r);
    EXPECT_EQ(j["status"], "SUCCESS");
    EXPECT_EQ(j["code"], c.code);
    EXPECT_EQ(j["path"], kConfirm);
    const Json& d = j["data"];
    // Only the type of the id is fixed; its value is left open.
    ASSERT_TRUE(d["id"].is_number_integer());
    EXPECT_EQ(d["lastStep"], c.lastStep);
    EXPECT_EQ(d["type"], c.type);
    const std::string jwt = d["jwt"];
    // Fatal, because the private call below means nothing without a token.
    ASSERT_FALSE(jwt.empty());
    EXPECT_EQ(get("/user-api/lead-auth/private/api/get-lead", jwt).status, 200);
  }
}

TEST_F(StepOne, ConfirmationRefusesWrongOtpAndForeignOrUsedHandles) {
  const Json reg = json(post(kRegister, stepOneBody("0900000001", "001099000001")));
  const std::string session = reg["data"]["sessionToConfirmed"];
  // Each row departs from the good body in one field: the OTP, the handle or the phone. A refusal
  // can therefore be put down to that field.
  struct Case {
    const char* name;
    Json body;
    const char* code;
  };
  const Case cases[] = {
      {"wrong otp", confirmBody("0900000001", "001099000001", session, "000000"), "OTP-INVALID"},
      {"unknown handle", confirmBody("0900000001", "001099000001", "nope", "123456"),
       "LEAD-SESSION"},
      {"handle of another applicant", confirmBody("0900000009", "001099000001", session, "123456"),
       "LEAD-SESSION"},
  };
  // These refusals all run before the good confirmation, which then shows that the handle outlived
  // them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpReply r = post(kConfirm, c.body);
    EXPECT_EQ(r.status, 200);
    const Json j = json(r);
    EXPECT_EQ(j["status"], "FAIL");
    EXPECT_EQ(j["code"], c.code);
    // A refusal may carry data but no token. The contains test comes first so that an absent data
    // key is never indexed.
    EXPECT_FALSE(j.contains("data") && j["data"].contains("jwt"));
  }
  // A wrong answer does not use the handle up; the right one does.
  EXPECT_EQ(
      json(post(kConfirm, confirmBody("0900000001", "001099000001", session, "123456")))["status"],
      "SUCCESS");
  // The same request that has just succeeded now gets the code of an unknown handle.
  EXPECT_EQ(
      json(post(kConfirm, confirmBody("0900000001", "001099000001", session, "123456")))["code"],
      "LEAD-SESSION");
}

// The key is what the refusal must name. A body that is not an object is reported as "body", and
// the last row, which lacks both handle and OTP, must name sessionToConfirmed. The short pid has
// 10 digits instead of 12, the short OTP 5 instead of 6.
TEST_F(StepOne, BadBodiesAre400NamingTheKey) {
  Json missingPid = stepOneBody("0900000001", "001099000001");
  missingPid.erase("pid");
  Json numberPhone = stepOneBody("0900000001", "001099000001");
  // Replaces the string with a JSON number, so the type is wrong and the leading zero is gone.
  numberPhone["phone"] = 900000001;
  const std::tuple<std::string, Json, const char*> cases[] = {
      {kRegister, missingPid, "pid"},
      {kRegister, numberPhone, "phone"},
      {kRegister, stepOneBody("0012345678", "001099000001"), "phone"},
      {kRegister, stepOneBody("0900000001", "0010990000"), "pid"},
      {kUpdatePhone, Json::array(), "body"},
      {kConfirm, confirmBody("0900000001", "001099000001", "s", "12345"), "otp"},
      {kConfirm, stepOneBody("0900000001", "001099000001"), "sessionToConfirmed"},
  };
  for (const auto& [path, body, key] : cases) {
    SCOPED_TRACE(path + " " + key);
    EXPECT_TRUE(refusedNaming(post(path, body), key));
  }
  // Sent as raw text, because a Json value cannot represent a body that breaks off after the
  // colon.
  const HttpReply notJson =
      sandbox().request("POST", kRegister, "{\"phone\":", {{"Content-Type", "application/json"}});
  EXPECT_EQ(notJson.status, 400);
  EXPECT_EQ(json(notJson)["status"], "FAIL");
}

}  // namespace
}  // namespace sandbox_test
