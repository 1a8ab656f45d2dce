// The language of the screens for one run: Vietnamese, the texts' source language, needs no
// translation; another one installs the module's translation until the run stops. The host's
// own translators and its default locale stay as they are.
#pragma once

#include <QString>
#include <memory>

class QQmlEngine;
class QTranslator;

namespace ekyc {

class ScreenLanguage {
 public:
  ScreenLanguage();
  ~ScreenLanguage();
  ScreenLanguage(const ScreenLanguage&) = delete;
  ScreenLanguage& operator=(const ScreenLanguage&) = delete;

  // Installs the translation of `language` (one of AppConfig::languages()) in place of the
  // previous one, then lets the engine's bindings read their texts again.
  void apply(const QString& language, QQmlEngine* engine);

 private:
  void remove();

  std::unique_ptr<QTranslator> m_translator;
};

}  // namespace ekyc
