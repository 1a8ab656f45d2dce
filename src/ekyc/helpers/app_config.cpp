#include "helpers/app_config.h"
#include "shell/run_context.h"

#include "apis/api_settings.h"
#include "helpers/console.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickItem>
#include <algorithm>
#include <cctype>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace ekyc {
namespace {

QString orNull(const std::optional<QString>& value) {
  return value ? *value : QStringLiteral("null");
}

// A real as the host's runtime prints it: 2 -> "2.0", 2.5 -> "2.5".
QString realText(double value) {
  // to_chars gives the shortest text that reads back as the same value, whatever the locale. A
  // whole number such as 2 comes out as "2" and gets ".0" below; exponent forms, inf and nan stay
  // as they are.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return QString::number(value);
  QString text = QString::fromLatin1(buffer, int(end - buffer));
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
      !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan")))
    text += QLatin1String(".0");
  return text;
}

Platform builtPlatform() {
#if defined(Q_OS_IOS)
  return Platform::Ios;
#elif defined(Q_OS_ANDROID)
  return Platform::Android;
#else
  return Platform::Other;
#endif
}

}  // namespace

AppConfig::AppConfig() : m_platform(builtPlatform()) {
  if (qGuiApp) qGuiApp->installEventFilter(this);
}

bool AppConfig::eventFilter(QObject* watched, QEvent* event) {
  // A new application font is a new text scale, unless the host gave one.
  if (watched == qGuiApp && event->type() == QEvent::ApplicationFontChange && !m_textScale)
    emit textScaleChanged();
  return QObject::eventFilter(watched, event);
}

AppConfig& AppConfig::instance() { return RunContext::current().config(); }

QString AppConfig::defaultLogoUrl() { return ApiSettings::defaultLogoUrl(); }

void AppConfig::setConfig(std::optional<QString> logo, std::optional<QString> color,
                          std::optional<QString> deviceType, std::optional<QString> partnerCode,
                          std::optional<QString> referralCode, std::optional<QString> campaignId,
                          std::optional<double> logoRatio, std::optional<QString> env) {
  // The check is a case-sensitive prefix test, so "https" passes as well; an empty or relative
  // logo is replaced before it is stored and logged.
  if (!logo || !logo->startsWith(QLatin1String("http"))) logo = defaultLogoUrl();
  m_logo = std::move(logo);
  m_color = std::move(color);
  m_deviceType = std::move(deviceType);
  m_partnerCode = std::move(partnerCode);
  m_referralCode = std::move(referralCode);
  m_campaignId = std::move(campaignId);
  m_logoRatio = logoRatio;
  m_env = std::move(env);

  const auto line = [](const char* label, const QString& value) {
    // Both values go into one arg() call, so a "%1" inside a host value is printed as it is and
    // not substituted again.
    return QStringLiteral("    %1 = %2;\n").arg(QLatin1String(label), value);
  };
  // Built from the members because the parameters have been moved from by now.
  QString text = QStringLiteral("SET-CONFIG\n");
  text += line("_logo", orNull(m_logo));
  text += line("_color", orNull(m_color));
  text += line("_deviceType", orNull(m_deviceType));
  text += line("_partnerCode", orNull(m_partnerCode));
  text += line("_referralCode", orNull(m_referralCode));
  text += line("_campaignId", orNull(m_campaignId));
  text += line("_logoRatio", m_logoRatio ? realText(*m_logoRatio) : QStringLiteral("null"));
  text += line("_env", orNull(m_env));
  text += QLatin1String("    ");
  Console::write(text);
  // Emitted after every field is stored, so a handler sees the complete new set.
  emit configChanged();
}

QRgb AppConfig::colorFromText(const QString& colorText) {
  QString text = colorText;
  text.remove(QLatin1Char('#'));
  // Six digits are taken as RGB and made opaque: "#4CAF50" becomes "FF4CAF50", then 0xFF4CAF50.
  // Eight digits are read with alpha first, and any other length gives the default colour.
  if (text.size() == 6) text.prepend(QLatin1String("FF"));
  if (text.size() != 8) return kDefaultColor;
  bool ok = false;
  const uint value = text.toUInt(&ok, 16);
  // toUInt accepts a sign or spaces; only eight hex digits are a colour.
  bool allHex = true;
  for (QChar c : text) allHex = allHex && isxdigit(c.toLatin1()) && c.unicode() < 128;
  if (!ok || !allHex) {
    Console::write(QStringLiteral("not a hexadecimal colour: %1").arg(text));
    return kDefaultColor;
  }
  return QRgb(value);
}

QRgb AppConfig::getColor() const {
  if (!m_color) return kDefaultColor;
  return colorFromText(*m_color);
}

void AppConfig::setTextScale(std::optional<double> scale) {
  if (scale) {
    const double held = std::clamp(*scale, kMinTextScale, kMaxTextScale);
    if (held != *scale)
      Console::write(Console::Level::Warning,
                     QStringLiteral("config: textScale %1 is outside %2 to %3; %4 is used")
                         .arg(*scale)
                         .arg(kMinTextScale)
                         .arg(kMaxTextScale)
                         .arg(held));
    scale = held;
  }
  if (scale == m_textScale) return;
  m_textScale = scale;
  emit textScaleChanged();
}

double AppConfig::applicationFontScale() {
  if (!qGuiApp) return 1.0;
  const double standard = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
  const double application = QGuiApplication::font().pointSizeF();
  if (standard <= 0 || application <= 0) return 1.0;  // a font sized in pixels
  return std::clamp(application / standard, kMinTextScale, kMaxTextScale);
}

double AppConfig::textScale() const { return m_textScale.value_or(applicationFontScale()); }

const QStringList& AppConfig::languages() {
  static const QStringList known = {QString::fromLatin1(kDefaultLanguage), QStringLiteral("en")};
  return known;
}

void AppConfig::setLanguage(std::optional<QString> language) {
  QString chosen = language.value_or(QString::fromLatin1(kDefaultLanguage));
  if (!languages().contains(chosen)) {
    Console::write(
        Console::Level::Warning,
        QStringLiteral("config: unknown language \"%1\" (known: %2): the screens stay in "
                       "\"%3\"")
            .arg(chosen, languages().join(QLatin1String(", ")), QLatin1String(kDefaultLanguage)));
    chosen = QString::fromLatin1(kDefaultLanguage);
  }
  if (chosen == m_language) return;
  m_language = chosen;
  emit languageChanged();
}

void AppConfig::setPlatform(Platform platform) {
  // Setting the same platform again emits nothing, so bindings on isIos are not re-evaluated.
  if (m_platform == platform) return;
  m_platform = platform;
  emit platformChanged();
}

#ifdef EKYC_HAVE_CAMERA
camera::ResolutionPreset AppConfig::presetFor(Platform platform, double bottomInset) {
  // The && binds before the ?:, so iOS with inset 0 gives medium, while iOS with inset 34 or
  // Android with inset 0 gives high.
  return platform == Platform::Ios && bottomInset <= 0 ? camera::ResolutionPreset::medium
                                                       : camera::ResolutionPreset::high;
}

std::unique_ptr<camera::CameraController> AppConfig::getCameraController(
    const camera::CameraDescription& camera) const {
  return camera::createController(camera, presetFor(m_platform, m_bottomInset), false);
}
#endif

void AppConfig::resetForTests() {
  m_logo.reset();
  m_color.reset();
  m_deviceType.reset();
  m_partnerCode.reset();
  m_referralCode.reset();
  m_campaignId.reset();
  m_logoRatio.reset();
  m_env.reset();
  m_platform = builtPlatform();
  m_bottomInset = 0;
  m_highContrast = false;
  m_textScale.reset();
  setLanguage(std::nullopt);
  emit configChanged();
  emit textScaleChanged();
  emit platformChanged();
}

// ---- high contrast ----

void AppConfig::setHighContrast(bool on) {
  if (m_highContrast == on) return;
  m_highContrast = on;
  emit configChanged();
}

namespace {

double luminance(QColor color) {
  const auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
         0.0722 * channel(color.blueF());
}

}  // namespace

double AppConfig::contrastRatio(QColor a, QColor b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppConfig::readableOnWhite(QColor color) {
  constexpr double kBodyText = 4.5;
  if (contrastRatio(color, Qt::white) >= kBodyText) return color;
  QColor out = color.toHsl();
  // Lightness down a step at a time: black, where it ends, reads at 21:1.
  while (contrastRatio(out, Qt::white) < kBodyText && out.lightness() > 0)
    out.setHsl(out.hslHue(), out.hslSaturation(), std::max(0, out.lightness() - 4), out.alpha());
  return out.toRgb();
}

}  // namespace ekyc
