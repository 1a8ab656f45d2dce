// Step two: special-number search by range and tail, hold and release.
#include "sandbox_test_util.h"

#include <set>

namespace sandbox_test {
namespace {

// Searches for account numbers, holds one and releases it again, all as an applicant who is signed
// in afresh before each test. The token from SetUp goes with each request. Search replies supply
// the numbers to hold, and the effect of a hold or release is read back through the separate
// leadInfo endpoint, so the tests see what the server stored and not just what it answered.
const std::string kSearch = "/user-api/lead-auth/private/api/search/special-account";
const std::string kSelect = "/user-api/lead-auth/private/api/select/special-account";
const std::string kRelease = "/user-api/lead-auth/private/api/un-selected/special-account";
const std::string kLeadInfo = "/user-api/lead-auth/private/api/leadInfo";

class StepTwo : public SandboxTest {
 protected:
  // The sign-in follows the base class's SetUp. A fatal failure here makes GoogleTest skip the
  // test body, so no test runs with an empty token.
  void SetUp() override {
    SandboxTest::SetUp();
    token = signIn("0900000001", "001099000001");
    ASSERT_FALSE(token.empty());
  }
  // Gives back the parsed envelope only; the HTTP status is dropped, so callers judge by the
  // status field. A search is sent with isPhone false, as true is refused (see
  // BadBodiesAre400NamingTheKey).
  Json search(const std::string& range, const std::string& suffix) {
    return json(post(kSearch, {{"range", range}, {"suffix", suffix}, {"isPhone", false}}, token));
  }
  std::string token;
};

// Both ends of from and to are included. The pair 0 and -1 forms an empty interval, so that row
// expects no offers at any length.
struct SearchCase {
  const char* range;
  const char* suffix;
  int from, to;     // lengths with offers
  size_t perGroup;  // offers in each of those groups (0: any)
};

TEST_F(StepTwo, SearchOffersNumbersOfEachLengthOfTheRangeEndingWithTheTail) {
  const SearchCase cases[] = {
      {"3-6", "68", 3, 6, 3},
      {"7-9", "1234", 7, 9, 3},
      {"10-12", "", 10, 12, 3},
      {"3-6", "668", 3, 6, 0},                  // a 3-digit tail is itself the only 3-digit number
      {"13-15", "999999123456789", 15, 15, 1},  // a tail as long as the longest number
      {"3-6", "0000", 0, -1, 0},                // no numbers at all
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(std::string(c.range) + " / " + c.suffix);
    const Json j = search(c.range, c.suffix);
    ASSERT_EQ(j["status"], "SUCCESS");
    const Json& d = j["data"];
    // Runs over all lengths from 3 to 15, not just the requested range: for "3-6" the lists vip7
    // to vip15 must still be present as arrays, but empty.
    for (int n = 3; n <= 15; ++n) {
      const Json& list = d["vip" + std::to_string(n)];
      ASSERT_TRUE(list.is_array()) << n;
      const bool expected = n >= c.from && n <= c.to;
      EXPECT_EQ(!list.empty(), expected) << "vip" << n;
      // A perGroup of 0 skips the count, for rows whose lengths do not all have the same number of
      // offers.
      if (expected && c.perGroup) {
        EXPECT_EQ(list.size(), c.perGroup) << "vip" << n;
      }
      for (const Json& item : list) {
        const std::string account = item["account"];
        EXPECT_EQ(account.size(), static_cast<size_t>(n));
        // An empty tail matches any number, so for the "10-12" row only the length check has
        // force.
        EXPECT_TRUE(account.ends_with(c.suffix)) << account;
        // The two fees travel as strings while the VAT amount is a JSON number; a client has to
        // parse them differently.
        EXPECT_TRUE(item["onlineFeeAmount"].is_string());
        EXPECT_TRUE(item["offlineFeeAmount"].is_string());
        EXPECT_EQ(item["feeCurrency"], "VND");
        EXPECT_TRUE(item["vatAmount"].is_number());
      }
    }
  }
  // The table left the counts for tail 668 open; this fixes the one for length 3, where the tail
  // fills the whole number.
  EXPECT_EQ(search("3-6", "668")["data"]["vip3"].size(), 1u);
}

TEST_F(StepTwo, SearchOffersFreePaidAndListFeeNumbers) {
  const Json list = search("7-9", "2024")["data"]["vip8"];
  // With exactly three offers and three different fee pairs required below, each pair must belong
  // to exactly one offer. The set makes their order irrelevant.
  ASSERT_EQ(list.size(), 3u);
  std::set<std::pair<std::string, std::string>> fees;
  for (const Json& item : list)
    fees.emplace(item["onlineFeeAmount"].get<std::string>(),
                 item["offlineFeeAmount"].get<std::string>());
  EXPECT_TRUE(fees.count({"0", "0"}));              // free
  EXPECT_TRUE(fees.count({"2000000", "5000000"}));  // paid, below its list fee
  EXPECT_TRUE(fees.count({"0", "3000000"}));        // free online, with a list fee
}

TEST_F(StepTwo, SearchFailureTailGivesAFailEnvelope) {
  const Json j = search("3-6", "4444");
  EXPECT_EQ(j["status"], "FAIL");
  EXPECT_FALSE(j["message"].get<std::string>().empty());
}

TEST_F(StepTwo, HeldNumberAndItsFeeShowInTheLeadUntilReleased) {
  Json paid;
  const Json offers = search("7-9", "2024")["data"]["vip9"];
  // Picks the offer by its fee, not its position. If none matches, paid stays null and the
  // assertion below ends the test before anything is held.
  for (const Json& item : offers)
    if (item["onlineFeeAmount"] == "2000000") paid = item;
  ASSERT_TRUE(paid.is_object());
  const Json held =
      json(post(kSelect, {{"accountNumber", paid["account"]}, {"isPhone", false}}, token));
  EXPECT_EQ(held["status"], "SUCCESS");
  EXPECT_EQ(held["data"]["accountNumber"], paid["account"]);
  EXPECT_TRUE(held["data"]["id"].is_number_integer());

  // The lead must now carry the number and also the fee of the offer, although the select request
  // sent only the number.
  Json lead = json(get(kLeadInfo, token))["data"];
  EXPECT_EQ(lead["accountNumber"], paid["account"]);
  EXPECT_EQ(lead["type"], "SPECIAL");
  EXPECT_EQ(lead["onlineFeeAmount"], "2000000");
  EXPECT_EQ(lead["feeCurrency"], "VND");

  // Passes null, not an empty object: even {} is refused on this path with "body" as the key.
  const HttpReply released = post(kRelease, nullptr, token);
  EXPECT_EQ(json(released)["status"], "SUCCESS");
  lead = json(get(kLeadInfo, token))["data"];
  // After a release the number and fee are empty strings, not absent keys, and the type falls back
  // to NORMAL.
  EXPECT_EQ(lead["accountNumber"], "");
  EXPECT_EQ(lead["type"], "NORMAL");
  EXPECT_EQ(lead["onlineFeeAmount"], "");
}

// The rows share one sign-in and nothing is released between them. The last row therefore also
// shows that a new hold may replace the phone number held by the first.
TEST_F(StepTwo, HoldOutcomes) {
  const std::tuple<std::string, bool, const char*, const char*> cases[] = {
      {"0900000001", true, "SUCCESS", "NORMAL"},  // the phone number itself
      {"0900000009", true, "FAIL", nullptr},      // another phone number as the phone choice
      {"88888813", false, "FAIL", nullptr},       // held by someone else
      {"66662024", false, "SUCCESS", "SPECIAL"},
  };
  for (const auto& [number, isPhone, status, type] : cases) {
    SCOPED_TRACE(number);
    const Json j = json(post(kSelect, {{"accountNumber", number}, {"isPhone", isPhone}}, token));
    EXPECT_EQ(j["status"], status);
    // Failed rows have a null type, and the lead is not read for them.
    if (type) {
      EXPECT_EQ(json(get(kLeadInfo, token))["data"]["type"], type);
    }
  }
}

// A search needs isPhone to be present and false, so both its absence and true are refused. An
// account number must be a non-empty string; the digits as a JSON number do not count.
TEST_F(StepTwo, BadBodiesAre400NamingTheKey) {
  const std::tuple<std::string, Json, const char*> cases[] = {
      {kSearch, {{"range", "1-2"}, {"suffix", "1"}, {"isPhone", false}}, "range"},
      {kSearch, {{"range", "3-6"}, {"suffix", "12a"}, {"isPhone", false}}, "suffix"},
      {kSearch, {{"range", "3-6"}, {"suffix", "1"}}, "isPhone"},
      {kSearch, {{"range", "3-6"}, {"suffix", "1"}, {"isPhone", true}}, "isPhone"},
      {kSelect, {{"accountNumber", ""}, {"isPhone", false}}, "accountNumber"},
      {kSelect, {{"accountNumber", 123456}, {"isPhone", false}}, "accountNumber"},
      {kRelease, Json::object(), "body"},  // the release carries no body at all
  };
  for (const auto& [path, body, key] : cases) {
    SCOPED_TRACE(path + " " + key);
    // The token is valid in each row, so a refusal comes from the body and not from a missing
    // sign-in.
    EXPECT_TRUE(refusedNaming(post(path, body, token), key));
  }
}

}  // namespace
}  // namespace sandbox_test
