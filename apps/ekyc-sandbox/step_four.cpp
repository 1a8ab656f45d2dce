// Lead views, address tree, staff codes, card offers, the two submits and the final OTP.
#include "sandbox.h"

namespace sandbox {

namespace {

// Serves the last stage of an application: it shows the lead, checks and stores two forms, and
// completes the application after an OTP. Reads start from the scenario profile and switch to
// info41 and info42 once submit41 and submit42 have stored those bodies in the lead. The steps are
// tied together through the lead: registerOtp refuses until info42 exists and then creates
// finalSession, which confirmFinal must get back before finishData builds the result. That result,
// kept in lead.finish, is also what turns the reported status to COMPLETED. The province, staff
// and card handlers only look things up.
const char* kPurposes[] = {"OTHER", "SALARY", "NATIONAL_PAYMENT", "INTERNATIONAL_PAYMENT",
                           "CASH_FLOW"};

// The applicant's addresses: the submitted 4.1 form when there is one, the record otherwise.
struct Addresses {
  // Member order matters: addressesOf fills this struct by position, so a member added or moved
  // here must be added or moved in both of its lists. Two swapped strings would still compile.
  std::string resProvince, resProvinceCode, resDistrict, resDistrictCode, resWard, resWardCode,
      resStreet;
  std::string curProvince, curProvinceCode, curDistrict, curDistrictCode, curWard, curWardCode,
      curStreet;
  bool useCur = true;
  std::string gender, uses;
};

// Picks one source for the whole set, never a mix: once form 4.1 is stored, even its empty fields
// win over the profile. getLead and leadInfo both go through here, so they show the same
// addresses.
Addresses addressesOf(Call& c, const Lead& lead) {
  Addresses a;
  const ProfileScenario& p = *lead.profile;
  if (lead.info41.is_object()) {
    const Json& f = lead.info41;
    // The direct get<bool>() relies on submit41 having checked the body before storing it.
    a = {text(f, "residentialProvince"),
         text(f, "residentialProvinceCode"),
         text(f, "residentialDistrict"),
         text(f, "residentialDistrictCode"),
         text(f, "residentialWard"),
         text(f, "residentialWardCode"),
         text(f, "residentialAddress"),
         text(f, "currentProvince"),
         text(f, "currentProvinceCode"),
         text(f, "currentDistrict"),
         text(f, "currentDistrictCode"),
         text(f, "currentWard"),
         text(f, "currentWardCode"),
         text(f, "currentAddress"),
         f["isUseCurAddress"].get<bool>(),
         text(f, "gender"),
         text(f, "uses")};
    return a;
  }
  // The profile holds only codes, so the province tree supplies the names shown beside them.
  const AddressNames r = c.sandbox.provinces().names(p.resProvince, p.resDistrict, p.resWard);
  const AddressNames k = c.sandbox.provinces().names(p.curProvince, p.curDistrict, p.curWard);
  a = {r.province,  p.resProvince, r.district,        p.resDistrict, r.ward,        p.resWard,
       p.resStreet, k.province,    p.curProvince,     k.district,    p.curDistrict, k.ward,
       p.curWard,   p.curStreet,   p.isUseCurAddress, p.gender,      p.uses};
  return a;
}

void putAddresses(Json& d, const Addresses& a) {
  d["residentialAddress"] = a.resStreet;
  d["residentialWard"] = a.resWard;
  d["residentialWardCode"] = a.resWardCode;
  d["residentialDistrict"] = a.resDistrict;
  d["residentialDistrictCode"] = a.resDistrictCode;
  d["residentialProvince"] = a.resProvince;
  d["residentialProvinceCode"] = a.resProvinceCode;
  d["currentAddress"] = a.curStreet;
  d["currentWard"] = a.curWard;
  d["currentWardCode"] = a.curWardCode;
  d["currentDistrict"] = a.curDistrict;
  d["currentDistrictCode"] = a.curDistrictCode;
  d["currentProvince"] = a.curProvince;
  d["currentProvinceCode"] = a.curProvinceCode;
}

// Maps a scenario number to a JSON answer: below 0 is null (not answered), 1 is true, and 0 or
// another positive number is false.
Json triState(int v) { return v < 0 ? Json(nullptr) : Json(v == 1); }

// Completion is read from the stored result and not from lastStep, so a lead is COMPLETED only
// after confirmFinal has filled lead.finish.
std::string statusOf(const Lead& lead) {
  return lead.finish.is_object() ? "COMPLETED" : "IN_PROGRESS";
}

void getLead(Call& c) {
  const Lead& lead = *c.lead;
  const ProfileScenario& p = *lead.profile;
  const Addresses a = addressesOf(c, lead);
  Json d;
  d["id"] = lead.id;
  d["lastStepName"] = lead.lastStep;
  d["type"] = lead.type;
  d["channel"] = "MOBILE_ZQT/android";
  d["isEtb"] = p.isEtb;
  d["daoSale"] = p.daoCode;
  // isEtb is compared as text, not as a flag: only the exact word "false" blanks this name.
  d["t24FullName"] = std::string(p.isEtb) == "false" ? "" : p.fullName;
  d["status"] = statusOf(lead);
  d["phone"] = lead.phone;
  d["pid"] = lead.pid;
  d["email"] = p.email;
  d["dob"] = p.dob;
  d["gender"] = a.gender;
  d["fullName"] = p.fullName;
  putAddresses(d, a);
  // Neither the profile nor the lead has another source for this answer, so it is false until form
  // 4.1 is stored.
  d["isUSCitizen"] = lead.info41.is_object() ? lead.info41["isUSCitizen"].get<bool>() : false;
  d["isUseCurAddress"] = a.useCur;
  d["uses"] = a.uses;
  d["createdDate"] = lead.createdDate;
  // The time of this request, not of a stored change, so two reads of an unchanged lead can
  // differ.
  d["updatedDate"] = nowIso();
  d["pidIssueDate"] = p.issueDate;
  d["pidIssueLoc"] = p.issueLoc;
  c.ok(d);
}

void leadInfo(Call& c) {
  const Lead& lead = *c.lead;
  const ProfileScenario& p = *lead.profile;
  const Addresses a = addressesOf(c, lead);
  const Json& f = lead.info42;  // the submitted services form, if any
  const bool submitted = f.is_object();
  auto pick = [&](const char* key, const std::string& fallback) {
    return submitted ? text(f, key) : fallback;
  };
  const BranchRef& home = c.sandbox.provinces().firstBranchOf(p.curProvince);
  const bool specialNumber = !lead.accountNumber.empty() && !lead.accountIsPhone;

  Json d;
  d["id"] = std::to_string(lead.id);
  d["lastStepName"] = lead.lastStep;
  d["lastStepCode"] = lead.lastStep;
  d["type"] = specialNumber ? "SPECIAL" : "NORMAL";
  d["isEtb"] = p.isEtb;
  d["status"] = statusOf(lead);
  d["kycStatus"] = lead.livenessAccepted ? "PASSED" : "PENDING";
  d["kycStatusCreateDate"] = lead.createdDate;
  d["kss1Status"] = "PASSED";
  d["kss2Status"] = "PASSED";
  d["phone"] = lead.phone;
  d["pid"] = lead.pid;
  d["email"] = pick("emailRegisterLumo", p.email);
  d["dob"] = p.dob;
  d["gender"] = a.gender;
  d["fullName"] = p.fullName;
  putAddresses(d, a);
  d["createdDate"] = lead.createdDate;
  d["updatedDate"] = nowIso();
  // Once opened, the account the final OTP gave (a new number when none was chosen).
  d["accountNumber"] =
      lead.finish.is_object() ? text(lead.finish, "accountNumber") : lead.accountNumber;
  d["caStatus"] = "";
  d["alCode"] = lead.accountNumber.empty() ? "" : "AL" + std::to_string(lead.id);
  d["receiveAtHomeProvince"] = pick("receiveAtHomeProvince", "");
  d["receiveAtHomeProvinceCode"] = pick("receiveAtHomeProvinceCode", "");
  d["receiveAtHomeDistrict"] = pick("receiveAtHomeDistrict", "");
  d["receiveAtHomeDistrictCode"] = pick("receiveAtHomeDistrictCode", "");
  d["receiveAtHomeWards"] = pick("receiveAtHomeWards", "");
  d["receiveAtHomeWardsCode"] = pick("receiveAtHomeWardsCode", "");
  d["receiveAtHomeDetail"] = pick("receiveAtHomeDetail", "");
  d["receiveCardBranchCode"] = pick("receiveCardBranchCode", home.branchCode);
  d["isRegisterCard"] = submitted ? f["isRegisterCard"] : triState(p.registerCard);
  d["isReceiveAtHome"] =
      submitted && f["isReceiveAtHome"].is_boolean() ? f["isReceiveAtHome"].get<bool>() : true;
  d["cardRegister"] =
      pick("cardRegister", p.registerCard == 1 ? cardOffers().front().cardType : "");
  d["userNameRegisterLumo"] = pick("userNameRegisterLumo", p.usernameExists ? p.userName : "");
  d["emailRegisterLumo"] = pick("emailRegisterLumo", p.email);
  d["daoCode"] = pick("daoCode", p.daoCode);
  d["introducer"] = p.introducer;
  d["secretQuestion"] = submitted ? text(f, "secretQuestion") : "SQM";
  d["answerQuestion"] = pick("answerQuestion", "");
  d["isZQTEmailExist"] = "false";
  d["isZQTUserNamelExist"] = p.usernameExists;
  d["isCanRegisterCardVirtual"] = true;
  d["nameInCard"] = p.fullName;
  d["isRegisterCardVirtual"] =
      submitted ? f["isRegisterCardVirtual"] : triState(p.registerCardVirtual);
  d["onlineFeeAmount"] = specialNumber ? lead.onlineFee : "";
  d["feeCurrency"] = specialNumber ? "VND" : "";
  d["uses"] = a.uses;
  d["receiveCardBranchProvince"] = pick("receiveCardBranchProvince", home.provinceName);
  d["receiveCardBranchProvinceCode"] = pick("receiveCardBranchProvinceCode", home.provinceCode);
  d["receiveCardBranchDistrict"] = pick("receiveCardBranchDistrict", home.districtName);
  d["receiveCardBranchDistrictCode"] = pick("receiveCardBranchDistrictCode", home.districtCode);
  d["receiveCardBranchName"] = pick("receiveCardBranchName", home.branchName);
  d["receiveCardBranchAddress"] = pick("receiveCardBranchAddress", home.branchAddress);
  d["companyCif"] = "";
  d["isUseCurAddress"] = a.useCur;
  d["pidIssueDate"] = p.issueDate;
  d["pidIssueLoc"] = p.issueLoc;
  c.ok(d);
}

void provinces(Call& c) {
  const std::string hasBranch = c.req.get_param_value("hasBranch");
  // httplib returns an empty string for an absent parameter, so leaving it out is refused like a
  // wrong value.
  if (hasBranch != "true" && hasBranch != "false") throw BadField("hasBranch");
  Json d;
  d["provinceInfos"] = hasBranch == "true" ? c.sandbox.provinces().withBranches()
                                           : c.sandbox.provinces().withoutBranches();
  // This reply has no path and requestId.
  Json j;
  j["status"] = kSuccess;
  j["code"] = "SUCCESS";
  j["message"] = "Thành công";
  j["data"] = d;
  sendJson(c.res, 200, j);
}

void daoInfo(Call& c) {
  // Tested separately because an absent and an empty parameter read the same; an empty one goes on
  // to the lookup.
  if (!c.req.has_param("daoNumber")) throw BadField("daoNumber");
  const std::string code = c.req.get_param_value("daoNumber");
  const StaffScenario* s = staffScenario(code);
  Json d;
  // The id comes from the row's position in the staff table, so the third row gives 5002 and
  // reordering the table changes ids. The subtraction requires staffScenario to return a pointer
  // into that same table.
  d["id"] = s ? 5000 + static_cast<int>(s - staffScenarios().data()) : 0;
  d["name"] = s ? s->name : "";
  d["area"] = s ? s->area : "";
  d["deliveryPoint"] = s ? s->deliveryPoint : "";
  d["deptLevel"] = s ? "3" : "";
  d["deptParent"] = s ? "HALVORA" : "";
  d["misId"] = s ? "MIS" + code : "";
  d["HHCompany"] = "";
  d["HHBName"] = "";
  d["LDCoCode"] = s ? "VN0010001" : "";
  // An unknown code is still an ok reply: id 0, empty texts and a different message tell the
  // client that nobody was found.
  c.ok(d, s ? "Thành công" : "Không tìm thấy nhân viên");
}

Json cardJson(const CardOffer& o) {
  Json card;
  Json groups = Json::array();
  for (const auto& [title, lines] : o.features) {
    Json g;
    g["title"] = title;
    g["content"] = lines;
    groups.push_back(g);
  }
  card["descriptionNew"] = groups;
  card["cardType"] = o.cardType;
  card["title"] = o.title;
  card["subTitle"] = o.subTitle;
  card["urlImg"] = o.urlImg;
  card["description"] = o.description;
  card["subTitleNewCard"] = "Phát hành thẻ mới";
  card["descriptionInfoCard"] = "Thẻ được giao trong 7 ngày làm việc";
  card["subTitleInfoCard"] = "Thông tin thẻ";
  card["instructionLink"] = "tutorial";
  return card;
}

void cardInfo(Call& c) {
  Json cards = Json::array();
  const int count = c.lead->profile->cardOffers;
  // The profile says how many offers to show, taken from the start of the list. The second test
  // stops a count larger than the list from reading past its end; a count of 0 gives an empty
  // array.
  for (int i = 0; i < count && i < static_cast<int>(cardOffers().size()); ++i)
    cards.push_back(cardJson(cardOffers()[i]));
  Json d;
  d["cards"] = cards;
  c.ok(d);
}

// Checks form 4.1 completely before writing to the lead, so a refused body leaves the earlier form
// and step in place. A second valid submission replaces the first one whole.
void submit41(Call& c) {
  validate(c.body, {{"gender", Kind::String},
                    {"isUSCitizen", Kind::Bool},
                    {"residentialProvince", Kind::String},
                    {"residentialProvinceCode", Kind::NonEmptyString},
                    {"residentialDistrict", Kind::String},
                    {"residentialDistrictCode", Kind::NonEmptyString},
                    {"residentialWard", Kind::String},
                    {"residentialWardCode", Kind::NonEmptyString},
                    {"residentialAddress", Kind::String},
                    {"isUseCurAddress", Kind::Bool},
                    {"currentProvince", Kind::String},
                    {"currentDistrict", Kind::String},
                    {"currentWard", Kind::String},
                    {"currentProvinceCode", Kind::String},
                    {"currentDistrictCode", Kind::String},
                    {"currentWardCode", Kind::String},
                    {"currentAddress", Kind::String},
                    {"uses", Kind::String}});
  const std::string gender = text(c.body, "gender");
  if (gender != "0" && gender != "1") throw BadField("gender");
  const std::string uses = text(c.body, "uses");
  // Starting from uses.empty() makes the purpose optional: an empty text passes, other texts must
  // match kPurposes exactly.
  bool knownUse = uses.empty();
  for (const char* u : kPurposes) knownUse = knownUse || uses == u;
  if (!knownUse) throw BadField("uses");
  const ProvinceTree& tree = c.sandbox.provinces();
  // One lookup covers all three codes: an empty ward name means that they do not lead to a known
  // ward. The names sent beside the codes are not compared with the tree.
  if (tree.names(text(c.body, "residentialProvinceCode"), text(c.body, "residentialDistrictCode"),
                 text(c.body, "residentialWardCode"))
          .ward.empty())
    throw BadField("residentialWardCode");
  // The current address codes are looked up only when isUseCurAddress is false; otherwise they may
  // be empty.
  if (!c.body["isUseCurAddress"].get<bool>() &&
      tree.names(text(c.body, "currentProvinceCode"), text(c.body, "currentDistrictCode"),
                 text(c.body, "currentWardCode"))
          .ward.empty())
    throw BadField("currentWardCode");
  // From here on addressesOf reads this body instead of the profile.
  c.lead->info41 = c.body;
  c.lead->lastStep = "4-1";
  c.reply(kSuccess, "SUCCESS", "Cập nhật thông tin thành công");
}

// Checks and stores form 4.2. leadInfo and finishData later index the three card answers directly
// in a const object, which must not be done for a missing key, so the loop after validate insists
// that each key is present even when its value is null.
void submit42(Call& c) {
  validate(c.body, {{"answerQuestion", Kind::String},
                    {"cardRegister", Kind::String},
                    {"daoCode", Kind::String},
                    {"email", Kind::String},
                    {"emailRegisterLumo", Kind::NonEmptyString},
                    {"isReceiveAtHome", Kind::OptionalBool},
                    {"isRegisterCard", Kind::OptionalBool},
                    {"isRegisterCardVirtual", Kind::OptionalBool},
                    {"receiveAtHomeDetail", Kind::String},
                    {"receiveAtHomeDistrict", Kind::String},
                    {"receiveAtHomeDistrictCode", Kind::String},
                    {"receiveAtHomeProvince", Kind::String},
                    {"receiveAtHomeProvinceCode", Kind::String},
                    {"receiveAtHomeWards", Kind::String},
                    {"receiveAtHomeWardsCode", Kind::String},
                    {"receiveCardBranchCode", Kind::NonEmptyString},
                    {"secretQuestion", Kind::String},
                    {"userNameRegisterLumo", Kind::NonEmptyString},
                    {"receiveCardBranchAddress", Kind::String},
                    {"receiveCardBranchProvince", Kind::String},
                    {"receiveCardBranchProvinceCode", Kind::String},
                    {"receiveCardBranchDistrict", Kind::String},
                    {"receiveCardBranchDistrictCode", Kind::String},
                    {"receiveCardBranchName", Kind::String}});
  // Every key is required, null included, for the three card answers.
  for (const char* key : {"isReceiveAtHome", "isRegisterCard", "isRegisterCardVirtual"})
    if (!c.body.contains(key)) throw BadField(key);
  // The branch must exist even when no card is wanted or the card goes to the home address.
  if (!c.sandbox.provinces().branch(text(c.body, "receiveCardBranchCode")))
    throw BadField("receiveCardBranchCode");
  // The card type and secret question matter only for an explicit true; with false or null,
  // cardRegister and secretQuestion may hold any text.
  if (c.body["isRegisterCard"] == true) {
    bool known = false;
    for (const CardOffer& o : cardOffers())
      known = known || text(c.body, "cardRegister") == o.cardType;
    if (!known) throw BadField("cardRegister");
    const std::string q = text(c.body, "secretQuestion");
    if (q != "SQM" && q != "SQS") throw BadField("secretQuestion");
  }
  // Storing the form is what lets registerOtp go ahead.
  c.lead->info42 = c.body;
  c.lead->lastStep = "4-2";
  c.reply(kSuccess, "SUCCESS", "Cập nhật thông tin dịch vụ thành công");
}

void registerOtp(Call& c) {
  if (!c.req.body.empty()) throw BadField("body");
  Lead& lead = *c.lead;
  // A lead whose lastStep already starts with 4 can still stop here, because the test is for a
  // form stored in this lead.
  if (!lead.info42.is_object()) {
    c.reply(kFail, "LEAD-STEP", "Quý khách chưa hoàn tất thông tin dịch vụ");
    return;
  }
  // Asking again replaces the session, so a confirmation that carries the earlier one is refused.
  lead.finalSession = randomHex(32);
  // The wrong attempts belong to one session, so a new session starts counting from zero.
  lead.finalWrongOtps = 0;
  Json d;
  d["jwt"] = "";
  d["sessionToConfirmed"] = lead.finalSession;
  d["phoneInput"] = lead.phone;
  d["phoneDB"] = "";
  d["phoneT24"] = "";
  d["lastStep"] = lead.lastStep;
  d["type"] = lead.type;
  d["showData"] = false;
  c.reply(kSuccess, "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", &d);
}

// Makes n repeatable digits from a seed, so one lead gets the same numbers each time. The lowest
// digit is taken first, then the rest is mixed with the position: seed 1 starts at 2654435761 and
// gives 1, then 265443576 + 217 = 265443793 gives 3, then 7, then 1, so n = 4 returns "1371".
// Unsigned arithmetic wraps on overflow without harm.
std::string digitsFrom(long seed, int n) {
  std::string out;
  unsigned long v = static_cast<unsigned long>(seed) * 2654435761UL;
  for (int i = 0; i < n; ++i) {
    out += static_cast<char>('0' + v % 10);
    v = v / 10 + (i + 7) * 31UL;
  }
  return out;
}

// Derives the reply from the lead and its services form. It needs info42 to be an object, which
// holds because confirmFinal requires a session that only registerOtp sets, after checking the
// form.
Json finishData(Call& c, Lead& lead) {
  const ProfileScenario& p = *lead.profile;
  const Json& f = lead.info42;
  const bool card = f["isRegisterCard"] == true;
  // Null counts as home delivery; only an explicit false selects the branch. Without a card this
  // is false either way.
  const bool atHome = card && f["isReceiveAtHome"] != false;
  // Only a special number with a real fee is paid. Both "0" (held for free) and empty (no fee set)
  // mean unpaid, and then van, holdStatus and timeOfHolding stay empty.
  const bool paid = !lead.accountNumber.empty() && !lead.accountIsPhone && lead.onlineFee != "0" &&
                    !lead.onlineFee.empty();
  std::string cardName;
  for (const CardOffer& o : cardOffers())
    if (card && text(f, "cardRegister") == o.cardType) cardName = o.title;
  const std::string branch =
      text(f, "receiveCardBranchName") + " - " + text(f, "receiveCardBranchAddress");
  const std::string home = text(f, "receiveAtHomeDetail") + ", " + text(f, "receiveAtHomeWards") +
                           ", " + text(f, "receiveAtHomeDistrict") + ", " +
                           text(f, "receiveAtHomeProvince");
  Json d;
  d["code"] = "00";
  d["message"] = "Mở tài khoản thành công";
  d["status"] = "SUCCESS";
  // Uses the same seed as a generated account number, so its six digits equal the first six after
  // 1903 there. The other numbers add 1, 2 or 3 to the id to get a different sequence.
  d["cif"] = "10" + digitsFrom(lead.id, 6);
  // A held number, special or phone, is kept; otherwise 1903 and ten digits make a 14-digit
  // number.
  d["accountNumber"] =
      lead.accountNumber.empty() ? "1903" + digitsFrom(lead.id, 10) : lead.accountNumber;
  d["debitCardNumber"] = card ? "970418******" + digitsFrom(lead.id + 1, 4) : "";
  d["bankUserName"] = text(f, "userNameRegisterLumo");
  d["bankReason"] = "";
  d["fee"] = paid ? lead.onlineFee : "";
  d["registerFATCAStatus"] = "SUCCESS";
  d["updateCifStatus"] = "SUCCESS";
  d["bankStatus"] = "SUCCESS";
  d["van"] = paid ? "963" + digitsFrom(lead.id + 2, 9) : "";
  d["holdStatus"] = paid ? "HOLD" : "";
  d["timeOfHolding"] = paid ? "23:59 ngày " + todayText(7) : "";
  d["accountNumberTransactionId"] = "FT" + digitsFrom(lead.id + 3, 12);
  d["sessionId"] = randomHex(24);
  d["fullName"] = p.fullName;
  d["cardName"] = cardName;
  d["addressBranch"] = branch;
  d["addressReceiveCard"] = card ? (atHome ? home : branch) : "";
  return d;
}

// The final step: the OTP's form, the session and then the OTP itself are checked in that order,
// and only then is the lead completed.
void confirmFinal(Call& c) {
  validate(c.body, {{"sessionToConfirmed", Kind::String}, {"otp", Kind::String}});
  const std::string otp = text(c.body, "otp");
  // A malformed OTP is thrown out before checkOtp sees it, so it does not reach the count of wrong
  // attempts.
  if (otp.size() != 6 || otp.find_first_not_of("0123456789") != std::string::npos)
    throw BadField("otp");
  Lead& lead = *c.lead;
  // The empty test is needed because finalSession is empty before registerOtp and after success,
  // and an empty submitted session would otherwise equal it.
  if (lead.finalSession.empty() || text(c.body, "sessionToConfirmed") != lead.finalSession) {
    c.reply(kFail, "LEAD-SESSION",
            "Phiên xác thực OTP không hợp lệ hoặc đã hết hạn, vui lòng thực hiện lại");
    return;
  }
  // On a wrong OTP finalSession stays set here, so the same session can be tried again.
  if (!checkOtp(c, otp, lead.finalWrongOtps)) return;
  lead.finish = finishData(c, lead);
  // Cleared so that repeating this request fails the session test instead of building a second
  // result.
  lead.finalSession.clear();
  // The application is complete: its token changes nothing more.
  lead.accountOpened = true;
  lead.lastStep = "5-0";
  c.reply(kSuccess, "SUCCESS", "Mở tài khoản thành công", &lead.finish);
}

}  // namespace

// The handlers that use c.lead dereference it without a null test, so their routes must be called
// with the lead already set.
void installStepFour(Sandbox& sb) {
  const std::string api = "/user-api/lead-auth/private/api/";
  sb.route("GET", api + "get-lead", getLead);
  sb.route("GET", api + "leadInfo", leadInfo);
  sb.route("GET", "/user-api/static/province/find-all", provinces);
  sb.route("GET", api + "daoInfo", daoInfo);
  sb.route("GET", api + "cardInfo", cardInfo);
  sb.route("POST", api + "additional/information", submit41);
  sb.route("POST", api + "stepFourSubmit", submit42);
  sb.route("POST", api + "registerOTP", registerOtp);
  // The added slash makes this path start with two slashes, as the confirmOTP route in
  // step_one.cpp does. The other routes here start with one.
  sb.route("POST", "/" + api + "confirmOTP", confirmFinal);
}

}  // namespace sandbox
