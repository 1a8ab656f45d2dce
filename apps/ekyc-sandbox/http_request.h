#pragma once

// Reading one HTTP request: the limits every request is held to, the checks of its head and
// trailer, and the conversion to the service's request type. The HTTPS front reads the socket
// with these; parseRequest runs the same steps over bytes in memory (fuzz targets, tests).

// Boost 1.74 asio needs <utility> for its coroutines but does not include it.
#include <utility>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

struct ServerLimits {
  std::size_t headerBytes = 16 * 1024;
  std::size_t headerFields = 100;
  // The trailer of a chunked body: its fields, and its bytes (held by the read buffer, which
  // never grows past headerBytes + kReadSlack).
  std::size_t trailerFields = 32;
  std::size_t bodyBytes = 64u * 1024 * 1024;  // for every transfer encoding
  // The TLS handshake, then the whole request header must arrive in this time (also the idle
  // time of a kept-alive connection between requests).
  std::chrono::milliseconds headerDeadline{5000};
  std::chrono::milliseconds bodyDeadline{60000};  // the whole body after its header
  int ioThreads = 4;                              // TLS is the I/O threads' work
  int workers = 64;                               // a scripted delay sleeps on one of these
};

// Room in the read buffer beyond the header limit, for a chunk line before a trailer.
inline constexpr std::size_t kReadSlack = 1024;

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// A request refused before any route: its HTTP status and the FAIL envelope's code and message.
struct Rejection {
  int status;
  std::string code;
  std::string message;
};

// A parser and a read buffer with the limits applied.
void applyLimits(RequestParser& parser, const ServerLimits& limits);
boost::beast::flat_buffer makeReadBuffer(const ServerLimits& limits);

// The refusal of a read error, or none when the error is the peer's going away (nobody to
// answer).
std::optional<Rejection> rejectionOf(const boost::beast::error_code& ec);
// Checks of a head the parser accepted: fields sent at most once, the number of fields.
std::optional<Rejection> checkHead(const RequestParser& parser, const ServerLimits& limits);
// After the body: the fields a chunked trailer added.
std::optional<Rejection> checkTrailer(const RequestParser& parser, std::size_t headFields,
                                      const ServerLimits& limits);

// The path of a request target, without its query, percent-decoded.
std::string targetPath(std::string_view target);

// The request as the service sees it; a malformed multipart body leaves no parts.
httplib::Request toRequest(boost::beast::http::request<boost::beast::http::string_body>&& msg,
                           const std::string& peerAddress, int peerPort);

// One request read from `bytes` as the front reads it from a socket.
struct ParsedRequest {
  std::optional<Rejection> rejection;  // set: refused (or cut off, with status 0)
  httplib::Request request;            // when not refused
  std::size_t consumed = 0;            // bytes of `bytes` it took
};
ParsedRequest parseRequest(std::string_view bytes, const ServerLimits& limits = {});

// Parses a multipart/form-data body into req.files; false when it is malformed.
bool parseMultipart(httplib::Request& req);
// Splits "a=1&b=x%20y" into req.params.
void parseQuery(const std::string& query, httplib::Params& params);
std::string percentDecode(std::string_view s, bool plusIsSpace);

}  // namespace sandbox
