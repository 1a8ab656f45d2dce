#include "step_three/view/screen_camera.h"

#include <exception>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "helpers/app_config.h"
#include "helpers/console.h"

namespace ekyc {

QList<camera::CameraDescription> screenCameras() { return AppConfig::instance().cameras(); }

ScreenCamera::ScreenCamera(FrameHandler onFrame, bool streamOnlyWhenInitialized, QObject* parent)
    : QObject(parent),
      m_onFrame(std::move(onFrame)),
      m_streamOnlyWhenInitialized(streamOnlyWhenInitialized) {}

ScreenCamera::~ScreenCamera() { dispose(); }

void ScreenCamera::setVideoOutput(QObject* output) {
  m_videoOutput = output;
  if (m_controller) m_controller->setVideoOutput(output);
}

void ScreenCamera::markUninitialized() {
  m_isCameraInitialized = false;
  emit changed();
}

void ScreenCamera::onNewCameraSelected(const camera::CameraDescription& camera) {
  if (m_isInitingCamera) return;
  m_isInitingCamera = true;
  startOn(camera);
}

QCoro::Task<> ScreenCamera::startOn(camera::CameraDescription camera) {
  QPointer<ScreenCamera> self(this);
  if (m_controller) {
    std::unique_ptr<camera::CameraController> old = std::move(m_controller);
    co_await old->dispose();
    if (!self) co_return;
  }
  m_controller = AppConfig::instance().getCameraController(camera);
  camera::CameraController* controller = m_controller.get();
  connect(controller, &camera::CameraController::stateChanged, this, &ScreenCamera::changed);
  if (m_videoOutput) controller->setVideoOutput(m_videoOutput);
  try {
    co_await controller->initialize();
    if (!self) co_return;
    m_isCameraInitialized = m_controller.get() == controller;
  } catch (const std::exception& e) {
    if (!self) co_return;
    Console::write(QStringLiteral("Camera Error ") + QString::fromUtf8(e.what()));
  }
  // Released while it was starting: nothing to stream.
  if (m_controller.get() == controller &&
      (controller->isInitialized() || !m_streamOnlyWhenInitialized)) {
    try {
      controller->startImageStream(m_onFrame);
    } catch (const std::exception& e) {
      Console::write(QStringLiteral("Camera Error ") + QString::fromUtf8(e.what()));
    }
  }
  m_isInitingCamera = false;
  emit changed();
}

void ScreenCamera::dispose() {
  const bool had = m_controller || m_isCameraInitialized;
  m_isCameraInitialized = false;
  if (m_controller) {
    std::unique_ptr<camera::CameraController> old = std::move(m_controller);
    old->dispose();  // no suspension inside: released before this returns
    old.reset();
    returnFreedFrames();
  }
  if (had) emit changed();
}

// The camera's and the checks' threads allocate frames of megabytes in arenas of their own:
// what a stopped camera's frames leave free there goes back to the system. (The allocator's
// thresholds are process-wide: they are the host's to set, see docs/embedding.md.)
void ScreenCamera::returnFreedFrames() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace ekyc
