/*
 * Runs the ekyc-sandbox program as a child process and talks to it over HTTPS on loopback. The
 * constructor creates a state directory, forks, and waits for the line that names the port;
 * requests need that port and the CA file in the state directory. Holding, releasing, resetting
 * and reading the journal all pass through control(), which turns any status but 200 into an
 * exception. A background thread shares the child's stdout descriptor with the object, which fixes
 * the order of steps at shutdown.
 */
#include "sandbox_process.h"

#include <httplib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace ekyc::testing {

namespace fs = std::filesystem;

// Names match without regard to case and the first match wins. A missing header gives an empty
// string, the same as a header with an empty value.
std::string HttpReply::header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  return {};
}

std::string sandboxProgram() {
  // A variable that is set but empty counts as unset, and the directory compiled in is used.
  const char* dir = std::getenv("EKYC_BIN_DIR");
  return (fs::path(dir && *dir ? dir : EKYC_TEST_SUPPORT_BIN_DIR) / "ekyc-sandbox").string();
}

namespace {

// Reads the first line of the child's stdout within the time limit.
std::string readFirstLine(int fd, std::chrono::seconds limit) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      throw std::runtime_error("ekyc-sandbox did not print its listening line in time");
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    // A poll that timed out returns 0 and loops back, where the deadline check throws.
    if (r <= 0) continue;
    char c;
    // Read byte by byte so that nothing after the newline is consumed; later output stays in the
    // pipe for the drain thread.
    ssize_t n = ::read(fd, &c, 1);
    if (n <= 0) throw std::runtime_error("ekyc-sandbox ended before listening: " + line);
    if (c == '\n') return line;
    line += c;
  }
}

// The server's certificate is checked against the given CA file, so that file must exist by the
// time of the first request.
std::unique_ptr<httplib::SSLClient> client(int port, const std::string& caFile) {
  auto cli = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
  cli->set_ca_cert_path(caFile.c_str());
  cli->enable_server_certificate_verification(true);
  cli->set_connection_timeout(5, 0);
  cli->set_read_timeout(30, 0);
  cli->set_write_timeout(30, 0);
  return cli;
}

HttpReply toReply(const httplib::Result& r) {
  HttpReply out;
  // With no response at all only `error` is filled in. control() reports that text when the status
  // is 0.
  if (!r) {
    out.error = httplib::to_string(r.error());
    return out;
  }
  out.status = r->status;
  out.body = r->body;
  for (const auto& [k, v] : r->headers) out.headers.emplace(k, v);
  return out;
}

}  // namespace

SandboxProcess::SandboxProcess(const std::vector<std::string>& extraArgs) {
  // mkdtemp() writes the final name over the X characters, so this must be a writable array and
  // not a pointer to a literal.
  char tmpl[] = "/tmp/ekyc-sandbox-XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("cannot create a temporary state dir");
  stateDir_ = tmpl;
  const std::string program = sandboxProgram();
  // Checked in the parent, where it can be reported by name; a failed exec would show only as a
  // child that ended early.
  if (::access(program.c_str(), X_OK) != 0) throw std::runtime_error("no program " + program);

  int fds[2];
  // Close-on-exec removes the child's own copies of both pipe ends at the exec. The copy that
  // dup2() makes on stdout does not carry the flag and stays open.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Built before the fork: the child only execs.
  std::vector<const char*> argv = {program.c_str(), "--port", "0", "--state-dir",
                                   stateDir_.c_str()};
  // argv borrows these characters, so the strings must stay unchanged until the fork.
  for (const std::string& a : extraArgs) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // A test that crashes or exits without destructors must not leave the service running.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl() took effect, no death signal will come. The changed parent
    // id reveals that, and the child ends itself.
    if (::getppid() != parent) ::_exit(1);
    ::dup2(fds[1], STDOUT_FILENO);
    ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent's write end is closed by now, so the child's exit shows up here as end of file.
  // Both readFirstLine() and the drain thread count on that to stop.
  stdoutFd_ = fds[0];

  std::string line;
  try {
    // No destructor runs for an object whose constructor throws, so the handler stops and reaps
    // the child itself.
    line = readFirstLine(stdoutFd_, std::chrono::seconds(20));
  } catch (...) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(stdoutFd_);
    fs::remove_all(stateDir_);
    throw;
  }
  const std::string prefix = "listening on https://127.0.0.1:";
  // The prefix is tested first, so back() is never called on an empty line.
  if (line.rfind(prefix, 0) != 0 || line.back() != '/') {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    throw std::runtime_error("unexpected first line of ekyc-sandbox: " + line);
  }
  // stoi() stops at the closing slash: "40123/" gives 40123.
  port_ = std::stoi(line.substr(prefix.size()));
  // Keep reading so that later output never blocks the service on a full pipe.
  drain_ = std::thread([fd = stdoutFd_] {
    char buf[4096];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
  });
}

SandboxProcess::~SandboxProcess() {
  // The child must end first, as that closes the pipe and lets the drain thread's read return.
  // Joining before that would wait on a live service, and closing the descriptor before the join
  // would pull it from under the thread.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (drain_.joinable()) drain_.join();
  if (stdoutFd_ >= 0) ::close(stdoutFd_);
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!stateDir_.empty()) fs::remove_all(stateDir_, ec);
}

std::string SandboxProcess::baseUrl() const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string SandboxProcess::caFile() const { return (fs::path(stateDir_) / "ca.pem").string(); }

std::string SandboxProcess::control(const std::string& method, const std::string& path,
                                    const std::string& jsonBody) {
  // A path without a leading slash is taken as a short name: "journal" becomes
  // "/__sandbox/journal".
  const std::string full = path.rfind("/", 0) == 0 ? path : "/__sandbox/" + path;
  HttpReply r = request(method, full, jsonBody);
  if (r.status != 200)
    throw std::runtime_error("control " + method + " " + full + " failed: " +
                             (r.status ? std::to_string(r.status) + " " + r.body : r.error));
  return r.body;
}

void SandboxProcess::reset() { control("POST", "/__sandbox/reset"); }

std::string SandboxProcess::journal() { return control("GET", "/__sandbox/journal"); }

namespace {
// Builds the JSON by hand and escapes quotes and backslashes in the path. The method is inserted
// as it is, so it must be a plain word such as GET.
std::string methodAndPath(const std::string& method, const std::string& path) {
  std::string body = "{\"method\":\"" + method + "\",\"path\":\"";
  for (char c : path) {
    if (c == '"' || c == '\\') body += '\\';
    body += c;
  }
  return body + "\"}";
}
}  // namespace

void SandboxProcess::hold(const std::string& method, const std::string& path, bool answered) {
  std::string body = methodAndPath(method, path);
  // Inserted just before the closing brace, so {"method":"GET","path":"/x"} ends in
  // "/x","answered":true}.
  if (answered) body.insert(body.size() - 1, ",\"answered\":true");
  control("POST", "/__sandbox/hold", body);
}

int SandboxProcess::release(const std::string& method, const std::string& path) {
  const std::string reply = control("POST", "/__sandbox/release", methodAndPath(method, path));
  const std::string key = "\"released\":";
  const auto at = reply.find(key);
  // atoi() stops at the first character after the digits, so "released":2} gives 2. A reply
  // without the key gives -1, distinct from 0 released.
  return at == std::string::npos ? -1 : std::atoi(reply.c_str() + at + key.size());
}

HttpReply SandboxProcess::request(const std::string& method, const std::string& path,
                                  const std::string& body, const HeaderList& headers) const {
  // Each call makes its own client, so no connection is kept from one request to the next.
  auto cli = client(port_, caFile());
  httplib::Request req;
  req.method = method;
  req.path = path;
  bool hasType = false;
  for (const auto& [k, v] : headers) {
    req.headers.emplace(k, v);
    hasType = hasType || strcasecmp(k.c_str(), "Content-Type") == 0;
  }
  // A body without a caller's Content-Type is sent as JSON; an empty body gets no type added.
  if (!body.empty()) {
    req.body = body;
    if (!hasType) req.headers.emplace("Content-Type", "application/json");
  }
  return toReply(cli->send(req));
}

HttpReply SandboxProcess::upload(const std::string& path, const std::vector<FilePart>& parts,
                                 const HeaderList& headers) const {
  auto cli = client(port_, caFile());
  httplib::Headers h;
  // httplib writes the multipart Content-Type itself, with the boundary it chose, so a caller's
  // own value is dropped.
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), "Content-Type") != 0) h.emplace(k, v);
  httplib::MultipartFormDataItems items;
  for (const FilePart& p : parts) items.push_back({p.name, p.content, p.filename, p.contentType});
  return toReply(cli->Post(path.c_str(), h, items));
}

}  // namespace ekyc::testing
