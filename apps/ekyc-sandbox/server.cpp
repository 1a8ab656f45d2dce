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
  // One connection; whatever it throws ends that connection only.
  net::awaitable<void> guarded(tcp::socket socket);
  net::awaitable<void> serve(tcp::socket socket);
  net::awaitable<void> refuse(Stream& stream, const std::string& path, const Rejection& why);
};

namespace {

// Makes a co_await store its error in ec and not throw. Check ec before the next await, which
// overwrites it.
auto onError(beast::error_code& ec) { return net::redirect_error(net::use_awaitable, ec); }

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

net::awaitable<void> HttpsServer::Impl::refuse(Stream& stream, const std::string& path,
                                               const Rejection& why) {
  httplib::Response res;
  error(path, why.status, why.code, why.message, res);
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
  for (std::size_t drained = 0; !ec && drained < 2 * limits.bodyBytes;)
    drained += co_await conn.async_read_some(net::buffer(sink), onError(ec));
}

net::awaitable<void> HttpsServer::Impl::serve(tcp::socket socket) {
  beast::error_code ec;
  socket.set_option(tcp::no_delay(true), ec);
  const tcp::endpoint peer = socket.remote_endpoint(ec);
  if (ec) co_return;
  Stream stream(beast::tcp_stream(std::move(socket)), tls);
  beast::tcp_stream& conn = beast::get_lowest_layer(stream);
  conn.expires_after(limits.headerDeadline);
  co_await stream.async_handshake(net::ssl::stream_base::server, onError(ec));
  if (ec) co_return;

  beast::flat_buffer buffer = makeReadBuffer(limits);
  for (;;) {
    RequestParser parser;
    applyLimits(parser, limits);
    // One deadline for the idle wait and the whole header: a slow client cannot trickle it.
    conn.expires_after(limits.headerDeadline);
    co_await http::async_read_header(stream, buffer, parser, onError(ec));
    // The target is known once the request line is read, even when a later header is bad.
    const auto target = parser.get().target();
    const std::string path = targetPath({target.data(), target.size()});
    std::optional<Rejection> refusal = ec ? rejectionOf(ec) : checkHead(parser, limits);
    if (!refusal && !ec && !parser.is_done()) {
      const auto headFields =
          static_cast<std::size_t>(std::distance(parser.get().begin(), parser.get().end()));
      if (strcasecmp(std::string(parser.get()[http::field::expect]).c_str(), "100-continue") == 0) {
        http::response<http::empty_body> go{http::status::continue_, 11};
        co_await http::async_write(stream, go, onError(ec));
      }
      if (!ec) {
        conn.expires_after(limits.bodyDeadline);
        co_await http::async_read(stream, buffer, parser, onError(ec));
      }
      refusal = ec ? rejectionOf(ec) : checkTrailer(parser, headFields, limits);
    }
    if (refusal) {
      co_await refuse(stream, path, *refusal);
      co_return;
    }
    if (ec) co_return;  // closed, timed out or reset: nobody to answer

    auto msg = parser.release();
    const bool keepAlive = msg.keep_alive();
    const unsigned version = msg.version();
    httplib::Request req = toRequest(std::move(msg), peer.address().to_string(), peer.port());
    httplib::Response res;
    bool answer = true;
    // Handlers may block (the service lock, a scripted delay): they run on the worker pool.
    conn.expires_never();
    co_await net::co_spawn(
        workers,
        [&]() -> net::awaitable<void> {
          try {
            answer = handler(req, res);
          } catch (const std::exception& e) {
            res = httplib::Response();
            error(req.path, 500, "INTERNAL-ERROR", e.what(), res);
          } catch (...) {
            res = httplib::Response();
            error(req.path, 500, "INTERNAL-ERROR", "Lỗi hệ thống", res);
          }
          co_return;
        },
        net::use_awaitable);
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

net::awaitable<void> HttpsServer::Impl::guarded(tcp::socket socket) {
  try {
    co_await serve(std::move(socket));
  } catch (...) {
    // The connection's stream is gone with its frame: the peer sees the close.
  }
}

net::awaitable<void> HttpsServer::Impl::acceptLoop() {
  net::steady_timer pause(io);
  for (;;) {
    beast::error_code ec;
    tcp::socket socket = co_await acceptor.async_accept(net::make_strand(io), onError(ec));
    if (ec == net::error::operation_aborted) co_return;
    if (ec) {
      // Out of descriptors: wait for connections to close rather than spin.
      pause.expires_after(std::chrono::milliseconds(50));
      co_await pause.async_wait(onError(ec));
      continue;
    }
    auto executor = socket.get_executor();
    net::co_spawn(executor, guarded(std::move(socket)), net::detached);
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

}  // namespace sandbox
