// ekyc-demo: embeds the module as a phone host would, in a phone-sized window, and answers the
// host channels. By default it starts ekyc-sandbox on a free loopback port and points "dev" at it.
#include "demo_host.h"
#include "ekyc/ekyc.h"
#include "leave_on_signal.h"
#include "sandbox_child.h"

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#ifdef EKYC_DEMO_CAMERA
#include "camera/camera_options.h"
#endif
#ifdef EKYC_DEMO_GALLERY
#include "ekyc_otp/view/otp_screen.h"
#include "gallery.h"
#include "journey_file.h"
#include "journey_robot.h"
#include "reader_driver.h"
#include "shell/web_engine_setup.h"
#endif

namespace {

void printLine(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void printError(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  std::fputc('\n', stderr);
}

// The value of a numeric option, 0 or more (a whole number unless `fractions`); nullopt after
// saying why on stderr.
std::optional<double> amountOf(const QCommandLineParser& parser, const QCommandLineOption& option,
                               const char* unit, bool fractions = false) {
  const QString text = parser.value(option);
  bool ok = false;
  const double value = fractions ? text.toDouble(&ok) : double(text.toInt(&ok));
  if (ok && value >= 0 && std::isfinite(value)) return value;
  printError(
      QStringLiteral("ekyc-demo: --%1 takes %2 %3 (0 or more), not \"%4\"")
          .arg(option.names().constFirst(),
               fractions ? QStringLiteral("a number of") : QStringLiteral("a whole number of"),
               QLatin1String(unit), text));
  return std::nullopt;
}

// Milliseconds since the kernel started this process (so the figure includes loading).
double msSinceProcessStart() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  const int close = text.lastIndexOf(')');
  const QList<QByteArray> fields = text.mid(close + 2).split(' ');
  if (fields.size() < 20) return -1;
  const double startTicks = fields[19].toDouble();  // field 22 of the file
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
  return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Scene keys of the virtual camera: Page Down / Page Up (or N / P) switch scenes.
class SceneKeys : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
#if defined(EKYC_DEMO_CAMERA) && defined(EKYC_VIRTUAL_CAMERA)
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_PageDown ||
          (key->key() == Qt::Key_N && key->modifiers() & Qt::ControlModifier)) {
        camera::sceneControl()->next();
        return true;
      }
      if (key->key() == Qt::Key_PageUp ||
          (key->key() == Qt::Key_P && key->modifiers() & Qt::ControlModifier)) {
        camera::sceneControl()->previous();
        return true;
      }
    }
#endif
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The web view's engine (Chromium, a system library) frees some objects with a size other than
// the one it allocated them with; that is not this program's fault, so that one check is off.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {
// The camera's frames (megabytes, from the camera's and the checks' threads) stay in the
// threads' arenas instead of a mapping each, and a free end above 1 MiB goes back: by default
// glibc raises both thresholds after the first big block is freed and then keeps each arena's
// free end for the rest of the run.
void keepFramesReturnable() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 20);
#endif
}
}  // namespace

int main(int argc, char** argv) {
  keepFramesReturnable();
  // Qt takes "--platform" for its own window-system plugin; ours names the phone's platform,
  // so it is renamed before Qt sees the arguments.
  std::vector<QByteArray> renamed;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    QByteArray arg(argv[i]);
    if (i > 0 && (arg == "--platform" || arg == "-platform"))
      arg = "--host-platform";
    else if (i > 0 && arg.startsWith("--platform="))
      arg = "--host-platform=" + arg.mid(11);
    renamed.push_back(arg);
  }
  for (QByteArray& arg : renamed) args.push_back(arg.data());
  args.push_back(nullptr);
  // Help needs no window system: print it where no display exists, too.
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--help" || arg == "-h" || arg == "--help-all" || arg == "-?")
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int count = argc;
#ifdef EKYC_DEMO_GALLERY
  // The contract page's web engine is set up before the application object exists.
  ekyc::prepareWebEngine(qgetenv("QT_QPA_PLATFORM") == "offscreen");
#endif
  QGuiApplication app(count, args.data());
  QGuiApplication::setApplicationName(QStringLiteral("ekyc-demo"));
  QGuiApplication::setApplicationVersion(QString::fromLatin1(ekyc_version()));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Desktop host of the onboarding module"));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption configOpt(QStringLiteral("config"),
                                     QStringLiteral("JSON text handed to the module on \"config\""),
                                     QStringLiteral("FILE"));
  const QCommandLineOption platformOpt(
      QStringList{QStringLiteral("platform"), QStringLiteral("host-platform")},
      QStringLiteral("ios or android (default android)"), QStringLiteral("NAME"),
      QStringLiteral("android"));
  const QCommandLineOption sizeOpt(
      QStringLiteral("size"), QStringLiteral("window size in logical pixels (default 390x844)"),
      QStringLiteral("WxH"), QStringLiteral("390x844"));
  const QCommandLineOption shotOpt(
      QStringLiteral("screenshot"),
      QStringLiteral("write a PNG of the window (see --after), then continue"),
      QStringLiteral("FILE"));
  const QCommandLineOption afterOpt(QStringLiteral("after"),
                                    QStringLiteral("delay of --screenshot in ms (default 1000)"),
                                    QStringLiteral("MS"), QStringLiteral("1000"));
  const QCommandLineOption exitOpt(QStringLiteral("exit-after"),
                                   QStringLiteral("quit after MS milliseconds"),
                                   QStringLiteral("MS"));
  const QCommandLineOption exitShotOpt(
      QStringLiteral("exit-on-screenshot"),
      QStringLiteral("quit once the --screenshot PNG is written (exit code 1 when it is not)"));
  const QCommandLineOption noSandboxOpt(QStringLiteral("no-sandbox"),
                                        QStringLiteral("do not start ekyc-sandbox"));
  const QCommandLineOption baseUrlOpt(
      QStringLiteral("base-url"),
      QStringLiteral("point \"dev\" at a running service (no sandbox is started)"),
      QStringLiteral("URL"));
  const QCommandLineOption caOpt(
      QStringLiteral("ca-file"),
      QStringLiteral("extra CA certificate (PEM) trusted for --base-url"), QStringLiteral("FILE"));
  const QCommandLineOption insetOpt(
      QStringLiteral("bottom-inset"),
      QStringLiteral("bottom system inset of the phone in logical pixels (default 0)"),
      QStringLiteral("PX"), QStringLiteral("0"));
  const QCommandLineOption textScaleOpt(
      QStringLiteral("text-scale"),
      QStringLiteral("the configuration's textScale (0.85 to 2; default: the application font's)"),
      QStringLiteral("S"));
  const QCommandLineOption measureOpt(
      QStringLiteral("measure-startup"),
      QStringLiteral("print startup_ms (process start to first frame) and quit"));
#ifdef EKYC_DEMO_GALLERY
  const QCommandLineOption galleryOpt(
      QStringLiteral("gallery"),
      QStringLiteral("drive the flow against the service and write one PNG per screen state into "
                     "DIR, then quit"),
      QStringLiteral("DIR"));
  parser.addOption(galleryOpt);
  const QCommandLineOption journeyOpt(
      QStringLiteral("journey"),
      QStringLiteral("let the applicant robot walk the flow by taps and typing: a built-in journey "
                     "(happy, special, retry, resume) or a journey file; exits 0 only on success"),
      QStringLiteral("NAME|FILE.json"));
  const QCommandLineOption journeyShotsOpt(
      QStringLiteral("journey-shots"),
      QStringLiteral("with --journey: one PNG per screen reached into DIR"), QStringLiteral("DIR"));
  const QCommandLineOption journeyUntilOpt(
      QStringLiteral("journey-until"),
      QStringLiteral("with --journey: end with success once ROUTE is reached (a partial walk)"),
      QStringLiteral("ROUTE"));
  const QCommandLineOption journeyMemoryOpt(
      QStringLiteral("journey-memory"),
      QStringLiteral("with --journey: a MEMORY line with the resident set after each screen"));
  const QCommandLineOption journeyTextsOpt(
      QStringLiteral("journey-texts"),
      QStringLiteral("with --journey: a TEXT line for each text the applicant sees, per screen"));
  const QCommandLineOption phoneOpt(
      QStringLiteral("phone"),
      QStringLiteral("with --journey: the applicant's phone number (the journey's ${phone})"),
      QStringLiteral("NUMBER"));
  const QCommandLineOption idOpt(
      QStringLiteral("id"),
      QStringLiteral("with --journey: the applicant's ID number (the journey's ${id})"),
      QStringLiteral("NUMBER"));
  const QCommandLineOption readerOpt(
      QStringLiteral("reader"),
      QStringLiteral("with --journey: walk as a screen reader does, by the accessibility tree "
                     "only (a built-in journey takes its reader rows); READ lines per screen"));
  const QCommandLineOption journeyHoldOpt(
      QStringLiteral("journey-hold"),
      QStringLiteral("with --journey-until: keep the screen reached open (for a tool that reads "
                     "it from outside) until the demo is told to end"));
  for (const auto* o : {&journeyOpt, &journeyShotsOpt, &journeyUntilOpt, &journeyMemoryOpt,
                        &journeyTextsOpt, &phoneOpt, &idOpt, &readerOpt, &journeyHoldOpt})
    parser.addOption(*o);
#endif
  const QCommandLineOption exitOnSuccessOpt(
      QStringLiteral("exit-on-success"),
      QStringLiteral("quit with status 0 once the host received the \"success\" text"));
  parser.addOption(exitOnSuccessOpt);
  for (const auto* o : {&configOpt, &platformOpt, &sizeOpt, &shotOpt, &afterOpt, &exitOpt,
                        &exitShotOpt, &noSandboxOpt, &baseUrlOpt, &caOpt, &insetOpt, &measureOpt,
                        &textScaleOpt})
    parser.addOption(*o);
#ifdef EKYC_DEMO_CAMERA
  camera::addCommandLineOptions(parser);
#endif
  parser.process(app);

#ifdef EKYC_DEMO_CAMERA
  int cameraExit = 0;
  if (camera::applyCommandLineOptions(parser, &cameraExit)) return cameraExit;
#endif

  // The configuration the host hands over.
  QByteArray config;  // empty: the demo's default
  if (parser.isSet(configOpt)) {
    QFile file(parser.value(configOpt));
    if (!file.open(QIODevice::ReadOnly)) {
      printError(QStringLiteral("ekyc-demo: cannot read %1").arg(file.fileName()));
      return 2;
    }
    config = file.readAll();
  }

  const QString platformName = parser.value(platformOpt).toLower();
  if (platformName != QLatin1String("ios") && platformName != QLatin1String("android")) {
    printError(QStringLiteral("ekyc-demo: --platform takes ios or android"));
    return 2;
  }
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(parser.value(sizeOpt));
  if (!size.hasMatch() || size.captured(1).toInt() <= 0 || size.captured(2).toInt() <= 0) {
    printError(QStringLiteral("ekyc-demo: --size takes WxH, e.g. 390x844"));
    return 2;
  }
  const QSize windowSize(size.captured(1).toInt(), size.captured(2).toInt());
#if defined(EKYC_DEMO_CAMERA) && defined(EKYC_VIRTUAL_CAMERA)
  // The virtual camera's scenes hold the card and the face where this window's guides are.
  camera::sceneControl()->setScreenSize(windowSize.width(), windowSize.height());
#endif
  const std::optional<double> after = amountOf(parser, afterOpt, "milliseconds");
  const std::optional<double> exitAfter =
      parser.isSet(exitOpt) ? amountOf(parser, exitOpt, "milliseconds") : 0.0;
  const std::optional<double> bottomInset = amountOf(parser, insetOpt, "pixels", true);
  const std::optional<double> textScale =
      parser.isSet(textScaleOpt) ? amountOf(parser, textScaleOpt, "times", true) : 0.0;
  if (!after || !exitAfter || !bottomInset || !textScale) return 2;
  if (parser.isSet(caOpt) && !parser.isSet(baseUrlOpt)) {
    printError(
        QStringLiteral("ekyc-demo: --ca-file goes with --base-url (the sandbox started "
                       "here brings its own)"));
    return 2;
  }
#ifdef EKYC_DEMO_GALLERY
  // A journey is read before anything starts: a file with a fault is refused with its place.
  std::optional<ekyc::gallery::Journey> journey;
  if (parser.isSet(journeyOpt)) {
    const ekyc::gallery::JourneyLoad load = ekyc::gallery::loadJourney(
        parser.isSet(readerOpt) ? ekyc::gallery::readerJourneyOf(parser.value(journeyOpt))
                                : parser.value(journeyOpt),
        {parser.value(phoneOpt), parser.value(idOpt)});
    if (!load.journey) {
      printError(QStringLiteral("ekyc-demo: --journey: ") + load.error);
      return 2;
    }
    journey = load.journey;
  } else {
    for (const auto* o : {&journeyShotsOpt, &journeyUntilOpt, &journeyMemoryOpt, &journeyTextsOpt,
                          &phoneOpt, &idOpt, &readerOpt, &journeyHoldOpt})
      if (parser.isSet(*o)) {
        printError(
            QStringLiteral("ekyc-demo: --%1 goes with --journey").arg(o->names().constFirst()));
        return 2;
      }
  }
#endif

  DemoHost host(config);
  // The module holds the scale within its bounds and says so: the demo passes it on as given.
  if (parser.isSet(textScaleOpt))
    host.setConfigMembers(QJsonObject{{QStringLiteral("textScale"), *textScale}});
  host.install();

  // The service: a running one (--base-url), none, or the sandbox started here. A terminating
  // signal ends the sandbox and removes its files before the demo goes.
  std::unique_ptr<SandboxChild> sandbox;
  leaveOnSignals([&sandbox] { sandbox.reset(); });
  if (parser.isSet(baseUrlOpt)) {
    if (ekyc_dev_set_base_url("dev", parser.value(baseUrlOpt).toUtf8().constData()) != 0) {
      printError(
          QStringLiteral("ekyc-demo: --base-url: this build talks only to the services "
                         "it was built for"));
      return 2;
    }
    if (parser.isSet(caOpt) &&
        ekyc_dev_set_extra_ca_file(parser.value(caOpt).toUtf8().constData()) != 0) {
      printError(
          QStringLiteral("ekyc-demo: --ca-file: this build trusts only the system's "
                         "certificates"));
      return 2;
    }
    QString base = parser.value(baseUrlOpt);
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    host.setService(base);
  } else if (parser.isSet(noSandboxOpt)) {
    host.setService(QString());
  } else {
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/ekyc-sandbox");
    if (!QFileInfo(program).isExecutable()) {
      printError(QStringLiteral("ekyc-demo: %1 not found; running without a service").arg(program));
      host.setService(QString());
    } else {
      sandbox = std::make_unique<SandboxChild>(
          [&host](const QString& baseUrl, const QString& caFile) {
            ekyc_dev_set_extra_ca_file(caFile.toUtf8().constData());
            ekyc_dev_set_base_url("dev", baseUrl.toUtf8().constData());
            printLine(QStringLiteral("SANDBOX %1").arg(baseUrl));
            host.setService(baseUrl);
          },
          [&host](const QString& why) {
            printError(QStringLiteral("ekyc-demo: %1; running without a service").arg(why));
            host.setService(QString());
          });
      sandbox->start(program);
    }
  }

  // Headless runs render in software: the offscreen platform has no GPU context to offer.
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QQuickWindow window;
  window.setTitle(QStringLiteral("ekyc-demo"));
  window.resize(windowSize);
  window.setMinimumSize(QSize(200, 300));
  SceneKeys sceneKeys;
  window.installEventFilter(&sceneKeys);

  const bool measure = parser.isSet(measureOpt);
  if (measure) {
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &app,
        [&app] {
          static bool done = false;
          if (done) return;
          done = true;
          printLine(QStringLiteral("startup_ms: %1").arg(qRound(msSinceProcessStart())));
          QTimer::singleShot(0, &app, &QCoreApplication::quit);
        },
        Qt::QueuedConnection);
  }

#ifdef EKYC_DEMO_GALLERY
  // The robot's and the gallery's waits (the OTP countdown, toasts) run on a manual clock, not
  // on real time; it outlives every timer of the module.
  // (never destroyed: what its pending timers hold must not be freed after the application).
  static ekyc::ManualClock& journeyClock = *new ekyc::ManualClock;
  if (parser.isSet(journeyOpt) || parser.isSet(galleryOpt)) ekyc::Clock::setInstance(&journeyClock);
  // Before the first screen: its items take their accessible roles and names as they are made.
  if (parser.isSet(readerOpt)) ekyc::gallery::activateAccessibility();
#endif
  ekyc_start_options options{};
  options.struct_size = sizeof options;
  options.platform =
      platformName == QLatin1String("ios") ? EKYC_PLATFORM_IOS : EKYC_PLATFORM_ANDROID;
  options.window = &window;
  options.bottom_inset = *bottomInset;
  options.on_finished = [](void*, ekyc_finish_reason) {
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  };
  ekyc_module* module = ekyc_start(&options);
  if (!module) {
    printError(QStringLiteral("ekyc-demo: the module could not start"));
    return 1;
  }
  window.show();

  if (parser.isSet(shotOpt)) {
    const QString file = parser.value(shotOpt);
    const bool exitOnShot = parser.isSet(exitShotOpt);
    auto shoot = [&window, file, windowSize, exitOnShot] {
      QImage image = window.grabWindow();
      // The PNG is in logical pixels, whatever the screen's scale.
      if (image.size() != windowSize)
        image = image.scaled(windowSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      image.setDevicePixelRatio(1);
      const bool saved = image.save(file, "PNG");
      if (saved)
        printLine(
            QStringLiteral("SCREENSHOT %1 %2x%3").arg(file).arg(image.width()).arg(image.height()));
      else
        printError(QStringLiteral("ekyc-demo: cannot write %1").arg(file));
      if (exitOnShot) QCoreApplication::exit(saved ? 0 : 1);
    };
    const int delay = int(*after);
    // Ending on the picture: it is taken once the service is known (its line printed and the
    // configuration answered), so what a caller reads before the exit is complete.
    if (exitOnShot)
      host.whenServiceKnown([&window, delay, shoot] { QTimer::singleShot(delay, &window, shoot); });
    else
      QTimer::singleShot(delay, &window, shoot);
  }
#ifdef EKYC_DEMO_GALLERY
  if (parser.isSet(galleryOpt)) {
    const QString dir = parser.value(galleryOpt);
    // Once the service is known (the flow needs it), the gallery runs and ends the program.
    host.whenServiceKnown([&window, dir] {
      QTimer::singleShot(0, qApp, [&window, dir] {
        QCoreApplication::exit(ekyc::gallery::runGallery(window, dir, journeyClock) == 0 ? 0 : 1);
      });
    });
  }
#endif
  if (parser.isSet(exitOnSuccessOpt))
    host.onSuccess([](const QString&) { QTimer::singleShot(0, qApp, [] { qApp->exit(0); }); });
#ifdef EKYC_DEMO_GALLERY
  if (journey) {
    ekyc::gallery::JourneyOptions options;
    options.shotsDir = parser.value(journeyShotsOpt);
    options.stopAtRoute = parser.value(journeyUntilOpt);
    options.memoryPerScreen = parser.isSet(journeyMemoryOpt);
    options.reader = parser.isSet(readerOpt);
    options.textsPerScreen = parser.isSet(journeyTextsOpt);
    options.print = printLine;
    options.succeeded = [&host] { return host.succeeded(); };
    options.events = [&host] { return host.events(); };
    options.clock = &journeyClock;
    const bool hold = parser.isSet(journeyHoldOpt) && !options.stopAtRoute.isEmpty();
    host.whenServiceKnown([&window, journey, options, hold] {
      QTimer::singleShot(0, qApp, [&window, journey, options, hold] {
        const auto result = ekyc::gallery::runJourney(window, *journey, options);
        printLine(ekyc::gallery::journeySummary(*journey, result));
        if (!result.ok) printError(QStringLiteral("ekyc-demo: journey: %1").arg(result.error));
        if (result.ok && hold) return;
        QCoreApplication::exit(result.ok ? 0 : 1);
      });
    });
  }
#endif
  if (parser.isSet(exitOpt)) QTimer::singleShot(int(*exitAfter), &app, &QCoreApplication::quit);

  const int code = app.exec();
  ekyc_stop(module);
  // Pages the module let go of during its stop are deleted later: now, while the application
  // (fonts, the scene graph) still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  sandbox.reset();
  return code;
}
