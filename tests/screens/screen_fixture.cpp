#include "screen_fixture.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QMutex>
#include <QQmlEngine>
#include <QQmlError>
#include <algorithm>
#include <memory>
#include <utility>

#include "apis/api_helper.h"
#include "apis/api_settings.h"
#include "camera/camera.h"
#include "components/fonts.h"
#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "ekyc_otp/view/otp_screen.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/host_bridge.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "sandbox_process.h"
#include "shell/module.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_one/view/step_one_screen.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc::testing {

namespace {

// Built in this order by SetUpTestSuite; each later one depends on the one before it.
std::unique_ptr<SandboxProcess> g_sandbox;
std::unique_ptr<Module> g_module;
std::unique_ptr<gallery::SceneDriver> g_driver;
ManualClock g_clock;       // outlives every timer of the module
QStringList g_events;      // names on the host's "event" channel, oldest first
QStringList g_eventTexts;  // "name text" of the same events
QStringList g_successTexts;

// Warnings of the QML engine and of scripts (a TypeError, a binding that cannot be assigned, a
// misspelt method in a handler) fail the case that printed them.
QtMessageHandler g_previousHandler = nullptr;
QMutex g_qmlWarningsMutex;
QStringList g_qmlWarnings;

bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return false;
  const QLatin1String category(context.category ? context.category : "");
  const QLatin1String file(context.file ? context.file : "");
  return category.startsWith(QLatin1String("qml")) || category.startsWith(QLatin1String("js")) ||
         file.endsWith(QLatin1String(".qml")) || file.endsWith(QLatin1String(".js")) ||
         message.contains(QLatin1String(".qml:")) || message.contains(QLatin1String("TypeError")) ||
         message.contains(QLatin1String("ReferenceError"));
}

void recordQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (isQmlWarning(type, context, message)) {
    QMutexLocker lock(&g_qmlWarningsMutex);
    g_qmlWarnings << message;
  }
  if (g_previousHandler) g_previousHandler(type, context, message);
}

QStringList takeQmlWarnings() {
  QMutexLocker lock(&g_qmlWarningsMutex);
  return std::exchange(g_qmlWarnings, {});
}

// Drops leading slashes only: "//user-api/x" gives "user-api/x", "///" gives "", and a trailing
// slash stays.
std::string stripSlashes(const std::string& path) {
  const auto first = path.find_first_not_of('/');
  return first == std::string::npos ? std::string() : path.substr(first);
}

}  // namespace

// Tears down in reverse order of building: the driver works on the module's window, and the module
// still has its server address pointing at the sandbox, so the sandbox goes last.
void shutdownScreens() {
  Navigator::instance().clearForTests();
  g_driver.reset();
  g_module.reset();
  g_sandbox.reset();
}

void Screens::SetUpTestSuite() {
  if (g_module) return;
  g_previousHandler = qInstallMessageHandler(recordQmlWarnings);
  g_sandbox = std::make_unique<SandboxProcess>();
  const QString base = QString::fromStdString(g_sandbox->baseUrl());
  for (ServiceEnv env : {ServiceEnv::Dev, ServiceEnv::Pilot, ServiceEnv::Prod})
    ApiSettings::setBaseUrlOverride(env, base);
  ApiSettings::setExtraCaFile(QString::fromStdString(g_sandbox->caFile()));
  // The host: the brand colour and the sandbox's logo on "config", "true" on "close"; it keeps
  // the events and the success texts.
  const QString config = QStringLiteral(R"({"color":"#FF0A5EB0","env":"dev","logo":"%1"})")
                             .arg(base + QStringLiteral("static/logo.png"));
  HostBridge::setHandler(std::make_shared<FunctionHostHandler>(
      [config](const QString& channel, const QString& method, const QJsonValue& args,
               std::function<void(HostReply)> reply) {
        if (channel == QLatin1String("event")) {
          g_events << method;
          g_eventTexts << method + QLatin1Char(' ') + args.toString();
        }
        if (channel == QLatin1String("config")) {
          reply(HostReply::result(QJsonValue(config)));
          return;
        }
        if (channel == QLatin1String("success"))
          g_successTexts.append(args.toObject().value(QStringLiteral("data")).toString());
        reply(HostReply::result(QJsonValue(QStringLiteral("true"))));
      }));
  Clock::setInstance(&g_clock);
  // The scripted cameras: the same scenes give the same verdicts on every machine.
  camera::setCameraBackend(camera::CameraBackend::virtualCamera);
  registerFonts();
  registerFirstScreens();
  Module::Options options;
  options.platform = Platform::Android;
  g_module = std::make_unique<Module>(options);
  ASSERT_TRUE(g_module->start());
  // The module writes the engine's own warnings (a binding's TypeError) to its console, past
  // the message handler: they are taken from the engine as well.
  QObject::connect(g_module->engine(), &QQmlEngine::warnings, [](const QList<QQmlError>& errors) {
    QMutexLocker lock(&g_qmlWarningsMutex);
    for (const QQmlError& error : errors) g_qmlWarnings << error.toString();
  });
  g_driver = std::make_unique<gallery::SceneDriver>(*g_module->window());
  g_module->window()->requestActivate();
  ASSERT_TRUE(g_driver->waitFor([] { return g_module->window()->isActive(); }, 3000));
}

gallery::SceneDriver& Screens::d() { return *g_driver; }

ManualClock& Screens::clock() { return g_clock; }

QStringList Screens::events() { return g_events; }

void Screens::SetUp() {
  g_sandbox->reset();
  Navigator::instance().clearForTests();
  ToastHelper::resetForTests();
  AppData::instance().clearForTests();
  auto& registry = RunContext::current();
  registry.otp()->clearData();
  registry.otp()->subStractOtp();  // the digits-complete flag outlives clearData
  registry.stepOne()->setPhoneNumber(QStringLiteral("0900000001"));  // clears its error
  registry.stepOne()->setPhoneNumber(QString());
  registry.stepOne()->setIdNumber(QString());
  registry.stepTwo()->clearData();
  m_toasts.clear();
  g_events.clear();
  g_eventTexts.clear();
  g_successTexts.clear();
  m_pushed = QObject::connect(&Navigator::instance(), &Navigator::pushed,
                              [this](int id, const QString& name) {
                                if (name != QLatin1String(ToastHelper::kRouteName)) return;
                                for (const Route& r : Navigator::instance().routes())
                                  if (r.id == id)
                                    m_toasts << r.args.value(QStringLiteral("message")).toString();
                              });
  Navigator::instance().push(QStringLiteral("step_one/EKycStepOne"));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("step_one/EKycStepOne")));
  d().layOut();
}

void Screens::clearStack() {
  Navigator::instance().clearForTests();
  // The routes' items go before the next ones are built.
  EXPECT_TRUE(d().waitFor([this] { return d().routeItems().isEmpty(); }, 5000));
}

void Screens::TearDown() {
  QObject::disconnect(m_pushed);
  clearStack();
  // Held requests go, and every late reply lands before the next case starts.
  g_sandbox->reset();
  EXPECT_TRUE(d().waitFor([] { return ApiHelper::requestsInFlight() == 0; }))
      << ApiHelper::requestsInFlight() << " requests still unanswered";
  clearStack();
  ToastHelper::resetForTests();
  for (const QString& warning : takeQmlWarnings()) {
    const bool expected = std::any_of(m_expectedWarnings.begin(), m_expectedWarnings.end(),
                                      [&](const QString& part) { return warning.contains(part); });
    if (!expected) ADD_FAILURE() << "QML: " << warning.toStdString();
  }
  m_expectedWarnings.clear();
}

QQuickItem* Screens::item(const QString& name) {
  // A missing item marks the case as failed but does not stop it: callers get null and must cope
  // with it.
  QQuickItem* found = d().find(name);
  EXPECT_NE(found, nullptr) << "no visible item " << name.toStdString();
  return found;
}

QVariant Screens::prop(const QString& name, const char* property) {
  QQuickItem* found = item(name);
  // An invalid QVariant reads as "" or false, so a check for an empty text can pass here; item()
  // has then already recorded the failure.
  return found ? found->property(property) : QVariant();
}

QQuickItem* Screens::inputOf(const QString& field) {
  QQuickItem* f = item(field);
  return f ? qvariant_cast<QQuickItem*>(f->property("fieldItem")) : nullptr;
}

void Screens::fill(const QString& field, const QString& text) {
  // The tap must come first, since clearing and typing both act on the focused item.
  d().tap(inputOf(field));
  d().clearFocused();
  d().type(text);
}

QString Screens::focusedName() const {
  QQuickItem* focused = g_driver->window().activeFocusItem();
  return focused ? focused->objectName() : QString();
}

void Screens::submitStepOne(const QString& phone, const QString& id, const QString& expectRoute) {
  fill(QStringLiteral("phoneField"), phone);
  fill(QStringLiteral("idField"), id);
  d().tap(item(QStringLiteral("continueButton")));
  // ASSERT leaves this helper only, not the test that called it; the test runs on from here with
  // the failure recorded.
  ASSERT_TRUE(d().waitForRoute(expectRoute))
      << "on " << Navigator::instance().currentName().toStdString();
}

void Screens::reachStepTwo(const QString& phone) {
  submitStepOne(phone, QStringLiteral("001099000001"), QStringLiteral("EKycOtp"));
  typeOtp(QStringLiteral("123456"));
  d().tap(item(QStringLiteral("otpContinue")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepTwo")));
}

void Screens::typeOtp(const QString& digits) {
  d().tap(item(QStringLiteral("otpBox1")));
  d().type(digits);
}

void Screens::searchTail(const QString& digits) {
  d().typeInto(item(QStringLiteral("tailNumberField")), digits);
  d().tap(item(QStringLiteral("searchButton")));
  auto* stepTwo = RunContext::current().stepTwo();
  ASSERT_TRUE(d().waitFor([stepTwo] { return !stepTwo->isLoading(); }));
  d().layOut();
}

void Screens::script(const std::string& method, const std::string& path, int status,
                     const std::string& body) {
  // The rule names one method and path and asks for one use, so later requests to the path are not
  // meant to get this body.
  Json rule{{"method", method}, {"path", path},
            {"status", status}, {"headers", {{"Content-Type", "application/json"}}},
            {"body", body},     {"drop", false},
            {"times", 1}};
  g_sandbox->control("POST", "/__sandbox/script", rule.dump());
}

void Screens::hold(const std::string& method, const std::string& path) {
  g_sandbox->hold(method, path);
}

void Screens::release(const std::string& method, const std::string& path) {
  g_sandbox->release(method, path);
}

QStringList Screens::eventTexts() { return g_eventTexts; }

QStringList Screens::successTexts() { return g_successTexts; }

std::vector<Json> Screens::requestsTo(const std::string& path) const {
  std::vector<Json> out;
  // Matches by path alone, whatever the method, and keeps the journal's order, so the last element
  // is the latest request.
  for (const Json& entry : Json::parse(g_sandbox->journal()))
    if (stripSlashes(entry.value("path", std::string())) == stripSlashes(path))
      out.push_back(entry);
  return out;
}

}  // namespace ekyc::testing
