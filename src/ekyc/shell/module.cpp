#include "shell/module.h"

#include "apis/api_settings.h"
#include "apis/module_network.h"
#include "components/fonts.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/host_bridge.h"
#include "helpers/log_categories.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "shell/config_loader.h"
#include "shell/run_context.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/capture_directory.h"

#ifdef EKYC_HAVE_CAMERA
#include "camera/camera.h"
#include "vision/runtime.h"
#endif

#if __has_include("step_one/view/step_one_screen.h")
#include "step_one/view/step_one_screen.h"
#define EKYC_HAVE_FIRST_SCREENS 1
#endif

#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml>

namespace ekyc {

Module::Module(Options options, QObject* parent)
    : QObject(parent), m_options(options), m_run(RunContext::adopt()) {}

// The screens and their engine go first (they hold the run's objects), then the run itself: a
// following start begins as the first one did.
Module::~Module() {
  delete m_root.data();
  m_ownWindow.reset();
  m_engine.reset();
  m_run.reset();
}

QString Module::homeRoute() {
  if (QFile::exists(QStringLiteral(":/Ekyc/step_one/EKycStepOne.qml")))
    return QStringLiteral("step_one/EKycStepOne");
  return QStringLiteral("qml/HomePage");
}

void Module::enumerateCameras() {
#ifdef EKYC_HAVE_CAMERA
  try {
    AppConfig::instance().setCameras(camera::availableCameras());
  } catch (const camera::CameraException& e) {
    Console::write(Console::Level::Warning,
                   QStringLiteral("Error in fetching the cameras: ") + QString::fromUtf8(e.what()));
    AppConfig::instance().setCameras({});
  }
#endif
}

// The vision and camera layers have no Qt: tell them the platform once, and route their
// diagnostic lines (some from worker threads) to the console on the interface thread.
void Module::configurePlatformLayers() {
#ifdef EKYC_HAVE_CAMERA
  const Platform platform = AppConfig::instance().platform();
  vision::setPlatform(platform == Platform::Ios       ? vision::Platform::ios
                      : platform == Platform::Android ? vision::Platform::android
                                                      : vision::Platform::other);
  // iOS delivers BGRA frames, Android (and every other platform here) YUV 4:2:0.
  camera::setDefaultImageFormat(platform == Platform::Ios ? vision::ImageFormatGroup::bgra8888
                                                          : vision::ImageFormatGroup::yuv420);
  QPointer<QCoreApplication> app = QCoreApplication::instance();
  vision::setLogSink([app](const std::string& line) {
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [text = QString::fromStdString(line)] {
          Console::write(logVision(), Console::Level::Info, text);
        },
        Qt::QueuedConnection);
  });
#endif
}

// The host's default locale, SSL configuration and scene-graph backend stay as the host set
// them: the module formats with its own QLocale and sends every request, QML images included,
// with its own SSL configuration.
bool Module::start() {
  if (m_options.platform) AppConfig::instance().setPlatform(*m_options.platform);
  AppConfig::instance().setBottomInset(m_options.bottomInset);
  // Captures of a run that was killed before its uploads ended.
  for (const QString& leftover : CaptureDirectory::sweepLeftovers())
    Console::write(QStringLiteral("EKYC removed a capture left behind: ") + leftover);
  registerFonts();
  configurePlatformLayers();

  // 2. cameras
  enumerateCameras();
  // 3. the root: the run's controllers (made with it, in their order), the overlay, the shell
  // and its home. Back from step one (and "true" from the host's "close" on iOS) leaves.
  if (!m_run) {
    Console::write(Console::Level::Error, QStringLiteral("EKYC another module is running"));
    return false;
  }
  connect(m_run->stepOne(), &EKycStepOneNotifier::leaveModuleRequested, this, [this] { leave(); });
#ifdef EKYC_HAVE_FIRST_SCREENS
  registerFirstScreens();
#endif

  m_engine = std::make_unique<QQmlEngine>();
  m_engine->addImportPath(QStringLiteral("qrc:/"));
  ModuleNetwork::attachTo(*m_engine);
  routeEngineWarnings(*m_engine);
  // The host's configuration may name the language at any time of step one: the texts follow.
  m_language.apply(AppConfig::instance().language(), nullptr);
  connect(&AppConfig::instance(), &AppConfig::languageChanged, this,
          [this] { m_language.apply(AppConfig::instance().language(), m_engine.get()); });
  QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/Ekyc/qml/Root.qml")));
  QObject* object = component.create();
  auto* root = qobject_cast<QQuickItem*>(object);
  if (!root) {
    Console::write(Console::Level::Error,
                   QStringLiteral("EKYC root failed: ") + component.errorString());
    delete object;
    return false;
  }
  m_root = root;

  if (m_options.window) {
    m_window = m_options.window;
  } else {
    m_ownWindow = std::make_unique<QQuickWindow>();
    m_ownWindow->resize(m_options.size);
    m_ownWindow->setColor(Qt::white);
    m_window = m_ownWindow.get();
  }
  // A host window that goes away ends the module with an error rather than leaving it unseen.
  if (m_options.window)
    connect(m_window, &QObject::destroyed, this, [this] { leave(FinishReason::Error); });
  root->setParentItem(m_window->contentItem());
  root->setSize(m_window->contentItem()->size());
  connect(m_window->contentItem(), &QQuickItem::widthChanged, root,
          [root, this] { root->setWidth(m_window->contentItem()->width()); });
  connect(m_window->contentItem(), &QQuickItem::heightChanged, root,
          [root, this] { root->setHeight(m_window->contentItem()->height()); });
  root->forceActiveFocus();
  // Back on a first page without a back of its own leaves as step one's arrow does (the one
  // close path: on iOS the host is asked first).
  connect(root, SIGNAL(backRequested()), this, SLOT(requestClose()));

  // The home: the first screen.
  Navigator& nav = Navigator::instance();
  if (nav.depth() == 0) nav.push(homeRoute());
  // After the configuration, since the page's requests go to the environment it names.
  if (!m_options.startRoute.isEmpty())
    connect(&m_run->configLoader(), &ConfigLoader::loadEnded, this,
            [route = m_options.startRoute] {
              Console::write(QStringLiteral("EKYC start route ") + route);
              Navigator::instance().push(route);
            },
            Qt::SingleShotConnection);
  // 4. start the interface
  if (m_ownWindow) m_ownWindow->show();
  return true;
}

void Module::requestClose() {
  if (m_run) m_run->stepOne()->onStepOneBackPressed();
}

void Module::leave() { leave(m_succeeded ? FinishReason::Success : FinishReason::Closed); }

void Module::leave(FinishReason reason) {
  if (m_finished) return;
  m_finished = true;
  if (m_root) m_root->setVisible(false);
  emit finished(reason);
}

}  // namespace ekyc
