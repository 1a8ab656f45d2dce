// In-memory token store: one slot, "JWT", written once the service issues a bearer token.
#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace ekyc {

class AppData {
 public:
  AppData() = default;
  // The current run's store (shell/run_context.h).
  static AppData& instance();

  // The text under "JWT", or nullopt when it was never written.
  std::optional<QString> getValue() const;
  void setValue(const QString& token);

  // Forgets the token (the module stops).
  void clear();
  void clearForTests() { clear(); }

 private:
  QHash<QString, QString> m_values;
};

}  // namespace ekyc
