// The step-one screen's configuration load: asks the host ("config" / "set_config") and applies
// the reply to AppConfig and the session, all or nothing.
#pragma once

#include <qcoro/qcorotask.h>
#include <QJsonValue>
#include <QObject>

namespace ekyc {

class ConfigLoader : public QObject {
  Q_OBJECT

 public:
  ConfigLoader() = default;
  // The current run's loader (shell/run_context.h).
  static ConfigLoader& instance();

  // Runs the whole load; returns whether a reply was received (false when the host call failed).
  // Not awaited by the screen.
  QCoro::Task<bool> getConfig();
  Q_INVOKABLE void start();  // getConfig without waiting, for QML

  // Applies one host reply (the guarded block); false when nothing was applied, after the
  // error text was written to the console.
  static bool apply(const QJsonValue& reply);

 signals:
  // getConfig is over, whatever the host answered.
  void loadEnded();
};

}  // namespace ekyc
