/*
 * Keeps at most one translator installed, replacing it on each language change and refreshing the
 * QML texts afterwards.
 */
#include "shell/screen_language.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTranslator>

#include "helpers/app_config.h"
#include "helpers/console.h"

namespace ekyc {

// Defined here because the unique_ptr member needs the complete QTranslator type.
ScreenLanguage::ScreenLanguage() = default;

ScreenLanguage::~ScreenLanguage() { remove(); }

void ScreenLanguage::remove() {
  if (!m_translator) return;
  QCoreApplication::removeTranslator(m_translator.get());
  m_translator.reset();
}

void ScreenLanguage::apply(const QString& language, QQmlEngine* engine) {
  // Dropped first, so a failed load falls back to the source texts, not the previous language.
  remove();
  if (language != QLatin1String(AppConfig::kDefaultLanguage)) {
    auto translator = std::make_unique<QTranslator>();
    const QString file = QStringLiteral(":/i18n/ekyc_%1.qm").arg(language);
    if (translator->load(file) && QCoreApplication::installTranslator(translator.get())) {
      m_translator = std::move(translator);
    } else {
      Console::write(
          Console::Level::Error,
          QStringLiteral("EKYC no translation %1: the screens stay Vietnamese").arg(file));
    }
  }
  // Null when Module::start applies the language before creating the root.
  if (engine) engine->retranslate();
}

}  // namespace ekyc
