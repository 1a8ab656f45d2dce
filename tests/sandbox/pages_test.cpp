// Contract and tutorial pages, card pictures, and the bearer token on every private endpoint.
#include "sandbox_test_util.h"

namespace sandbox_test {
namespace {

// The subclass adds nothing of its own; it gives these tests a suite name, while the inherited
// SetUp still resets the shared sandbox before each one.
class Pages : public SandboxTest {};

// Fourteen routes times three callers makes 42 requests. Every one goes out with an empty body, so
// the 401 has to come from the token check before any form check can answer 400.
TEST_F(Pages, EveryPrivateEndpointWantsTheApplicantsToken) {
  // A live token is needed so that two of the bad callers below can be near misses of a valid one.
  const std::string token = signIn("0900000001", "001099000001");
  const std::pair<const char*, const char*> routes[] = {
      {"POST", "/user-api/lead-auth/private/api/search/special-account"},
      {"POST", "/user-api/lead-auth/private/api/select/special-account"},
      {"POST", "/user-api/lead-auth/private/api/un-selected/special-account"},
      {"POST", "/user-api/lead-auth/private/api/pid/front"},
      {"POST", "/user-api/lead-auth/private/api/pid/back"},
      {"POST", "/user-api/lead-auth/private/api/pid/liveness"},
      {"GET", "/user-api/lead-auth/private/api/get-lead"},
      {"GET", "/user-api/lead-auth/private/api/leadInfo"},
      {"GET", "/user-api/lead-auth/private/api/daoInfo?daoNumber=1234"},
      {"GET", "/user-api/lead-auth/private/api/cardInfo"},
      {"POST", "/user-api/lead-auth/private/api/additional/information"},
      {"POST", "/user-api/lead-auth/private/api/stepFourSubmit"},
      {"POST", "/user-api/lead-auth/private/api/registerOTP"},
      {"POST", "//user-api/lead-auth/private/api/confirmOTP"},
  };
  // Each caller differs from a valid one in a single way: no header at all, one extra character on
  // a live token, or the live token without its scheme word.
  const std::pair<const char*, ekyc::testing::HeaderList> callers[] = {
      {"no token", {}},
      {"unknown token", {{"Authorization", "Bearer " + token + "x"}}},
      {"token without the Bearer scheme", {{"Authorization", token}}},
  };
  for (const auto& [method, path] : routes) {
    for (const auto& [who, headers] : callers) {
      SCOPED_TRACE(std::string(method) + " " + path + ", " + who);
      // This calls request() directly because post() and get() build the Authorization header
      // themselves and always put "Bearer " before the token.
      const HttpReply r = sandbox().request(method, path, "", headers);
      EXPECT_EQ(r.status, 401);
      const Json j = json(r);
      EXPECT_EQ(j["status"], "FAIL");
      // get<std::string>() throws on a value that is not a string, so this checks the type as well
      // as the content.
      EXPECT_FALSE(j["message"].get<std::string>().empty());
    }
  }
}

TEST_F(Pages, ContractShowsTheApplicantsDataEscapedAndNeedsTheirToken) {
  const std::string token = signIn("0900000001", "001099000001");
  // The page opens before any form is submitted. The empty second argument keeps the Authorization
  // header out, which leaves the query string as the only credential.
  EXPECT_EQ(get("/contract?token=" + token, "").status, 200);
  // A free-text field with markup in it.
  Json form = {{"answerQuestion", ""},
               {"cardRegister", ""},
               {"daoCode", ""},
               {"email", ""},
               {"emailRegisterLumo", "a@b.vn"},
               {"isReceiveAtHome", nullptr},
               {"isRegisterCard", false},
               {"isRegisterCardVirtual", false},
               {"receiveAtHomeDetail", ""},
               {"receiveAtHomeDistrict", ""},
               {"receiveAtHomeDistrictCode", ""},
               {"receiveAtHomeProvince", ""},
               {"receiveAtHomeProvinceCode", ""},
               {"receiveAtHomeWards", ""},
               {"receiveAtHomeWardsCode", ""},
               {"receiveCardBranchCode", "HV010011"},
               {"secretQuestion", "SQM"},
               {"userNameRegisterLumo", "user<b>x</b>"},
               {"receiveCardBranchAddress", ""},
               {"receiveCardBranchProvince", ""},
               {"receiveCardBranchProvinceCode", ""},
               {"receiveCardBranchDistrict", ""},
               {"receiveCardBranchDistrictCode", ""},
               {"receiveCardBranchName", "<script>alert(1)</script>"}};
  // An assertion, because the page checks below look for values that this submit stores.
  ASSERT_EQ(json(post("/user-api/lead-auth/private/api/stepFourSubmit", form, token))["status"],
            "SUCCESS");

  const HttpReply page = get("/contract?token=" + token, "");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.header("Content-Type").find("text/html"), std::string::npos);
  EXPECT_NE(page.body.find("<title>Giấy đăng ký kiêm hợp đồng</title>"), std::string::npos);
  // The first three belong to the signed-in applicant, the rest come from the form. Escaping has
  // to turn user<b>x</b> into user&lt;b&gt;x&lt;/b&gt;, so the text stays readable but forms no
  // tag.
  for (const char* shown : {"NGUYỄN VĂN AN", "001099000001", "0900000001", "a@b.vn",
                            "user&lt;b&gt;x&lt;/b&gt;", "&lt;script&gt;alert(1)&lt;/script&gt;"})
    EXPECT_NE(page.body.find(shown), std::string::npos) << shown;
  // Finding the escaped copy does not rule out a raw one elsewhere, so the tag may not occur at
  // all. This also means that the page itself cannot carry a plain script tag.
  EXPECT_EQ(page.body.find("<script>"), std::string::npos);

  // No parameter, an empty one, and a live token that has lost its first character.
  for (const std::string& bad : {std::string("/contract"), std::string("/contract?token="),
                                 "/contract?token=" + token.substr(1)}) {
    SCOPED_TRACE(bad);
    const HttpReply r = get(bad, "");
    EXPECT_EQ(r.status, 401);
    // The refusal page must not show the applicant's name either.
    EXPECT_EQ(r.body.find("NGUYỄN VĂN AN"), std::string::npos);
  }
}

// The empty token means that no Authorization header is sent, which is what shows the page to be
// public.
TEST_F(Pages, TutorialIsAPublicHtmlPage) {
  const HttpReply r = get("/tutorial", "");
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.header("Content-Type").find("text/html"), std::string::npos);
  EXPECT_NE(r.body.find("<title>Hướng dẫn</title>"), std::string::npos);
}

TEST_F(Pages, EveryOfferedCardHasAPicture) {
  // The card list is private and needs a sign-in, but the pictures below are fetched without a
  // token.
  const Json cards = json(get("/user-api/lead-auth/private/api/cardInfo",
                              signIn("0900000001", "001099000001")))["data"]["cards"];
  // With an empty list the loop would check nothing and the test would still pass.
  ASSERT_FALSE(cards.empty());
  for (const Json& card : cards) {
    const std::string file = card["urlImg"];
    SCOPED_TRACE(file);
    const HttpReply r = get("/user-api/lead-auth/public/api/card/images?fileName=" + file, "");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Content-Type"), "image/png");
    // These eight bytes open every PNG file. The \x89 escape ends before the P, since P is not a
    // hex digit.
    EXPECT_TRUE(r.body.starts_with("\x89PNG\r\n\x1a\n"));
  }
  // A name that no file has gives 404, so a 200 in the loop means that the picture was really
  // found.
  EXPECT_EQ(get("/user-api/lead-auth/public/api/card/images?fileName=missing.png", "").status, 404);
}

}  // namespace
}  // namespace sandbox_test
