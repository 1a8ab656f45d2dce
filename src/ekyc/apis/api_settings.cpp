#include "apis/api_settings.h"

#include <QFile>
#include <QSslCertificate>
#include <atomic>

namespace ekyc {
namespace {

struct Overrides {
  QString dev, pilot, prod, caFile;
};

// A function-local static is built on first use, so code running during static initialisation
// elsewhere can already call it.
Overrides& overrides() {
  static Overrides o;
  return o;
}

std::atomic<int> g_requestTimeoutMs{ApiSettings::kDefaultRequestTimeoutMs};
std::atomic<int> g_uploadTimeoutMs{ApiSettings::kDefaultUploadTimeoutMs};

QString withSlash(QString url) {
  if (!url.endsWith(QLatin1Char('/'))) url += QLatin1Char('/');
  return url;
}

}  // namespace

ServiceEnv ApiSettings::envFromText(const QString& env) {
  if (env == QLatin1String("dev")) return ServiceEnv::Dev;
  if (env == QLatin1String("pilot")) return ServiceEnv::Pilot;
  return ServiceEnv::Prod;
}

QString ApiSettings::buildBaseUrl(ServiceEnv env) {
  switch (env) {
    case ServiceEnv::Dev:
      return QStringLiteral(EKYC_BASE_URL_DEV);
    case ServiceEnv::Pilot:
      return QStringLiteral(EKYC_BASE_URL_PILOT);
    case ServiceEnv::Prod:
      // Prod leaves the switch and shares the final return, so a value outside the enumerators
      // also gets the production URL.
      break;
  }
  return QStringLiteral(EKYC_BASE_URL_PROD);
}

QString ApiSettings::baseUrl(ServiceEnv env) {
  const Overrides& o = overrides();
  const QString& over = env == ServiceEnv::Dev     ? o.dev
                        : env == ServiceEnv::Pilot ? o.pilot
                                                   : o.prod;
  // An empty slot means no override.
  return over.isEmpty() ? buildBaseUrl(env) : over;
}

bool ApiSettings::overridesAllowed() {
#ifdef EKYC_DEV_BUILD
  return true;
#else
  return false;
#endif
}

bool ApiSettings::setBaseUrlOverride(ServiceEnv env, const QString& url) {
  if (!overridesAllowed()) return false;
  Overrides& o = overrides();
  QString& slot = env == ServiceEnv::Dev ? o.dev : env == ServiceEnv::Pilot ? o.pilot : o.prod;
  // The empty case is tested first because withSlash would turn "" into "/", which would then
  // count as an override; "host/api" is stored as "host/api/".
  slot = url.isEmpty() ? QString() : withSlash(url);
  return true;
}

bool ApiSettings::setExtraCaFile(const QString& path) {
  if (!overridesAllowed()) return false;
  overrides().caFile = path;
  return true;
}

void ApiSettings::clearOverrides() { overrides() = Overrides{}; }

QString ApiSettings::extraCaFile() {
  if (!overrides().caFile.isEmpty()) return overrides().caFile;
  return QStringLiteral(EKYC_EXTRA_CA_FILE);
}

QSslConfiguration ApiSettings::sslConfiguration() {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  const QString caFile = extraCaFile();
  if (!caFile.isEmpty()) {
    QList<QSslCertificate> cas = config.caCertificates();
    // The extra certificates are appended, so the system ones stay trusted; an unreadable file
    // yields an empty list and adds nothing.
    cas += QSslCertificate::fromPath(caFile, QSsl::Pem);
    config.setCaCertificates(cas);
  }
  // Set explicitly, so the result does not depend on the verify mode of the process default.
  config.setPeerVerifyMode(QSslSocket::VerifyPeer);
  return config;
}

int ApiSettings::requestTimeoutMs() { return g_requestTimeoutMs; }
int ApiSettings::uploadTimeoutMs() { return g_uploadTimeoutMs; }

void ApiSettings::setRequestTimeoutMs(int milliseconds) {
  // For example 5000 is kept, while 0 or -1 gives 30000.
  g_requestTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultRequestTimeoutMs;
}

void ApiSettings::setUploadTimeoutMs(int milliseconds) {
  g_uploadTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultUploadTimeoutMs;
}

void ApiSettings::prepare(QNetworkRequest& request, Transfer kind) {
  request.setSslConfiguration(sslConfiguration());
  request.setTransferTimeout(kind == Transfer::Upload ? uploadTimeoutMs() : requestTimeoutMs());
}

QString ApiSettings::defaultLogoUrl() { return QStringLiteral(EKYC_DEFAULT_LOGO_URL); }
QString ApiSettings::registrationUrl() { return QStringLiteral(EKYC_REGISTRATION_URL); }

}  // namespace ekyc
