// ekyc-sandbox: the onboarding service with scenario data, over HTTPS on 127.0.0.1 only.
#include "certificates.h"
#include "sandbox.h"

#include <httplib.h>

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
      "usage: ekyc-sandbox [--port N] [--state-dir DIR] [--data-dir DIR] [--verbose]\n"
      "  --port N       port on 127.0.0.1 (0: a free port; default 8443)\n"
      "  --state-dir D  where ca.pem and the server certificate live (default ./sandbox-state)\n"
      "  --data-dir D   folder of provinces.json (default: next to the program)\n");
}

fs::path defaultDataDir(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0);
  fs::path nextTo = self.parent_path() / "ekyc-sandbox-data";
  if (fs::exists(nextTo / "provinces.json")) return nextTo;
  return EKYC_SANDBOX_SOURCE_DATA_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8443;
  fs::path stateDir = "sandbox-state";
  fs::path dataDir;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--port") {
      const std::string v = value();
      char* end = nullptr;
      long p = std::strtol(v.c_str(), &end, 10);
      if (!end || *end || p < 0 || p > 65535) {
        std::fprintf(stderr, "ekyc-sandbox: bad port %s\n", v.c_str());
        return 2;
      }
      port = static_cast<int>(p);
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
  if (dataDir.empty()) dataDir = defaultDataDir(argv[0]);
  std::signal(SIGPIPE, SIG_IGN);

  sandbox::ServerIdentity id;
  try {
    id = sandbox::loadOrCreateIdentity(stateDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ekyc-sandbox: %s\n", e.what());
    return 1;
  }

  std::unique_ptr<sandbox::Sandbox> sb;
  try {
    sb = std::make_unique<sandbox::Sandbox>(sandbox::Settings{dataDir, verbose});
    sb->installAll();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ekyc-sandbox: %s\n", e.what());
    return 1;
  }

  httplib::SSLServer server(id.serverCert.get(), id.serverKey.get());
  if (!server.is_valid()) {
    std::fprintf(stderr, "ekyc-sandbox: TLS set-up failed\n");
    return 1;
  }
  auto handler = [&](const httplib::Request& req, httplib::Response& res) { sb->handle(req, res); };
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Delete(".*", handler);
  server.Patch(".*", handler);
  server.set_payload_max_length(64u * 1024 * 1024);

  int bound = port;
  if (port == 0) {
    bound = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    bound = -1;
  }
  if (bound <= 0) {
    std::fprintf(stderr, "ekyc-sandbox: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::cout << "listening on https://127.0.0.1:" << bound << "/" << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}
