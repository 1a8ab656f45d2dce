#pragma once

// Starts the real ekyc-sandbox for a test and talks to it over HTTPS (plain C++, no Qt).
//
//   ekyc::testing::SandboxProcess sandbox;           // fresh state dir, free port
//   sandbox.control("POST", "/__sandbox/script",
//   R"({"method":"POST","path":"/user-api/...","status":500})");
//   ... point the module at sandbox.baseUrl() trusting sandbox.caFile() ...
//   std::string journal = sandbox.control("GET", "/__sandbox/journal");

#include <sys/types.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace ekyc::testing {

struct HttpReply {
  int status = 0;  // 0: no HTTP reply at all (connection failed or dropped)
  std::multimap<std::string, std::string> headers;
  std::string body;
  std::string error;  // transport error text when status is 0

  std::string header(const std::string& name) const;
};

struct FilePart {
  std::string name;
  std::string filename;
  std::string contentType;
  std::string content;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

class SandboxProcess {
 public:
  // Starts ${EKYC_BIN_DIR}/ekyc-sandbox --port 0 in a new temporary state dir and waits for
  // its "listening on" line. Throws std::runtime_error when it does not come up. The service
  // also ends when the thread that created this object ends (create it on the main thread).
  // extraArgs go to the program after those (e.g. {"--otp-wrong-tries", "2"}).
  explicit SandboxProcess(const std::vector<std::string>& extraArgs = {});
  ~SandboxProcess();
  SandboxProcess(const SandboxProcess&) = delete;
  SandboxProcess& operator=(const SandboxProcess&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const;  // "https://127.0.0.1:PORT/"
  std::string caFile() const;   // the sandbox's CA certificate (PEM)
  std::string stateDir() const { return stateDir_; }
  pid_t pid() const { return pid_; }

  // Calls the control API ("/__sandbox/reset", "/__sandbox/script", "/__sandbox/journal"; a
  // bare "journal" is taken as "/__sandbox/journal") and returns the reply body. Throws
  // std::runtime_error when the reply is not HTTP 200.
  std::string control(const std::string& method, const std::string& path,
                      const std::string& jsonBody = "");

  // Shorthands of the control API.
  void reset();
  std::string journal();
  // Holds the next request to `path`: it is received (and journaled) but not answered until
  // release(). For asserting a client's in-flight state without racing the reply. `answered`:
  // the service handles it at once and only the answer waits (a reply lost after the work).
  void hold(const std::string& method, const std::string& path, bool answered = false);
  // Lets the held request go (or disarms the hold if none came yet); how many were waiting.
  int release(const std::string& method, const std::string& path);

  // A request to the service. path is sent exactly as given ("/user-api/..." or
  // "//user-api/..."); a JSON body gets "Content-Type: application/json" unless headers set it.
  HttpReply request(const std::string& method, const std::string& path,
                    const std::string& body = "", const HeaderList& headers = {}) const;
  // A multipart/form-data POST.
  HttpReply upload(const std::string& path, const std::vector<FilePart>& parts,
                   const HeaderList& headers = {}) const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int stdoutFd_ = -1;
  std::string stateDir_;
  std::thread drain_;
};

// Path of the ekyc-sandbox program that SandboxProcess starts.
std::string sandboxProgram();

}  // namespace ekyc::testing
