#pragma once

#include "envelope.h"
#include "scenarios.h"

#include <chrono>
#include <deque>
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
  int livenessRefused = 0;  // videos refused so far

  // step four: the submitted forms (null until submitted)
  Json info41;
  Json info42;
  std::string finalSession;
  Json finish;  // the opened account, once the final OTP is confirmed
  int finalWrongOtps = 0;

  // The token works until this time; once the account is opened it only reads (GET).
  std::chrono::steady_clock::time_point tokenExpires;
  bool accountOpened = false;
};

// A register reply's OTP handle, waiting for its confirmation.
struct PendingOtp {
  std::string phone;
  std::string pid;
  int wrongOtps = 0;
};

class Leads {
 public:
  static constexpr std::size_t kMaxPending = 10000;

  void clear() {
    byToken_.clear();
    pending_.clear();
    pendingOrder_.clear();
  }
  // The applicant of a token that is still valid.
  Lead* findByToken(const std::string& token) {
    if (token.empty()) return nullptr;
    auto it = byToken_.find(token);
    if (it == byToken_.end() || std::chrono::steady_clock::now() >= it->second.tokenExpires)
      return nullptr;
    return &it->second;
  }
  // Ends the tokens that match now; returns how many were valid.
  int expire(const std::string& token, const std::string& phone) {
    int n = 0;
    for (auto& [t, lead] : byToken_) {
      const bool match = (!token.empty() && t == token) || (!phone.empty() && lead.phone == phone);
      if (!match) continue;
      if (findByToken(t)) ++n;
      lead.tokenExpires = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    }
    return n;
  }
  void setTokenLifetime(std::chrono::seconds s) { lifetime_ = s; }
  Lead& add(Lead lead) {
    lead.id = nextId_++;
    lead.tokenExpires = std::chrono::steady_clock::now() + lifetime_;
    std::string key = lead.token;
    return byToken_[key] = std::move(lead);
  }
  // Unconfirmed handles are bounded: the oldest go first (a register loop cannot fill memory).
  void addPending(const std::string& session, PendingOtp p) {
    if (pending_.emplace(session, std::move(p)).second) pendingOrder_.push_back(session);
    while (pendingOrder_.size() > kMaxPending) {
      pending_.erase(pendingOrder_.front());
      pendingOrder_.pop_front();
    }
  }
  PendingOtp* pending(const std::string& session) {
    auto it = pending_.find(session);
    return it == pending_.end() ? nullptr : &it->second;
  }
  void dropPending(const std::string& session) { pending_.erase(session); }

 private:
  std::map<std::string, Lead> byToken_;
  std::map<std::string, PendingOtp> pending_;
  std::deque<std::string> pendingOrder_;  // may name handles already confirmed
  long nextId_ = 20817;
  std::chrono::seconds lifetime_{1800};
};

// Random identifiers for handles, tokens and request ids, from OpenSSL's generator.
std::string randomHex(int chars);
std::string base64Url(const std::string& bytes);
std::string todayText(int plusDays = 0);  // dd/MM/yyyy
std::string nowIso();                     // yyyy-MM-ddTHH:mm:ss

}  // namespace sandbox
