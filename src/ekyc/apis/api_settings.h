// Build-time service settings (the three base URLs, links) and, in development builds only,
// run-time overrides of the base URLs and an extra trusted CA file (the sandbox's ca.pem).
#pragma once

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
  // System CAs plus the extra CA; peer verification always on.
  static QSslConfiguration sslConfiguration();
  // Makes the extra CA part of the process default too (images loaded by QML).
  static void applyToDefaultSslConfiguration();

  static QString defaultLogoUrl();
  static QString registrationUrl();
};

}  // namespace ekyc
