/*
 * Keeps a small local certificate authority on disk and a server certificate signed by it, so the
 * HTTPS server has the same identity from one start to the next. loadOrCreateIdentity reads the
 * four PEM files, tests each pair, and builds and writes only a pair that does not pass. The CA is
 * settled first because the server certificate is checked against it and signed with its key.
 * OpenSSL failures that are checked end in fail(), which throws.
 */
#include "certificates.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace sandbox {
namespace fs = std::filesystem;

namespace {

// Takes the oldest entry off OpenSSL's error queue for the message, so call it straight after the
// call that failed.
[[noreturn]] void fail(const std::string& what) {
  char buf[256] = {};
  ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
  throw std::runtime_error(what + ": " + buf);
}

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

KeyPtr makeKey() {
  KeyPtr key(EVP_EC_gen("P-256"));
  if (!key) fail("EC key generation failed");
  return key;
}

// The context gives OpenSSL both certificates: "hash" is worked out from the subject's public key,
// and "keyid:always" is taken from the issuer. The keys must therefore be set before this runs.
// X509_add_ext stores its own copy, which is why ext is freed here.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) fail(std::string("bad certificate extension ") + value);
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

void setName(X509_NAME* name, const char* commonName) {
  X509_NAME_add_entry_by_txt(name, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("VN"),
                             -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("eKYC onboarding sandbox"), -1,
                             -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
}

// Makes the unsigned part that both kinds of certificate share. The caller adds names and
// extensions and signs last, since the signature covers all of them.
X509Ptr newCertificate(EVP_PKEY* subjectKey, long days) {
  X509Ptr cert(X509_new());
  if (!cert) fail("X509_new");
  // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  serial[0] &= 0x7f;  // positive serial
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // A day of slack for clocks that differ between processes or containers.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600);
  // Counted from now, not from notBefore: a server certificate with days = 397 spans 398 days in
  // all.
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24L * 3600);
  X509_set_pubkey(cert.get(), subjectKey);
  return cert;
}

X509Ptr makeCa(EVP_PKEY* key) {
  X509Ptr cert = newCertificate(key, 3650);
  setName(X509_get_subject_name(cert.get()), "eKYC sandbox local CA");
  // Issuer and subject are the same name, and the key signs its own certificate, which makes this
  // a self-signed root.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
  // pathlen:0 lets this CA sign server certificates but no further CA below it.
  addExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
  addExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  addExtension(cert.get(), cert.get(), NID_subject_key_identifier, "hash");
  if (!X509_sign(cert.get(), key, EVP_sha256())) fail("signing the CA certificate");
  return cert;
}

X509Ptr makeServer(EVP_PKEY* key, X509* ca, EVP_PKEY* caKey) {
  X509Ptr cert = newCertificate(key, 397);
  setName(X509_get_subject_name(cert.get()), "127.0.0.1");
  X509_set_issuer_name(cert.get(), X509_get_subject_name(ca));
  addExtension(cert.get(), ca, NID_basic_constraints, "critical,CA:FALSE");
  addExtension(cert.get(), ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
  addExtension(cert.get(), ca, NID_ext_key_usage, "serverAuth");
  addExtension(cert.get(), ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  addExtension(cert.get(), ca, NID_subject_key_identifier, "hash");
  // Copies the CA's subject key identifier, so it relies on makeCa having added one.
  addExtension(cert.get(), ca, NID_authority_key_identifier, "keyid:always");
  if (!X509_sign(cert.get(), caKey, EVP_sha256())) fail("signing the server certificate");
  return cert;
}

// Gives null for a file that is absent as well as for one that holds no readable PEM;
// loadOrCreateIdentity treats both as a reason to make a new pair.
X509Ptr readCert(const fs::path& p) {
  FilePtr f(std::fopen(p.c_str(), "rb"));
  if (!f) return nullptr;
  return X509Ptr(PEM_read_X509(f.get(), nullptr, nullptr, nullptr));
}

KeyPtr readKey(const fs::path& p) {
  FilePtr f(std::fopen(p.c_str(), "rb"));
  if (!f) return nullptr;
  return KeyPtr(PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr));
}

void writeCert(const fs::path& p, X509* cert) {
  FilePtr f(std::fopen(p.c_str(), "wb"));
  if (!f || !PEM_write_X509(f.get(), cert)) fail("cannot write " + p.string());
}

void writeKey(const fs::path& p, EVP_PKEY* key) {
  FilePtr f(std::fopen(p.c_str(), "wb"));
  if (!f || !PEM_write_PrivateKey(f.get(), key, nullptr, nullptr, 0, nullptr, nullptr))
    fail("cannot write " + p.string());
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
}

// X509_cmp_current_time returns 0 when it cannot read a time, so such a certificate fails these
// strict comparisons and is replaced.
bool stillValid(X509* cert) {
  return X509_cmp_current_time(X509_get0_notBefore(cert)) < 0 &&
         X509_cmp_current_time(X509_get0_notAfter(cert)) > 0;
}

// Two separate facts are needed: the CA's key signed this certificate, and the private key belongs
// to it.
bool issuedBy(X509* cert, X509* ca, EVP_PKEY* key) {
  EVP_PKEY* caPub = X509_get0_pubkey(ca);
  return caPub && X509_verify(cert, caPub) == 1 && X509_check_private_key(cert, key) == 1;
}

}  // namespace

ServerIdentity loadOrCreateIdentity(const fs::path& dir) {
  fs::create_directories(dir);
  const fs::path caPem = dir / "ca.pem", caKeyPem = dir / "ca-key.pem";
  const fs::path srvPem = dir / "server.pem", srvKeyPem = dir / "server-key.pem";

  ServerIdentity id;
  id.caCert = readCert(caPem);
  id.caKey = readKey(caKeyPem);
  // Key and certificate only work as a pair, so one bad half replaces both. The null tests come
  // first because the later calls use the pointers. Clients that trusted the former ca.pem must
  // load the new one.
  if (!id.caCert || !id.caKey || !stillValid(id.caCert.get()) ||
      X509_check_private_key(id.caCert.get(), id.caKey.get()) != 1) {
    id.caKey = makeKey();
    id.caCert = makeCa(id.caKey.get());
    writeKey(caKeyPem, id.caKey.get());
    writeCert(caPem, id.caCert.get());
  }

  id.serverCert = readCert(srvPem);
  id.serverKey = readKey(srvKeyPem);
  // A CA made just above fails issuedBy for the old server certificate, so that one is renewed in
  // the same run.
  if (!id.serverCert || !id.serverKey || !stillValid(id.serverCert.get()) ||
      !issuedBy(id.serverCert.get(), id.caCert.get(), id.serverKey.get())) {
    id.serverKey = makeKey();
    id.serverCert = makeServer(id.serverKey.get(), id.caCert.get(), id.caKey.get());
    writeKey(srvKeyPem, id.serverKey.get());
    writeCert(srvPem, id.serverCert.get());
  }
  return id;
}

}  // namespace sandbox
