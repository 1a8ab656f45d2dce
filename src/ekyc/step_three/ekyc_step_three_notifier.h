// Step three, card sides: the image being uploaded, the error under the guide, the busy flag,
// and the two card uploads with their review screens.
#pragma once

#include <qcoro/qcorotask.h>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "apis/models/response/capture_response_model.h"

namespace ekyc {

// What the capture screen shows of one card side.
struct CardSide {
  bool isCaptured = false;
  std::optional<QImage> image;  // the capture being uploaded
  QString errorMessage;         // the service's reason under the guide
  bool isError = false;
  bool operator==(const CardSide&) const = default;
};

class EKycStepThreeNotifier : public QObject {
  Q_OBJECT
  // By concern: each side with its capture and error, the busy flag.
  Q_PROPERTY(bool isCapturedFrontImage READ isCapturedFrontImage NOTIFY frontChanged)
  Q_PROPERTY(QImage capturedFrontImage READ capturedFrontImage NOTIFY frontChanged)
  Q_PROPERTY(QString captureFrontCameraErrorMessage READ captureFrontCameraErrorMessage NOTIFY
                 frontChanged)
  Q_PROPERTY(bool isCaptureFrontCameraError READ isCaptureFrontCameraError NOTIFY frontChanged)
  Q_PROPERTY(bool isCapturedBackImage READ isCapturedBackImage NOTIFY backChanged)
  Q_PROPERTY(QImage capturedBackImage READ capturedBackImage NOTIFY backChanged)
  Q_PROPERTY(
      QString captureBackCameraErrorMessage READ captureBackCameraErrorMessage NOTIFY backChanged)
  Q_PROPERTY(bool isCaptureBackCameraError READ isCaptureBackCameraError NOTIFY backChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
  // "" while the model files load and fit; otherwise what is wrong, one line per file (for
  // the console: the camera screens run no checks then).
  Q_PROPERTY(QString modelStatus READ modelStatus NOTIFY modelStatusChanged)
  // The on-device checks cannot run here: a model file failed to load, or a model gave no
  // verdict since the last camera screen opened. The camera screens say so in words.
  Q_PROPERTY(bool checksUnavailable READ checksUnavailable NOTIFY modelStatusChanged)

 public:
  enum class Side { Front, Back };

  static constexpr const char* kFrontPath = "user-api/lead-auth/private/api/pid/front";
  static constexpr const char* kBackPath = "user-api/lead-auth/private/api/pid/back";
  static constexpr const char* kFrontReview = "EKycStepThreeFrontCameraReview";
  static constexpr const char* kBackReview = "EKycStepThreeBackCameraReview";

  explicit EKycStepThreeNotifier(QObject* parent = nullptr);

  const CardSide& side(Side which) const { return which == Side::Front ? m_front : m_back; }
  bool isCapturedFrontImage() const { return m_front.isCaptured; }
  QImage capturedFrontImage() const { return m_front.image.value_or(QImage()); }
  bool isCapturedBackImage() const { return m_back.isCaptured; }
  QImage capturedBackImage() const { return m_back.image.value_or(QImage()); }
  QString captureFrontCameraErrorMessage() const { return m_front.errorMessage; }
  bool isCaptureFrontCameraError() const { return m_front.isError; }
  QString captureBackCameraErrorMessage() const { return m_back.errorMessage; }
  bool isCaptureBackCameraError() const { return m_back.isError; }
  bool isLoading() const { return m_isLoading; }
  bool hasCapturedFrontImage() const { return m_front.image.has_value(); }
  bool hasCapturedBackImage() const { return m_back.image.has_value(); }
  // The last front reply; its expiry date goes to the back review.
  const std::optional<CaptureFrontResponseModel>& captureFrontResponseModel() const {
    return _captureFrontResponseModel;
  }

  void setCapturedFrontImage(const QImage& image) { setCaptured(Side::Front, image); }
  Q_INVOKABLE void clearCapturedFrontImage() { clearCaptured(Side::Front); }
  // Lowers the captured flag, keeping the image.
  Q_INVOKABLE void clearIsCapturedFrontImage() { clearIsCaptured(Side::Front); }
  Q_INVOKABLE void setIsCaptureFrontCameraError(bool flag) { setIsError(Side::Front, flag); }
  Q_INVOKABLE void setCaptureFrontCameraErrorMessage(const QString& text) {
    setErrorMessage(Side::Front, text);
  }
  void setCapturedBackImage(const QImage& image) { setCaptured(Side::Back, image); }
  Q_INVOKABLE void clearCapturedBackImage() { clearCaptured(Side::Back); }
  Q_INVOKABLE void clearIsCapturedBackImage() { clearIsCaptured(Side::Back); }
  Q_INVOKABLE void setIsCaptureBackCameraError(bool flag) { setIsError(Side::Back, flag); }
  Q_INVOKABLE void setCaptureBackCameraErrorMessage(const QString& text) {
    setErrorMessage(Side::Back, text);
  }
  Q_INVOKABLE void setIsLoading(bool flag);
  QString modelStatus() const { return m_modelStatus; }
  bool checksUnavailable() const { return !m_modelStatus.isEmpty() || m_noVerdict; }
  // Reads and checks the three model files (manifest and contract) on this thread; a camera
  // screen that opens calls it, and so tries the models again after a verdict went missing.
  Q_INVOKABLE void checkModels();
  // A model ran but gave no verdict (`why` goes to the console only).
  void reportNoVerdict(const QString& why);
  // Only tells the listeners that a new camera frame is there; the frame is not kept.
  void notifyLatestCameraImage();

  // `release` stops the camera screen's camera before the review opens; `restart` starts it
  // again when the review is closed.
  QCoro::Task<> uploadImageFront(QImage image, std::function<void()> release,
                                 std::function<void()> restart);
  QCoro::Task<> uploadImageBack(QImage image, std::function<void()> release,
                                std::function<void()> restart);

 signals:
  void frontChanged();
  void backChanged();
  void loadingChanged();
  void latestCameraImageChanged();
  void modelStatusChanged();

 private:
  CardSide& sideRef(Side which) { return which == Side::Front ? m_front : m_back; }
  void emitSide(Side which);
  void setCaptured(Side which, const QImage& image);
  void clearCaptured(Side which);
  void clearIsCaptured(Side which);
  void setIsError(Side which, bool flag);
  void setErrorMessage(Side which, const QString& text);
  QCoro::Task<> upload(Side which, QImage image, std::function<void()> release,
                       std::function<void()> restart);
  // The review screen's arguments from the side's reply; the reply's error message when the
  // service refused the capture.
  struct Review {
    QString route;
    QVariantMap args;
    bool failed = false;
    QString message;
  };
  Review frontReview(const CaptureFrontResponseModel& reply);
  Review backReview(const CaptureBackResponseModel& reply) const;

  CardSide m_front;
  CardSide m_back;
  bool m_isLoading = false;
  QString m_modelStatus;
  bool m_noVerdict = false;
  std::optional<CaptureFrontResponseModel> _captureFrontResponseModel;
};

}  // namespace ekyc
