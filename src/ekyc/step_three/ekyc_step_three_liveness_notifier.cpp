/*
 * Holds the guidance text and button state the selfie screen binds to, and uploads the recorded
 * video. The setters emit without comparing, so an unchanged value notifies again. The upload is
 * static and touches none of this state: its caller moves the button and judges the reply with
 * accepted().
 */
#include "step_three/ekyc_step_three_liveness_notifier.h"

#include <QFile>

#include "apis/step_three_api.h"
#include "step_three/capture_directory.h"

namespace ekyc {

EKycStepThreeLivenessNotifier::EKycStepThreeLivenessNotifier(QObject* parent) : QObject(parent) {}

void EKycStepThreeLivenessNotifier::setLivenessMessage(const QString& text) {
  m_livenessMessage = text;
  emit livenessMessageChanged();
}

void EKycStepThreeLivenessNotifier::setSaptureButtonState(RecordButtonState value) {
  m_captureButtonState = value;
  emit captureButtonStateChanged();
}

void EKycStepThreeLivenessNotifier::clearData() {
  m_captureButtonState = kNotReady;
  m_livenessMessage.clear();
  emit captureButtonStateChanged();
  emit livenessMessageChanged();
}

QString EKycStepThreeLivenessNotifier::livenessVideoPath() {
  return CaptureDirectory::filePath(QStringLiteral("liveness.mp4"));
}

QCoro::Task<CaptureLivenessResponseModel> EKycStepThreeLivenessNotifier::uploadLivenessVideo(
    QString file) {
  // Lives in the coroutine frame, so its destructor runs after the awaited upload ends, also when
  // that throws.
  struct RemoveAfter {
    QString path;
    ~RemoveAfter() { QFile::remove(path); }
  } removeAfter{file};
  StepThreeApi api;
  CaptureLivenessResponseModel reply = co_await api.uploadLivenessVideo(file);
  co_return reply;
}

bool EKycStepThreeLivenessNotifier::accepted(const CaptureLivenessResponseModel& reply) {
  return reply.status == "SUCCESS";
}

}  // namespace ekyc
