#pragma once

#include "envelope.h"
#include "leads.h"
#include "provinces.h"

#include <httplib.h>

#include <condition_variable>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sandbox {

class Sandbox;

// One request being answered. Handlers run under the sandbox lock; a route's check runs
// before it, without the lock.
struct Call {
  const httplib::Request& req;
  httplib::Response& res;
  Sandbox& sandbox;
  std::string requestId;
  Json body;             // the parsed JSON body of a JSON request, null otherwise
  Lead* lead = nullptr;  // the applicant of the bearer token (private endpoints)

  // Sends a "SUCCESS" (or given status) envelope with the request's path and id.
  void reply(const std::string& status, const std::string& code, const std::string& message,
             const Json* data = nullptr, int httpStatus = 200);
  void ok(const Json& data, const std::string& message = "Thành công");
  Json base(const std::string& status, const std::string& code, const std::string& message) const;
};

using Handler = std::function<void(Call&)>;
// A check of the request alone (an upload's media): throws Refusal; runs without the lock.
using Check = std::function<void(const httplib::Request&)>;

struct ScriptedReply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool drop = false;
  int times = 1;
};

// The next `times` requests to a path wait `ms` before their usual answer (a slow service).
struct Delay {
  int ms = 0;
  int times = 1;
};

// Held replies: a test holds the next request to a path and releases it when it has looked at
// the client's in-flight state. A held request waits with the sandbox lock released, so every
// other request goes on meanwhile. Guarded by the sandbox lock.
class Holds {
 public:
  // `answered`: the request is handled at once and only its answer waits (a reply lost after
  // the service did the work).
  void hold(const std::string& method, const std::string& path, bool answered = false);
  // Lets every held request of the path go and disarms a hold not taken yet; how many went.
  int release(const std::string& method, const std::string& path);
  void releaseAll();
  // Called with the sandbox lock held: waits while this request is held.
  void waitIfHeld(std::unique_lock<std::recursive_mutex>& lock, const std::string& method,
                  const std::string& path, bool answered = false);

 private:
  struct Gate {
    int armed = 0;                 // holds not taken by a request yet
    bool answered = false;         // the armed holds wait after the handler
    int waiting = 0;               // requests waiting now
    unsigned long generation = 0;  // bumped by each release
  };
  std::map<std::pair<std::string, std::string>, Gate> gates_;
  std::condition_variable_any released_;
};

struct Settings {
  std::filesystem::path dataDir;  // provinces.json
  bool verbose = false;
  std::chrono::seconds tokenLifetime{1800};
  int otpWrongTries = 5;  // wrong OTPs that lock a handle
};

// The journal keeps the newest requests within both bounds; a body above kJournalBodyBytes is
// kept as its size and SHA-256 only.
inline constexpr std::size_t kJournalEntries = 1000;
inline constexpr std::size_t kJournalBytes = 8u * 1024 * 1024;
inline constexpr std::size_t kJournalBodyBytes = 64u * 1024;

class Sandbox {
 public:
  explicit Sandbox(Settings settings);

  // Exact-path routes; a path with "private" in it needs the applicant's bearer token. A route
  // with a check takes uploads; every other route takes JSON bodies only.
  void route(const std::string& method, const std::string& path, Handler handler,
             Check check = nullptr);
  // Routes for every endpoint and the control API.
  void installAll();

  // Entry point for every request the HTTP server receives; false: drop the connection with
  // no reply.
  bool handle(const httplib::Request& req, httplib::Response& res);
  // A "FAIL" envelope for an error found before any route (by the transport).
  void refuse(const std::string& path, int httpStatus, const std::string& code,
              const std::string& message, httplib::Response& res) const;

  // Control operations (also reachable over /__sandbox/).
  void reset();
  void script(const std::string& method, const std::string& path, ScriptedReply reply);
  void delay(const std::string& method, const std::string& path, Delay delay);
  // The journal as a JSON array, and how many entries the bounds have dropped since the reset.
  std::string journalText() const;
  unsigned long journalDropped() const;
  // Wrong OTPs that lock a handle (back to the setting on reset).
  void setOtpWrongTries(int n);
  int otpWrongTries() const { return otpWrongTries_; }
  Holds& holds() { return holds_; }

  Leads& leads() { return leads_; }
  const ProvinceTree& provinces() const { return provinces_; }
  const Settings& settings() const { return settings_; }

 private:
  struct Route {
    Handler handler;
    Check check;
    bool isPrivate = false;
    bool isControl = false;
  };
  void keep(std::string entry);  // into the bounded journal
  // false in `answer` when the script drops the connection.
  bool playScript(const httplib::Request& req, httplib::Response& res, bool& answer);
  void dispatch(const httplib::Request& req, httplib::Response& res);

  Settings settings_;
  mutable std::recursive_mutex mutex_;
  std::map<std::pair<std::string, std::string>, Route> routes_;
  std::map<std::pair<std::string, std::string>, std::deque<ScriptedReply>> scripts_;
  std::map<std::pair<std::string, std::string>, std::deque<Delay>> delays_;
  int takeDelay(const httplib::Request& req);
  std::deque<std::string> journal_;  // entries as JSON text
  std::size_t journalBytes_ = 0;
  unsigned long journalDropped_ = 0;
  int otpWrongTries_;
  Leads leads_;
  ProvinceTree provinces_;
  unsigned long requestCounter_ = 0;
  Holds holds_;
};

// Route installers, one per endpoint group.
void installControlApi(Sandbox& sb);
void installStepOne(Sandbox& sb);
void installStepTwo(Sandbox& sb);
void installCapture(Sandbox& sb);
void installStepFour(Sandbox& sb);
void installPages(Sandbox& sb);

std::string sha256Hex(const std::string& bytes);
// The path with repeated slashes as one (routes, scripts and holds match on it).
std::string canonical(const std::string& path);

// A person's sign-in: their application resumed (an opened account included), or a new one;
// with a new bearer token.
struct SignIn {
  Lead& lead;
  std::string token;
  bool resumed;
};
SignIn signIn(Leads& leads, const std::string& phone, const std::string& pid);

// True for the right OTP on a handle that is not locked; otherwise replies "OTP-INVALID", or
// "OTP-LOCKED" once `wrongSoFar` reaches the lockout, and returns false.
bool checkOtp(Call& c, const std::string& otp, int& wrongSoFar);

}  // namespace sandbox
