// The public C entry (include/ekyc/ekyc.h) over the module's C++ host bridge and shell.
#include "ekyc/ekyc.h"

#include "apis/api_settings.h"
#include "helpers/host_bridge.h"
#include "shell/module.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <atomic>

struct ekyc_reply {
  std::function<void(ekyc::HostReply)> answer;
};

struct ekyc_module {
  std::unique_ptr<ekyc::Module> module;
};

namespace {

std::atomic<ekyc_channel_handler> g_handler{nullptr};
std::atomic<void*> g_userData{nullptr};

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
    auto* pending = new ekyc_reply{std::move(reply)};
    handler(g_userData.load(), channel.toUtf8().constData(), method.toUtf8().constData(),
            toJsonText(args).constData(), pending);
  }
};

}  // namespace

extern "C" {

int ekyc_reply_result(ekyc_reply* reply, const char* result_json) {
  if (!reply) return -1;
  QJsonValue value;
  const bool ok = fromJsonText(result_json, value);
  if (ok)
    reply->answer(ekyc::HostReply::result(value));
  else
    reply->answer(ekyc::HostReply::error(QStringLiteral("invalid_result"),
                                         QStringLiteral("the host's result is not JSON")));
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
  ekyc::Module::Options o;
  void (*onFinished)(void*) = nullptr;
  void* finishedUser = nullptr;
  if (options) {
    switch (options->platform) {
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
    if (options->width > 0 && options->height > 0) o.size = QSize(options->width, options->height);
    o.window = static_cast<QQuickWindow*>(options->window);
    o.bottomInset = options->bottom_inset;
    onFinished = options->on_finished;
    finishedUser = options->finished_user_data;
  }
  auto handle = std::make_unique<ekyc_module>();
  handle->module = std::make_unique<ekyc::Module>(o);
  if (!handle->module->start()) return nullptr;
  ekyc::Module* module = handle->module.get();
  ekyc::HostBridge::setLeaveHandler([module] { module->leave(); });
  if (onFinished)
    QObject::connect(module, &ekyc::Module::finished, module,
                     [onFinished, finishedUser] { onFinished(finishedUser); });
  return handle.release();
}

int ekyc_run(int argc, char** argv, const ekyc_start_options* options) {
  static int s_argc;
  s_argc = argc;  // QGuiApplication keeps a reference to it
  QGuiApplication app(s_argc, argv);
  ekyc_start_options own{};
  if (options) own = *options;
  auto userFinished = own.on_finished;
  auto userData = own.finished_user_data;
  // Leaving the interface ends the run; the host's own callback still comes first.
  static void (*s_finished)(void*);
  static void* s_data;
  s_finished = userFinished;
  s_data = userData;
  own.on_finished = [](void*) {
    if (s_finished) s_finished(s_data);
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
  ekyc::HostBridge::setLeaveHandler(nullptr);
  delete module;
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
