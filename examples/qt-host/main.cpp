// A Qt host: its own QGuiApplication and QQuickWindow, the module shown inside that window.
// Headless checks: `--screenshot FILE` saves the first screen and ends; `--contract-page
// BASE_URL CA_FILE` (a development build against a local sandbox) opens the contract page and
// ends once its web view shows it.
#include <ekyc/ekyc.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

QString g_screenshot;
QQuickWindow* g_window = nullptr;

void onChannel(void*, const char* channel, const char* method, const char* args,
               ekyc_reply* reply) {
  if (std::strcmp(channel, "config") == 0) {
    ekyc_reply_result(reply, R"("{\"env\":\"dev\",\"color\":\"#E10700\"}")");
    // The first screen asked for its configuration: it is up. Grab it once the applied
    // configuration had its turn on the event loop.
    if (!g_screenshot.isEmpty() && g_window)
      QTimer::singleShot(0, g_window, [] {
        QTimer::singleShot(0, g_window, [] {
          const bool saved = g_window->grabWindow().save(g_screenshot);
          std::printf("FIRST_SCREEN %s\n", saved ? "saved" : "not saved");
          QCoreApplication::exit(saved ? 0 : 1);
        });
      });
    return;
  }
  if (std::strcmp(channel, "event") == 0) {
    std::printf("EVENT %s %s\n", method, args);
    ekyc_reply_result(reply, "null");
    return;
  }
  if (std::strcmp(channel, "close") == 0) {
    ekyc_reply_result(reply, "\"true\"");
    return;
  }
  ekyc_reply_not_implemented(reply);
}

void onLog(void*, ekyc_log_level level, const char* line) {
  std::fprintf(stderr, "[ekyc %d] %s\n", int(level), line);
  if (std::strstr(line, "EKYC contract page shown")) {
    std::printf("CONTRACT_PAGE shown\n");
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }
}

// The module's requests go to the sandbox, and the contract page opens at once.
bool openContractPage(const QString& baseUrl, const QString& caFile) {
  if (caFile.isEmpty()) {
    std::fprintf(stderr, "--contract-page BASE_URL CA_FILE\n");
    return false;
  }
  if (ekyc_dev_set_base_url("dev", baseUrl.toUtf8().constData()) != 0 ||
      ekyc_dev_set_extra_ca_file(caFile.toUtf8().constData()) != 0 ||
      ekyc_dev_set_start_route("EKycContract") != 0) {
    std::fprintf(stderr, "--contract-page: %s\n", ekyc_last_error());
    return false;
  }
  ekyc_set_log_sink(onLog, nullptr, EKYC_LOG_INFO);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the application, as docs/embedding.md says: the contract page's web view needs
  // shared GL contexts; headless, no GPU; as root (containers), no Chromium sandbox.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  const bool headless = qgetenv("QT_QPA_PLATFORM").startsWith("offscreen");
  if (headless && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOption({"screenshot", "Save the first screen to FILE and quit.", "FILE"});
  parser.addOption({"contract-page",
                    "Open the contract page against the sandbox at BASE_URL (trusting CA_FILE) "
                    "and quit once it shows.",
                    "BASE_URL"});
  parser.addPositionalArgument("CA_FILE", "With --contract-page: the sandbox's CA.");
  parser.process(app);
  g_screenshot = parser.value("screenshot");
  if (parser.isSet("contract-page") &&
      !openContractPage(parser.value("contract-page"), parser.positionalArguments().value(0)))
    return 1;

  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QQuickWindow window;
  window.resize(390, 844);
  window.setTitle(QStringLiteral("Host app"));
  g_window = &window;

  ekyc_set_channel_handler(onChannel, nullptr);
  ekyc_start_options options{};
  options.struct_size = sizeof options;
  options.platform = EKYC_PLATFORM_ANDROID;
  options.window = &window;
  options.on_finished = [](void*, ekyc_finish_reason reason) {
    std::printf("FINISHED %d\n", int(reason));
    QCoreApplication::quit();  // the module is stopped after the loop, below
  };
  ekyc_module* module = ekyc_start(&options);
  if (!module) {
    std::fprintf(stderr, "the module did not start: %s\n", ekyc_last_error());
    return 1;
  }
  window.show();
  const int code = app.exec();
  ekyc_stop(module);
  return code;
}
