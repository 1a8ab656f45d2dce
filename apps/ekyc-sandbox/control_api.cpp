#include "sandbox.h"

namespace sandbox {

namespace {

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

void installControlApi(Sandbox& sb) {
  sb.route("POST", "/__sandbox/reset", [](Call& c) {
    c.sandbox.reset();
    c.ok(Json::object());
  });
  sb.route("POST", "/__sandbox/script", [](Call& c) {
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
  sb.route("GET", "/__sandbox/journal", [](Call& c) {
    c.res.status = 200;
    c.res.set_header("X-Journal-Dropped", std::to_string(c.sandbox.journalDropped()));
    c.res.set_content(c.sandbox.journalText(), "application/json; charset=utf-8");
  });
  // Ends a token now (by the token, or every token of a phone number), as its expiry would.
  sb.route("POST", "/__sandbox/expire-token", [](Call& c) {
    validate(c.body, {{"token", Kind::OptionalString}, {"phone", Kind::OptionalString}});
    const std::string token = text(c.body, "token"), phone = text(c.body, "phone");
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
