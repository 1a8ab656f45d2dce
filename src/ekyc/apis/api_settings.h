// Build-time service settings (the three base URLs, links) and, in development builds only,
// run-time overrides of the base URLs and an extra trusted CA file (the sandbox's ca.pem).
#pragma once

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QString>

namespace ekyc {

enum class ServiceEnv { Dev, Pilot, Prod };

class ApiSettings {
 public:
  // "dev" -> Dev, "pilot" -> Pilot, anything else (unset, "", "Pilot", "prod") -> Prod.
  static ServiceEnv envFromText(const QString& env);

  // The base URL in use (override first, then the build setting); always ends with "/".
  static QString baseUrl(ServiceEnv env);
  static QString buildBaseUrl(ServiceEnv env);

  // False in a release build, where nothing can be overridden at run time.
  static bool overridesAllowed();
  // Each returns false (and changes nothing) when overrides are not allowed.
  static bool setBaseUrlOverride(ServiceEnv env, const QString& url);
  static bool setExtraCaFile(const QString& path);
  static void clearOverrides();

  // The CA file trusted besides the system's: the run-time override, else the build setting.
  static QString extraCaFile();
  // System CAs plus the extra CA; peer verification always on. The process default is never
  // changed: each request of the module carries this one.
  static QSslConfiguration sslConfiguration();

  // Transfer time-outs: a request is abandoned when no byte moves for this long. Uploads get
  // more, as the service reads the card or matches the face before it answers. Any build may
  // change them (ekyc_set_request_timeouts: a host on a slow network); a value <= 0 restores
  // the default. Read on the loader threads of QML images too, hence atomic.
  static constexpr int kDefaultRequestTimeoutMs = 30000;
  static constexpr int kDefaultUploadTimeoutMs = 90000;
  static int requestTimeoutMs();
  static int uploadTimeoutMs();
  static void setRequestTimeoutMs(int milliseconds);
  static void setUploadTimeoutMs(int milliseconds);

  // What every request of the module carries: the SSL configuration above and the time-out
  // of its kind. The one place where either is put on a request.
  enum class Transfer { Request, Upload };
  static void prepare(QNetworkRequest& request, Transfer kind);

  static QString defaultLogoUrl();
  static QString registrationUrl();
};

}  // namespace ekyc
