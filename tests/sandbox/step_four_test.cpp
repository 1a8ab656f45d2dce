// Step four: lead views by profile, address trees, staff codes, card offers, submits, final OTP.
#include "sandbox_test_util.h"

#include <set>

namespace sandbox_test {
namespace {

const std::string kApi = "/user-api/lead-auth/private/api/";
const std::string kFinalConfirm = "//user-api/lead-auth/private/api/confirmOTP";

class StepFour : public SandboxTest {
 protected:
  // Fetches a path and returns the envelope's data after checking for HTTP 200 and SUCCESS. The
  // checks are non-fatal, so a test goes on after a failure here. The envelope is const, so the
  // lookups cannot add a key: both "status" and "data" must be present in the reply.
  Json data(const std::string& path, const std::string& token) {
    const HttpReply r = get(path, token);
    EXPECT_EQ(r.status, 200) << path;
    const Json j = json(r);
    EXPECT_EQ(j["status"], "SUCCESS") << path;
    return j["data"];
  }
};

// A complete, valid body for additional/information; tests vary it one key at a time. The current
// address repeats the residential one, in line with isUseCurAddress being true. The codes nest:
// ward 49203 lies in district 492 of province 48, and the test of bad forms shows that an unknown
// ward code is refused.
Json form41(const std::string& gender = "1") {
  return {{"gender", gender},
          {"isUSCitizen", false},
          {"residentialProvince", "Thành phố Đà Nẵng"},
          {"residentialProvinceCode", "48"},
          {"residentialDistrict", "Quận Hải Châu"},
          {"residentialDistrictCode", "492"},
          {"residentialWard", "Phường Thạch Thang"},
          {"residentialWardCode", "49203"},
          {"residentialAddress", "78 Bạch Đằng"},
          {"isUseCurAddress", true},
          {"currentProvince", "Thành phố Đà Nẵng"},
          {"currentDistrict", "Quận Hải Châu"},
          {"currentWard", "Phường Thạch Thang"},
          {"currentProvinceCode", "48"},
          {"currentDistrictCode", "492"},
          {"currentWardCode", "49203"},
          {"currentAddress", "78 Bạch Đằng"},
          {"uses", "SALARY"}};
}

// A complete body for stepFourSubmit, with or without a card. Without one, the card and home
// delivery texts are empty strings and isReceiveAtHome is null instead of false. The branch fields
// are filled in both cases, since the branch code is checked even when no card is asked for.
Json form42(bool card, const std::string& branchCode) {
  return {{"answerQuestion", card ? "Hoa sen" : ""},
          {"cardRegister", card ? "LUMO_DEBIT" : ""},
          {"daoCode", "1234"},
          {"email", ""},
          {"emailRegisterLumo", "khach.hang@example.vn"},
          {"isReceiveAtHome", card ? Json(true) : Json(nullptr)},
          {"isRegisterCard", card},
          {"isRegisterCardVirtual", card ? Json(true) : Json(false)},
          {"receiveAtHomeDetail", card ? "78 Bạch Đằng" : ""},
          {"receiveAtHomeDistrict", card ? "Quận Hải Châu" : ""},
          {"receiveAtHomeDistrictCode", card ? "492" : ""},
          {"receiveAtHomeProvince", card ? "Thành phố Đà Nẵng" : ""},
          {"receiveAtHomeProvinceCode", card ? "48" : ""},
          {"receiveAtHomeWards", card ? "Phường Thạch Thang" : ""},
          {"receiveAtHomeWardsCode", card ? "49203" : ""},
          {"receiveCardBranchCode", branchCode},
          {"secretQuestion", "SQM"},
          {"userNameRegisterLumo", "khachhang01"},
          {"receiveCardBranchAddress", "86 Bạch Đằng, Phường Hải Châu I, Quận Hải Châu, Đà Nẵng"},
          {"receiveCardBranchProvince", "Thành phố Đà Nẵng"},
          {"receiveCardBranchProvinceCode", "48"},
          {"receiveCardBranchDistrict", "Quận Hải Châu"},
          {"receiveCardBranchDistrictCode", "492"},
          {"receiveCardBranchName", "Chi nhánh Hải Châu"}};
}

// What the two lead views must show for one ID number. The two useCur flags are the same setting
// as seen in get-lead and in leadInfo, kept apart so that each view has its own expectation.
struct PrefillCase {
  const char* pid;
  bool useCur41, useCur42;
  bool usernameExists;
  const char* userName;
  const char* daoCode;
  const char* introducer;
  // These are Json and not bool because a view may hold null, which must stay distinct from false:
  // the first applicant has null for both, the third has false.
  Json isRegisterCard, isRegisterCardVirtual;
  const char* uses;
  const char* currentWard;
};

TEST_F(StepFour, LeadViewsCarryThePrefillCaseOfTheIdNumber) {
  const PrefillCase cases[] = {
      {"001099000001", true, true, false, "", "", "", nullptr, nullptr, "SALARY", "Phường Phúc Xá"},
      {"001099000002", false, false, true, "binhtran88", "", "", true, nullptr, "", "Phường 25"},
      {"001099000003", true, true, false, "", "19655", "HV20241", false, false, "NATIONAL_PAYMENT",
       "Phường An Hải Bắc"},
      {"001099000004", true, true, false, "", "19656", "HV20241", true, true, "CASH_FLOW",
       "Phường Dịch Vọng Hậu"},
  };
  for (const PrefillCase& c : cases) {
    SCOPED_TRACE(c.pid);
    // The phone stays the same in every round and the sandbox is not reset between them, so the ID
    // number alone selects the prefilled data.
    const std::string token = signIn("0900000001", c.pid);
    const Json l41 = data(kApi + "get-lead", token);
    EXPECT_EQ(l41["pid"], c.pid);
    // The two views type the id differently: an integer here, a string in leadInfo below. A client
    // that reads both has to allow for that.
    EXPECT_TRUE(l41["id"].is_number_integer());
    EXPECT_TRUE(l41["isEtb"].is_string());
    EXPECT_EQ(l41["isUseCurAddress"], c.useCur41);
    EXPECT_EQ(l41["uses"], c.uses);
    EXPECT_EQ(l41["currentWard"], c.currentWard);
    EXPECT_FALSE(l41["residentialProvince"].get<std::string>().empty());

    const Json l42 = data(kApi + "leadInfo", token);
    EXPECT_TRUE(l42["id"].is_string());
    EXPECT_EQ(l42["isUseCurAddress"], c.useCur42);
    EXPECT_EQ(l42["isZQTUserNamelExist"], c.usernameExists);
    EXPECT_EQ(l42["userNameRegisterLumo"], c.userName);
    EXPECT_EQ(l42["phone"], "0900000001");
    EXPECT_EQ(l42["daoCode"], c.daoCode);
    EXPECT_EQ(l42["introducer"], c.introducer);
    EXPECT_EQ(l42["isRegisterCard"], c.isRegisterCard);
    EXPECT_EQ(l42["isRegisterCardVirtual"], c.isRegisterCardVirtual);
    // Home delivery and the secret question are the same for all four applicants, so they are
    // checked against constants and not kept in the table.
    EXPECT_EQ(l42["isReceiveAtHome"], true);
    EXPECT_EQ(l42["secretQuestion"], "SQM");
    EXPECT_EQ(l42["currentWard"], c.currentWard);
    EXPECT_FALSE(l42["receiveCardBranchCode"].get<std::string>().empty());
  }
}

TEST_F(StepFour, ProvinceTreeWithoutBranchesHasEveryProvinceAndFullTreesOfTheBigCities) {
  const HttpReply r = get("/user-api/static/province/find-all?hasBranch=false", "");
  ASSERT_EQ(r.status, 200);
  const Json j = json(r);
  EXPECT_EQ(j["status"], "SUCCESS");
  // This reply is checked for the absence of the path and requestId keys, so adding them to the
  // envelope for all endpoints would break it.
  EXPECT_FALSE(j.contains("path"));
  EXPECT_FALSE(j.contains("requestId"));
  const Json& provinces = j["data"]["provinceInfos"];
  ASSERT_EQ(provinces.size(), 63u);
  // A set, so that a repeated province code shows up as fewer than 63 entries even when the array
  // has the right length.
  std::set<std::string> codes;
  std::map<std::string, std::pair<size_t, size_t>> sizes;  // code -> districts, wards
  for (const Json& p : provinces) {
    codes.insert(p["provinceCode"].get<std::string>());
    EXPECT_TRUE(p["branchInfos"].empty());
    size_t wards = 0;
    for (const Json& d : p["districtsInfos"]) {
      EXPECT_TRUE(d["districtName"].is_string() && d["districtType"].is_string());
      for (const Json& w : d["wardsInfos"]) {
        EXPECT_TRUE(w["wardId"].is_string());
        // The ward's name must include its type as a prefix, so a client can show the name without
        // putting the type in front again.
        EXPECT_TRUE(w["wardName"].get<std::string>().starts_with(w["wardType"].get<std::string>()));
        ++wards;
      }
    }
    // Wards are summed over all districts of the province, so the pair holds the number of
    // districts and the total number of wards.
    sizes[p["provinceCode"]] = {p["districtsInfos"].size(), wards};
  }
  EXPECT_EQ(codes.size(), 63u);
  // Looking up a code that is missing from the map inserts a pair of zeros, so an absent province
  // fails these comparisons and does not crash the test.
  EXPECT_EQ(sizes["01"].first, 30u);  // Hà Nội
  EXPECT_EQ(sizes["79"].first, 22u);  // TP Hồ Chí Minh
  EXPECT_EQ(sizes["48"].first, 8u);   // Đà Nẵng
  EXPECT_GT(sizes["01"].second, 500u);
  EXPECT_GT(sizes["79"].second, 300u);
  EXPECT_EQ(sizes["48"].second, 56u);
}

TEST_F(StepFour, ProvinceTreeWithBranchesHangsEachBranchOnItsDistrictAndProvince) {
  const Json provinces =
      json(get("/user-api/static/province/find-all?hasBranch=true", ""))["data"]["provinceInfos"];
  // The tree with branches may leave out provinces, so a lower bound is checked here and not the
  // 63 of the full tree.
  ASSERT_GE(provinces.size(), 3u);
  for (const Json& p : provinces) {
    SCOPED_TRACE(p["provinceName"].get<std::string>());
    // Branch codes are gathered by two routes, through the districts and from the province itself.
    // Equal sets mean that no branch hangs on one level alone. As sets drop repeats, a branch
    // listed twice would go unnoticed.
    std::set<std::string> fromDistricts, fromProvince;
    for (const Json& d : p["districtsInfos"]) {
      // A district without a branch must not appear in this tree at all, so an empty list is a
      // failure.
      EXPECT_FALSE(d["branchInfos"].empty());
      for (const Json& b : d["branchInfos"])
        fromDistricts.insert(b["branchCode"].get<std::string>());
    }
    for (const Json& b : p["branchInfos"]) {
      fromProvince.insert(b["branchCode"].get<std::string>());
      EXPECT_TRUE(b["branchName"].get<std::string>().starts_with("Chi nhánh"));
      EXPECT_FALSE(b["branchAddress"].get<std::string>().empty());
    }
    EXPECT_EQ(fromDistricts, fromProvince);
  }
  // The hasBranch parameter has no default: leaving it out gives 400.
  EXPECT_EQ(get("/user-api/static/province/find-all", "").status, 400);
}

TEST_F(StepFour, StaffCodeLookup) {
  const std::string token = signIn("0900000001", "001099000001");
  // A code that finds nobody is not an error. The last three rows still have to pass data()'s
  // check for 200 and SUCCESS, with an empty name and an integer id. "HV%20001" is the URL form of
  // "HV 001", so the row shows that an inner space is not dropped to match "HV001".
  const std::pair<const char*, const char*> cases[] = {
      {"1234", "Nguyễn Thị Hồng Nhung"},
      {"19655", "Trần Quốc Tuấn"},
      {"HV001", "Phan Minh Khoa"},
      {"99999", ""},
      {"HV%20001", ""},
      {"", ""},
  };
  for (const auto& [code, name] : cases) {
    SCOPED_TRACE(code);
    const Json d = data(kApi + "daoInfo?daoNumber=" + code, token);
    EXPECT_EQ(d["name"], name);
    EXPECT_TRUE(d["id"].is_number_integer());
  }
}

TEST_F(StepFour, CardOffersByProfile) {
  // The ID number decides the number of offers: three for the first applicant, one for the second.
  const std::pair<const char*, size_t> cases[] = {{"001099000001", 3}, {"001099000002", 1}};
  for (const auto& [pid, count] : cases) {
    SCOPED_TRACE(pid);
    const Json cards = data(kApi + "cardInfo", signIn("0900000001", pid))["cards"];
    // Fatal on a mismatch, because an empty list would make the access to the first card below
    // invalid.
    ASSERT_EQ(cards.size(), count);
    EXPECT_EQ(cards[0]["cardType"], "LUMO_DEBIT");
    for (const Json& card : cards) {
      EXPECT_FALSE(card["title"].get<std::string>().empty());
      ASSERT_FALSE(card["descriptionNew"].empty());
      for (const Json& g : card["descriptionNew"]) {
        EXPECT_TRUE(g["title"].is_string());
        for (const Json& line : g["content"]) EXPECT_TRUE(line.is_string());
      }
    }
  }
}

TEST_F(StepFour, SubmittedFormsShowInTheLeadViews) {
  // This applicant starts with isUseCurAddress false and an empty "uses", as the prefill test
  // shows. The values read back below can therefore only come from the submitted form.
  const std::string token = signIn("0900000001", "001099000002");
  // Gender "0" differs from the helper's default "1", so the check on the view follows the
  // argument.
  ASSERT_EQ(json(post(kApi + "additional/information", form41("0"), token))["status"], "SUCCESS");
  const Json l41 = data(kApi + "get-lead", token);
  EXPECT_EQ(l41["gender"], "0");
  EXPECT_EQ(l41["residentialWardCode"], "49203");
  EXPECT_EQ(l41["isUseCurAddress"], true);
  EXPECT_EQ(l41["uses"], "SALARY");

  // The second form is posted with the same token after the first, and leadInfo must then show its
  // values.
  ASSERT_EQ(json(post(kApi + "stepFourSubmit", form42(true, "HV484922"), token))["status"],
            "SUCCESS");
  const Json l42 = data(kApi + "leadInfo", token);
  EXPECT_EQ(l42["receiveCardBranchCode"], "HV484922");
  EXPECT_EQ(l42["cardRegister"], "LUMO_DEBIT");
  EXPECT_EQ(l42["emailRegisterLumo"], "khach.hang@example.vn");
  EXPECT_EQ(l42["isRegisterCardVirtual"], true);
}

TEST_F(StepFour, BadFormsAre400NamingTheKey) {
  const std::string token = signIn("0900000001", "001099000001");
  // Returns a changed copy of a form. A discarded value means "remove the key"; null could not
  // serve as that mark, because null is a value a form may really carry, as form42 does for
  // isReceiveAtHome.
  auto with = [](Json j, const char* key, const Json& v) {
    if (v.is_discarded())
      j.erase(key);
    else
      j[key] = v;
    return j;
  };
  const Json gone = Json::value_t::discarded;
  // Each row breaks one key of an otherwise valid form, so the refusal can name just that key. The
  // rows cover a value outside the allowed set ("2", "SAVINGS", "GOLD"), a wrong type ("false" as
  // text where a boolean belongs), a missing key, and codes that are not known. The "XX000" row
  // has no card, yet its branch code is still checked.
  const std::tuple<std::string, Json, const char*> cases[] = {
      {"additional/information", with(form41(), "gender", "2"), "gender"},
      {"additional/information", with(form41(), "isUSCitizen", "false"), "isUSCitizen"},
      {"additional/information", with(form41(), "uses", gone), "uses"},
      {"additional/information", with(form41(), "uses", "SAVINGS"), "uses"},
      {"additional/information", with(form41(), "residentialWardCode", "99999"),
       "residentialWardCode"},
      {"stepFourSubmit", with(form42(true, "HV484922"), "isRegisterCard", gone), "isRegisterCard"},
      {"stepFourSubmit", with(form42(true, "HV484922"), "isReceiveAtHome", "yes"),
       "isReceiveAtHome"},
      {"stepFourSubmit", form42(false, "XX000"), "receiveCardBranchCode"},
      {"stepFourSubmit", with(form42(true, "HV484922"), "cardRegister", "GOLD"), "cardRegister"},
  };
  for (const auto& [path, body, key] : cases) {
    SCOPED_TRACE(path + " " + key);
    EXPECT_TRUE(refusedNaming(post(kApi + path, body, token), key));
  }
}

// The order counts as well as the names. Json is an ordered type, so iterating over the reply
// gives its keys as they were sent, and the test compares the two lists element by element.
const char* kFinishKeys[] = {"code",
                             "message",
                             "status",
                             "cif",
                             "accountNumber",
                             "debitCardNumber",
                             "bankUserName",
                             "bankReason",
                             "fee",
                             "registerFATCAStatus",
                             "updateCifStatus",
                             "bankStatus",
                             "van",
                             "holdStatus",
                             "timeOfHolding",
                             "accountNumberTransactionId",
                             "sessionId",
                             "fullName",
                             "cardName",
                             "addressBranch",
                             "addressReceiveCard"};

// The first two flags are inputs that choose the account number and the card; the remaining fields
// are what the final reply must show for them.
struct FinishCase {
  const char* name;
  bool specialPaid;
  bool card;
  bool feeShown;
  const char* cardName;
  bool homeAddress;
};

TEST_F(StepFour, FinalOtpOpensTheAccountWithTheApplicantsChoices) {
  const FinishCase cases[] = {
      {"paid special number, card at home", true, true, true, "Thẻ ghi nợ quốc tế Halvora LUMO",
       true},
      {"phone number, no card", false, false, false, "", false},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox().reset();  // one account per person: each case is a new applicant
    const std::string token = signIn("0900000001", "001099000001");
    // The phone number is itself a valid account number and stays the choice unless a special
    // number is wanted.
    std::string account = "0900000001";
    if (c.specialPaid) {
      const Json offers =
          json(post(kApi + "search/special-account",
                    {{"range", "7-9"}, {"suffix", "2024"}, {"isPhone", false}}, token))["data"];
      // Picks an offer by its fee and not by its position, so the list may be reordered. The loop
      // does not stop at a match, so with several at this fee the last one is taken.
      for (const Json& item : offers["vip9"])
        if (item["onlineFeeAmount"] == "2000000") account = item["account"];
    }
    // Number, address form and services form have to be in place before the final OTP can be
    // requested. These steps are fatal on failure because everything after them would fail for the
    // wrong reason.
    ASSERT_EQ(
        json(post(kApi + "select/special-account",
                  {{"accountNumber", account}, {"isPhone", !c.specialPaid}}, token))["status"],
        "SUCCESS");
    ASSERT_EQ(json(post(kApi + "additional/information", form41(), token))["status"], "SUCCESS");
    ASSERT_EQ(json(post(kApi + "stepFourSubmit", form42(c.card, "HV484922"), token))["status"],
              "SUCCESS");

    // The null body makes post() send an empty one; the token alone tells the server whose
    // application it is.
    const Json reg = json(post(kApi + "registerOTP", nullptr, token));
    EXPECT_EQ(reg["status"], "SUCCESS");
    const std::string session = reg["data"]["sessionToConfirmed"];
    ASSERT_FALSE(session.empty());

    // One wrong OTP fails but leaves the handle usable, since the lockout limit is 5 after a
    // reset. The right OTP is accepted with the same handle further down.
    EXPECT_EQ(json(post(kFinalConfirm, {{"sessionToConfirmed", session}, {"otp", "000000"}},
                        token))["status"],
              "FAIL");
    // The right OTP with a foreign handle is refused with its own code, so the OTP alone does not
    // open an account.
    EXPECT_EQ(json(post(kFinalConfirm, {{"sessionToConfirmed", "other"}, {"otp", "123456"}},
                        token))["code"],
              "LEAD-SESSION");
    const HttpReply r =
        post(kFinalConfirm, {{"sessionToConfirmed", session}, {"otp", "123456"}}, token);
    ASSERT_EQ(r.status, 200);
    const Json j = json(r);
    EXPECT_EQ(j["status"], "SUCCESS");
    // The reply echoes the path as it was requested, with the leading double slash kept.
    EXPECT_EQ(j["path"], kFinalConfirm);
    const Json& d = j["data"];
    std::vector<std::string> keys;
    for (const auto& [k, v] : d.items()) {
      keys.push_back(k);
      // Values that do not apply are sent as empty strings, not as null or as absent keys. The
      // emptiness checks below depend on that.
      EXPECT_TRUE(v.is_string()) << k;
    }
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(kFinishKeys), std::end(kFinishKeys)));
    EXPECT_EQ(d["accountNumber"], account);
    EXPECT_EQ(d["fullName"], "NGUYỄN VĂN AN");
    EXPECT_EQ(d["bankUserName"], "khachhang01");
    // Fee, van and holding time go together: all three are filled for the paid number and all
    // three are empty for the phone number. Comparing "not empty" with the flag checks both
    // directions in one line.
    EXPECT_EQ(!d["fee"].get<std::string>().empty(), c.feeShown);
    EXPECT_EQ(!d["van"].get<std::string>().empty(), c.feeShown);
    EXPECT_EQ(!d["timeOfHolding"].get<std::string>().empty(), c.feeShown);
    EXPECT_EQ(d["cardName"], c.cardName);
    // With home delivery the address starts with the street line from form42. Without a card it
    // must not, so the expected value is false.
    EXPECT_EQ(d["addressReceiveCard"].get<std::string>().starts_with("78 Bạch Đằng"),
              c.homeAddress);
    // The branch is reported in both cases, with or without a card, because form42 always names
    // one.
    EXPECT_NE(d["addressBranch"].get<std::string>().find("Chi nhánh Hải Châu"), std::string::npos);

    // The same person again is a customer now, with the one account: nothing new is opened,
    // and the new token reads the record only.
    const Json again = signInReply("0900000001", "001099000001");
    EXPECT_EQ(again["code"], "LEAD-04");
    EXPECT_EQ(again["data"]["lastStep"], "5-0");
    const std::string readOnly = again["data"]["jwt"];
    // A private path that changes something answers 401 to this token, while leadInfo with the
    // same token succeeds.
    EXPECT_EQ(post(kApi + "registerOTP", nullptr, readOnly).status, 401);
    EXPECT_EQ(json(get(kApi + "leadInfo", readOnly))["data"]["accountNumber"], account);
    EXPECT_FALSE(d["accountNumberTransactionId"].get<std::string>().empty());
    // The application is complete: its token still reads the record but changes nothing.
    EXPECT_EQ(get(kApi + "get-lead", token).status, 200);
    EXPECT_EQ(post(kApi + "registerOTP", nullptr, token).status, 401);
    EXPECT_EQ(post(kApi + "additional/information", form41(), token).status, 401);
  }
}

// The final OTP's handle locks like the first one's; asking for a new final OTP unlocks.
TEST_F(StepFour, WrongFinalOtpsLockTheHandleUntilANewOneIsRequested) {
  // The limit is set before sign-in, which is unaffected because it sends the right OTP at once.
  // The reset at the start of the next test restores the default.
  sandbox().control("POST", "/__sandbox/otp-lockout", R"({"wrongTries":2})");
  const std::string token = signIn("0900000001", "001099000001");
  ASSERT_EQ(json(post(kApi + "select/special-account",
                      {{"accountNumber", "0900000001"}, {"isPhone", true}}, token))["status"],
            "SUCCESS");
  ASSERT_EQ(json(post(kApi + "additional/information", form41(), token))["status"], "SUCCESS");
  ASSERT_EQ(json(post(kApi + "stepFourSubmit", form42(false, "HV484922"), token))["status"],
            "SUCCESS");
  // Each call requests a new final OTP and returns its handle, so calling it again is what gets
  // past a lock.
  auto handle = [&] {
    return json(post(kApi + "registerOTP", nullptr, token))["data"]["sessionToConfirmed"]
        .get<std::string>();
  };
  auto confirm = [&](const std::string& session, const char* otp) {
    return json(post(kFinalConfirm, {{"sessionToConfirmed", session}, {"otp", otp}}, token));
  };
  const std::string first = handle();
  EXPECT_EQ(confirm(first, "000000")["code"], "OTP-INVALID");
  // With a limit of 2, the second wrong try is itself answered with OTP-LOCKED. The right OTP on
  // the next line no longer helps.
  EXPECT_EQ(confirm(first, "000000")["code"], "OTP-LOCKED");
  EXPECT_EQ(confirm(first, "123456")["code"], "OTP-LOCKED");
  // The lock belongs to the handle and not to the application: the same token gets a new handle
  // and completes.
  EXPECT_EQ(confirm(handle(), "123456")["status"], "SUCCESS");
}

TEST_F(StepFour, FinalOtpNeedsTheServicesFormFirst) {
  const std::string token = signIn("0900000001", "001099000001");
  // Straight after sign-in no number is chosen and no form is sent, so the request for the final
  // OTP must fail.
  EXPECT_EQ(json(post(kApi + "registerOTP", nullptr, token))["status"], "FAIL");
}

}  // namespace
}  // namespace sandbox_test
