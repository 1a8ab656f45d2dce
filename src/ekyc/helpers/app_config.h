// The host-supplied configuration of the run (brand colour, logo, partner, campaign, device
// type, environment) and the platform setting read at start. One shared instance.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#ifdef EKYC_HAVE_CAMERA
#include <memory>
#include "camera/camera.h"
#endif

#include <QQuickItem>

namespace ekyc {

enum class Platform { Android, Ios, Other };

class AppConfig : public QObject {
  Q_OBJECT
  // For screens: "" / null where unset.
  Q_PROPERTY(QString logo READ logoText NOTIFY configChanged)
  Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY configChanged)
  Q_PROPERTY(QColor color READ brandColor NOTIFY configChanged)
  Q_PROPERTY(QVariant logoRatio READ logoRatioValue NOTIFY configChanged)
  Q_PROPERTY(QString env READ envText NOTIFY configChanged)
  Q_PROPERTY(bool isIos READ isIos NOTIFY platformChanged)
  // High contrast (host key "highContrast", false by default): darker texts that read at 4.5:1.
  Q_PROPERTY(bool highContrast READ highContrast NOTIFY configChanged)
  Q_PROPERTY(QColor readableBrand READ readableBrand NOTIFY configChanged)
  Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)

 public:
  static constexpr QRgb kDefaultColor = 0xFF4CAF50u;  // material green

  AppConfig();
  // The current run's configuration (shell/run_context.h).
  static AppConfig& instance();

  // Stores the eight values (a missing or non-http logo becomes the default logo URL) and
  // writes the "SET-CONFIG" block to the console.
  void setConfig(std::optional<QString> logo, std::optional<QString> color,
                 std::optional<QString> deviceType, std::optional<QString> partnerCode,
                 std::optional<QString> referralCode, std::optional<QString> campaignId,
                 std::optional<double> logoRatio, std::optional<QString> env);

  const std::optional<QString>& logo() const { return m_logo; }
  const std::optional<QString>& color() const { return m_color; }
  const std::optional<QString>& deviceType() const { return m_deviceType; }
  const std::optional<QString>& partnerCode() const { return m_partnerCode; }
  const std::optional<QString>& referralCode() const { return m_referralCode; }
  const std::optional<QString>& campaignId() const { return m_campaignId; }
  const std::optional<double>& logoRatio() const { return m_logoRatio; }
  const std::optional<QString>& env() const { return m_env; }

  // Brand colour as ARGB; green when unset or unreadable.
  QRgb getColor() const;
  // Converts a colour text by the brand-colour rules (exposed for tests and screens).
  static QRgb colorFromText(const QString& text);

  // The default logo URL of this build.
  static QString defaultLogoUrl();

  // The screen's bottom system inset (home indicator), given by the host at start.
  double bottomInset() const { return m_bottomInset; }
  void setBottomInset(double inset) { m_bottomInset = inset; }

  Platform platform() const { return m_platform; }
  void setPlatform(Platform platform);
  bool isIos() const { return m_platform == Platform::Ios; }

#ifdef EKYC_HAVE_CAMERA
  // A new, not yet initialised controller for `camera`, without sound: preset "medium" on iOS
  // when the root has no bottom inset, "high" everywhere else.
  std::unique_ptr<camera::CameraController> getCameraController(
      const camera::CameraDescription& camera) const;
  static camera::ResolutionPreset presetFor(Platform platform, double bottomInset);

  // The cameras found at start (empty when enumeration failed).
  const QList<camera::CameraDescription>& cameras() const { return m_cameras; }
  void setCameras(QList<camera::CameraDescription> cameras) { m_cameras = std::move(cameras); }
#endif

  // Text size. The host's scale (configuration "textScale") is held within these bounds; with
  // none, texts follow the application font: its size against the platform's standard font
  // (a host that sizes its font from the system's text setting passes that on).
  static constexpr double kMinTextScale = 0.85;
  static constexpr double kMaxTextScale = 2.0;
  // nullopt: follow the application font. A value outside the bounds is clamped, with a
  // console line naming it.
  void setTextScale(std::optional<double> scale);
  const std::optional<double>& hostTextScale() const { return m_textScale; }
  // The factor of every text size on screen (Theme.fontPx).
  double textScale() const;
  static double applicationFontScale();

  // The language of the screens: "vi" (the default) or "en". Any other value is refused with a
  // console line naming it, and the screens stay Vietnamese.
  static constexpr const char* kDefaultLanguage = "vi";
  static const QStringList& languages();
  void setLanguage(std::optional<QString> language);
  QString language() const { return m_language; }

  // ---- high contrast ----
  bool highContrast() const { return m_highContrast; }
  void setHighContrast(bool on);
  // The brand colour, darkened (its hue kept) until it and white read at 4.5:1 either way round:
  // links and titles on white, captions on a brand-coloured button.
  QColor readableBrand() const { return readableOnWhite(brandColor()); }
  static QColor readableOnWhite(QColor color);
  // The WCAG contrast ratio of two opaque colours (1 to 21).
  static double contrastRatio(QColor a, QColor b);

  // Tests only: back to the state before any host configuration arrived.
  void resetForTests();

  QString logoText() const { return m_logo.value_or(QString()); }
  bool hasLogo() const { return m_logo.has_value(); }
  QColor brandColor() const { return QColor::fromRgba(getColor()); }
  QVariant logoRatioValue() const { return m_logoRatio ? QVariant(*m_logoRatio) : QVariant(); }
  QString envText() const { return m_env.value_or(QString()); }

 signals:
  void configChanged();
  void platformChanged();
  void languageChanged();
  void textScaleChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:

  std::optional<QString> m_logo, m_color, m_deviceType, m_partnerCode, m_referralCode, m_campaignId,
      m_env;
  std::optional<double> m_logoRatio;
  Platform m_platform;
  double m_bottomInset = 0;
  bool m_highContrast = false;
  std::optional<double> m_textScale;
  QString m_language = QString::fromLatin1(kDefaultLanguage);
#ifdef EKYC_HAVE_CAMERA
  QList<camera::CameraDescription> m_cameras;
#endif
};

}  // namespace ekyc
