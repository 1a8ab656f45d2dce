// The public C entry (include/ekyc/ekyc.h) over the module's C++ host bridge and shell.
#include "ekyc/ekyc.h"

#include "apis/api_settings.h"
#include "helpers/console.h"
#include "helpers/host_bridge.h"
#include "shell/module.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#ifdef EKYC_HAVE_CAMERA
#include "vision/runtime.h"
#endif

struct ekyc_reply {
  std::function<void(ekyc::HostReply)> answer;
  QString channel;
};

struct ekyc_module {
  std::unique_ptr<ekyc::Module> module;
};

namespace {

std::atomic<ekyc_channel_handler> g_handler{nullptr};
std::atomic<void*> g_userData{nullptr};

// One module at a time: the controllers, token and configuration are the process's.
ekyc_module* g_running = nullptr;
QByteArray g_lastError;

ekyc_module* refuseStart(const char* reason) {
  g_lastError = reason;
  ekyc::Console::write(ekyc::Console::Level::Error,
                       QStringLiteral("EKYC start refused: ") + QString::fromUtf8(reason));
  return nullptr;
}

// The "config" result is a JSON text; a host that hands over the object itself is told so at
// once rather than having its configuration dropped later.
const char* kConfigShape =
    "config: the set_config result must be a JSON text holding an object, e.g. "
    "\"{\\\"env\\\":\\\"dev\\\"}\", not the object itself";

QByteArray toJsonText(const QJsonValue& value) {
  // A bare value as JSON: wrap it in an array and take the brackets off again.
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

bool fromJsonText(const char* text, QJsonValue& value) {
  if (!text) return false;
  QJsonParseError error{};
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray("[") + QByteArray(text) + QByteArray("]"), &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
    return false;
  value = doc.array().at(0);
  return true;
}

class CHostHandler : public ekyc::HostHandler {
 public:
  void call(const QString& channel, const QString& method, const QJsonValue& args,
            std::function<void(ekyc::HostReply)> reply) override {
    ekyc_channel_handler handler = g_handler.load();
    if (!handler) {
      reply(ekyc::HostReply::notImplemented());
      return;
    }
    if (channel == QLatin1String("success")) {
      if (g_running) g_running->module->markSucceeded();
    }
    auto* pending = new ekyc_reply{std::move(reply), channel};
    handler(g_userData.load(), channel.toUtf8().constData(), method.toUtf8().constData(),
            toJsonText(args).constData(), pending);
  }
};

}  // namespace

extern "C" {

int ekyc_reply_result(ekyc_reply* reply, const char* result_json) {
  if (!reply) return -1;
  QJsonValue value;
  bool ok = fromJsonText(result_json, value);
  QString problem = QStringLiteral("the host's result is not JSON");
  if (ok && reply->channel == QLatin1String("config") && !value.isString()) {
    ok = false;
    problem = QString::fromUtf8(kConfigShape);
  }
  if (ok) {
    reply->answer(ekyc::HostReply::result(value));
  } else {
    ekyc::Console::write(ekyc::Console::Level::Error, problem);
    reply->answer(ekyc::HostReply::error(QStringLiteral("invalid_result"), problem));
  }
  delete reply;
  return ok ? 0 : -1;
}

void ekyc_reply_error(ekyc_reply* reply, const char* code, const char* message) {
  if (!reply) return;
  reply->answer(ekyc::HostReply::error(QString::fromUtf8(code ? code : ""),
                                       QString::fromUtf8(message ? message : "")));
  delete reply;
}

void ekyc_reply_not_implemented(ekyc_reply* reply) {
  if (!reply) return;
  reply->answer(ekyc::HostReply::notImplemented());
  delete reply;
}

void ekyc_set_channel_handler(ekyc_channel_handler handler, void* user_data) {
  g_userData.store(user_data);
  g_handler.store(handler);
  ekyc::HostBridge::setHandler(handler ? std::make_shared<CHostHandler>() : nullptr);
}

ekyc_module* ekyc_start(const ekyc_start_options* options) {
  g_lastError.clear();
  if (g_running) return refuseStart("a module is already running; call ekyc_stop first");
  ekyc_start_options given{};
  given.struct_size = sizeof given;
  if (options) {
    if (options->struct_size < offsetof(ekyc_start_options, platform) + sizeof(ekyc_platform))
      return refuseStart("start options: set struct_size to sizeof(ekyc_start_options)");
    // Fields past what the host was built with keep their zero defaults.
    std::memcpy(&given, options, std::min<size_t>(options->struct_size, sizeof given));
  }
  ekyc::Module::Options o;
  switch (given.platform) {
    case EKYC_PLATFORM_ANDROID:
      o.platform = ekyc::Platform::Android;
      break;
    case EKYC_PLATFORM_IOS:
      o.platform = ekyc::Platform::Ios;
      break;
    case EKYC_PLATFORM_OTHER:
      o.platform = ekyc::Platform::Other;
      break;
    case EKYC_PLATFORM_DEFAULT:
      break;
  }
  if (given.width > 0 && given.height > 0) o.size = QSize(given.width, given.height);
  o.window = static_cast<QQuickWindow*>(given.window);
  o.bottomInset = given.bottom_inset;
  auto handle = std::make_unique<ekyc_module>();
  handle->module = std::make_unique<ekyc::Module>(o);
  if (!handle->module->start()) {
    handle.reset();  // tears down what the failed start made
    return refuseStart("the interface cannot be built (see the log)");
  }
  ekyc::Module* module = handle->module.get();
  if (auto onFinished = given.on_finished) {
    void* finishedUser = given.finished_user_data;
    QObject::connect(module, &ekyc::Module::finished, module,
                     [onFinished, finishedUser](ekyc::Module::FinishReason reason) {
                       onFinished(finishedUser, ekyc_finish_reason(reason));
                     });
  }
  g_running = handle.release();
  return g_running;
}

const char* ekyc_last_error(void) { return g_lastError.constData(); }

int ekyc_run(int argc, char** argv, const ekyc_start_options* options) {
  static int s_argc;
  s_argc = argc;  // QGuiApplication keeps a reference to it
  QGuiApplication app(s_argc, argv);
  ekyc_start_options own{};
  own.struct_size = sizeof own;
  if (options) {
    if (options->struct_size < offsetof(ekyc_start_options, platform) + sizeof(ekyc_platform)) {
      refuseStart("start options: set struct_size to sizeof(ekyc_start_options)");
      return -1;
    }
    std::memcpy(&own, options, std::min<size_t>(options->struct_size, sizeof own));
    own.struct_size = sizeof own;
  }
  auto userFinished = own.on_finished;
  auto userData = own.finished_user_data;
  // Leaving the interface ends the run; the host's own callback still comes first.
  static void (*s_finished)(void*, ekyc_finish_reason);
  static void* s_data;
  s_finished = userFinished;
  s_data = userData;
  own.on_finished = [](void*, ekyc_finish_reason reason) {
    if (s_finished) s_finished(s_data, reason);
    QCoreApplication::exit(0);
  };
  ekyc_module* module = ekyc_start(&own);
  if (!module) return -1;
  const int code = app.exec();
  ekyc_stop(module);
  return code;
}

void ekyc_quit(int code) {
  // Queued, so that a quit asked for during start-up ends the loop that starts after it.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void* ekyc_module_window(ekyc_module* module) {
  return module ? static_cast<void*>(module->module->window()) : nullptr;
}

void ekyc_stop(ekyc_module* module) {
  if (!module) return;
  if (module == g_running) g_running = nullptr;
  delete module;
}

int ekyc_set_models_dir(const char* path) {
  if (!path || !*path) return -1;
#ifdef EKYC_HAVE_CAMERA
  vision::setModelsDir(path);
  return 0;
#else
  return -1;  // a build without the vision layer has no models to find
#endif
}

void ekyc_set_log_sink(ekyc_log_sink sink, void* user_data, ekyc_log_level minimum) {
  if (!sink) {
    ekyc::Console::setHostSink(nullptr);
    return;
  }
  ekyc::Console::setHostSink(
      [sink, user_data](ekyc::Console::Level level, const QString& text) {
        sink(user_data, ekyc_log_level(level), text.toUtf8().constData());
      },
      ekyc::Console::Level(minimum));
}

int ekyc_dev_set_log_bodies(int on) {
#ifdef EKYC_DEV_BUILD
  ekyc::Console::setBodiesLogged(on != 0);
  return 0;
#else
  return -1;
#endif
}

int ekyc_dev_set_base_url(const char* env, const char* base_url) {
  if (!env || !base_url) return -1;
  const auto which = ekyc::ApiSettings::envFromText(QString::fromUtf8(env));
  return ekyc::ApiSettings::setBaseUrlOverride(which, QString::fromUtf8(base_url)) ? 0 : -1;
}

int ekyc_dev_set_extra_ca_file(const char* pem_path) {
  if (!pem_path) return -1;
  return ekyc::ApiSettings::setExtraCaFile(QString::fromUtf8(pem_path)) ? 0 : -1;
}

const char* ekyc_version(void) { return EKYC_VERSION; }

}  // extern "C"
