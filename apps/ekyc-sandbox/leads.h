#pragma once

#include "envelope.h"
#include "scenarios.h"

#include <map>
#include <string>

namespace sandbox {

// One applicant's application, kept in memory for the life of the process.
struct Lead {
  long id = 0;
  std::string token;
  std::string phone;
  std::string pid;
  const PhoneScenario* phoneRow = nullptr;
  const ProfileScenario* profile = nullptr;
  std::string lastStep;
  std::string type;  // "NORMAL" or "SPECIAL" (as the scenario writes it)
  std::string createdDate;

  // step two: the held number ("" for an ordinary number the bank assigns)
  std::string accountNumber;
  bool accountIsPhone = false;
  std::string onlineFee;
  std::string offlineFee;
  std::map<std::string, std::pair<std::string, std::string>>
      offered;  // number -> online, offline fee

  // step three
  bool frontAccepted = false;
  bool backAccepted = false;
  bool livenessAccepted = false;

  // step four: the submitted forms (null until submitted)
  Json info41;
  Json info42;
  std::string finalSession;
  Json finish;  // the opened account, once the final OTP is confirmed
};

// A register reply's OTP handle, waiting for its confirmation.
struct PendingOtp {
  std::string phone;
  std::string pid;
};

class Leads {
 public:
  void clear() {
    byToken_.clear();
    pending_.clear();
  }
  Lead* findByToken(const std::string& token) {
    if (token.empty()) return nullptr;
    auto it = byToken_.find(token);
    return it == byToken_.end() ? nullptr : &it->second;
  }
  Lead& add(Lead lead) {
    lead.id = nextId_++;
    std::string key = lead.token;
    return byToken_[key] = std::move(lead);
  }
  void addPending(const std::string& session, PendingOtp p) { pending_[session] = std::move(p); }
  const PendingOtp* pending(const std::string& session) const {
    auto it = pending_.find(session);
    return it == pending_.end() ? nullptr : &it->second;
  }
  void dropPending(const std::string& session) { pending_.erase(session); }

 private:
  std::map<std::string, Lead> byToken_;
  std::map<std::string, PendingOtp> pending_;
  long nextId_ = 20817;
};

// Random identifiers for handles, tokens and request ids.
std::string randomHex(int chars);
std::string base64Url(const std::string& bytes);
std::string todayText(int plusDays = 0);  // dd/MM/yyyy
std::string nowIso();                     // yyyy-MM-ddTHH:mm:ss

}  // namespace sandbox
