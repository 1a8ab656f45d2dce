// The sandbox under load, beside slow and idle clients, and its memory after large uploads.
// Loopback only; every phase is bounded in time and count. EKYC_BENCH_SANDBOX_SECONDS sets the
// length of the two timed phases (default 3 s, at most 60 s; 30 s for the published figures).
#include "bench.h"

#include "sandbox_process.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ekyc::testing::SandboxProcess;

constexpr const char* kRegister = "/user-api/lead-auth/public/api/register";
constexpr const char* kGetLead = "/user-api/lead-auth/private/api/get-lead";
constexpr const char* kStaticPage = "/tutorial";
const std::string kRegisterBody =
    R"({"phone":"0900000001","pid":"001099000001","channel":"MOBILE_ZQT/android","partnerCode":""})";

// The clamp also covers odd settings: 120 becomes 60, and a text without a leading number reads as
// 0 and becomes 1.
std::chrono::seconds phaseLength() {
  long s = 3;
  if (const char* v = std::getenv("EKYC_BENCH_SANDBOX_SECONDS")) s = std::atol(v);
  return std::chrono::seconds(std::clamp(s, 1L, 60L));
}

// Picks the sample at the nearest rank and sorts the caller's vector in place. With 200 samples
// and p = 0.99 the index is 0.99 * 199 + 0.5 = 197.51, cut to 197. No samples give 0.
double percentile(std::vector<double>& ms, double p) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(ms.size() - 1) + 0.5);
  return ms[std::min(i, ms.size() - 1)];
}

// Makes a client that reuses its connection, so the load phase does not pay for a TLS handshake on
// each request. The server's certificate is checked against the sandbox's own CA file, and the
// timeouts keep a stalled server from holding a client thread for good.
std::unique_ptr<httplib::SSLClient> keptAliveClient(const SandboxProcess& sb) {
  auto cli = std::make_unique<httplib::SSLClient>("127.0.0.1", sb.port());
  cli->set_ca_cert_path(sb.caFile().c_str());
  cli->enable_server_certificate_verification(true);
  cli->set_keep_alive(true);
  cli->set_connection_timeout(5, 0);
  cli->set_read_timeout(10, 0);
  return cli;
}

// Registers, then confirms with the register body plus the session value from the first reply and
// the code, and returns the token of the second reply. A body that is not JSON makes parse()
// throw.
std::string signIn(const SandboxProcess& sb) {
  const auto reg = nlohmann::json::parse(sb.request("POST", kRegister, kRegisterBody).body);
  nlohmann::json confirm = nlohmann::json::parse(kRegisterBody);
  confirm["sessionToConfirmed"] = reg["data"]["sessionToConfirmed"];
  confirm["otp"] = "123456";
  const auto c = nlohmann::json::parse(
      sb.request("POST", "//user-api/lead-auth/public/api/confirmOTP", confirm.dump()).body);
  return c["data"]["jwt"].get<std::string>();
}

// --- raw TLS connections that hold the server's resources ---

struct RawTls {
  int fd = -1;
  SSL* ssl = nullptr;
  // SSL_free() does not close a descriptor given through SSL_set_fd(), so the socket is closed
  // separately, after the SSL object that uses it. The checks let a half-built connection be
  // destroyed too.
  ~RawTls() {
    if (ssl) SSL_free(ssl);
    if (fd >= 0) ::close(fd);
  }
};

// Returns null when the connection or the handshake fails; the RawTls destructor then releases
// whatever was already opened.
std::unique_ptr<RawTls> connectTls(SSL_CTX* ctx, int port) {
  auto c = std::make_unique<RawTls>();
  c->fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // One second at most per blocking send or receive, so one silent peer cannot stop the single
  // thread that serves all the held connections.
  timeval limit{1, 0};
  ::setsockopt(c->fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(c->fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (::connect(c->fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) return nullptr;
  c->ssl = SSL_new(ctx);
  SSL_set_fd(c->ssl, c->fd);
  if (SSL_connect(c->ssl) != 1) return nullptr;
  return c;
}

// True only when the whole text was accepted.
bool sendText(RawTls& c, const std::string& s) {
  return SSL_write(c.ssl, s.data(), static_cast<int>(s.size())) == static_cast<int>(s.size());
}

// True while the peer has neither closed nor sent reply bytes (TLS session tickets it sends
// after the handshake do not count).
bool stillOpen(RawTls& c) {
  pollfd p{c.fd, POLLIN, 0};
  // Nothing to read means neither a close nor data has arrived, so the common case costs one poll.
  if (::poll(&p, 1, 0) == 0) return true;
  // Readable bytes may be no more than a session ticket. SSL_read() would consume it and then wait
  // for data, so the socket is non-blocking during the check and gets its old flags back
  // afterwards.
  const int flags = ::fcntl(c.fd, F_GETFL);
  ::fcntl(c.fd, F_SETFL, flags | O_NONBLOCK);
  char buf[16384];
  int n;
  while ((n = SSL_read(c.ssl, buf, sizeof buf)) > 0) {
  }  // the rest of an earlier reply
  // Whatever could be read has been dropped by now. WANT_READ says the connection is merely quiet;
  // a close or an error gives another code.
  const bool open = SSL_get_error(c.ssl, n) == SSL_ERROR_WANT_READ;
  ::fcntl(c.fd, F_SETFL, flags);
  return open;
}

// 100 connections that send their header a byte at a time and 100 that went idle after one
// request, reopened whenever the server closes them, until `stop`.
void holdSlowClients(int port, const std::atomic<bool>& stop, std::atomic<long>& reopened,
                     std::atomic<bool>& ready) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  const std::string header = "POST /user-api/lead-auth/public/api/register HTTP/1.1\r\n";
  std::vector<std::unique_ptr<RawTls>> slow(100), idle(100);
  // Index of the next trickle byte for each slow connection.
  std::vector<std::size_t> sent(slow.size(), 0);
  // Assigning the new connection destroys the old one. A failed attempt leaves null, which the
  // next round sees and tries again.
  auto openSlow = [&](std::size_t i) {
    slow[i] = connectTls(ctx, port);
    sent[i] = 0;
  };
  auto openIdle = [&](std::size_t i) {
    idle[i] = connectTls(ctx, port);
    if (!idle[i]) return;
    sendText(*idle[i], "GET /tutorial HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    char buf[16384];
    // Read the reply's first record; stillOpen() reads the rest.
    SSL_read(idle[i]->ssl, buf, sizeof buf);
  };
  for (std::size_t i = 0; i < slow.size(); ++i) openSlow(i);
  for (std::size_t i = 0; i < idle.size(); ++i) openIdle(i);
  // Raised after all 200 connections have been tried, so the probes do not start against an
  // unloaded server.
  ready = true;
  // The text has no blank line, so the request header never completes. At one byte per round of at
  // least 200 ms, its more than 4000 bytes would last over 800 s, far beyond the 60 s limit of a
  // phase.
  const std::string trickle = header + "Host: 127.0.0.1\r\nX-Padding: " + std::string(4000, 'a');
  while (!stop) {
    for (std::size_t i = 0; i < slow.size() && !stop; ++i) {
      // The order matters: the null test guards the calls that dereference the connection, and the
      // length test keeps substr() in range. The index moves on only when a byte is really tried.
      if (!slow[i] || sent[i] >= trickle.size() || !stillOpen(*slow[i]) ||
          !sendText(*slow[i], trickle.substr(sent[i]++, 1))) {
        // Counts attempts to reopen, including those that fail.
        ++reopened;
        openSlow(i);
      }
    }
    for (std::size_t i = 0; i < idle.size() && !stop; ++i) {
      if (!idle[i] || !stillOpen(*idle[i])) {
        ++reopened;
        openIdle(i);
      }
    }
    // Sets the pace: a slow client sends at most about five bytes a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  slow.clear();
  idle.clear();
  SSL_CTX_free(ctx);
}

// Reads one numeric field of Linux's /proc status file, not only the resident size. For "VmRSS:
// 10240 kB" atol() skips the blanks, stops at the unit and gives 10240. The result is -1 when the
// file or the field is missing.
long rssKiB(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return -1;
}

void loadPhase(const SandboxProcess& sb) {
  constexpr int kClients = 200;
  const auto length = phaseLength();
  // One vector per client thread, so samples are added without a lock; they are merged after the
  // joins.
  std::vector<std::vector<double>> latencies(kClients);
  std::atomic<long> errors{0};
  std::atomic<int> signedIn{0};
  std::vector<std::thread> clients;
  std::atomic<bool> go{false};
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      const std::string token = signIn(sb);
      const httplib::Headers auth{{"Authorization", "Bearer " + token}};
      auto cli = keptAliveClient(sb);
      // Signing in stays outside the measurement: each thread reports here and waits, and the main
      // thread opens the gate once all 200 have arrived.
      ++signedIn;
      while (!go) std::this_thread::yield();
      const auto end = Clock::now() + length;
      for (int n = 0; Clock::now() < end; ++n) {
        const auto t0 = Clock::now();
        // Cycles through register, lead and static page, so a client's requests are split almost
        // evenly among the three.
        httplib::Result r = n % 3 == 0   ? cli->Post(kRegister, kRegisterBody, "application/json")
                            : n % 3 == 1 ? cli->Get(kGetLead, auth)
                                         : cli->Get(kStaticPage);
        // Failed requests are timed as well, so they count in the rate and the percentiles.
        latencies[i].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!r || r->status != 200) ++errors;
      }
    });
  }
  while (signedIn < kClients) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto t0 = Clock::now();
  go = true;
  for (auto& t : clients) t.join();
  // Requests begun just before the end run past it, so the rate divides by the real span up to the
  // last join.
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  bench::printFigure("sandbox_load_requests_per_s", static_cast<double>(all.size()) / seconds,
                     "req/s");
  bench::printFigure("sandbox_load_errors", static_cast<double>(errors), "count");
  bench::printFigure("sandbox_load_p50_ms", percentile(all, 0.50), "ms");
  bench::printFigure("sandbox_load_p99_ms", percentile(all, 0.99), "ms");
}

void slowClientsPhase(const SandboxProcess& sb) {
  // The threads work on these locals by reference, so all of them must be joined before the
  // function returns.
  std::atomic<bool> stop{false}, ready{false};
  std::atomic<long> reopened{0};
  std::thread holder(holdSlowClients, sb.port(), std::cref(stop), std::ref(reopened),
                     std::ref(ready));
  while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Normal requests on new connections each (TLS handshake included), from four clients.
  std::vector<std::vector<double>> latencies(4);
  std::atomic<long> errors{0};
  std::vector<std::thread> probes;
  // One common end for the four probes, fixed after the slow clients are in place.
  const auto end = Clock::now() + phaseLength();
  for (std::size_t i = 0; i < latencies.size(); ++i) {
    probes.emplace_back([&, i] {
      while (Clock::now() < end) {
        const auto t0 = Clock::now();
        const auto r = sb.request("GET", kStaticPage);
        latencies[i].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (r.status != 200) ++errors;
        // A short pause keeps the probes a light, steady traffic: the phase looks at waiting time
        // beside slow clients, not at throughput.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  for (auto& t : probes) t.join();
  // Only after the probes are done, so the slow clients are held for as long as anything is
  // measured.
  stop = true;
  holder.join();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  bench::printFigure("sandbox_slow_clients_probes", static_cast<double>(all.size()), "count");
  bench::printFigure("sandbox_slow_clients_errors", static_cast<double>(errors), "count");
  bench::printFigure("sandbox_slow_clients_reopened", static_cast<double>(reopened), "count");
  bench::printFigure("sandbox_slow_clients_p99_ms", percentile(all, 0.99), "ms");
}

void memoryPhase(const SandboxProcess& sb) {
  const std::string token = signIn(sb);
  const ekyc::testing::HeaderList auth{{"Authorization", "Bearer " + token}};
  std::string big(60u * 1024 * 1024, '\0');
  // Puts a changing value at every 4096th byte, 15360 places in 60 MiB, so the body is not one run
  // of zeros.
  for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
  long refused = 0;
  // Twenty bodies of 60 MiB add up to 1200 MiB, so a server that kept them would show it clearly
  // in the memory figures.
  for (int i = 0; i < 20; ++i) {
    big[0] = static_cast<char>(i);  // a different body each time
    const auto r = sb.upload("/user-api/lead-auth/private/api/pid/liveness",
                             {{"file", "liveness.mp4", "video/mp4", big}}, auth);
    if (r.status == 400) ++refused;  // not a video: read whole, checked, refused
  }
  // Fetched after the uploads, so bodies stored in the journal would show in its size.
  const std::size_t journal = sb.request("GET", "/__sandbox/journal").body.size();
  bench::printFigure("sandbox_upload_refused", static_cast<double>(refused), "count");
  bench::printFigure("sandbox_journal_size", static_cast<double>(journal) / 1024.0, "KiB");
  // VmRSS is the memory held now and VmHWM the highest it has been, which also covers the earlier
  // phases on the same process.
  bench::printFigure("sandbox_rss_mb", static_cast<double>(rssKiB(sb.pid(), "VmRSS")) / 1024.0,
                     "MB");
  bench::printFigure("sandbox_rss_peak_mb", static_cast<double>(rssKiB(sb.pid(), "VmHWM")) / 1024.0,
                     "MB");
}

// EKYC_BENCH_SANDBOX_PHASES picks phases by name ("load,slow,memory", the default).
bool phaseOn(const char* name) {
  const char* v = std::getenv("EKYC_BENCH_SANDBOX_PHASES");
  // A plain substring test: "slow,memory" leaves out the load phase. An empty value counts as
  // unset and turns all three on.
  return !v || !*v || std::string(v).find(name) != std::string::npos;
}

// The phases share one sandbox process and run in this order, so the memory figures include what
// load and slow clients left behind. The iterations option has no effect here.
void loadSection(const bench::Options&) {
  SandboxProcess sb;
  if (phaseOn("load")) loadPhase(sb);
  if (phaseOn("slow")) slowClientsPhase(sb);
  if (phaseOn("memory")) memoryPhase(sb);
}

}  // namespace

BENCH_SECTION("sandbox_load", loadSection);
