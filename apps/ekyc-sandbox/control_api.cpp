/*
 * Lets a test steer the service through routes under /__sandbox/, and implements the gates that
 * park a request until the test lets it go. Each route that takes parameters validates the body
 * first, then acts on the Sandbox reached through the call; a bad value throws BadField, which is
 * a 400 refusal. For a gate, hold() arms it, waitIfHeld() parks a matching request, and release()
 * or releaseAll() moves its generation on to wake the waiters.
 */
#include "sandbox.h"

#include <chrono>

namespace sandbox {

namespace {

// Checks and reads the whole script before anything is stored, so a refused body leaves no
// half-made reply behind.
ScriptedReply readScript(const Json& b) {
  validate(b, {{"method", Kind::NonEmptyString},
               {"path", Kind::NonEmptyString},
               {"status", Kind::OptionalNumber},
               {"body", Kind::OptionalString},
               {"drop", Kind::OptionalBool},
               {"times", Kind::OptionalNumber}});
  ScriptedReply s;
  if (b.contains("status") && b["status"].is_number()) s.status = b["status"].get<int>();
  s.body = text(b, "body");
  if (b.contains("drop") && b["drop"].is_boolean()) s.drop = b["drop"].get<bool>();
  if (b.contains("times") && b["times"].is_number()) s.times = b["times"].get<int>();
  if (s.times < 1) throw BadField("times");
  if (s.status < 100 || s.status > 599) throw BadField("status");
  // Kind has no optional object, so headers are checked by hand; a non-string value is refused
  // under its own name, such as "headers.Retry-After".
  if (b.contains("headers") && !b["headers"].is_null()) {
    if (!b["headers"].is_object()) throw BadField("headers");
    for (const auto& [k, v] : b["headers"].items()) {
      if (!v.is_string()) throw BadField("headers." + k);
      s.headers.emplace_back(k, v.get<std::string>());
    }
  }
  return s;
}

}  // namespace

void Holds::hold(const std::string& method, const std::string& path, bool answered) {
  // Every lookup uses the canonical path, so hold, wait and release meet at the same gate. Two
  // holds on one gate park two requests, but they share one answered flag and the later call sets
  // it for both.
  Gate& gate = gates_[{method, canonical(path)}];
  ++gate.armed;
  gate.answered = answered;
}

int Holds::release(const std::string& method, const std::string& path) {
  auto it = gates_.find({method, canonical(path)});
  if (it == gates_.end()) return 0;
  const int went = it->second.waiting;
  // Holds that no request has reached yet are cancelled too, though only parked requests are
  // counted. The entry stays in the map because waiters still refer to it.
  it->second.armed = 0;
  ++it->second.generation;
  released_.notify_all();
  return went;
}

void Holds::releaseAll() {
  for (auto& [key, gate] : gates_) {
    gate.armed = 0;
    ++gate.generation;
  }
  released_.notify_all();
}

// The caller passes its lock in, and the wait gives it up while parked. The mutex is recursive and
// the wait unlocks one level only, so the thread must hold it just once, or others stay shut out.
void Holds::waitIfHeld(std::unique_lock<std::recursive_mutex>& lock, const std::string& method,
                       const std::string& path, bool answered) {
  auto it = gates_.find({method, canonical(path)});
  // A request in the other phase passes through and leaves the gate armed.
  if (it == gates_.end() || it->second.armed == 0 || it->second.answered != answered) return;
  Gate& gate = it->second;  // map nodes stay put
  --gate.armed;
  ++gate.waiting;
  // Comparing generations keeps wake-ups apart: a waiter that noted 0 leaves once release() makes
  // it 1, even if a new hold() has armed the gate again by then. A wake-up meant for another gate
  // leaves this number alone, so the wait goes on.
  const unsigned long mine = gate.generation;
  // A test that never releases must not keep the service's worker forever.
  released_.wait_for(lock, std::chrono::minutes(2), [&] { return gate.generation != mine; });
  --gate.waiting;
}

void installControlApi(Sandbox& sb) {
  sb.route("POST", "/__sandbox/reset", [](Call& c) {
    c.sandbox.reset();
    c.ok(Json::object());
  });
  sb.route("POST", "/__sandbox/script", [](Call& c) {
    // readScript() must run first: it proves that method and path are non-empty strings before the
    // next line reads them.
    ScriptedReply s = readScript(c.body);
    c.sandbox.script(c.body["method"].get<std::string>(), c.body["path"].get<std::string>(),
                     std::move(s));
    c.ok(Json::object());
  });
  sb.route("POST", "/__sandbox/delay", [](Call& c) {
    validate(c.body, {{"method", Kind::NonEmptyString},
                      {"path", Kind::NonEmptyString},
                      {"ms", Kind::OptionalNumber},
                      {"times", Kind::OptionalNumber}});
    Delay d;
    if (c.body.contains("ms") && c.body["ms"].is_number()) d.ms = c.body["ms"].get<int>();
    if (c.body.contains("times") && c.body["times"].is_number())
      d.times = c.body["times"].get<int>();
    if (d.ms < 1 || d.ms > 60000) throw BadField("ms");
    if (d.times < 1) throw BadField("times");
    c.sandbox.delay(c.body["method"].get<std::string>(), c.body["path"].get<std::string>(), d);
    c.ok(Json::object());
  });
  // The next request to the path waits for /__sandbox/release (received and journaled at once);
  // with "answered" true it is handled first and only its answer waits.
  sb.route("POST", "/__sandbox/hold", [](Call& c) {
    validate(c.body, {{"method", Kind::NonEmptyString},
                      {"path", Kind::NonEmptyString},
                      {"answered", Kind::OptionalBool}});
    const bool answered = c.body.contains("answered") && c.body["answered"] == true;
    c.sandbox.holds().hold(c.body["method"].get<std::string>(), c.body["path"].get<std::string>(),
                           answered);
    c.ok(Json::object());
  });
  sb.route("POST", "/__sandbox/release", [](Call& c) {
    validate(c.body, {{"method", Kind::NonEmptyString}, {"path", Kind::NonEmptyString}});
    // A result of 0 means that no request was parked at that moment, not that no hold was armed.
    const int went = c.sandbox.holds().release(c.body["method"].get<std::string>(),
                                               c.body["path"].get<std::string>());
    c.ok(Json{{"released", went}});
  });
  sb.route("GET", "/__sandbox/journal", [](Call& c) {
    c.res.status = 200;
    // The body is the bare journal text without the usual envelope, so the count of dropped
    // entries travels in a header.
    c.res.set_header("X-Journal-Dropped", std::to_string(c.sandbox.journalDropped()));
    c.res.set_content(c.sandbox.journalText(), "application/json; charset=utf-8");
  });
  // Ends a token now (by the token, or every token of a phone number), as its expiry would.
  sb.route("POST", "/__sandbox/expire-token", [](Call& c) {
    validate(c.body, {{"token", Kind::OptionalString}, {"phone", Kind::OptionalString}});
    const std::string token = text(c.body, "token"), phone = text(c.body, "phone");
    // Either member will do; when both are missing or empty, the refusal names "token".
    if (token.empty() && phone.empty()) throw BadField("token");
    Json d = {{"expired", c.sandbox.leads().expire(token, phone)}};
    c.ok(d);
  });
  // How many wrong OTPs lock a handle, until the next reset.
  sb.route("POST", "/__sandbox/otp-lockout", [](Call& c) {
    validate(c.body, {{"wrongTries", Kind::Number}});
    const int n = c.body["wrongTries"].get<int>();
    if (n < 1 || n > 1000) throw BadField("wrongTries");
    c.sandbox.setOtpWrongTries(n);
    c.ok(Json::object());
  });
}

}  // namespace sandbox
