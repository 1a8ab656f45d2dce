// What clients can do to the service: bad framing, oversized bodies, other content types, slow
// and idle connections, huge image headers.
#include "sandbox_test_util.h"

#include "media_check.h"
#include "sandbox.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <vector>

namespace sandbox_test {
namespace {

const std::string kRegister = "/user-api/lead-auth/public/api/register";

// A TLS connection that sends exactly the bytes a test gives it.
class RawClient {
 public:
  explicit RawClient(int port) {
    // Writing to a connection that the server has closed would otherwise end the whole test
    // process. With the signal ignored, SSL_write reports the failure and send() returns false.
    std::signal(SIGPIPE, SIG_IGN);
    ctx_ = SSL_CTX_new(TLS_client_method());
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{60, 0};  // only against a hang of the test itself
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ok_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    // The handshake is tried only on a connected socket. Callers check ok() before they send or
    // read.
    ok_ = ok_ && SSL_connect(ssl_) == 1;
  }
  ~RawClient() {
    // The TLS object goes before the descriptor it uses. SSL_set_fd leaves ownership of the
    // descriptor with the caller, so it is closed separately.
    SSL_free(ssl_);
    ::close(fd_);
    SSL_CTX_free(ctx_);
  }
  bool ok() const { return ok_; }
  // The socket blocks, so SSL_write returns once everything is written. Any other count means that
  // the connection failed.
  bool send(const std::string& bytes) {
    return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) ==
           static_cast<int>(bytes.size());
  }
  // Something came from the server (reply bytes, or its close); TLS session tickets that it
  // sends after the handshake do not count.
  bool answered() {
    pollfd p{fd_, POLLIN, 0};
    // Nothing has arrived, not even a close, so there is no need to touch the TLS layer.
    if (::poll(&p, 1, 0) <= 0) return false;
    // The readable bytes may be just a session ticket. In blocking mode the peek below would
    // consume it and then wait for data up to the socket's time limit.
    const int flags = ::fcntl(fd_, F_GETFL);
    ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    char c;
    // Peeking leaves the byte in place, so a later readOne() or readAll() still gets the whole
    // reply.
    const int n = SSL_peek(ssl_, &c, 1);
    // WANT_READ means that no application data came. Any other failure, such as a close, counts as
    // an answer. The blocking mode is then restored for the reads that follow.
    const bool waiting = n <= 0 && SSL_get_error(ssl_, n) == SSL_ERROR_WANT_READ;
    ::fcntl(fd_, F_SETFL, flags);
    return !waiting;
  }
  // One reply framed by its Content-Length.
  std::string readOne() {
    std::string out;
    char buf[16384];
    for (;;) {
      const auto end = out.find("\r\n\r\n");
      if (end != std::string::npos) {
        // The name must occur inside the head; if it is absent, npos is not below end and the
        // length is taken as 0. The 16 skips "Content-Length: ", and stoul stops at the line end.
        const auto at = out.find("Content-Length: ");
        const size_t length = at < end ? std::stoul(out.substr(at + 16)) : 0;
        // The 4 is the blank line: with the head ending at 100 and a length of 5, the reply is
        // complete at 109 bytes. The whole buffer is returned, so only one reply may be
        // outstanding.
        if (out.size() >= end + 4 + length) return out;
      }
      const int n = SSL_read(ssl_, buf, sizeof buf);
      // On a close or a timeout the caller gets what has arrived so far, possibly a partial reply.
      if (n <= 0) return out;
      out.append(buf, static_cast<size_t>(n));
    }
  }
  // Everything until the server closes.
  std::string readAll() {
    // Suits only exchanges that the server ends itself, by refusing the request or on "Connection:
    // close". On a connection kept alive it would wait for the socket's time limit.
    std::string out;
    char buf[16384];
    int n;
    while ((n = SSL_read(ssl_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }

 private:
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  int fd_ = -1;
  bool ok_ = false;
};

struct RawReply {
  // Stays 0 when the text is not a complete HTTP/1.1 head, so a missing reply fails the status
  // comparison.
  int status = 0;
  std::string head, body;
};

RawReply parse(const std::string& text) {
  RawReply r;
  const auto end = text.find("\r\n\r\n");
  // rfind at position 0 tests the prefix. The prefix is nine characters long, so "HTTP/1.1 413"
  // has its status at offset 9.
  if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return r;
  r.status = std::stoi(text.substr(9, 3));
  r.head = text.substr(0, end);
  r.body = text.substr(end + 4);
  return r;
}

RawReply exchange(int port, const std::string& request) {
  RawClient c(port);
  // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(c.ok());
  // The result is ignored because the server may refuse and close before it has read everything;
  // the reply decides.
  c.send(request);
  return parse(c.readAll());
}

// "X-F0: v\r\nX-F1: v\r\n..." (16 bytes a field up to X-F9999).
std::string manyFields(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    std::string name = "X-F" + std::to_string(i);
    out += name + ": " + std::string(11 - name.size(), 'v') + "\r\n";
  }
  return out;
}

class Hardening : public SandboxTest {};

TEST_F(Hardening, FramingFaultsAreRefusedWithFailEnvelopesBeforeAnyRoute) {
  const std::string post = "POST " + kRegister + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const std::string json = "Content-Type: application/json\r\n";
  // A chunked body "{}" up to its trailer.
  const std::string chunked = post + json + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n";
  struct Case {
    const char* name;
    std::string request;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"two differing lengths", post + json + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
       400, "BAD-REQUEST"},
      {"the same length twice", post + json + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}",
       400, "BAD-REQUEST"},
      {"length and chunked",
       post + json + "Content-Length: 7\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
       400, "BAD-REQUEST"},
      {"bad chunk size", post + json + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n",
       400, "BAD-REQUEST"},
      {"stated length beyond the cap", post + json + "Content-Length: 70000000\r\n\r\n", 413,
       "PAYLOAD-TOO-LARGE"},
      {"header beyond its cap", post + "X-Padding: " + std::string(20000, 'a') + "\r\n\r\n", 431,
       "HEADER-TOO-LARGE"},
      {"two credentials", post + "Authorization: Bearer a\r\nAuthorization: Bearer b\r\n\r\n",
       400, "BAD-REQUEST"},
      {"too many header fields", post + manyFields(101) + "\r\n", 431, "HEADER-TOO-LARGE"},
      {"trailer field of 65,534 bytes",
       chunked + "X-T: " + std::string(65534, 'a') + "\r\n\r\n", 431, "HEADER-TOO-LARGE"},
      {"trailer of 1 MiB in small fields",
       chunked + manyFields(1024 * 1024 / 16) + "\r\n", 431, "HEADER-TOO-LARGE"},
      {"too many trailer fields", chunked + manyFields(33) + "\r\n", 431, "HEADER-TOO-LARGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RawReply r = exchange(sandbox().port(), c.request);
    EXPECT_EQ(r.status, c.status) << r.head;
    const Json j = Json::parse(r.body, nullptr, false);
    ASSERT_TRUE(j.is_object()) << r.body;
    EXPECT_EQ(j["status"], "FAIL");
    EXPECT_EQ(j["code"], c.code);
    EXPECT_FALSE(j["requestId"].get<std::string>().empty());
  }
  EXPECT_TRUE(journal().empty());  // none of them reached the service
  EXPECT_EQ(sandbox().request("GET", "/tutorial").status, 200);
}

TEST_F(Hardening, ChunkedBodyBeyondTheCapGets413WhileItIsStillSending) {
  RawClient c(sandbox().port());
  ASSERT_TRUE(c.ok());
  ASSERT_TRUE(c.send("POST " + kRegister +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     "Transfer-Encoding: chunked\r\n\r\n"));
  // The chunk size line is in hex, and 0x100000 is the same number as the count of spaces.
  const std::string chunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";  // 1 MiB
  int sent = 0;
  while (sent < 80 && !c.answered() && c.send(chunk)) ++sent;
  // Counts the chunks written, not those the server has read. Exactly 64 are still within the cap;
  // the room up to 80 allows for data in the socket buffers when the refusal comes.
  EXPECT_GE(sent, 64);  // the cap is 64 MiB
  EXPECT_LT(sent, 80);
  const RawReply r = parse(c.readAll());
  EXPECT_EQ(r.status, 413);
  EXPECT_EQ(Json::parse(r.body, nullptr, false).value("code", ""), "PAYLOAD-TOO-LARGE");
}

TEST_F(Hardening, RequestWithoutALengthHasAnEmptyBodyAndIsAnsweredByItsRoute) {
  struct Case {
    std::string request;
    int status;
    const char* code;
  };
  // The first route needs a token and stops at 401; the second is public and gets as far as
  // rejecting the empty body. Both ask for a close, or exchange() would keep waiting for the end
  // of the connection.
  const Case cases[] = {
      {"POST /user-api/lead-auth/private/api/registerOTP HTTP/1.1\r\nHost: 127.0.0.1\r\n"
       "Connection: close\r\n\r\n",
       401, "UNAUTHORIZED"},
      {"POST " + kRegister + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 400,
       "INVALID-REQUEST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const RawReply r = exchange(sandbox().port(), c.request);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(Json::parse(r.body, nullptr, false).value("code", ""), c.code);
  }
}

TEST_F(Hardening, JsonRoutesTakeJsonOnly) {
  const Json body = {{"phone", "0900000001"},
                     {"pid", "001099000001"},
                     {"channel", "MOBILE_ZQT/android"},
                     {"partnerCode", ""}};
  // The type is matched without regard to case or parameters. The body is valid JSON every time,
  // so the header alone decides.
  const std::pair<const char*, int> cases[] = {
      {"application/json", 200},
      {"Application/JSON; charset=utf-8", 200},
      {"text/plain", 415},
      {"application/x-www-form-urlencoded", 415},
      {"multipart/form-data; boundary=x", 415},
  };
  for (const auto& [type, status] : cases) {
    SCOPED_TRACE(type);
    const HttpReply r = sandbox().request("POST", kRegister, body.dump(), {{"Content-Type", type}});
    EXPECT_EQ(r.status, status);
    const Json j = json(r);
    EXPECT_EQ(j["status"], status == 200 ? "SUCCESS" : "FAIL");
    if (status == 415) {
      EXPECT_EQ(j["code"], "UNSUPPORTED-MEDIA-TYPE");
    }
  }
}

TEST_F(Hardening, BearerSchemeInAnyCase) {
  const std::string token = signIn("0900000001", "001099000001");
  // Case and extra spaces are tolerated around the token, but the token itself must match exactly:
  // one added "x" gives 401.
  const std::pair<std::string, int> cases[] = {
      {"Bearer " + token, 200}, {"bearer " + token, 200},  {"BEARER  " + token + " ", 200},
      {"Basic " + token, 401},  {"Bearer x" + token, 401}, {"Bearer", 401},
  };
  for (const auto& [header, status] : cases) {
    SCOPED_TRACE(header);
    // Goes through request() so that the test writes the whole header value, scheme included.
    EXPECT_EQ(sandbox()
                  .request("GET", "/user-api/lead-auth/private/api/get-lead", "",
                           {{"Authorization", header}})
                  .status,
              status);
  }
}

TEST_F(Hardening, JournalKeepsTheNewestEntriesAndCountsTheDropped) {
  httplib::SSLClient cli("127.0.0.1", sandbox().port());
  cli.set_ca_cert_path(sandbox().caFile().c_str());
  cli.enable_server_certificate_verification(true);
  // One connection carries all the requests, which saves a TLS handshake for each.
  cli.set_keep_alive(true);
  // With the POST below this makes four requests more than the journal holds. Entries n=0 to n=3
  // are therefore dropped and n=4 becomes the oldest.
  const int n = static_cast<int>(sandbox::kJournalEntries) + 3;
  for (int i = 0; i < n; ++i) ASSERT_TRUE(cli.Get("/tutorial?n=" + std::to_string(i)));
  // Ten characters before the digits and two after them make 100012 bytes, more than the journal
  // keeps. It records an empty body with the size and digest in its place.
  const std::string big = Json({{"phone", std::string(100000, '9')}}).dump();
  // Checks only that a reply came; its status does not matter to the journal.
  ASSERT_TRUE(cli.Post(kRegister, big, "application/json"));

  const HttpReply r = sandbox().request("GET", "/__sandbox/journal");
  EXPECT_EQ(r.header("X-Journal-Dropped"), "4");
  const Json j = json(r);
  ASSERT_EQ(j.size(), sandbox::kJournalEntries);
  EXPECT_EQ(j.front()["query"], "n=4");
  const Json& last = j.back();
  EXPECT_EQ(last["body"], "");
  EXPECT_EQ(last["bodySize"], big.size());
  EXPECT_EQ(last["bodySha256"], sandbox::sha256Hex(big));
  // The count of dropped entries starts again as well, not just the list.
  sandbox().reset();
  EXPECT_EQ(sandbox().request("GET", "/__sandbox/journal").header("X-Journal-Dropped"), "0");
}

// Slow and idle connections hold no worker: a normal request is answered while every one of
// them is still open (a long header deadline, so that none is closed meanwhile).
TEST(SlowClients, HeldConnectionsDoNotDelayOthers) {
  // A process of its own, because the deadline is a start option: 600000 ms is ten minutes, far
  // longer than the test needs.
  SandboxProcess sb({"--header-deadline-ms", "600000"});
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 40; ++i) {
    auto c = std::make_unique<RawClient>(sb.port());
    ASSERT_TRUE(c->ok());
    if (i % 2 == 0) {
      c->send("POST " + kRegister + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le");  // slowloris
    } else {
      c->send("GET /tutorial HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");  // then idle, kept alive
      // readOne() stops at the stated length; readAll() would wait for a close that this
      // connection is not meant to get.
      ASSERT_EQ(parse(c->readOne()).status, 200);
    }
    // Ownership moves to the list, which keeps every connection open until the test ends.
    held.push_back(std::move(c));
  }
  const HttpReply r = sb.request("GET", "/tutorial");
  EXPECT_EQ(r.status, 200) << r.error;
  // Half of the connections stopped inside a header name and half are idle after one reply. In
  // both cases any further bytes or a close from the server count as a failure.
  for (size_t i = 0; i < held.size(); ++i)
    EXPECT_FALSE(held[i]->answered()) << "connection " << i << " was closed";
}

TEST_F(Hardening, ImageHeadersStatingTooManyPixelsAreRefusedBeforeDecoding) {
  // A small JPEG whose frame header claims 30000 x 30000.
  std::string jpeg = makeJpeg(16, 16);
  // The marker of a baseline frame header. Two marker bytes, two of length and one of precision
  // put the height at offset 5 and the width at 7.
  const auto sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (size_t at : {sof + 5, sof + 7}) {
    // Both sizes are stored high byte first: 30000 is 0x7530, written as 0x75 and then 0x30.
    jpeg[at] = static_cast<char>(30000 >> 8);
    jpeg[at + 1] = static_cast<char>(30000 & 0xff);
  }
  // The header now claims 900000000 pixels while the file stays tiny, so the verdict must come
  // from the stated size.
  EXPECT_EQ(sandbox::checkJpeg(jpeg), sandbox::Media::TooManyPixels);
  // The accepted 3840 x 2160 has 8294400 pixels and the refused 7680 x 4320 has 33177600, so the
  // limit for video lies between them.
  const std::pair<std::string, sandbox::Media> videos[] = {
      {makeMp4(1280, 720), sandbox::Media::Ok},
      {makeMp4(3840, 2160), sandbox::Media::Ok},
      {makeMp4(7680, 4320), sandbox::Media::TooManyPixels},
  };
  for (const auto& [mp4, verdict] : videos) EXPECT_EQ(sandbox::checkMp4(mp4), verdict);

  const std::string token = signIn("0900000001", "001099000001");
  // The same bytes go through the upload route, to show that the check is applied there and ends
  // in a normal error reply.
  const HttpReply r = sandbox().upload("/user-api/lead-auth/private/api/pid/front",
                                       {{"file", "front.jpg", "image/jpeg", jpeg}},
                                       {{"Authorization", "Bearer " + token}});
  EXPECT_EQ(r.status, 400);
  const Json j = json(r);
  EXPECT_EQ(j["code"], "INVALID-FILE");
  // The message must state the pixel limit, so the client learns why the file was refused.
  EXPECT_NE(j["message"].get<std::string>().find("25000000"), std::string::npos);
}

}  // namespace
}  // namespace sandbox_test
