// ekyc-sandbox: the onboarding service with scenario data, over HTTPS on 127.0.0.1 only.
#include "certificates.h"
#include "sandbox.h"
#include "server.h"

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

void usage() {
  std::fprintf(
      stderr,
      "usage: ekyc-sandbox [--port N] [--state-dir DIR] [--data-dir DIR] [--token-lifetime S]\n"
      "                    [--otp-wrong-tries N] [--header-deadline-ms N] [--verbose]\n"
      "  --port N             port on 127.0.0.1 (0: a free port; default 8443)\n"
      "  --state-dir D        where ca.pem and the server certificate live (default "
      "./sandbox-state)\n"
      "  --data-dir D         folder of provinces.json (default: next to the program)\n"
      "  --token-lifetime S   seconds a bearer token stays valid (default 1800)\n"
      "  --otp-wrong-tries N  wrong OTPs that lock a handle (default 5)\n"
      "  --header-deadline-ms N  time for the TLS handshake, then each whole request header;\n"
      "                          also the keep-alive idle time (default 5000)\n");
}

// The link names the running program even when it was started through PATH, where argv[0] may hold
// no folder. The error_code form keeps a failed read from throwing. The last fallback is returned
// without a test for provinces.json.
fs::path defaultDataDir(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0);
  fs::path nextTo = self.parent_path() / "ekyc-sandbox-data";
  if (fs::exists(nextTo / "provinces.json")) return nextTo;
  return EKYC_SANDBOX_SOURCE_DATA_DIR;
}

}  // namespace

// Exits with 2 for a bad command line and 1 when a startup step or the run fails. The order of the
// steps matters: the server needs the identity and the sandbox, so both are made before it.
int main(int argc, char** argv) {
  int port = 8443;
  fs::path stateDir = "sandbox-state";
  fs::path dataDir;
  bool verbose = false;
  sandbox::Settings settings;
  sandbox::ServerLimits limits;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it as an option. With
    // "--port 9000", i goes from 1 to 2 here and the loop goes on at 3. Whatever comes next is
    // taken, even if it begins with dashes.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    auto number = [&](const char* what, long lo, long hi) -> long {
      const std::string v = value();
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      // *end catches trailing text such as "80x". An empty value needs its own test, because
      // strtol gives 0 for it and 0 is a valid port. Numbers too big for long come back as its
      // limit and fail the range test.
      if (v.empty() || !end || *end || n < lo || n > hi) {
        std::fprintf(stderr, "ekyc-sandbox: bad %s %s\n", what, v.c_str());
        std::exit(2);
      }
      return n;
    };
    if (a == "--port") {
      port = static_cast<int>(number("port", 0, 65535));
    } else if (a == "--token-lifetime") {
      settings.tokenLifetime = std::chrono::seconds(number("token lifetime", 1, 86400 * 365));
    } else if (a == "--header-deadline-ms") {
      limits.headerDeadline = std::chrono::milliseconds(number("header deadline", 100, 3600000));
    } else if (a == "--otp-wrong-tries") {
      settings.otpWrongTries = static_cast<int>(number("OTP wrong tries", 1, 1000));
    } else if (a == "--state-dir") {
      stateDir = value();
    } else if (a == "--data-dir") {
      dataDir = value();
    } else if (a == "--verbose") {
      verbose = true;
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      usage();
      return 2;
    }
  }
  // An empty --data-dir counts as not given.
  if (dataDir.empty()) dataDir = defaultDataDir(argv[0]);
  // By default, writing to a connection the peer has closed would kill the process; ignored, the
  // write just returns an error.
  std::signal(SIGPIPE, SIG_IGN);
  // Every connection is a descriptor: allow as many as the hard limit does.
  if (rlimit fds{}; ::getrlimit(RLIMIT_NOFILE, &fds) == 0 && fds.rlim_cur < fds.rlim_max) {
    // Raising the soft limit up to the hard one needs no privilege. The result is not checked: if
    // it fails, the server runs with the former limit.
    fds.rlim_cur = fds.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &fds);
  }

  // Declared outside the try block because the server below uses its certificate and key through
  // raw pointers.
  sandbox::ServerIdentity id;
  try {
    id = sandbox::loadOrCreateIdentity(stateDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ekyc-sandbox: %s\n", e.what());
    return 1;
  }

  std::unique_ptr<sandbox::Sandbox> sb;
  settings.dataDir = dataDir;
  settings.verbose = verbose;
  try {
    sb = std::make_unique<sandbox::Sandbox>(settings);
    sb->installAll();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ekyc-sandbox: %s\n", e.what());
    return 1;
  }

  // Declared after id and sb so that it is destroyed before them: its callbacks capture sb by
  // reference.
  std::unique_ptr<sandbox::HttpsServer> server;
  try {
    server = std::make_unique<sandbox::HttpsServer>(
        id.serverCert.get(), id.serverKey.get(),
        [&](httplib::Request& req, httplib::Response& res) { return sb->handle(req, res); },
        [&](const std::string& path, int status, const std::string& code,
            const std::string& message,
            httplib::Response& res) { sb->refuse(path, status, code, message, res); },
        limits);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ekyc-sandbox: %s\n", e.what());
    return 1;
  }
  // Returns the port in use, which differs from the request when port is 0 and the system picks
  // one.
  const int bound = server->bind("127.0.0.1", port);
  if (bound <= 0) {
    std::fprintf(stderr, "ekyc-sandbox: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  // A test can read the chosen port from this line. std::endl flushes it, so it gets through a
  // pipe before run() takes over.
  std::cout << "listening on https://127.0.0.1:" << bound << "/" << std::endl;
  return server->run() ? 0 : 1;
}
