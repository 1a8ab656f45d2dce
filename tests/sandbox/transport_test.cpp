// HTTPS on 127.0.0.1 only, with the sandbox's own CA; the certificate maker; the media checks.
#include "sandbox_test_util.h"

#include "certificates.h"
#include "media_check.h"

#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace sandbox_test {
namespace {

// Tests the sandbox's HTTPS listener, its certificate maker and its media checks. The listener
// tests talk to the running sandbox with their own clients and read the kernel's socket tables.
// The certificate tests need no server: each works in a fresh directory and compares or verifies
// what loadOrCreateIdentity leaves there. The media tests pass whole and damaged byte strings
// straight to the checkers.
class Transport : public SandboxTest {};

TEST_F(Transport, ServesHttpsTrustedThroughItsCaForBothLoopbackNames) {
  ASSERT_GT(sandbox().port(), 0);
  EXPECT_EQ(sandbox().baseUrl(), "https://127.0.0.1:" + std::to_string(sandbox().port()) + "/");
  // One certificate has to satisfy both hosts, as verification checks the host as well as the
  // chain: an IP address in one case, a DNS name in the other.
  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    httplib::SSLClient cli(host, sandbox().port());
    cli.set_ca_cert_path(sandbox().caFile().c_str());
    cli.enable_server_certificate_verification(true);
    auto r = cli.Get("/tutorial");
    // The result is false when no reply came, so this must stop the test before r->status is read.
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
  }
}

// The counterpart of the test above: the same request fails once the CA is left out, so the
// success there depended on that CA.
TEST_F(Transport, WithoutItsCaTheCertificateIsNotTrusted) {
  httplib::SSLClient cli("127.0.0.1", sandbox().port());
  cli.enable_server_certificate_verification(true);  // system trust store only
  auto r = cli.Get("/tutorial");
  EXPECT_FALSE(r);
}

TEST_F(Transport, PlainHttpGetsNoReply) {
  httplib::Client cli("127.0.0.1", sandbox().port());
  // Limits the wait to 5 seconds in case the server keeps the connection open while expecting a
  // TLS handshake.
  cli.set_read_timeout(5, 0);
  auto r = cli.Get("/tutorial");
  // The message is evaluated only when the expectation fails, that is when a reply exists, so
  // reading the status there is valid.
  EXPECT_FALSE(r) << "status " << r->status;
}

// The listening socket itself is bound to 127.0.0.1 (not to every interface): read from the
// kernel's socket table, so the test never sends traffic beyond loopback.
TEST_F(Transport, OtherInterfacesAreNotServed) {
  std::ifstream table("/proc/net/tcp");
  ASSERT_TRUE(table) << "no /proc/net/tcp";
  char port[8];
  // The table writes ports as four upper-case hex digits, so port 8443 would be looked up as 20FB.
  std::snprintf(port, sizeof port, "%04X", static_cast<unsigned>(sandbox().port()));
  std::string line;
  std::getline(table, line);  // header
  std::vector<std::string> listening;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    // A local address is 8 hex digits, a colon and the port, so the port starts at index 9. State
    // 0A marks a listening socket; connections on the same port have other states and are passed
    // over.
    if (state == "0A" && local.size() > 9 && local.substr(9) == port)
      listening.push_back(local.substr(0, 8));
  }
  // Exactly one entry: a second listener on another interface would raise the count, and none
  // would mean the port was not found.
  ASSERT_EQ(listening.size(), 1u);
  EXPECT_EQ(listening[0], "0100007F");  // 127.0.0.1, little-endian hex
  // IPv6 addresses take 32 hex digits, which moves the port to index 33. Where the table does not
  // exist, the loop simply does not run.
  std::ifstream table6("/proc/net/tcp6");
  while (std::getline(table6, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    EXPECT_FALSE(state == "0A" && local.size() > 33 && local.substr(33) == port)
        << "listening on IPv6: " << local;
  }
}

// Even a path without a handler must answer with the usual envelope, including a non-empty
// requestId.
TEST_F(Transport, UnknownPathIsA404FailEnvelopeEchoingThePath) {
  const HttpReply r = get("/user-api/lead-auth/public/api/nothing-here");
  EXPECT_EQ(r.status, 404);
  const Json j = json(r);
  EXPECT_EQ(j["status"], "FAIL");
  EXPECT_EQ(j["path"], "/user-api/lead-auth/public/api/nothing-here");
  EXPECT_FALSE(j["requestId"].get<std::string>().empty());
}

// --- the certificate maker ---

sandbox::X509Ptr readCert(const fs::path& p) {
  FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return nullptr;
  // A file that holds no readable PEM certificate gives null, just like a missing file, so callers
  // need a single check. The returned pointer owns the certificate.
  sandbox::X509Ptr c(PEM_read_X509(f, nullptr, nullptr, nullptr));
  std::fclose(f);
  return c;
}

// Turns a certificate into its DER bytes so that two can be compared with ==. Given a null buffer
// pointer, OpenSSL allocates the buffer, which has to be released with OPENSSL_free after the
// copy.
std::string der(X509* c) {
  unsigned char* buf = nullptr;
  const int n = i2d_X509(c, &buf);
  std::string s(reinterpret_cast<char*>(buf), n);
  OPENSSL_free(buf);
  return s;
}

// Trusts the given CA alone and checks chain, server purpose and host together. The store takes
// its own reference to the CA, so the caller's pointer stays valid after the store is freed.
bool verifies(X509* cert, X509* ca, const char* host) {
  X509_STORE* store = X509_STORE_new();
  X509_STORE_add_cert(store, ca);
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, store, cert, nullptr);
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
  X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
  // Addresses and names are matched against different kinds of certificate entry, so each has its
  // own setter. Length 0 means the name is null-terminated.
  if (std::string(host) == "127.0.0.1")
    X509_VERIFY_PARAM_set1_ip_asc(param, host);
  else
    X509_VERIFY_PARAM_set1_host(param, host, 0);
  const bool ok = X509_verify_cert(ctx) == 1;
  // The context uses the store, so it goes first.
  X509_STORE_CTX_free(ctx);
  X509_STORE_free(store);
  return ok;
}

class Certificates : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/ekyc-cert-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(Certificates, FirstStartMakesACaAndAServerCertificateForTheLoopbackNames) {
  sandbox::ServerIdentity id = sandbox::loadOrCreateIdentity(dir);
  auto ca = readCert(dir / "ca.pem");
  ASSERT_TRUE(ca);
  EXPECT_EQ(der(ca.get()), der(id.caCert.get()));
  // X509_check_ca has several non-zero answers; 1 is the one for a certificate that carries the CA
  // extension.
  EXPECT_EQ(X509_check_ca(ca.get()), 1);
  EXPECT_TRUE(verifies(id.serverCert.get(), ca.get(), "127.0.0.1"));
  EXPECT_TRUE(verifies(id.serverCert.get(), ca.get(), "localhost"));
  // A foreign host must fail, which proves that verifies really compares names.
  EXPECT_FALSE(verifies(id.serverCert.get(), ca.get(), "example.org"));
  EXPECT_EQ(fs::status(dir / "ca-key.pem").permissions() & fs::perms::others_read, fs::perms::none);
}

TEST_F(Certificates, LaterStartsKeepTheCaAndReplaceABrokenServerCertificate) {
  // The first call fills the empty directory, the second has to find the CA there. Equal DER bytes
  // mean the same certificate, not merely one with the same name.
  const std::string ca = der(sandbox::loadOrCreateIdentity(dir).caCert.get());
  EXPECT_EQ(der(sandbox::loadOrCreateIdentity(dir).caCert.get()), ca);
  // The temporary stream closes at the end of the statement, so the broken file is complete on
  // disk before the next load.
  std::ofstream(dir / "server.pem")
      << "-----BEGIN CERTIFICATE-----\ngarbage\n-----END CERTIFICATE-----\n";
  sandbox::ServerIdentity again = sandbox::loadOrCreateIdentity(dir);
  EXPECT_EQ(der(again.caCert.get()), ca);
  EXPECT_TRUE(verifies(again.serverCert.get(), again.caCert.get(), "127.0.0.1"));
}

// --- the upload checks ---

TEST(MediaCheck, JpegMustDecodeCompletely) {
  const std::string jpeg = makeJpeg(80, 48);
  // The third row starts with JPEG marker bytes but continues with filler, so a check of the first
  // bytes alone would wrongly accept it.
  const std::pair<std::string, bool> cases[] = {
      {jpeg, true},
      {jpeg.substr(0, jpeg.size() / 2), false},  // cut off
      {std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200, 'x'), false},
      {"GIF89a", false},
      {"", false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(sandbox::isJpeg(cases[i].first), cases[i].second) << i;
}

TEST(MediaCheck, Mp4NeedsFtypFirstMoovWithMvhdAndMdat) {
  const std::string mp4 = makeMp4();
  // The ftyp box takes 32 bytes and mdat 520, so the first 552 bytes end just before moov.
  const std::string noMoov = mp4.substr(0, 32 + 520);  // ftyp + mdat only
  std::string badSize = mp4;
  // Box sizes are big-endian, so byte 3 is the lowest one: 32 becomes 36, and the next box would
  // be looked for 4 bytes too late.
  badSize[3] = static_cast<char>(badSize[3] + 4);  // ftyp claims more than it has
  const std::pair<std::string, bool> cases[] = {
      {mp4, true},
      {noMoov, false},
      {badSize, false},
      {mp4.substr(0, mp4.size() - 3), false},
      {makeJpeg(16, 16), false},
      {"", false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(sandbox::isMp4(cases[i].first), cases[i].second) << i;
}

}  // namespace
}  // namespace sandbox_test
