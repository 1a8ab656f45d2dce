// Step three, card sides: the image being uploaded, the error under the guide, the busy flag,
// and the two card uploads with their review screens.
#pragma once

#include <qcoro/qcorotask.h>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "apis/models/response/capture_response_model.h"

namespace ekyc {

class EKycStepThreeNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isCapturedFrontImage READ isCapturedFrontImage NOTIFY changed)
  Q_PROPERTY(QImage capturedFrontImage READ capturedFrontImage NOTIFY changed)
  Q_PROPERTY(bool isCapturedBackImage READ isCapturedBackImage NOTIFY changed)
  Q_PROPERTY(QImage capturedBackImage READ capturedBackImage NOTIFY changed)
  Q_PROPERTY(
      QString captureFrontCameraErrorMessage READ captureFrontCameraErrorMessage NOTIFY changed)
  Q_PROPERTY(bool isCaptureFrontCameraError READ isCaptureFrontCameraError NOTIFY changed)
  Q_PROPERTY(
      QString captureBackCameraErrorMessage READ captureBackCameraErrorMessage NOTIFY changed)
  Q_PROPERTY(bool isCaptureBackCameraError READ isCaptureBackCameraError NOTIFY changed)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  // "" while the model files load and fit; otherwise what is wrong, one line per file. The
  // camera screens show it instead of running the checks.
  Q_PROPERTY(QString modelStatus READ modelStatus NOTIFY modelStatusChanged)

 public:
  static constexpr const char* kFrontPath = "user-api/lead-auth/private/api/pid/front";
  static constexpr const char* kBackPath = "user-api/lead-auth/private/api/pid/back";
  static constexpr const char* kFrontReview = "EKycStepThreeFrontCameraReview";
  static constexpr const char* kBackReview = "EKycStepThreeBackCameraReview";

  explicit EKycStepThreeNotifier(QObject* parent = nullptr);

  bool isCapturedFrontImage() const { return m_isCapturedFrontImage; }
  QImage capturedFrontImage() const { return m_capturedFrontImage.value_or(QImage()); }
  bool isCapturedBackImage() const { return m_isCapturedBackImage; }
  QImage capturedBackImage() const { return m_capturedBackImage.value_or(QImage()); }
  QString captureFrontCameraErrorMessage() const { return m_captureFrontCameraErrorMessage; }
  bool isCaptureFrontCameraError() const { return m_isCaptureFrontCameraError; }
  QString captureBackCameraErrorMessage() const { return m_captureBackCameraErrorMessage; }
  bool isCaptureBackCameraError() const { return m_isCaptureBackCameraError; }
  bool isLoading() const { return m_isLoading; }
  bool hasCapturedFrontImage() const { return m_capturedFrontImage.has_value(); }
  bool hasCapturedBackImage() const { return m_capturedBackImage.has_value(); }
  // The last front reply; its expiry date goes to the back review.
  const std::optional<CaptureFrontResponseModel>& captureFrontResponseModel() const {
    return _captureFrontResponseModel;
  }

  void setCapturedFrontImage(const QImage& image);
  Q_INVOKABLE void clearCapturedFrontImage();
  Q_INVOKABLE void setIsCapturedFrontImage();
  Q_INVOKABLE void setIsCaptureFrontCameraError(bool flag);
  Q_INVOKABLE void setCaptureFrontCameraErrorMessage(const QString& text);
  void setCapturedBackImage(const QImage& image);
  Q_INVOKABLE void clearCapturedBackImage();
  Q_INVOKABLE void setIsCapturedBackImage();
  Q_INVOKABLE void setIsCaptureBackCameraError(bool flag);
  Q_INVOKABLE void setCaptureBackCameraErrorMessage(const QString& text);
  Q_INVOKABLE void setIsLoading(bool flag);
  QString modelStatus() const { return m_modelStatus; }
  // Reads and checks the three model files (manifest and contract) on this thread.
  Q_INVOKABLE void checkModels();
  // Only tells the listeners; the frame is not kept.
  void setLatestCameraImage();

  // `release` stops the camera screen's camera before the review opens; `restart` starts it
  // again when the review is closed.
  QCoro::Task<> uploadImageFront(QImage image, std::function<void()> release,
                                 std::function<void()> restart);
  QCoro::Task<> uploadImageBack(QImage image, std::function<void()> release,
                                std::function<void()> restart);

 signals:
  void changed();
  void modelStatusChanged();

 private:
  enum class Side { Front, Back };
  QCoro::Task<> upload(Side side, QImage image, std::function<void()> release,
                       std::function<void()> restart);

  bool m_isCapturedFrontImage = false;
  std::optional<QImage> m_capturedFrontImage;
  bool m_isCapturedBackImage = false;
  std::optional<QImage> m_capturedBackImage;
  QString m_captureFrontCameraErrorMessage;
  bool m_isCaptureFrontCameraError = false;
  QString m_captureBackCameraErrorMessage;
  bool m_isCaptureBackCameraError = false;
  bool m_isLoading = false;
  QString m_modelStatus;
  std::optional<CaptureFrontResponseModel> _captureFrontResponseModel;
};

}  // namespace ekyc
