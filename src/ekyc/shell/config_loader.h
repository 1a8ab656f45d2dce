// The step-one screen's configuration load: asks the host ("config" / "set_config") and applies
// the reply to AppConfig and the step-one controller, all or nothing.
#pragma once

#include <qcoro/qcorotask.h>
#include <QJsonValue>
#include <QObject>

namespace ekyc {

class ConfigLoader : public QObject {
  Q_OBJECT

 public:
  static ConfigLoader& instance();

  // Runs the whole load; returns whether the screen is to be rebuilt (false when the host
  // call failed). Not awaited by the screen.
  QCoro::Task<bool> getConfig();
  Q_INVOKABLE void start();  // getConfig without waiting, for QML

  // Applies one host reply (the guarded block); false when nothing was applied, after the
  // error text was written to the console.
  static bool apply(const QJsonValue& reply);

  // The module stops: a reply still on its way belongs to that run and is dropped.
  void abandonPending() { ++m_run; }

 signals:
  // The load ended in a way that rebuilds the step-one screen.
  void rebuildRequested();

 private:
  ConfigLoader() = default;
  int m_run = 0;
};

}  // namespace ekyc
