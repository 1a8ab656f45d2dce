#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>

namespace sandbox {

struct X509Deleter {
  void operator()(X509* p) const { X509_free(p); }
};
struct KeyDeleter {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;

struct ServerIdentity {
  X509Ptr caCert;
  KeyPtr caKey;
  X509Ptr serverCert;
  KeyPtr serverKey;
};

// Loads the CA and server certificate from dir, making whatever is missing or
// no longer valid: ca.pem / ca-key.pem, server.pem / server-key.pem.
// Throws std::runtime_error when the files cannot be read or written.
ServerIdentity loadOrCreateIdentity(const std::filesystem::path& dir);

}  // namespace sandbox
