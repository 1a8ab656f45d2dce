#include "helpers/app_data.h"

#include "helpers/console.h"
#include "shell/run_context.h"

namespace ekyc {

namespace {
const QString kJwtKey = QStringLiteral("JWT");
}

AppData& AppData::instance() { return RunContext::current().appData(); }

std::optional<QString> AppData::getValue() const {
  auto it = m_values.constFind(kJwtKey);
  if (it == m_values.constEnd()) return std::nullopt;
  return *it;
}

void AppData::setValue(const QString& token) {
  Console::addSecret(token);  // the token never reaches the console, whoever logs it
  m_values.insert(kJwtKey, token);
}

void AppData::clear() { m_values.clear(); }

}  // namespace ekyc
