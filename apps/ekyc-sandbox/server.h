#pragma once

// The HTTPS front of the sandbox: an event-driven server (Boost.Asio/Beast) on a few I/O
// threads. Slow or idle connections only hold a socket and a timer, never a thread; requests
// are answered on a separate pool of workers, so one slow handler stalls no connection.

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace sandbox {

struct ServerLimits {
  std::size_t headerBytes = 16 * 1024;
  std::size_t bodyBytes = 64u * 1024 * 1024;  // for every transfer encoding
  // The TLS handshake, then the whole request header must arrive in this time (also the idle
  // time of a kept-alive connection between requests).
  std::chrono::milliseconds headerDeadline{5000};
  std::chrono::milliseconds bodyDeadline{60000};  // the whole body after its header
  int ioThreads = 4;                              // TLS is the I/O threads' work
  int workers = 64;                               // a scripted delay sleeps on one of these
};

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

// Parses a multipart/form-data body into req.files; false when it is malformed.
bool parseMultipart(httplib::Request& req);
// Splits "a=1&b=x%20y" into req.params.
void parseQuery(const std::string& query, httplib::Params& params);
std::string percentDecode(const std::string& s, bool plusIsSpace);

}  // namespace sandbox
