/*
 * Keeps the capture state of both card sides, uploads a side's picture and turns the reply into a
 * review page. The two public uploads share upload(), whose request step encodes, shows and sends
 * the picture, and whose handle step either puts the service's refusal under the guide or opens
 * the review. Apart from the uploads, it records whether the on-device checks can run: a bad model
 * file and a missing verdict are kept separately but announced by one signal.
 */
#include "step_three/ekyc_step_three_notifier.h"

#include <QFile>
#include <exception>
#include <stdexcept>

#include "apis/step_three_api.h"
#include "helpers/console.h"
#include "helpers/ekyc_dialog.h"
#include "helpers/guarded_action.h"
#include "helpers/log_categories.h"
#include "helpers/navigator.h"
#include "helpers/qt_text.h"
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
    // A constructor that throws gets no destructor call, so the partial file has to be removed
    // here. The flush brings out write errors, such as a full disk, that buffering would otherwise
    // hide until the file closes.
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

// Carries the picture inside the URL, because the temporary file is already gone when the review
// opens. Base64 makes 4 characters of 3 bytes: a 300,000-byte JPEG gives 400,000 characters after
// the 23-character prefix.
QString jpegDataUrl(const QByteArray& jpeg) {
  return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
}

}  // namespace

EKycStepThreeNotifier::EKycStepThreeNotifier(QObject* parent) : QObject(parent) {}

void EKycStepThreeNotifier::emitSide(Side which) {
  // One signal serves all four properties of a side, so changing one field makes bindings read the
  // others again too.
  which == Side::Front ? emit frontChanged() : emit backChanged();
}

void EKycStepThreeNotifier::setCaptured(Side which, const QImage& image) {
  CardSide& side = sideRef(which);
  side.image = image;
  side.isCaptured = true;
  emitSide(which);
}

// Leaves the error text and flag alone; they have their own setters, and a refusal must stay
// visible after the picture is gone.
void EKycStepThreeNotifier::clearCaptured(Side which) {
  CardSide& side = sideRef(which);
  side.image.reset();
  side.isCaptured = false;
  emitSide(which);
}

void EKycStepThreeNotifier::clearIsCaptured(Side which) {
  sideRef(which).isCaptured = false;
  emitSide(which);
}

void EKycStepThreeNotifier::setIsError(Side which, bool flag) {
  sideRef(which).isError = flag;
  emitSide(which);
}

void EKycStepThreeNotifier::setErrorMessage(Side which, const QString& text) {
  sideRef(which).errorMessage = text;
  emitSide(which);
}

void EKycStepThreeNotifier::setIsLoading(bool flag) {
  m_isLoading = flag;
  emit loadingChanged();
}

void EKycStepThreeNotifier::notifyLatestCameraImage() { emit latestCameraImageChanged(); }

QCoro::Task<> EKycStepThreeNotifier::uploadImageFront(QImage image, std::function<void()> release,
                                                      std::function<void()> restart) {
  co_await upload(Side::Front, std::move(image), std::move(release), std::move(restart));
}

QCoro::Task<> EKycStepThreeNotifier::uploadImageBack(QImage image, std::function<void()> release,
                                                     std::function<void()> restart) {
  co_await upload(Side::Back, std::move(image), std::move(release), std::move(restart));
}

EKycStepThreeNotifier::Review EKycStepThreeNotifier::frontReview(
    const CaptureFrontResponseModel& reply) {
  // Stored before the status is looked at, so a refused reply also replaces the earlier one.
  _captureFrontResponseModel = reply;
  Review review{QString::fromLatin1(kFrontReview),
                {},
                q(reply.status).toUpper() == QLatin1String("FAIL"),
                q(reply.message)};
  review.args.insert(QStringLiteral("name"), q(reply.data.name));
  review.args.insert(QStringLiteral("pid"), q(reply.data.pid));
  review.args.insert(QStringLiteral("dob"), q(reply.data.dob));
  return review;
}

EKycStepThreeNotifier::Review EKycStepThreeNotifier::backReview(
    const CaptureBackResponseModel& reply) const {
  Review review{QString::fromLatin1(kBackReview), {}, reply.status == "FAIL", q(reply.message)};
  // With no front reply yet, doe is empty but still inserted, so the review gets the same set of
  // arguments either way.
  const QString doe =
      _captureFrontResponseModel ? q(_captureFrontResponseModel->data.doe) : QString();
  review.args.insert(QStringLiteral("issueDate"), q(reply.data.issueDate));
  review.args.insert(QStringLiteral("doe"), doe);
  review.args.insert(QStringLiteral("issueLoc"), q(reply.data.issueLoc));
  review.args.insert(QStringLiteral("type"), q(reply.data.type));
  return review;
}

QCoro::Task<> EKycStepThreeNotifier::upload(Side which, QImage image, std::function<void()> release,
                                            std::function<void()> restart) {
  const bool front = which == Side::Front;
  // The page that took the picture (toasts and dialogs above it do not count); a reply that
  // comes after the applicant left it opens no review over whatever page is there now.
  int originId = 0;
  const QList<Route>& routes = Navigator::instance().routes();
  // Searches from the top of the stack down and stops at the first page: with page 3, page 7 and
  // dialog 9 on it, the result is 7. This must happen before the upload is awaited, as the stack
  // can change meanwhile. If no page is found the id stays 0, and the check in handle is skipped.
  for (auto it = routes.crbegin(); it != routes.crend() && originId == 0; ++it)
    if (it->kind == RouteKind::Page) originId = it->id;
  // Both replies share their envelope; the side's own data picks the review.
  struct Reply {
    std::optional<CaptureFrontResponseModel> front;
    std::optional<CaptureBackResponseModel> back;
    QByteArray jpeg;
  };
  // The captures belong to the lambda object, not to the coroutine frame, so that object must
  // outlive the task it returns.
  auto request = [this, which, front, image]() -> QCoro::Task<Reply> {
    Reply reply;
    reply.jpeg = encodeJpeg(image, 100);
    setCaptured(which, image);
    // Stays in scope across the co_await, so the file exists for the whole upload. It is removed
    // when the request ends, which is why the reply carries the bytes.
    TemporaryCapture capture(front ? QStringLiteral("front.jpg") : QStringLiteral("back.jpg"),
                             reply.jpeg);
    StepThreeApi api;
    const QString file = capture.path();
    if (front) {
      reply.front = co_await api.uploadImageFront(file);
    } else {
      reply.back = co_await api.uploadImageBack(file);
    }
    co_return reply;
  };
  // The review shows the uploaded file itself; the picture stays with no other page.
  auto handle = [this, which, release, restart, originId](const Reply& reply) {
    // The request fills exactly one of the two replies, so an empty front means the back side was
    // sent.
    Review review = reply.front ? frontReview(*reply.front) : backReview(*reply.back);
    review.args.insert(QStringLiteral("imageUrl"), jpegDataUrl(reply.jpeg));
    clearCaptured(which);
    // Written on both outcomes: a passed upload wipes the message and flag of an earlier refusal.
    setErrorMessage(which, review.failed ? review.message : QString());
    setIsError(which, review.failed);
    if (review.failed) return;
    // Comes after the state changes, so a late reply still clears the picture and updates the
    // error, though it opens nothing.
    if (originId != 0 && !Navigator::instance().contains(originId)) return;
    if (release) release();
    const int reviewId = Navigator::instance().push(review.route, review.args);
    onRouteClosed(reviewId, restart);
  };
  // Neither a frozen guide nor an endless spinner after a failure: the applicant captures
  // again.
  ActionGuard<EKycStepThreeNotifier> guard{&EKycStepThreeNotifier::setIsLoading, Failure::Logged,
                                           [this, which] { clearCaptured(which); }};
  auto action = guardedAction(this, std::move(guard), std::move(request), std::move(handle));
  co_await std::move(action);
}

void EKycStepThreeNotifier::checkModels() {
  const QString status = QString::fromStdString(vision::checkModels());
  // An unchanged status is not enough to stop here. If the files are fine but a verdict went
  // missing, the flag must still be lowered and announced, so that checksUnavailable turns false
  // and the models get another try.
  if (status == m_modelStatus && !m_noVerdict) return;
  // Compared again because a missing verdict also leads here with the old status, and the same
  // file problem should not be logged twice.
  if (!status.isEmpty() && status != m_modelStatus)
    Console::write(logVision(), Console::Level::Warning,
                   QStringLiteral("EKYC on-device checks unavailable: ") + status);
  m_modelStatus = status;
  m_noVerdict = false;
  emit modelStatusChanged();
}

// The flag stays up until checkModels() lowers it, so failures at frames 1, 2 and 200 give one
// console line and one signal.
void EKycStepThreeNotifier::reportNoVerdict(const QString& why) {
  if (m_noVerdict) return;  // once: the checker reports each frame
  Console::write(logVision(), Console::Level::Warning,
                 QStringLiteral("EKYC on-device checks unavailable: ") + why);
  m_noVerdict = true;
  emit modelStatusChanged();
}

}  // namespace ekyc
