// The public C entry (include/ekyc/ekyc.h) over the module's C++ host bridge and shell.
//
// Handles are numbers that are never reused, written as pointers: a handle answered twice,
// stopped twice or kept past its run is recognised and refused instead of reaching freed memory.
// A module stopped from inside one of the host's callbacks is torn down once that callback has
// returned (on the event loop), since the code that called the host is still on the stack.
#include "ekyc/ekyc.h"

#include "apis/api_settings.h"
#include "helpers/console.h"
#include "helpers/host_bridge.h"
#include "shell/module.h"
#include "shell/web_engine_setup.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#ifdef EKYC_HAVE_CAMERA
#include "vision/runtime.h"
#endif

namespace {

using ekyc::Console;
using ekyc::HostBridge;

template <class Handle>
Handle* handleOf(quint64 id) {
  return reinterpret_cast<Handle*>(static_cast<std::uintptr_t>(id));
}
template <class Handle>
quint64 idOf(Handle* handle) {
  return static_cast<quint64>(reinterpret_cast<std::uintptr_t>(handle));
}

// Each thread reads the reason of its own last refused call.
thread_local std::string t_lastError;

// Above zero while the host's code runs inside one of the module's callbacks on this thread.
thread_local int t_inHostCode = 0;
struct InHostCode {
  InHostCode() { ++t_inHostCode; }
  ~InHostCode() { --t_inHostCode; }
  InHostCode(const InHostCode&) = delete;
  InHostCode& operator=(const InHostCode&) = delete;
};

bool onInterfaceThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The log sink belongs to the interface thread: a line of another thread is posted there.
void log(Console::Level level, const QString& text) {
  if (!QCoreApplication::instance() || onInterfaceThread())
    Console::write(level, text);
  else
    HostBridge::post([level, text] { Console::write(level, text); });
}

// The reason is stored after the log line: the host's sink may call in again and refuse
// something else meanwhile.
int refuse(const std::string& reason) {
  log(Console::Level::Error, QStringLiteral("EKYC ") + QString::fromStdString(reason));
  t_lastError = reason;
  return -1;
}

// ---- replies --------------------------------------------------------------------------------

struct PendingReply {
  std::function<void(ekyc::HostReply)> answer;
  QString channel;
  quint64 run = 0;  // 0: a call made while no module ran
};

std::mutex g_repliesMutex;
std::unordered_map<quint64, PendingReply> g_replies;
quint64 g_nextReply = 1;

ekyc_reply* addReply(PendingReply reply) {
  std::lock_guard lock(g_repliesMutex);
  const quint64 id = g_nextReply++;
  g_replies.emplace(id, std::move(reply));
  return handleOf<ekyc_reply>(id);
}

std::optional<PendingReply> takeReply(ekyc_reply* handle, const char* call) {
  {
    std::lock_guard lock(g_repliesMutex);
    auto it = g_replies.find(idOf(handle));
    if (it != g_replies.end()) {
      PendingReply reply = std::move(it->second);
      g_replies.erase(it);
      return reply;
    }
  }
  refuse(std::string(call) + ": not a call waiting for its answer (answered already, or its "
                             "module was stopped)");
  return std::nullopt;
}

void dropReplies(quint64 run) {
  std::lock_guard lock(g_repliesMutex);
  std::erase_if(g_replies, [run](const auto& entry) { return entry.second.run == run; });
}

// ---- runs -----------------------------------------------------------------------------------

struct Run {
  quint64 id = 0;
  std::unique_ptr<ekyc::Module> module;
};

quint64 g_nextRun = 1;
std::unique_ptr<Run> g_live;
std::vector<std::unique_ptr<Run>> g_stopped;  // stopped, waiting for their teardown
bool g_tearingDown = false;

// Between ekyc_stop and the end of the teardown the host gets no channel call.
bool stopping() { return g_tearingDown || !g_stopped.empty(); }

void scheduleTearDown();

void tearDownStopped(bool force = false) {
  if (g_stopped.empty() || g_tearingDown) return;
  if (t_inHostCode > 0 && !force) {  // a nested event loop inside a callback: not yet
    scheduleTearDown();
    return;
  }
  g_tearingDown = true;
  const auto done = qScopeGuard([] { g_tearingDown = false; });
  while (!g_stopped.empty()) {
    std::unique_ptr<Run> run = std::move(g_stopped.back());
    g_stopped.pop_back();
    // Whatever still waits for the host fails now, while the run is whole.
    HostBridge::abandonPendingCalls();
    dropReplies(run->id);
    run.reset();
  }
}

void scheduleTearDown() {
  HostBridge::post([] {
    if (t_inHostCode > 0)
      QTimer::singleShot(10, QCoreApplication::instance(), [] { tearDownStopped(); });
    else
      tearDownStopped();
  });
}

Run* liveRun(ekyc_module* handle, const char* call) {
  const quint64 id = idOf(handle);
  if (g_live && g_live->id == id) return g_live.get();
  if (id == 0)
    refuse(std::string(call) + ": the module is NULL");
  else if (id < g_nextRun)
    refuse(std::string(call) + ": that module was stopped already");
  else
    refuse(std::string(call) + ": not a module handle");
  return nullptr;
}

void stopLive() {
  QObject::disconnect(g_live->module.get(), &ekyc::Module::finished, nullptr, nullptr);
  g_stopped.push_back(std::move(g_live));
}

// The QGuiApplication goes: a module the host forgot to stop goes first, while Qt is whole.
void onApplicationGone() {
  if (g_live) stopLive();
  tearDownStopped(true);
}

void watchApplication() {
  static QCoreApplication* watched = nullptr;
  if (watched == QCoreApplication::instance()) return;
  watched = QCoreApplication::instance();
  qAddPostRoutine(onApplicationGone);
}

// ---- host calls -----------------------------------------------------------------------------

std::atomic<ekyc_channel_handler> g_handler{nullptr};
std::atomic<void*> g_userData{nullptr};

// The "config" result is a JSON text; a host that hands over the object itself is told so at
// once rather than having its configuration dropped later.
const char* kConfigShape =
    "config: the set_config result must be a JSON text holding an object, e.g. "
    "\"{\\\"env\\\":\\\"dev\\\"}\", not the object itself";

QByteArray toJsonText(const QJsonValue& value) {
  // A bare value as JSON: wrap it in an array and take the brackets off again.
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  // For the string dev the array text is ["dev"], 7 characters; mid(1, 5) leaves "dev" with its
  // quotes.
  return array.mid(1, array.size() - 2);
}

bool fromJsonText(const char* text, QJsonValue& value) {
  if (!text) return false;
  QJsonParseError error{};
  // The added brackets let a bare value such as true or a quoted string parse as a document.
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray("[") + QByteArray(text) + QByteArray("]"), &error);
  // The size check refuses text that is only valid inside the brackets: an empty text gives no
  // elements, and 1,2 gives two.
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
    if (!handler || stopping()) {
      reply(ekyc::HostReply::notImplemented());
      return;
    }
    if (channel == QLatin1String("success") && g_live) g_live->module->markSucceeded();
    ekyc_reply* pending = addReply({std::move(reply), channel, g_live ? g_live->id : 0});
    const QByteArray channelText = channel.toUtf8(), methodText = method.toUtf8(),
                     argsText = toJsonText(args);
    InHostCode inHost;
    handler(g_userData.load(), channelText.constData(), methodText.constData(),
            argsText.constData(), pending);
  }
};

// ekyc_dev_set_start_route's page, for every following start.
QString g_devStartRoute;

ekyc::Module::Options moduleOptions(const ekyc_start_options& given) {
  ekyc::Module::Options o;
  o.startRoute = g_devStartRoute;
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
  return o;
}

// Fields past what the host was built with keep their zero defaults.
bool readOptions(const ekyc_start_options* options, ekyc_start_options& given) {
  given = ekyc_start_options{};
  given.struct_size = sizeof given;
  if (!options) return true;
  if (options->struct_size < offsetof(ekyc_start_options, platform) + sizeof(ekyc_platform)) {
    refuse("start refused: set struct_size to sizeof(ekyc_start_options)");
    return false;
  }
  std::memcpy(&given, options, std::min<size_t>(options->struct_size, sizeof given));
  given.struct_size = sizeof given;
  return true;
}

bool headless(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) return true;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 && std::strncmp(argv[i + 1], "offscreen", 9) == 0)
      return true;
  return false;
}

}  // namespace

extern "C" {

int ekyc_reply_result(ekyc_reply* reply, const char* result_json) {
  std::optional<PendingReply> pending = takeReply(reply, "ekyc_reply_result");
  if (!pending) return -1;
  QJsonValue value;
  bool ok = fromJsonText(result_json, value);
  QString problem = QStringLiteral("the host's result is not JSON");
  if (ok && pending->channel == QLatin1String("config") && !value.isString()) {
    ok = false;
    problem = QString::fromUtf8(kConfigShape);
  }
  if (ok) {
    pending->answer(ekyc::HostReply::result(value));
    return 0;
  }
  log(Console::Level::Error, problem);
  t_lastError = problem.toStdString();
  pending->answer(ekyc::HostReply::error(QStringLiteral("invalid_result"), problem));
  return -1;
}

int ekyc_reply_error(ekyc_reply* reply, const char* code, const char* message) {
  std::optional<PendingReply> pending = takeReply(reply, "ekyc_reply_error");
  if (!pending) return -1;
  pending->answer(ekyc::HostReply::error(QString::fromUtf8(code ? code : ""),
                                         QString::fromUtf8(message ? message : "")));
  return 0;
}

int ekyc_reply_not_implemented(ekyc_reply* reply) {
  std::optional<PendingReply> pending = takeReply(reply, "ekyc_reply_not_implemented");
  if (!pending) return -1;
  pending->answer(ekyc::HostReply::notImplemented());
  return 0;
}

void ekyc_set_channel_handler(ekyc_channel_handler handler, void* user_data) {
  g_userData.store(user_data);
  g_handler.store(handler);
  HostBridge::setHandler(handler ? std::make_shared<CHostHandler>() : nullptr);
}

ekyc_module* ekyc_start(const ekyc_start_options* options) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !onInterfaceThread()) {
    refuse("start refused: ekyc_start needs a QGuiApplication, called on its thread");
    return nullptr;
  }
  if (g_live) {
    refuse("start refused: a module is already running; call ekyc_stop first");
    return nullptr;
  }
  if (stopping()) {
    if (t_inHostCode > 0 || g_tearingDown) {
      refuse("start refused: the module stopped in this callback is still being torn down; "
             "start again after the callback has returned");
      return nullptr;
    }
    tearDownStopped();
  }
  ekyc_start_options given;
  if (!readOptions(options, given)) return nullptr;
  if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
    Console::write(Console::Level::Warning,
                   QStringLiteral("EKYC Qt::AA_ShareOpenGLContexts was not set before the "
                                  "QGuiApplication: the contract page's web view needs it"));
  HostBridge::attachApplication();
  watchApplication();

  // Live before its start: the first channel calls come while the first screen is built.
  g_live = std::make_unique<Run>();
  g_live->id = g_nextRun++;
  g_live->module = std::make_unique<ekyc::Module>(moduleOptions(given));
  ekyc::Module* module = g_live->module.get();
  if (auto onFinished = given.on_finished) {
    void* finishedUser = given.finished_user_data;
    QObject::connect(module, &ekyc::Module::finished, module,
                     [onFinished, finishedUser](ekyc::Module::FinishReason reason) {
                       InHostCode inHost;
                       onFinished(finishedUser, ekyc_finish_reason(reason));
                     });
  }
  const quint64 id = g_live->id;
  if (!module->start()) {
    if (g_live && g_live->id == id) stopLive();
    tearDownStopped();
    refuse("start refused: the interface cannot be built (see the log)");
    return nullptr;
  }
  t_lastError.clear();
  return handleOf<ekyc_module>(id);
}

const char* ekyc_last_error(void) { return t_lastError.c_str(); }

int ekyc_run(int argc, char** argv, const ekyc_start_options* options) {
  if (QCoreApplication::instance())
    return refuse("ekyc_run makes the QGuiApplication, and this process has one: use ekyc_start");
  ekyc_start_options own;
  if (!readOptions(options, own)) return -1;
  // The process is ekyc_run's: what the web view needs, and headless the software renderer
  // (the offscreen platform has no GPU context to offer).
  const bool noDisplay = headless(argc, argv);
  ekyc::prepareWebEngine(noDisplay);
  static int s_argc;
  s_argc = argc;  // QGuiApplication keeps a reference to it
  QGuiApplication app(s_argc, argv);
  if (noDisplay) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  // Leaving the interface ends the run; the host's own callback still comes first.
  static void (*s_finished)(void*, ekyc_finish_reason);
  static void* s_data;
  s_finished = own.on_finished;
  s_data = own.finished_user_data;
  own.on_finished = [](void*, ekyc_finish_reason reason) {
    if (s_finished) s_finished(s_data, reason);
    QCoreApplication::exit(0);
  };
  ekyc_module* module = ekyc_start(&own);
  if (!module) return -1;
  const int code = app.exec();
  if (g_live && g_live->id == idOf(module)) stopLive();
  tearDownStopped(true);
  return code;
}

int ekyc_quit(int code) {
  // Queued, so that a quit asked for during start-up ends the loop that starts after it.
  if (onInterfaceThread()) HostBridge::attachApplication();
  return HostBridge::post([code] { QCoreApplication::exit(code); }) ? 0 : -1;
}

int ekyc_post(void (*fn)(void* user_data), void* user_data) {
  if (!fn) return refuse("ekyc_post: NULL function");
  if (onInterfaceThread()) HostBridge::attachApplication();
  if (!HostBridge::post([fn, user_data] { fn(user_data); }))
    return refuse("ekyc_post: no QGuiApplication known yet (call from its thread first)");
  return 0;
}

void* ekyc_module_window(ekyc_module* module) {
  Run* run = liveRun(module, "ekyc_module_window");
  return run ? static_cast<void*>(run->module->window()) : nullptr;
}

int ekyc_stop(ekyc_module* module) {
  if (!onInterfaceThread()) return refuse("ekyc_stop: call it on the QGuiApplication's thread");
  if (!liveRun(module, "ekyc_stop")) return -1;
  stopLive();
  if (t_inHostCode > 0)
    scheduleTearDown();
  else
    tearDownStopped();
  return 0;
}

int ekyc_back(ekyc_module* module) {
  if (!onInterfaceThread()) return refuse("ekyc_back: call it on the QGuiApplication's thread");
  Run* run = liveRun(module, "ekyc_back");
  if (!run) return -1;
  // Queued: the back may close the very screen whose callback the host is in.
  if (QQuickItem* root = run->module->rootItem())
    QMetaObject::invokeMethod(root, "back", Qt::QueuedConnection);
  return 0;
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
    Console::setHostSink(nullptr);
    return;
  }
  Console::setHostSink(
      [sink, user_data](Console::Level level, const QString& text) {
        const QByteArray line = text.toUtf8();
        InHostCode inHost;
        sink(user_data, ekyc_log_level(level), line.constData());
      },
      Console::Level(minimum));
}

int ekyc_set_request_timeouts(int request_ms, int upload_ms) {
  ekyc::ApiSettings::setRequestTimeoutMs(request_ms);
  ekyc::ApiSettings::setUploadTimeoutMs(upload_ms);
  return 0;
}

int ekyc_dev_set_log_bodies(int on) {
#ifdef EKYC_DEV_BUILD
  Console::setBodiesLogged(on != 0);
  return 0;
#else
  (void)on;
  return refuse("ekyc_dev_set_log_bodies: not in a release build");
#endif
}

int ekyc_dev_set_base_url(const char* env, const char* base_url) {
  if (!ekyc::ApiSettings::overridesAllowed())
    return refuse("ekyc_dev_set_base_url: not in a release build");
  if (!env || !base_url) return refuse("ekyc_dev_set_base_url: NULL argument");
  const QString name = QString::fromUtf8(env);
  if (name != QLatin1String("dev") && name != QLatin1String("pilot") &&
      name != QLatin1String("prod"))
    return refuse("ekyc_dev_set_base_url: no environment \"" + name.toStdString() +
                  "\" (dev, pilot or prod)");
  const auto which = ekyc::ApiSettings::envFromText(name);
  return ekyc::ApiSettings::setBaseUrlOverride(which, QString::fromUtf8(base_url)) ? 0 : -1;
}

int ekyc_dev_set_extra_ca_file(const char* pem_path) {
  if (!ekyc::ApiSettings::overridesAllowed())
    return refuse("ekyc_dev_set_extra_ca_file: not in a release build");
  if (!pem_path) return refuse("ekyc_dev_set_extra_ca_file: NULL path");
  const QString path = QString::fromUtf8(pem_path);
  if (!QFile::exists(path) || QSslCertificate::fromPath(path, QSsl::Pem).isEmpty())
    return refuse("ekyc_dev_set_extra_ca_file: no PEM certificate in \"" + path.toStdString() +
                  "\"");
  return ekyc::ApiSettings::setExtraCaFile(path) ? 0 : -1;
}

int ekyc_dev_set_start_route(const char* route) {
  if (!ekyc::ApiSettings::overridesAllowed())
    return refuse("ekyc_dev_set_start_route: not in a release build");
  const QString name = route ? QString::fromUtf8(route) : QString();
  // A page of the module is one of its QML files; a name with a path step would reach others.
  if (!name.isEmpty() && (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('.')) ||
                          !QFile::exists(QStringLiteral(":/Ekyc/") + name +
                                         QStringLiteral(".qml"))))
    return refuse("ekyc_dev_set_start_route: no page \"" + name.toStdString() + "\"");
  g_devStartRoute = name;
  return 0;
}

const char* ekyc_version(void) { return EKYC_VERSION; }

}  // extern "C"
