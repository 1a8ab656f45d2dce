#pragma once

// The HTTPS front of the sandbox: an event-driven server (Boost.Asio/Beast) on a few I/O
// threads. Slow or idle connections only hold a socket and a timer, never a thread; requests
// are answered on a separate pool of workers, so one slow handler stalls no connection.

#include "http_request.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace sandbox {

// What the service answers: fills res; returns false to drop the connection with no reply.
using RequestHandler = std::function<bool(httplib::Request&, httplib::Response&)>;
// A "FAIL" envelope for an error the transport itself finds (bad framing, too large ...).
using ErrorReply = std::function<void(const std::string& path, int status, const std::string& code,
                                      const std::string& message, httplib::Response& res)>;

class HttpsServer {
 public:
  HttpsServer(X509* cert, EVP_PKEY* key, RequestHandler handler, ErrorReply error,
              ServerLimits limits = {});
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // Binds host:port (0: a free port); returns the bound port, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); returns false when it could not start.
  bool run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sandbox
