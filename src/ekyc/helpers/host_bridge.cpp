#include "helpers/host_bridge.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMutex>
#include <QScopeGuard>
#include <atomic>
#include <coroutine>
#include <mutex>
#include <optional>
#include <unordered_map>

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

// A call waiting for the host's answer, found by its number: the host may answer from any
// thread, late, or after the module stopped, so nothing of the caller is reached through a
// pointer the host's closure keeps.
struct PendingCall {
  std::coroutine_handle<> handle;
  std::optional<HostReply> reply;
};

// Interface thread only.
std::unordered_map<quint64, PendingCall*>& pendingCalls() {
  static std::unordered_map<quint64, PendingCall*> calls;
  return calls;
}
std::atomic<quint64> g_nextCall{1};

// The application as other threads reach it: cleared under the lock as it is destroyed.
std::mutex g_appMutex;
QCoreApplication* g_app = nullptr;

void forgetApplication() {
  std::lock_guard lock(g_appMutex);
  g_app = nullptr;
}

void deliver(quint64 id, HostReply reply) {
  auto it = pendingCalls().find(id);
  if (it == pendingCalls().end()) return;  // answered already, or abandoned
  PendingCall* call = it->second;
  pendingCalls().erase(it);
  call->reply = std::move(reply);
  if (call->handle) call->handle.resume();
}

// Resumes when the host's answer is delivered, never inside the host's own call.
struct ReplyAwaiter {
  PendingCall& call;
  bool await_ready() const noexcept { return call.reply.has_value(); }
  void await_suspend(std::coroutine_handle<> handle) noexcept { call.handle = handle; }
  HostReply await_resume() { return std::move(*call.reply); }
};

HostError notImplemented(const QString& channel, const QString& method) {
  return HostError(
      QStringLiteral("not_implemented"),
      QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel),
      true);
}

}  // namespace

// The base is initialised before the members, so what() is built before code and message are moved
// from: "busy" and "try later" give "busy: try later".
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

  const quint64 id = g_nextCall++;
  PendingCall pending;
  pendingCalls().emplace(id, &pending);
  // The frame can end without the await resuming (a task destroyed): forget the number then.
  const auto forget = qScopeGuard([id] { pendingCalls().erase(id); });
  attachApplication();
  auto answered = std::make_shared<std::atomic_bool>(false);
  host->call(channel, method, args, [id, answered](HostReply reply) {
    if (answered->exchange(true)) return;  // a second answer is ignored
    // Queued even when the host answers at once, so the await below is always in place first.
    post([id, reply = std::move(reply)]() mutable { deliver(id, std::move(reply)); });
  });
  ReplyAwaiter awaiter{pending};  // its own statement: GCC 12 and braced temporaries in co_await
  HostReply reply = co_await awaiter;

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

void HostBridge::abandonPendingCalls() {
  // Each resumed caller may ask again; those calls are abandoned in the same sweep.
  while (!pendingCalls().empty())
    deliver(pendingCalls().begin()->first,
            HostReply::error(QStringLiteral("module_stopped"),
                             QStringLiteral("the module stopped before the host answered")));
}

bool HostBridge::post(std::function<void()> fn) {
  std::lock_guard lock(g_appMutex);
  if (!g_app) return false;
  QMetaObject::invokeMethod(g_app, std::move(fn), Qt::QueuedConnection);
  return true;
}

void HostBridge::attachApplication() {
  QCoreApplication* app = QCoreApplication::instance();
  std::lock_guard lock(g_appMutex);
  if (!app || g_app == app) return;
  g_app = app;
  qAddPostRoutine(forgetApplication);
}

void HostBridge::send(QString channel, QString method, QJsonValue args) {
  const std::shared_ptr<HostHandler> host = handler();
  // Without a host the message is dropped, whereas call() throws.
  if (!host) return;
  host->call(channel, method, args, [](HostReply) {});
}

}  // namespace ekyc

