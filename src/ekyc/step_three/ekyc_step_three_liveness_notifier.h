// Step three, selfie video: the guidance text, the record button's state and the upload.
#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

#include "apis/models/response/capture_response_model.h"

namespace ekyc {

class EKycStepThreeLivenessNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(RecordButtonState captureButtonState READ captureButtonState NOTIFY
                 captureButtonStateChanged)
  Q_PROPERTY(QString livenessMessage READ livenessMessage NOTIFY livenessMessageChanged)

 public:
  // The record button: not ready (the face checks refuse), ready, recording, uploading.
  enum RecordButtonState { NotReady = 0, Ready = 1, Recording = 2, Uploading = 4 };
  Q_ENUM(RecordButtonState)
  static constexpr RecordButtonState kNotReady = NotReady;
  static constexpr RecordButtonState kReady = Ready;
  static constexpr RecordButtonState kRecording = Recording;
  static constexpr RecordButtonState kUploading = Uploading;

  explicit EKycStepThreeLivenessNotifier(QObject* parent = nullptr);

  RecordButtonState captureButtonState() const { return m_captureButtonState; }
  QString livenessMessage() const { return m_livenessMessage; }

  Q_INVOKABLE void setLivenessMessage(const QString& text);
  Q_INVOKABLE void setSaptureButtonState(ekyc::EKycStepThreeLivenessNotifier::RecordButtonState value);
  Q_INVOKABLE void clearData();

  // Where the recorder writes the video: the run's private capture directory.
  static QString livenessVideoPath();

  // Sends the recorded video and reads the reply; the file is removed afterwards, whatever the
  // outcome. Throws on a transport failure or an unreadable reply (the HTTP-status toast is
  // the client core's). Accepted only when accepted(reply).
  static QCoro::Task<CaptureLivenessResponseModel> uploadLivenessVideo(QString file);
  static bool accepted(const CaptureLivenessResponseModel& reply);

 signals:
  void captureButtonStateChanged();
  void livenessMessageChanged();

 private:
  RecordButtonState m_captureButtonState = NotReady;
  QString m_livenessMessage;
};

}  // namespace ekyc
