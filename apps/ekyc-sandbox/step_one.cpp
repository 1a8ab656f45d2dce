// Register, update-phone and the first OTP confirmation.
#include "sandbox.h"

#include <atomic>
#include <regex>
#include <stdexcept>

namespace sandbox {

namespace {

// Serves the three POST routes that open an application. Register and update-phone share
// registerApplicant, which looks up a scenario row by phone number and answers with a refusal, an
// OTP session, a token, or a plain success. confirmOtp takes that session back, checks the code
// and calls signIn, which finds or opens the lead and issues its token. The pending entry ties the
// two calls together: registration stores it under the session, and confirmation must bring the
// same phone and pid.
const std::regex kPhoneFormat("^0[1-9][0-9]{8}$");

// Throws BadField naming the rejected field. "0912345678" passes the phone format, while
// "0012345678" fails on its second digit. The pid is checked by length alone, 9 or 12.
void validateStepOne(const Json& b) {
  validate(b, {{"phone", Kind::String},
               {"pid", Kind::String},
               {"channel", Kind::String},
               {"partnerCode", Kind::String}});
  if (!std::regex_match(text(b, "phone"), kPhoneFormat)) throw BadField("phone");
  const size_t pidLength = text(b, "pid").size();
  if (pidLength != 9 && pidLength != 12) throw BadField("pid");
}

// The third part is random, not computed from the first two. The sequence number keeps the
// payloads of two tokens made in the same second distinct.
std::string makeToken(const std::string& phone, long seq) {
  Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  Json payload = {
      {"sub", phone}, {"seq", seq}, {"iss", "ekyc-sandbox"}, {"iat", std::time(nullptr)}};
  return base64Url(header.dump()) + "." + base64Url(payload.dump()) + "." +
         base64Url(randomHex(32));
}

Json stepOneData(const std::string& jwt, const std::string& session, const std::string& phone,
                 const PhoneScenario& row, const std::string& lastStep, const std::string& type) {
  Json d;
  d["jwt"] = jwt;
  d["sessionToConfirmed"] = session;
  d["phoneInput"] = phone;
  d["phoneDB"] = row.phoneDB;
  d["phoneT24"] = row.phoneT24;
  d["lastStep"] = lastStep;
  d["type"] = type;
  d["showData"] = false;
  return d;
}

void registerApplicant(Call& c, bool changePhone) {
  validateStepOne(c.body);
  const std::string phone = text(c.body, "phone"), pid = text(c.body, "pid");
  const PhoneScenario& row = phoneScenario(phone);
  // A refused number leaves no pending OTP and no lead behind, since this returns before either is
  // made. The data object goes out only for rows that ask for it.
  if (std::string(row.registerStatus) != kSuccess) {
    Json d = stepOneData("", "", phone, row, "", "");
    c.reply(kFail, row.registerCode, row.registerMessage, row.refusalWithData ? &d : nullptr);
    return;
  }
  // A changed phone number is taken as the applicant's new number: OTP to it.
  const bool lead02 = std::string(row.registerCode) == "LEAD-02";
  // Reached only when the row's own status is success. The reply takes its stored numbers from the
  // first scenario row, but the pending entry holds the number just given, so confirmOtp must be
  // sent that one.
  if (changePhone && lead02) {
    const std::string session = randomHex(32);
    c.sandbox.leads().addPending(session, {phone, pid});
    Json d = stepOneData("", session, phone, phoneScenarios().front(), "", "");
    c.reply(kSuccess, "LEAD-01", "Mã OTP đã được gửi tới số điện thoại mới của Quý khách", &d);
    return;
  }
  std::string session, jwt;
  // The two flags are independent: without sendsOtp the session stays empty, and without
  // tokenWithoutOtp the token does.
  if (row.sendsOtp) {
    session = randomHex(32);
    c.sandbox.leads().addPending(session, {phone, pid});
  }
  if (row.tokenWithoutOtp) jwt = signIn(c.sandbox.leads(), phone, pid).token;
  Json d = stepOneData(jwt, session, phone, row, "", "");
  c.reply(kSuccess, row.registerCode, row.registerMessage, &d);
}

// The reply row of an applicant who is a customer already.
const PhoneScenario& customerRow() {
  for (const PhoneScenario& row : phoneScenarios())
    if (std::string(row.confirmCode) == "LEAD-04") return row;
  throw std::logic_error("no customer scenario");
}

void confirmOtp(Call& c) {
  validate(c.body, {{"phone", Kind::String},
                    {"pid", Kind::String},
                    {"channel", Kind::String},
                    {"sessionToConfirmed", Kind::String},
                    {"otp", Kind::String},
                    {"partnerCode", Kind::String}});
  const std::string phone = text(c.body, "phone"), pid = text(c.body, "pid");
  const std::string session = text(c.body, "sessionToConfirmed"), otp = text(c.body, "otp");
  // A malformed code is thrown out before the session is looked up, so it never reaches the
  // wrong-code counter.
  if (otp.size() != 6 || otp.find_first_not_of("0123456789") != std::string::npos)
    throw BadField("otp");
  PendingOtp* p = c.sandbox.leads().pending(session);
  // An unknown session and a mismatched phone or pid get the same reply, and the entry stays as it
  // was.
  if (!p || p->phone != phone || p->pid != pid) {
    c.reply(kFail, "LEAD-SESSION",
            "Phiên xác thực OTP không hợp lệ hoặc đã hết hạn, vui lòng thực hiện lại");
    return;
  }
  if (!checkOtp(c, otp, p->wrongOtps)) return;
  // The session is spent before sign-in; p must not be used from here on.
  c.sandbox.leads().dropPending(session);
  const SignIn in = signIn(c.sandbox.leads(), phone, pid);
  const Lead& lead = in.lead;
  // One account per person: once it is opened the person is a customer, and the reply says so
  // (with a token that reads the record).
  const PhoneScenario& row = lead.accountOpened ? customerRow() : phoneScenario(phone);
  Json d;
  d["id"] = lead.id;
  Json rest = stepOneData(in.token, session, phone, row, lead.lastStep, lead.type);
  for (auto& [k, v] : rest.items()) d[k] = v;
  c.reply(kSuccess, row.confirmCode, row.confirmMessage, &d);
}

}  // namespace

// A lead found by phone and pid keeps its progress and just gets another token; otherwise one is
// built from the scenario tables.
SignIn signIn(Leads& leads, const std::string& phone, const std::string& pid) {
  static std::atomic<long> seq = 0;
  Lead* lead = leads.find(phone, pid);
  const bool resumed = lead != nullptr;
  if (!lead) {
    const PhoneScenario& row = phoneScenario(phone);
    Lead fresh;
    fresh.phone = phone;
    fresh.pid = pid;
    fresh.phoneRow = &row;
    fresh.profile = &profileScenario(pid);
    fresh.lastStep = row.lastStep;
    fresh.type = row.type;
    fresh.createdDate = nowIso();
    // A returning special-number applicant already holds a number.
    std::string t = row.type;
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (t.find("SPECIAL") != std::string::npos) {
      // Phone 0912345678 gives 8888868678. The phone needs at least three characters, or substr
      // throws.
      fresh.accountNumber = "8888868" + phone.substr(phone.size() - 3);
      fresh.onlineFee = "2000000";
      fresh.offlineFee = "5000000";
    }
    // Only the first character counts: "3-1" and "4-2" mark both card sides accepted, "2-1"
    // neither.
    if (!fresh.lastStep.empty() && fresh.lastStep[0] >= '3')
      fresh.frontAccepted = fresh.backAccepted = true;
    // "3-1" stops at the card sides; "3-3" or any step starting with 4 also has liveness behind
    // it.
    if (fresh.lastStep == "3-3" || fresh.lastStep.rfind("4", 0) == 0)
      fresh.livenessAccepted = true;
    lead = &leads.open(std::move(fresh));
  }
  std::string token = makeToken(phone, ++seq);
  leads.issueToken(*lead, token);
  return {*lead, std::move(token), resumed};
}

void installStepOne(Sandbox& sb) {
  sb.route("POST", "/user-api/lead-auth/public/api/register",
           [](Call& c) { registerApplicant(c, false); });
  sb.route("POST", "/user-api/lead-auth/public/api/update-phone",
           [](Call& c) { registerApplicant(c, true); });
  sb.route("POST", "//user-api/lead-auth/public/api/confirmOTP", confirmOtp);
}

}  // namespace sandbox
