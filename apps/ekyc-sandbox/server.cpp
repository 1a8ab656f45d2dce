/*
 * Serves HTTPS with Boost.Asio coroutines and hands requests to a blocking handler in httplib's
 * types. An accept loop starts one coroutine per connection, which reads a request within size and
 * time limits, converts it, runs the handler on the worker pool, writes the reply and repeats
 * while the connection is kept alive. Requests that exceed the size limits or break the HTTP
 * framing get an error reply before the connection closes. Call bind() before run(), which blocks
 * until stop().
 */
#include "server.h"

// Boost 1.74 asio needs <utility> for its coroutines but does not include it.
#include <utility>

#include <strings.h>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <thread>
#include <vector>

namespace sandbox {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Stream = beast::ssl_stream<beast::tcp_stream>;

// Holds the Asio state that the connection coroutines share. io stands before acceptor because the
// acceptor is built from it and must be destroyed first. I/O threads and workers are separate, so
// a blocking handler does not hold up the network traffic of other connections.
struct HttpsServer::Impl {
  Impl(RequestHandler h, ErrorReply e, ServerLimits l)
      : workers(static_cast<std::size_t>(l.workers)),
        handler(std::move(h)),
        error(std::move(e)),
        limits(l) {}

  net::io_context io;
  net::ssl::context tls{net::ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  net::thread_pool workers;
  RequestHandler handler;
  ErrorReply error;
  ServerLimits limits;

  net::awaitable<void> acceptLoop();
  net::awaitable<void> serve(tcp::socket socket);
  net::awaitable<void> refuse(Stream& stream, const std::string& path, int status,
                              const std::string& code, const std::string& message);
};

namespace {

// Makes a co_await store its error in ec and not throw. Check ec before the next await, which
// overwrites it.
auto onError(beast::error_code& ec) { return net::redirect_error(net::use_awaitable, ec); }

// header_limit and body_limit belong to the same error category, so serve() must test for those
// two first, or they would be answered with 400. A connection closed between requests or in
// mid-message is left out, as it gets no reply.
bool isFramingError(const beast::error_code& ec) {
  return ec.category() == http::make_error_code(http::error::bad_target).category() &&
         ec != http::error::end_of_stream && ec != http::error::partial_message;
}

// Cuts off the query before decoding, so an encoded question mark stays in the path: "/a%3Fb?x=1"
// gives "/a?b". Without a query, find() returns npos and substr takes the whole target.
std::string targetPath(const std::string& target) {
  return percentDecode(target.substr(0, target.find('?')), false);
}

httplib::Request toRequest(http::request<http::string_body>&& msg, const tcp::endpoint& peer) {
  httplib::Request req;
  req.method = std::string(msg.method_string());
  req.target = std::string(msg.target());
  req.version = msg.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
  req.path = targetPath(req.target);
  if (const auto q = req.target.find('?'); q != std::string::npos)
    parseQuery(req.target.substr(q + 1), req.params);
  for (const auto& f : msg)
    req.headers.emplace(std::string(f.name_string()), std::string(f.value()));
  req.body = std::move(msg.body());
  req.remote_addr = peer.address().to_string();
  req.remote_port = peer.port();
  return req;
}

http::response<http::string_body> toResponse(httplib::Response& res, unsigned version,
                                             bool keepAlive) {
  http::response<http::string_body> out;
  out.version(version);
  // A handler that sets no status answers 200, as with the former HTTP layer.
  const int status = res.status == -1 ? 200 : res.status;
  // Beast throws on a status above 999, so values outside 100 to 999 become 500.
  out.result(status >= 100 && status <= 999 ? static_cast<unsigned>(status) : 500u);
  for (const auto& [k, v] : res.headers) {
    // The framing is the server's own: the length follows from the body.
    if (strcasecmp(k.c_str(), "Content-Length") == 0 ||
        strcasecmp(k.c_str(), "Transfer-Encoding") == 0 || strcasecmp(k.c_str(), "Connection") == 0)
      continue;
    // insert adds a field where set would replace it, so repeated headers such as Set-Cookie
    // survive.
    out.insert(k, v);
  }
  out.body() = std::move(res.body);
  out.keep_alive(keepAlive);
  out.prepare_payload();
  return out;
}

}  // namespace

// Sends a reply built by the error callback, without keep-alive, and the callers end the
// connection right after. The path is passed in because no httplib::Request exists yet at that
// point.
net::awaitable<void> HttpsServer::Impl::refuse(Stream& stream, const std::string& path, int status,
                                               const std::string& code,
                                               const std::string& message) {
  httplib::Response res;
  error(path, status, code, message, res);
  auto out = toResponse(res, 11, false);
  beast::error_code ec;
  beast::tcp_stream& conn = beast::get_lowest_layer(stream);
  conn.expires_after(limits.headerDeadline);
  co_await http::async_write(stream, out, onError(ec));
  if (ec) co_return;
  // Close gently: a client still sending its body would otherwise get a reset that can discard
  // the reply before it reads it. What it still sends is read and dropped, for a bounded time.
  conn.socket().shutdown(tcp::socket::shutdown_send, ec);
  conn.expires_after(std::chrono::seconds(2));
  std::vector<char> sink(64 * 1024);
  // Reads the raw socket and not the TLS stream, as the bytes are thrown away. The loop ends on an
  // error or close, when the two seconds set once above run out, or when the total reaches twice
  // the body limit.
  for (std::size_t drained = 0; !ec && drained < 2 * limits.bodyBytes;)
    drained += co_await conn.async_read_some(net::buffer(sink), onError(ec));
}

net::awaitable<void> HttpsServer::Impl::serve(tcp::socket socket) {
  beast::error_code ec;
  socket.set_option(tcp::no_delay(true), ec);
  // Fetched before the socket moves into the stream; it fails if the client has already gone.
  const tcp::endpoint peer = socket.remote_endpoint(ec);
  if (ec) co_return;
  Stream stream(beast::tcp_stream(std::move(socket)), tls);
  beast::tcp_stream& conn = beast::get_lowest_layer(stream);
  conn.expires_after(limits.headerDeadline);
  co_await stream.async_handshake(net::ssl::stream_base::server, onError(ec));
  if (ec) co_return;

  // Lives across requests, because a read may take in bytes of the next one and a new buffer would
  // lose them. The parser is good for a single message and is made anew.
  beast::flat_buffer buffer;
  for (;;) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
    parser.body_limit(limits.bodyBytes);
    // One deadline for the idle wait and the whole header: a slow client cannot trickle it.
    conn.expires_after(limits.headerDeadline);
    co_await http::async_read_header(stream, buffer, parser, onError(ec));
    // The target is known once the request line is read, even when a later header is bad.
    const std::string path = targetPath(std::string(parser.get().target()));
    // The parser merges equal lengths; a length stated twice is refused all the same.
    if (!ec && parser.get().count(http::field::content_length) > 1)
      ec = http::error::bad_content_length;
    if (!ec && !parser.is_done()) {
      // Such a client may hold its body back until the interim 100 arrives, and would otherwise
      // wait until the body deadline.
      if (strcasecmp(std::string(parser.get()[http::field::expect]).c_str(), "100-continue") == 0) {
        http::response<http::empty_body> go{http::status::continue_, 11};
        co_await http::async_write(stream, go, onError(ec));
      }
      if (!ec) {
        conn.expires_after(limits.bodyDeadline);
        co_await http::async_read(stream, buffer, parser, onError(ec));
      }
    }
    if (ec == http::error::body_limit) {
      co_await refuse(stream, path, 413, "PAYLOAD-TOO-LARGE",
                      "Dữ liệu gửi lên vượt quá giới hạn cho phép");
      co_return;
    }
    if (ec == http::error::header_limit) {
      co_await refuse(stream, path, 431, "HEADER-TOO-LARGE", "Phần đầu yêu cầu quá lớn");
      co_return;
    }
    if (isFramingError(ec)) {
      co_await refuse(stream, path, 400, "BAD-REQUEST", "Yêu cầu không hợp lệ");
      co_return;
    }
    if (ec) co_return;  // closed, timed out or reset: nobody to answer

    auto msg = parser.release();
    // Read before msg is moved into toRequest().
    const bool keepAlive = msg.keep_alive();
    const unsigned version = msg.version();
    httplib::Request req = toRequest(std::move(msg), peer);
    // A malformed multipart body leaves no parts: the route refuses it as it sees fit.
    if (req.is_multipart_form_data() && !parseMultipart(req)) req.files.clear();
    httplib::Response res;
    // Stays true if the handler throws, so the 500 below is still sent.
    bool answer = true;
    // Handlers may block (the service lock, a scripted delay): they run on the worker pool.
    conn.expires_never();
    // This coroutine is suspended until the handler is done, which keeps req, res and answer alive
    // for the lambda's references. It then resumes on the connection's strand, not on a worker
    // thread.
    co_await net::co_spawn(
        workers,
        [&]() -> net::awaitable<void> {
          try {
            answer = handler(req, res);
          } catch (const std::exception& e) {
            // Drops headers or body the handler had set before it threw.
            res = httplib::Response();
            error(req.path, 500, "INTERNAL-ERROR", e.what(), res);
          }
          co_return;
        },
        net::use_awaitable);
    // When the handler returns false, the connection drops with neither a response nor a TLS
    // close.
    if (!answer) {
      conn.socket().shutdown(tcp::socket::shutdown_both, ec);
      co_return;
    }
    auto out = toResponse(res, version, keepAlive);
    conn.expires_after(limits.bodyDeadline);
    co_await http::async_write(stream, out, onError(ec));
    if (ec) co_return;
    if (!keepAlive) break;
  }
  conn.expires_after(std::chrono::seconds(1));
  co_await stream.async_shutdown(onError(ec));
}

net::awaitable<void> HttpsServer::Impl::acceptLoop() {
  net::steady_timer pause(io);
  for (;;) {
    beast::error_code ec;
    // The strand keeps several I/O threads from running one connection's operations and timeouts
    // at the same time.
    tcp::socket socket = co_await acceptor.async_accept(net::make_strand(io), onError(ec));
    if (ec == net::error::operation_aborted) co_return;
    if (ec) {
      // Out of descriptors: wait for connections to close rather than spin.
      pause.expires_after(std::chrono::milliseconds(50));
      co_await pause.async_wait(onError(ec));
      continue;
    }
    // Taken before the move, as the order in which a call's arguments are evaluated is
    // unspecified.
    auto executor = socket.get_executor();
    net::co_spawn(executor, serve(std::move(socket)), net::detached);
  }
}

HttpsServer::HttpsServer(X509* cert, EVP_PKEY* key, RequestHandler handler, ErrorReply error,
                         ServerLimits limits)
    : impl_(std::make_unique<Impl>(std::move(handler), std::move(error), limits)) {
  impl_->tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                         net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                         net::ssl::context::no_tlsv1_1);
  SSL_CTX* ctx = impl_->tls.native_handle();
  // OpenSSL takes its own references, so the caller still owns cert and key. The last check fails
  // when the two do not belong together.
  if (SSL_CTX_use_certificate(ctx, cert) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1 ||
      SSL_CTX_check_private_key(ctx) != 1)
    throw std::runtime_error("TLS set-up failed");
}

// After the I/O is stopped, join() waits for handlers still running, since they use members of
// Impl. run() must have returned before the server is destroyed.
HttpsServer::~HttpsServer() {
  stop();
  impl_->workers.join();
}

// host must be a numeric IP address, as no name lookup is done. Port 0 lets the system choose, and
// the return value is the port really in use; a failure gives -1.
int HttpsServer::bind(const std::string& host, int port) {
  beast::error_code ec;
  const tcp::endpoint at(net::ip::make_address(host, ec), static_cast<unsigned short>(port));
  if (ec) return -1;
  tcp::acceptor& a = impl_->acceptor;
  a.open(at.protocol(), ec);
  if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) a.bind(at, ec);
  if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
  if (ec) return -1;
  return a.local_endpoint().port();
}

// The calling thread serves as one of the I/O threads, so ioThreads of 4 starts three more.
// Returns false at once if bind() has not opened the acceptor.
bool HttpsServer::run() {
  if (!impl_->acceptor.is_open()) return false;
  net::co_spawn(impl_->io, impl_->acceptLoop(), net::detached);
  std::vector<std::thread> more;
  for (int i = 1; i < impl_->limits.ioThreads; ++i) more.emplace_back([this] { impl_->io.run(); });
  impl_->io.run();
  for (auto& t : more) t.join();
  return true;
}

// Makes run() return without waiting for open connections; handlers already started carry on. The
// io_context is not restarted, so a later run() does not serve again.
void HttpsServer::stop() { impl_->io.stop(); }

// Decodes in one pass: in "a%20b" the escape is 2 * 16 + 0 = 32, a space, and "%2541" gives "%41",
// not "A". An incomplete or invalid escape such as "%4" or "%zz" is copied unchanged.
std::string percentDecode(const std::string& s, bool plusIsSpace) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else if (s[i] == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits first and decodes after, so an encoded & or = stays part of its value. "a=1&&b=x=y" gives
// a as "1", skips the empty item and gives b as "x=y", since the first = divides.
void parseQuery(const std::string& query, httplib::Params& params) {
  std::size_t from = 0;
  while (from <= query.size()) {
    std::size_t to = query.find('&', from);
    if (to == std::string::npos) to = query.size();
    const std::string item = query.substr(from, to - from);
    if (!item.empty()) {
      const std::size_t eq = item.find('=');
      params.emplace(percentDecode(item.substr(0, eq), true),
                     eq == std::string::npos ? "" : percentDecode(item.substr(eq + 1), true));
    }
    from = to + 1;
  }
}

namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string unquote(std::string s) {
  s = trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// The value of `key` among "a; key=value; ..." parameters of a header.
std::string headerParam(const std::string& header, const std::string& key) {
  std::size_t from = 0;
  while (from < header.size()) {
    std::size_t to = header.find(';', from);
    if (to == std::string::npos) to = header.size();
    const std::string item = trim(header.substr(from, to - from));
    const std::size_t eq = item.find('=');
    // Names are compared without regard to case, and the first match wins. A leading part such as
    // multipart/form-data has no = and is passed over.
    if (eq != std::string::npos && strcasecmp(trim(item.substr(0, eq)).c_str(), key.c_str()) == 0)
      return unquote(item.substr(eq + 1));
    from = to + 1;
  }
  return {};
}

}  // namespace

// Returns true once the closing delimiter is reached. On false, req.files may already hold the
// parts read so far, which is why serve() clears it.
bool parseMultipart(httplib::Request& req) {
  const std::string boundary = headerParam(req.get_header_value("Content-Type"), "boundary");
  if (boundary.empty()) return false;
  const std::string& body = req.body;
  // Later delimiters include the line break before them, which keeps it out of the part's content.
  // With boundary XY, dash has 4 characters and next has 6.
  const std::string dash = "--" + boundary, next = "\r\n" + dash;
  std::size_t pos = body.find(dash);
  if (pos == std::string::npos) return false;
  pos += dash.size();
  for (;;) {
    // pos is at most body.size() here, which compare() accepts; a body cut off at this point
    // matches neither string and is refused.
    if (body.compare(pos, 2, "--") == 0) return true;
    if (body.compare(pos, 2, "\r\n") != 0) return false;
    pos += 2;
    const std::size_t headEnd = body.find("\r\n\r\n", pos);
    if (headEnd == std::string::npos) return false;
    httplib::MultipartFormData part;
    for (std::size_t line = pos; line < headEnd;) {
      std::size_t end = body.find("\r\n", line);
      if (end == std::string::npos || end > headEnd) end = headEnd;
      const std::string h = body.substr(line, end - line);
      const std::size_t colon = h.find(':');
      if (colon != std::string::npos) {
        const std::string name = trim(h.substr(0, colon)), value = trim(h.substr(colon + 1));
        if (strcasecmp(name.c_str(), "Content-Disposition") == 0) {
          part.name = headerParam(value, "name");
          part.filename = headerParam(value, "filename");
        } else if (strcasecmp(name.c_str(), "Content-Type") == 0) {
          part.content_type = value;
        }
      }
      line = end + 2;
    }
    pos = headEnd + 4;
    const std::size_t end = body.find(next, pos);
    if (end == std::string::npos || part.name.empty()) return false;
    part.content = body.substr(pos, end - pos);
    std::string key = part.name;
    req.files.emplace(std::move(key), std::move(part));
    // Lands right behind the boundary text, where the top of the loop expects either -- or a line
    // break.
    pos = end + next.size();
  }
}

}  // namespace sandbox
