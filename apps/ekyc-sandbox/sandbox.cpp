#include "sandbox.h"

#include <chrono>
#include <thread>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <strings.h>

#include <cstdio>
#include <ctime>
#include <random>

namespace sandbox {

namespace {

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
  return addr == "127.0.0.1" || addr == "::1" || addr == "::ffff:127.0.0.1";
}

}  // namespace

// Qt's HTTP stack sends "https://host//a/b" as "/a/b", curl sends "//a/b": both reach the same
// route and the same scripted reply; the journal keeps the path as it came.
std::string canonical(const std::string& path) {
  std::string out;
  for (char c : path)
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  return out;
}

namespace {

std::string bearerOf(const httplib::Request& req) {
  const std::string h = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  return h.rfind(prefix, 0) == 0 ? h.substr(prefix.size()) : std::string();
}

}  // namespace

std::string randomHex(int chars) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < chars; ++i) out += hex[rng() & 15];
  return out;
}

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
  Json j = base(status, code, message);
  if (data) j["data"] = *data;
  sendJson(res, httpStatus, j);
}

void Call::ok(const Json& data, const std::string& message) {
  reply(kSuccess, "SUCCESS", message, &data);
}

Sandbox::Sandbox(Settings settings)
    : settings_(std::move(settings)), provinces_(settings_.dataDir / "provinces.json") {}

void Sandbox::route(const std::string& method, const std::string& path, Handler handler) {
  Route r;
  r.handler = std::move(handler);
  r.isPrivate = path.find("private") != std::string::npos;
  r.isControl = path.rfind("/__sandbox/", 0) == 0;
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
  std::lock_guard lock(mutex_);
  scripts_.clear();
  delays_.clear();
  holds_.releaseAll();
  journal_.clear();
  leads_.clear();
}

void Sandbox::script(const std::string& method, const std::string& path, ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  if (reply.times < 1) return;
  scripts_[{method, canonical(path)}].push_back(std::move(reply));
}

void Sandbox::delay(const std::string& method, const std::string& path, Delay delay) {
  std::lock_guard lock(mutex_);
  if (delay.times < 1 || delay.ms <= 0) return;
  delays_[{method, canonical(path)}].push_back(delay);
}

int Sandbox::takeDelay(const httplib::Request& req) {
  std::lock_guard lock(mutex_);
  auto it = delays_.find({req.method, canonical(req.path)});
  if (it == delays_.end() || it->second.empty()) return 0;
  const int ms = it->second.front().ms;
  if (--it->second.front().times <= 0) it->second.pop_front();
  return ms;
}

Json Sandbox::journal() const {
  std::lock_guard lock(mutex_);
  Json arr = Json::array();
  for (const Json& e : journal_) arr.push_back(e);
  return arr;
}

void Sandbox::record(const httplib::Request& req) {
  Json e;
  e["method"] = req.method;
  e["path"] = req.path;
  e["query"] = queryOf(req);
  Json headers = Json::object();
  for (const auto& [k, v] : req.headers) {
    // The server adds these itself; they are not what the client sent.
    if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT")
      continue;
    if (headers.contains(k))
      headers[k] = headers[k].get<std::string>() + ", " + v;
    else
      headers[k] = v;
  }
  e["headers"] = headers;
  e["body"] = req.body;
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
  journal_.push_back(std::move(e));
}

bool Sandbox::playScript(const httplib::Request& req, httplib::Response& res) {
  auto it = scripts_.find({req.method, canonical(req.path)});
  if (it == scripts_.end() || it->second.empty()) return false;
  ScriptedReply& s = it->second.front();
  const ScriptedReply now = s;
  if (--s.times <= 0) it->second.pop_front();
  if (now.drop) {
    // Close the connection with no reply at all, as a failing network would.
    if (req.ssl) ::shutdown(SSL_get_fd(const_cast<SSL*>(req.ssl)), SHUT_RDWR);
    res.status = 500;
    return true;
  }
  res.status = now.status;
  std::string contentType = "application/json; charset=utf-8";
  for (const auto& [k, v] : now.headers) {
    if (strcasecmp(k.c_str(), "Content-Type") == 0)
      contentType = v;
    else
      res.set_header(k, v);
  }
  res.set_content(now.body, contentType);
  return true;
}

void Sandbox::handle(const httplib::Request& req, httplib::Response& res) {
  const bool control = req.path.rfind("/__sandbox/", 0) == 0;
  // A scripted delay waits outside the lock, so other requests go on meanwhile.
  if (!control)
    if (const int ms = takeDelay(req); ms > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  std::unique_lock lock(mutex_);
  if (control && !isLoopback(req.remote_addr)) {
    sendJson(
        res, 403,
        envelope(kFail, "FORBIDDEN", "Control API is loopback only", req.path, newRequestId()));
    return;
  }
  if (!control) {
    record(req);
    holds_.waitIfHeld(lock, req.method, req.path);
    if (settings_.verbose) std::fprintf(stderr, "%s %s\n", req.method.c_str(), req.path.c_str());
    if (playScript(req, res)) return;
  }
  dispatch(req, res);
}

void Sandbox::dispatch(const httplib::Request& req, httplib::Response& res) {
  Call call{req, res, *this, newRequestId(), nullptr, nullptr};
  try {
    const std::string path = canonical(req.path);
    auto it = routes_.find({req.method, path});
    if (it == routes_.end()) {
      bool otherMethod = false;
      for (const auto& [key, r] : routes_) otherMethod = otherMethod || key.second == path;
      if (otherMethod) throw Refusal(405, "METHOD-NOT-ALLOWED", "Phương thức không được hỗ trợ");
      throw Refusal(404, "NOT-FOUND", "Không tìm thấy đường dẫn " + req.path);
    }
    const Route& route = it->second;
    if (route.isPrivate) {
      call.lead = leads_.findByToken(bearerOf(req));
      if (!call.lead)
        throw Refusal(401, "UNAUTHORIZED", "Phiên làm việc không hợp lệ hoặc đã hết hạn");
    }
    if (!req.body.empty() && !req.is_multipart_form_data()) {
      call.body = Json::parse(req.body, nullptr, false);
      if (call.body.is_discarded()) throw BadField("body");
    }
    route.handler(call);
  } catch (const Refusal& r) {
    sendJson(res, r.httpStatus, call.base(kFail, r.code, r.what()));
  } catch (const std::exception& e) {
    sendJson(res, 500, call.base(kFail, "INTERNAL-ERROR", e.what()));
  }
}

}  // namespace sandbox
