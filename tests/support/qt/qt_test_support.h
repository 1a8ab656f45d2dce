// Pieces shared by the Qt-side suites: awaiting a task from a test body, the module pointed at
// the real sandbox, the run-wide state reset between cases, and the routes pushed.
#pragma once

#include <qcoro/qcorotask.h>

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <exception>
#include <memory>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "apis/api_settings.h"
#include "sandbox_process.h"

namespace ekyc::testing {

// The end of a task: its value, or the error it failed with. Text is the type errorText()
// gives (std::string for gtest suites, QString for Qt Test ones).
template <class T, class Text = std::string>
struct Outcome {
  std::optional<T> value;
  std::exception_ptr error;
  bool timedOut = false;

  Text errorText() const {
    if (!error) return {};
    std::string what;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = "unknown error";
    }
    if constexpr (std::is_same_v<Text, QString>) {
      return QString::fromStdString(what);
    } else {
      return what;
    }
  }

  template <class E>
  bool failedWith() const {
    if (!error) return false;
    try {
      std::rethrow_exception(error);
    } catch (const E&) {
      return true;
    } catch (...) {
      return false;
    }
  }
};

// Runs the task to its end in a nested event loop; a failure is returned, not thrown. A task
// that outlives the bound may still end later: it then writes into state of its own.
template <class Text = std::string, class T>
Outcome<T, Text> runTask(QCoro::Task<T> task, int timeoutMs = 20000) {
  struct State {
    Outcome<T, Text> out;
    bool done = false;
    QEventLoop* loop = nullptr;
  };
  auto state = std::make_shared<State>();
  auto body = [](QCoro::Task<T> t, std::shared_ptr<State> s) -> QCoro::Task<void> {
    try {
      s->out.value = co_await std::move(t);
    } catch (...) {
      s->out.error = std::current_exception();
    }
    s->done = true;
    if (s->loop) s->loop->quit();
  };
  auto wrapper = body(std::move(task), state);
  if (!state->done) {
    QEventLoop loop;
    state->loop = &loop;
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.quit(); });
    loop.exec();
    state->loop = nullptr;
  }
  Outcome<T, Text> out = state->out;
  out.timedOut = !state->done;
  return out;
}

// The given environments' base URL set to the sandbox, and its CA trusted.
void pointModuleAt(const SandboxProcess& sandbox,
                   std::initializer_list<ServiceEnv> envs = {ServiceEnv::Dev});

// Configures the module with env "dev" and nothing else.
void configureDevEnv();

// Configuration, token, route stack and toast back to the state of a fresh run.
void resetRunState();

// The next `times` requests to (method, path) get this reply; an empty content type leaves the
// sandbox's default.
void scriptReply(SandboxProcess& sandbox, const std::string& method, const std::string& path,
                 int status, const std::string& body, const std::string& contentType = {},
                 int times = 1, bool drop = false);

// A loopback port that refuses every connection: bound, never listening, so no other program
// can take it while the object lives.
class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;
  int port() const { return m_port; }
  QString baseUrl() const;  // "https://127.0.0.1:PORT/"

 private:
  int m_fd = -1;
  int m_port = 0;
};

// Short transfer time-outs while it lives (of JSON requests, of uploads, or of both); the
// defaults after.
class ShortTimeouts {
 public:
  enum class Of { Both, JsonRequests, Uploads };
  explicit ShortTimeouts(int milliseconds, Of of = Of::Both);
  ~ShortTimeouts();
  ShortTimeouts(const ShortTimeouts&) = delete;
  ShortTimeouts& operator=(const ShortTimeouts&) = delete;
};

struct PushedRoute {
  int id = 0;
  QString name;
  QVariantMap args;
};

// Every route pushed on the navigator while it lives, in order.
class PushRecorder {
 public:
  PushRecorder();
  ~PushRecorder();
  PushRecorder(const PushRecorder&) = delete;
  PushRecorder& operator=(const PushRecorder&) = delete;

  std::vector<PushedRoute>& pushed() { return m_pushed; }
  const std::vector<PushedRoute>& pushed() const { return m_pushed; }
  std::vector<PushedRoute> pushedNamed(const QString& name) const;

 private:
  QMetaObject::Connection m_connection;
  std::vector<PushedRoute> m_pushed;
};

}  // namespace ekyc::testing
