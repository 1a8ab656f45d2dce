// Special-number search, hold and release.
#include "sandbox.h"

namespace sandbox {

namespace {

// Lets an applicant search for an account number, hold one and release it. search builds up to
// three offers for each length in the range and records their fees in lead.offered; select looks
// the chosen number up there to set the fees. The held number, its fees and the type live in the
// lead, where step_four.cpp reads them for its views and the final result. A number can be
// selected without a search, and then its fees are "0".
struct Range {
  const char* value;
  int from, to;
};
// Both ends are inclusive. Together the rows cover 3 to 15 without gaps, the same limits as the
// loop in search and the length check in select.
constexpr Range kRanges[] = {{"3-6", 3, 6}, {"7-9", 7, 9}, {"10-12", 10, 12}, {"13-15", 13, 15}};

// True for an empty string, which is why search accepts an empty suffix.
bool allDigits(const std::string& s) {
  return s.find_first_not_of("0123456789") == std::string::npos;
}

// Three offers per length: free, paid below its list fee, and free online with a list fee.
struct Fee {
  const char* online;
  const char* offline;
  double vat;
};
// Read with the same index as kFill, so each fee goes with a filler digit and the two lists must
// keep equal lengths.
constexpr Fee kFees[] = {{"0", "0", 0.0}, {"2000000", "5000000", 181818.0}, {"0", "3000000", 0.0}};
constexpr char kFill[] = {'8', '6', '9'};

// Pads the suffix on the left to n digits: n = 4 with "68" gives 8868, 6668 and 9968. Each offer
// is also recorded in the lead, and a number found again overwrites its earlier fees.
Json offersOfLength(Lead& lead, int n, const std::string& suffix) {
  Json list = Json::array();
  // Without this test, n minus the unsigned size would wrap to a huge padding length.
  if (static_cast<int>(suffix.size()) > n) return list;
  for (int i = 0; i < 3; ++i) {
    std::string number = std::string(n - suffix.size(), kFill[i]) + suffix;
    // When the suffix already has n digits there is no padding and all three numbers are equal, so
    // only the first, free offer is kept.
    bool seen = false;
    for (const Json& it : list) seen = seen || it["account"] == number;
    if (seen) continue;
    Json item;
    item["account"] = number;
    item["onlineFeeAmount"] = kFees[i].online;
    item["offlineFeeAmount"] = kFees[i].offline;
    item["feeCurrency"] = "VND";
    item["vatAmount"] = kFees[i].vat;
    item["vipCode"] = "VIP" + std::to_string(n);
    list.push_back(item);
    lead.offered[number] = {kFees[i].online, kFees[i].offline};
  }
  return list;
}

void search(Call& c) {
  validate(c.body, {{"range", Kind::String}, {"suffix", Kind::String}, {"isPhone", Kind::Bool}});
  const std::string rangeText = text(c.body, "range"), suffix = text(c.body, "suffix");
  const Range* range = nullptr;
  for (const Range& r : kRanges)
    if (rangeText == r.value) range = &r;
  if (!range) throw BadField("range");
  if (suffix.size() > 15 || !allDigits(suffix)) throw BadField("suffix");
  if (c.body["isPhone"].get<bool>()) throw BadField("isPhone");
  if (suffix == kSuffixServiceFail) {
    c.reply(kFail, "ACCOUNT-SEARCH-ERROR",
            "Hệ thống tra cứu số đẹp đang bận, vui lòng thử lại sau");
    return;
  }
  Json data = Json::object();
  // Each key from vip3 to vip15 is present in the reply; lengths outside the range get an empty
  // array.
  for (int n = 3; n <= 15; ++n) {
    const bool inRange = n >= range->from && n <= range->to;
    data["vip" + std::to_string(n)] =
        inRange && suffix != kSuffixNoNumbers ? offersOfLength(*c.lead, n, suffix) : Json::array();
  }
  c.ok(data);
}

// All checks come before the first write, so a refused choice leaves an earlier hold as it was.
void select(Call& c) {
  validate(c.body, {{"accountNumber", Kind::NonEmptyString}, {"isPhone", Kind::Bool}});
  const std::string number = text(c.body, "accountNumber");
  const bool isPhone = c.body["isPhone"].get<bool>();
  if (!allDigits(number) || number.size() < 3 || number.size() > 15)
    throw BadField("accountNumber");
  Lead& lead = *c.lead;
  if (isPhone && number != lead.phone) {
    c.reply(kFail, "ACCOUNT-NOT-PHONE", "Số tài khoản phải trùng với số điện thoại đăng ký");
    return;
  }
  const std::string tail = kTakenAccountTail;
  if (!isPhone && number.size() >= tail.size() &&
      number.compare(number.size() - tail.size(), tail.size(), tail) == 0) {
    c.reply(kFail, "ACCOUNT-TAKEN",
            "Số tài khoản đã có khách hàng khác lựa chọn, vui lòng chọn số khác");
    return;
  }
  lead.accountNumber = number;
  lead.accountIsPhone = isPhone;
  // The default for a phone number or a number that was never offered; finishData treats "0" as
  // nothing to pay.
  lead.onlineFee = "0";
  lead.offlineFee = "0";
  // The fee follows the offer the number came from.
  if (auto it = lead.offered.find(number); !isPhone && it != lead.offered.end()) {
    lead.onlineFee = it->second.first;
    lead.offlineFee = it->second.second;
  }
  lead.type = isPhone ? "NORMAL" : "SPECIAL";
  Json d;
  d["id"] = lead.id * 10 + 1;
  d["accountNumber"] = number;
  d["status"] = "HOLD";
  d["createdDate"] = nowIso();
  d["updatedDate"] = nowIso();
  d["alCode"] = "AL" + std::to_string(lead.id);
  c.ok(d, "Giữ số tài khoản thành công");
}

// Returns the lead to holding no number. The fees become empty, not "0", and leadInfo then reports
// the type NORMAL.
void release(Call& c) {
  if (!c.req.body.empty()) throw BadField("body");
  Lead& lead = *c.lead;
  lead.accountNumber.clear();
  lead.accountIsPhone = false;
  lead.onlineFee.clear();
  lead.offlineFee.clear();
  lead.type = "NORMAL";
  c.reply(kSuccess, "SUCCESS", "Hủy chọn số tài khoản thành công");
}

}  // namespace

void installStepTwo(Sandbox& sb) {
  sb.route("POST", "/user-api/lead-auth/private/api/search/special-account", search);
  sb.route("POST", "/user-api/lead-auth/private/api/select/special-account", select);
  sb.route("POST", "/user-api/lead-auth/private/api/un-selected/special-account", release);
}

}  // namespace sandbox
