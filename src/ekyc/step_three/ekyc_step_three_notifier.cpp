#include "step_three/ekyc_step_three_notifier.h"

#include <QFile>
#include <QPointer>
#include <exception>
#include <stdexcept>

#include "apis/step_three_api.h"
#include "helpers/console.h"
#include "helpers/navigator.h"
#include "helpers/ekyc_dialog.h"
#include "step_one/qt_text.h"
#include "step_three/capture_directory.h"
#include "step_three/jpeg_encoder.h"
#include "vision/utils/model_files.h"

namespace ekyc {

namespace {

// Removes a capture once its upload is over, whatever the outcome.
class TemporaryCapture {
 public:
  TemporaryCapture(const QString& fileName, const QByteArray& bytes)
      : m_path(CaptureDirectory::createFile(fileName)) {
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      throw std::runtime_error("cannot write " + m_path.toStdString() + ": " +
                               file.errorString().toStdString());
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
      const std::string reason = file.errorString().toStdString();
      file.close();
      QFile::remove(m_path);
      throw std::runtime_error("cannot write " + m_path.toStdString() + ": " + reason);
    }
  }
  ~TemporaryCapture() { QFile::remove(m_path); }
  TemporaryCapture(const TemporaryCapture&) = delete;
  TemporaryCapture& operator=(const TemporaryCapture&) = delete;
  const QString& path() const { return m_path; }

 private:
  QString m_path;
};

QString jpegDataUrl(const QByteArray& jpeg) {
  return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
}

}  // namespace

EKycStepThreeNotifier::EKycStepThreeNotifier(QObject* parent) : QObject(parent) {}

void EKycStepThreeNotifier::setCapturedFrontImage(const QImage& image) {
  m_capturedFrontImage = image;
  m_isCapturedFrontImage = true;
  emit changed();
}

void EKycStepThreeNotifier::clearCapturedFrontImage() {
  m_capturedFrontImage.reset();
  m_isCapturedFrontImage = false;
  emit changed();
}

void EKycStepThreeNotifier::setIsCapturedFrontImage() {
  m_isCapturedFrontImage = false;
  emit changed();
}

void EKycStepThreeNotifier::setIsCaptureFrontCameraError(bool flag) {
  m_isCaptureFrontCameraError = flag;
  emit changed();
}

void EKycStepThreeNotifier::setCaptureFrontCameraErrorMessage(const QString& text) {
  m_captureFrontCameraErrorMessage = text;
  emit changed();
}

void EKycStepThreeNotifier::setCapturedBackImage(const QImage& image) {
  m_capturedBackImage = image;
  m_isCapturedBackImage = true;
  emit changed();
}

void EKycStepThreeNotifier::clearCapturedBackImage() {
  m_capturedBackImage.reset();
  m_isCapturedBackImage = false;
  emit changed();
}

void EKycStepThreeNotifier::setIsCapturedBackImage() {
  m_isCapturedBackImage = false;
  emit changed();
}

void EKycStepThreeNotifier::setIsCaptureBackCameraError(bool flag) {
  m_isCaptureBackCameraError = flag;
  emit changed();
}

void EKycStepThreeNotifier::setCaptureBackCameraErrorMessage(const QString& text) {
  m_captureBackCameraErrorMessage = text;
  emit changed();
}

void EKycStepThreeNotifier::setIsLoading(bool flag) {
  m_isLoading = flag;
  emit changed();
}

void EKycStepThreeNotifier::setLatestCameraImage() { emit changed(); }

QCoro::Task<> EKycStepThreeNotifier::uploadImageFront(QImage image, std::function<void()> release,
                                                      std::function<void()> restart) {
  co_await upload(Side::Front, std::move(image), std::move(release), std::move(restart));
}

QCoro::Task<> EKycStepThreeNotifier::uploadImageBack(QImage image, std::function<void()> release,
                                                     std::function<void()> restart) {
  co_await upload(Side::Back, std::move(image), std::move(release), std::move(restart));
}

QCoro::Task<> EKycStepThreeNotifier::upload(Side side, QImage image, std::function<void()> release,
                                            std::function<void()> restart) {
  QPointer<EKycStepThreeNotifier> self(this);
  const bool front = side == Side::Front;
  auto clearCaptured = [this, front] {
    front ? clearCapturedFrontImage() : clearCapturedBackImage();
  };
  setIsLoading(true);
  try {
    const QByteArray jpeg = encodeJpeg(image, 100);
    front ? setCapturedFrontImage(image) : setCapturedBackImage(image);
    TemporaryCapture capture(front ? QStringLiteral("front.jpg") : QStringLiteral("back.jpg"),
                             jpeg);
    StepThreeApi api;
    const QString file = capture.path();
    std::optional<CaptureFrontResponseModel> frontReply;
    std::optional<CaptureBackResponseModel> backReply;
    if (front) {
      frontReply = co_await api.uploadImageFront(file);
    } else {
      backReply = co_await api.uploadImageBack(file);
    }
    if (!self) co_return;
    QString reviewName;
    QVariantMap args{{QStringLiteral("image"), image},
                     {QStringLiteral("imageUrl"), jpegDataUrl(jpeg)}};
    bool failed = false;
    QString message;
    if (front) {
      const CaptureFrontResponseModel& reply = *frontReply;
      _captureFrontResponseModel = reply;
      failed = q(reply.status).toUpper() == QLatin1String("FAIL");
      message = q(reply.message);
      reviewName = QString::fromLatin1(kFrontReview);
      args.insert(QStringLiteral("name"), q(reply.data.name));
      args.insert(QStringLiteral("pid"), q(reply.data.pid));
      args.insert(QStringLiteral("dob"), q(reply.data.dob));
    } else {
      const CaptureBackResponseModel& reply = *backReply;
      failed = reply.status == "FAIL";
      message = q(reply.message);
      reviewName = QString::fromLatin1(kBackReview);
      const QString doe =
          _captureFrontResponseModel ? q(_captureFrontResponseModel->data.doe) : QString();
      args.insert(QStringLiteral("issueDate"), q(reply.data.issueDate));
      args.insert(QStringLiteral("doe"), doe);
      args.insert(QStringLiteral("issueLoc"), q(reply.data.issueLoc));
      args.insert(QStringLiteral("type"), q(reply.data.type));
    }
    clearCaptured();
    if (failed) {
      front ? setCaptureFrontCameraErrorMessage(message)
            : setCaptureBackCameraErrorMessage(message);
      front ? setIsCaptureFrontCameraError(true) : setIsCaptureBackCameraError(true);
    } else {
      front ? setCaptureFrontCameraErrorMessage(QString())
            : setCaptureBackCameraErrorMessage(QString());
      front ? setIsCaptureFrontCameraError(false) : setIsCaptureBackCameraError(false);
      if (release) release();
      const int reviewId = Navigator::instance().push(reviewName, args);
      onRouteClosed(reviewId, std::move(restart));
    }
    setIsLoading(false);
  } catch (const std::exception& e) {
    Console::write(QString::fromUtf8(e.what()));
    // Neither a frozen guide nor an endless spinner: the applicant captures again.
    if (self) {
      clearCaptured();
      setIsLoading(false);
    }
  }
}

void EKycStepThreeNotifier::checkModels() {
  const QString status = QString::fromStdString(vision::checkModels());
  if (status == m_modelStatus) return;
  m_modelStatus = status;
  emit modelStatusChanged();
}

}  // namespace ekyc
