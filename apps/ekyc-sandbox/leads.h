#pragma once

#include "envelope.h"
#include "scenarios.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <unordered_map>

namespace sandbox {

// One applicant's application: one per person (phone and ID number), resumed by every later
// sign-in of that person.
struct Lead {
  long id = 0;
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

  // Once the account is opened its tokens only read (GET).
  bool accountOpened = false;

  // The store's bookkeeping: when the person last signed in, and the place in its age order.
  std::chrono::steady_clock::time_point lastSignIn;
  std::list<long>::iterator age;
};

// A register reply's OTP handle, waiting for its confirmation.
struct PendingOtp {
  std::string phone;
  std::string pid;
  int wrongOtps = 0;
};

struct LeadLimits {
  std::size_t leads = 20000;
  std::size_t tokens = 50000;
  std::size_t pending = 10000;
  std::chrono::seconds tokenLifetime{1800};
  std::chrono::seconds leadIdle{24 * 3600};
};

// The applicants in memory. Everything is bounded: the oldest records, tokens and OTP handles
// go first once a cap is reached, records idle for a day and expired tokens are freed.
class Leads {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Leads(LeadLimits limits = {}) : limits_(limits) {}
  void setTokenLifetime(std::chrono::seconds s) { limits_.tokenLifetime = s; }
  void clear();

  // The person's application, or null.
  Lead* find(const std::string& phone, const std::string& pid);
  // A new application for a person who has none (evicts the oldest beyond the cap).
  Lead& open(Lead lead);
  // A bearer token for the application, valid for the token lifetime from now; marks the
  // person as active.
  void issueToken(Lead& lead, std::string token);
  // The application of a token that is still valid.
  Lead* findByToken(const std::string& token);
  // Ends the tokens that match now; returns how many were valid.
  int expire(const std::string& token, const std::string& phone);

  void addPending(const std::string& session, PendingOtp p);
  PendingOtp* pending(const std::string& session);
  void dropPending(const std::string& session) { pending_.erase(session); }

  std::size_t leadCount() const { return leads_.size(); }
  std::size_t tokenCount() const { return tokens_.size(); }

 private:
  struct Token {
    long lead;
    Clock::time_point expires;
  };
  static std::string personKey(const std::string& phone, const std::string& pid) {
    return phone + '/' + pid;
  }
  void evict(long id);
  void sweepTokens(Clock::time_point now);

  LeadLimits limits_;
  std::unordered_map<long, Lead> leads_;
  std::unordered_map<std::string, long> byPerson_;
  std::list<long> byAge_;  // least recently signed in first
  std::unordered_map<std::string, Token> tokens_;
  std::deque<std::string> tokenOrder_;  // issue order, which is expiry order; may name freed ones
  std::unordered_map<std::string, PendingOtp> pending_;
  std::deque<std::string> pendingOrder_;  // may name handles already confirmed
  long nextId_ = 20817;
};

// Random identifiers for handles, tokens and request ids, from OpenSSL's generator.
std::string randomHex(int chars);
std::string base64Url(const std::string& bytes);
std::string todayText(int plusDays = 0);  // dd/MM/yyyy
std::string nowIso();                     // yyyy-MM-ddTHH:mm:ss

}  // namespace sandbox
