/*
 * Answers the HTTP requests of a scriptable fake service. handle() takes a request through delay,
 * journal, hold and scripted reply, and if no script answers, dispatch() finds the route, parses
 * or checks the body, resolves the bearer token and runs the handler. One recursive mutex guards
 * the scripts, delays, holds, journal and applicants; slow work (sleeping, hashing, parsing, media
 * checks) happens outside it. The route table is read without the lock, so installAll() and any
 * route() call must finish before requests arrive.
 */
#include "sandbox.h"

#include "json_body.h"

#include <chrono>
#include <thread>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <strings.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace sandbox {

namespace {

// Cuts 32 random hex digits into the 8-4-4-4-12 layout of a UUID; no version bits are set.
std::string newRequestId() {
  const std::string h = randomHex(32);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
         "-" + h.substr(20);
}

std::string queryOf(const httplib::Request& req) {
  auto q = req.target.find('?');
  return q == std::string::npos ? std::string() : req.target.substr(q + 1);
}

bool isLoopback(const std::string& addr) {
  // The last form is IPv4 loopback as a dual-stack IPv6 socket reports it.
  return addr == "127.0.0.1" || addr == "::1" || addr == "::ffff:127.0.0.1";
}

}  // namespace

// Qt's HTTP stack sends "https://host//a/b" as "/a/b", curl sends "//a/b": both reach the same
// route and the same scripted reply; the journal keeps the path as it came.
std::string canonical(const std::string& path) {
  // A slash is dropped only when the output already ends in one: "//a///b/" becomes "/a/b/", with
  // its trailing slash kept.
  std::string out;
  for (char c : path)
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  return out;
}

namespace {

// The scheme name is case-insensitive: "Bearer", "bearer" and "BEARER" all carry the token.
std::string bearerOf(const httplib::Request& req) {
  const std::string h = req.get_header_value("Authorization");
  // The result is empty for another scheme or a missing token, and findByToken() answers an empty
  // token with null. "bearer  abc " gives "abc".
  if (h.size() <= 7 || strncasecmp(h.c_str(), "bearer ", 7) != 0) return {};
  const auto from = h.find_first_not_of(' ', 7);
  if (from == std::string::npos) return {};
  return h.substr(from, h.find_last_not_of(' ') - from + 1);
}

// The media type of a Content-Type header, lower case, without parameters.
std::string mediaType(const httplib::Request& req) {
  std::string t = req.get_header_value("Content-Type");
  t = t.substr(0, t.find(';'));
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  const auto from = t.find_first_not_of(" \t");
  t = from == std::string::npos ? "" : t.substr(from);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

bool isJsonType(const std::string& t) {
  // The suffix form admits types such as "application/problem+json".
  return t == "application/json" || (t.size() > 5 && t.ends_with("+json"));
}

}  // namespace

std::string randomHex(int chars) {
  static const char* hex = "0123456789abcdef";
  // Each byte gives two digits, so an odd count rounds up and is trimmed at the end: 5 digits take
  // 3 bytes, which give 6 digits, cut to 5.
  std::string bytes(static_cast<std::size_t>(chars + 1) / 2, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) !=
      1)
    throw std::runtime_error("no random bytes");
  std::string out;
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  out.resize(static_cast<std::size_t>(chars));
  return out;
}

// Three bytes become four characters of 6 bits each. A tail of one byte gives two characters and a
// tail of two gives three, with no "=" padding: the single byte "M" encodes as "TQ".
std::string base64Url(const std::string& bytes) {
  static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                 (unsigned char)bytes[i + 2];
    out += tbl[v >> 18 & 63];
    out += tbl[v >> 12 & 63];
    out += tbl[v >> 6 & 63];
    out += tbl[v & 63];
  }
  if (i + 1 == bytes.size()) {
    unsigned v = (unsigned char)bytes[i] << 16;
    out += tbl[v >> 18 & 63];
    out += tbl[v >> 12 & 63];
  } else if (i + 2 == bytes.size()) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
    out += tbl[v >> 18 & 63];
    out += tbl[v >> 12 & 63];
    out += tbl[v >> 6 & 63];
  }
  return out;
}

std::string todayText(int plusDays) {
  std::time_t t = std::time(nullptr) + plusDays * 86400L;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%d/%m/%Y", &tm);
  return buf;
}

std::string nowIso() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

std::string sha256Hex(const std::string& bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < len; ++i) {
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

Json Call::base(const std::string& status, const std::string& code,
                const std::string& message) const {
  return envelope(status, code, message, req.path, requestId);
}

void Call::reply(const std::string& status, const std::string& code, const std::string& message,
                 const Json* data, int httpStatus) {
  // The HTTP status is separate from the envelope's: unless the caller passes one, a "FAIL" reply
  // such as those of checkOtp() still travels as HTTP 200.
  Json j = base(status, code, message);
  if (data) j["data"] = *data;
  sendJson(res, httpStatus, j);
}

void Call::ok(const Json& data, const std::string& message) {
  reply(kSuccess, "SUCCESS", message, &data);
}

// The counter belongs to the caller and must persist between tries. With a limit of 5, wrong tries
// one to four answer "OTP-INVALID" and the fifth "OTP-LOCKED"; from then on even the right OTP is
// refused and the counter stays at 5.
bool checkOtp(Call& c, const std::string& otp, int& wrongSoFar) {
  const int limit = c.sandbox.otpWrongTries();
  if (wrongSoFar < limit && otp == kRightOtp) return true;
  if (wrongSoFar < limit) ++wrongSoFar;
  if (wrongSoFar >= limit)
    c.reply(kFail, "OTP-LOCKED", kOtpLockedMessage);
  else
    c.reply(kFail, "OTP-INVALID", kOtpInvalidMessage);
  return false;
}

// The later initialisers read settings_, not the moved-from parameter, so settings_ must stay
// declared before otpWrongTries_ and provinces_ in the class.
Sandbox::Sandbox(Settings settings)
    : settings_(std::move(settings)),
      otpWrongTries_(settings_.otpWrongTries),
      provinces_(settings_.dataDir / "provinces.json") {
  leads_.setTokenLifetime(settings_.tokenLifetime);
}

void Sandbox::route(const std::string& method, const std::string& path, Handler handler,
                    Check check) {
  Route r;
  r.handler = std::move(handler);
  r.check = std::move(check);
  r.isPrivate = path.find("private") != std::string::npos;
  r.isControl = path.rfind("/__sandbox/", 0) == 0;
  // Stored under the canonical path, the form dispatch() looks up; registering the same method and
  // path again replaces the route.
  routes_[{method, canonical(path)}] = std::move(r);
}

void Sandbox::installAll() {
  installControlApi(*this);
  installStepOne(*this);
  installStepTwo(*this);
  installCapture(*this);
  installStepFour(*this);
  installPages(*this);
}

void Sandbox::reset() {
  // Handlers already run under this lock, so a control handler can call this only because the
  // mutex is recursive. Routes and the address tree survive a reset.
  std::lock_guard lock(mutex_);
  scripts_.clear();
  delays_.clear();
  holds_.releaseAll();
  journal_.clear();
  journalBytes_ = 0;
  journalDropped_ = 0;
  leads_.clear();
  otpWrongTries_ = settings_.otpWrongTries;
}

void Sandbox::setOtpWrongTries(int n) {
  std::lock_guard lock(mutex_);
  otpWrongTries_ = n;
}

void Sandbox::script(const std::string& method, const std::string& path, ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  // playScript() counts down after use, so a reply queued with zero times would still play once.
  if (reply.times < 1) return;
  scripts_[{method, canonical(path)}].push_back(std::move(reply));
}

void Sandbox::delay(const std::string& method, const std::string& path, Delay delay) {
  std::lock_guard lock(mutex_);
  if (delay.times < 1 || delay.ms <= 0) return;
  delays_[{method, canonical(path)}].push_back(delay);
}

// Uses up one turn of the oldest delay for the path. Queued as 500 ms twice and then 100 ms once,
// four requests wait 500, 500, 100 and 0 ms. The caller sleeps after the lock is released.
int Sandbox::takeDelay(const httplib::Request& req) {
  std::lock_guard lock(mutex_);
  auto it = delays_.find({req.method, canonical(req.path)});
  if (it == delays_.end() || it->second.empty()) return 0;
  const int ms = it->second.front().ms;
  if (--it->second.front().times <= 0) it->second.pop_front();
  return ms;
}

std::string Sandbox::journalText() const {
  std::lock_guard lock(mutex_);
  std::string out;
  // Room for the entries, a comma for each and the two brackets, so the text is built without
  // regrowing.
  out.reserve(journalBytes_ + journal_.size() + 2);
  out += '[';
  for (const std::string& e : journal_) {
    if (out.size() > 1) out += ',';
    out += e;
  }
  out += ']';
  return out;
}

unsigned long Sandbox::journalDropped() const {
  std::lock_guard lock(mutex_);
  return journalDropped_;
}

namespace {

// One journal entry as JSON text.
std::string journalEntry(const httplib::Request& req) {
  Json e;
  e["method"] = req.method;
  e["path"] = req.path;
  e["query"] = queryOf(req);
  Json headers = Json::object();
  for (const auto& [k, v] : req.headers) {
    // The server adds these itself; they are not what the client sent.
    if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT")
      continue;
    // Headers come as a multimap; repeated ones are joined with a comma so that no value is lost
    // under a single JSON key.
    if (headers.contains(k))
      headers[k] = headers[k].get<std::string>() + ", " + v;
    else
      headers[k] = v;
  }
  e["headers"] = headers;
  if (req.body.size() <= kJournalBodyBytes) {
    e["body"] = req.body;
  } else {
    e["body"] = "";
    e["bodySize"] = req.body.size();
    e["bodySha256"] = sha256Hex(req.body);
  }
  Json parts = Json::array();
  for (const auto& [name, f] : req.files) {
    Json p;
    p["name"] = f.name;
    p["filename"] = f.filename;
    p["contentType"] = f.content_type;
    p["size"] = f.content.size();
    p["sha256"] = sha256Hex(f.content);
    parts.push_back(p);
  }
  e["parts"] = parts;
  // Bodies can hold bytes that are not UTF-8, on which a strict dump would throw; here they become
  // replacement characters.
  return e.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// Call with the lock held. The byte total must drop before its entry is popped. The newest entry
// stays even if it alone exceeds kJournalBytes, so the latest request can still be read.
void Sandbox::keep(std::string entry) {
  journalBytes_ += entry.size();
  journal_.push_back(std::move(entry));
  while (journal_.size() > kJournalEntries ||
         (journalBytes_ > kJournalBytes && journal_.size() > 1)) {
    journalBytes_ -= journal_.front().size();
    journal_.pop_front();
    ++journalDropped_;
  }
}

// Call with the lock held. True means the script settled the request, and `answer` then tells
// whether a reply goes out or the connection is dropped.
bool Sandbox::playScript(const httplib::Request& req, httplib::Response& res, bool& answer) {
  auto it = scripts_.find({req.method, canonical(req.path)});
  if (it == scripts_.end() || it->second.empty()) return false;
  ScriptedReply& s = it->second.front();
  // Copied first, because popping the queue destroys the element s refers to.
  const ScriptedReply now = s;
  if (--s.times <= 0) it->second.pop_front();
  if (now.drop) {
    // The server closes the connection with no reply at all, as a failing network would.
    answer = false;
    return true;
  }
  res.status = now.status;
  std::string contentType = "application/json; charset=utf-8";
  for (const auto& [k, v] : now.headers) {
    // Content-Type goes through set_content(), which sets that header itself.
    if (strcasecmp(k.c_str(), "Content-Type") == 0)
      contentType = v;
    else
      res.set_header(k, v);
  }
  res.set_content(now.body, contentType);
  return true;
}

void Sandbox::refuse(const std::string& path, int httpStatus, const std::string& code,
                     const std::string& message, httplib::Response& res) const {
  sendJson(res, httpStatus, envelope(kFail, code, message, path, newRequestId()));
}

bool Sandbox::handle(const httplib::Request& req, httplib::Response& res) {
  const bool control = req.path.rfind("/__sandbox/", 0) == 0;
  if (control && !isLoopback(req.remote_addr)) {
    refuse(req.path, 403, "FORBIDDEN", "Control API is loopback only", res);
    return true;
  }
  if (!control) {
    // A scripted delay waits outside the lock, so other requests go on meanwhile.
    if (const int ms = takeDelay(req); ms > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // Hashing a large body takes long: done before taking the lock.
    std::string entry = journalEntry(req);
    // The entry is kept before any wait, so a request that is held or dropped already shows in the
    // journal. This lock must end with the block: the mutex is recursive, and if it were still
    // held here, the unlock in dispatch() would free only one level and the media check would
    // block everyone.
    std::unique_lock lock(mutex_);
    keep(std::move(entry));
    holds_.waitIfHeld(lock, req.method, req.path);
    if (settings_.verbose) std::fprintf(stderr, "%s %s\n", req.method.c_str(), req.path.c_str());
    bool answer = true;
    if (playScript(req, res, answer)) return answer;
  }
  dispatch(req, res);
  if (!control) {
    // The second stop is for holds armed as `answered`: the handler has done its work and only the
    // reply waits. Scripted replies have returned above and do not reach it.
    std::unique_lock lock(mutex_);
    holds_.waitIfHeld(lock, req.method, req.path, true);
  }
  return true;
}

void Sandbox::dispatch(const httplib::Request& req, httplib::Response& res) {
  Call call{req, res, *this, newRequestId(), nullptr, nullptr};
  try {
    // The routes are fixed once installed: finding one needs no lock.
    const std::string path = canonical(req.path);
    auto it = routes_.find({req.method, path});
    if (it == routes_.end()) {
      bool otherMethod = false;
      // Walked only after a miss, to tell a known path with the wrong method (405) from an unknown
      // path (404).
      for (const auto& [key, r] : routes_) otherMethod = otherMethod || key.second == path;
      if (otherMethod) throw Refusal(405, "METHOD-NOT-ALLOWED", "Phương thức không được hỗ trợ");
      throw Refusal(404, "NOT-FOUND", "Không tìm thấy đường dẫn " + req.path);
    }
    const Route& route = it->second;
    const std::string type = mediaType(req);
    // Routes with a check read the raw request themselves. For the others an empty body is
    // accepted whatever its type and leaves call.body null.
    if (!req.body.empty() && !route.check) {
      if (!isJsonType(type))
        throw Refusal(415, "UNSUPPORTED-MEDIA-TYPE", "Kiểu dữ liệu không được hỗ trợ: " + type);
      call.body = parseJsonBody(req.body);
    }
    // Declared inside the try, so a throw releases the lock before the catch blocks write the
    // error reply.
    std::unique_lock lock(mutex_);
    // Runs again after an unlocked check because call.lead points into the store and may dangle
    // once the lock is let go. The first run refuses a bad token before any costly decoding.
    auto authorise = [&] {
      if (!route.isPrivate) return;
      call.lead = leads_.findByToken(bearerOf(req));
      // An opened account's application is closed: its token still reads the record (the
      // module reads it for the success event) but changes nothing.
      if (call.lead && call.lead->accountOpened && req.method != "GET") call.lead = nullptr;
      if (!call.lead)
        throw Refusal(401, "UNAUTHORIZED", "Phiên làm việc không hợp lệ hoặc đã hết hạn");
    };
    authorise();
    if (route.check) {
      // Decoding an upload takes long: others are served meanwhile.
      lock.unlock();
      route.check(req);
      lock.lock();
      authorise();  // the state may have been reset meanwhile
    }
    route.handler(call);
  } catch (const Refusal& r) {
    sendJson(res, r.httpStatus, call.base(kFail, r.code, r.what()));
  } catch (const std::exception& e) {
    sendJson(res, 500, call.base(kFail, "INTERNAL-ERROR", e.what()));
  }
}

}  // namespace sandbox
