#include "helpers/host_bridge.h"

#include <qcoro/qcorosignal.h>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <atomic>

namespace ekyc {
namespace {

QMutex& handlerMutex() {
  static QMutex mutex;
  return mutex;
}

std::shared_ptr<HostHandler>& currentHandler() {
  static std::shared_ptr<HostHandler> handler;
  return handler;
}

// Receives the host's reply on the interface thread, whichever thread the host answers from.
class ReplyWaiter : public QObject {
  Q_OBJECT
 public:
  HostReply reply;
 signals:
  void finished();
};

HostError notImplemented(const QString& channel, const QString& method) {
  return HostError(
      QStringLiteral("not_implemented"),
      QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel),
      true);
}

}  // namespace

HostError::HostError(QString code, QString message, bool notImplemented)
    : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()),
      m_code(std::move(code)),
      m_message(std::move(message)),
      m_notImplemented(notImplemented) {}

void HostBridge::setHandler(std::shared_ptr<HostHandler> handler) {
  QMutexLocker lock(&handlerMutex());
  currentHandler() = std::move(handler);
}

std::shared_ptr<HostHandler> HostBridge::handler() {
  QMutexLocker lock(&handlerMutex());
  return currentHandler();
}

QCoro::Task<QJsonValue> HostBridge::call(QString channel, QString method, QJsonValue args) {
  const std::shared_ptr<HostHandler> host = handler();
  if (!host) throw notImplemented(channel, method);

  ReplyWaiter waiter;
  ReplyWaiter* target = &waiter;
  auto answered = std::make_shared<std::atomic_bool>(false);
  host->call(channel, method, args, [target, answered](HostReply reply) {
    if (answered->exchange(true)) return;  // a second answer is ignored
    // Queued even when the host answers at once, so the await below is always in place first.
    QMetaObject::invokeMethod(
        target,
        [target, reply = std::move(reply)]() mutable {
          target->reply = std::move(reply);
          emit target->finished();
        },
        Qt::QueuedConnection);
  });
  co_await qCoro(&waiter, &ReplyWaiter::finished);

  HostReply reply = waiter.reply;
  switch (reply.kind) {
    case HostReply::Kind::Result:
      co_return QJsonValue(reply.value);
    case HostReply::Kind::Error:
      throw HostError(reply.errorCode, reply.errorMessage);
    case HostReply::Kind::NotImplemented:
      break;
  }
  throw notImplemented(channel, method);
}

void HostBridge::send(QString channel, QString method, QJsonValue args) {
  const std::shared_ptr<HostHandler> host = handler();
  if (!host) return;
  host->call(channel, method, args, [](HostReply) {});
}

}  // namespace ekyc

#include "host_bridge.moc"
