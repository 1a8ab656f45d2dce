// The channel interface to the native host: call (channel, method, arguments) and await the
// reply. Arguments and replies are JSON values, as the host's method codec carries them.
#pragma once

#include <qcoro/qcorotask.h>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace ekyc {

// The host answered with an error, or has no handler for the channel/method.
class HostError : public std::runtime_error {
 public:
  HostError(QString code, QString message, bool notImplemented = false);
  const QString& code() const { return m_code; }
  const QString& message() const { return m_message; }
  bool notImplemented() const { return m_notImplemented; }

 private:
  QString m_code, m_message;
  bool m_notImplemented;
};

struct HostReply {
  enum class Kind { Result, Error, NotImplemented };
  Kind kind = Kind::NotImplemented;
  QJsonValue value;  // the result
  QString errorCode, errorMessage;

  static HostReply result(QJsonValue v) { return {Kind::Result, std::move(v), {}, {}}; }
  static HostReply error(QString code, QString message) {
    return {Kind::Error, {}, std::move(code), std::move(message)};
  }
  static HostReply notImplemented() { return {}; }
};

// What a host provides. `reply` must be called exactly once, from any thread, now or later.
class HostHandler {
 public:
  virtual ~HostHandler() = default;
  virtual void call(const QString& channel, const QString& method, const QJsonValue& args,
                    std::function<void(HostReply)> reply) = 0;
};

class HostBridge {
 public:
  // nullptr: no host; every call fails as not implemented.
  static void setHandler(std::shared_ptr<HostHandler> handler);
  static std::shared_ptr<HostHandler> handler();

  // Awaits the host's reply on the interface thread; throws HostError on an error reply.
  static QCoro::Task<QJsonValue> call(QString channel, QString method, QJsonValue args = {});

  // The module stops: every call still waiting for the host fails now, with the code
  // "module_stopped", so that no caller resumes into a later run. Interface thread.
  static void abandonPendingCalls();

  // Fire and forget: errors of the host are swallowed.
  static void send(QString channel, QString method, QJsonValue args = {});

  // Runs `fn` on the interface thread, later, from any thread; false (and nothing runs) once
  // the application is gone. The application is the one attachApplication saw.
  static bool post(std::function<void()> fn);
  // Notes the running QCoreApplication (interface thread); forgotten when it is destroyed.
  static void attachApplication();
};

// A handler made of a function (tests, the C entry).
class FunctionHostHandler : public HostHandler {
 public:
  using Fn = std::function<void(const QString&, const QString&, const QJsonValue&,
                                std::function<void(HostReply)>)>;
  explicit FunctionHostHandler(Fn fn) : m_fn(std::move(fn)) {}
  void call(const QString& channel, const QString& method, const QJsonValue& args,
            std::function<void(HostReply)> reply) override {
    m_fn(channel, method, args, std::move(reply));
  }

 private:
  Fn m_fn;
};

}  // namespace ekyc
