// The only door to the onboarding service: base URL per environment, the two header sets,
// GET / POST / multipart uploads, their log lines and the service-failure toasts.
#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <stdexcept>

namespace ekyc {

struct HttpResponse {
  int statusCode = 0;
  QByteArray body;
};

// Transport failure, or a reply body that is not a readable envelope.
class ApiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No HTTP answer came (refused, dropped, timed out, TLS): the service may still have done it.
class NoAnswerError : public ApiError {
 public:
  using ApiError::ApiError;
};

// Ordered: the order in which they are sent.
using HeaderList = QList<QPair<QString, QString>>;

class ApiHelper {
 public:
  static constexpr const char* kGenericError =
      QT_TRANSLATE_NOOP("ekyc::ApiHelper", "Đã có lỗi xảy ra vui lòng thử lại sau");
  // kGenericError in the run's language, for the toast.
  static QString genericError();
  static constexpr const char* kLivenessPath = "user-api/lead-auth/private/api/pid/liveness";

  QString getUrl() const;
  HeaderList getHeader() const;
  HeaderList getHeaderFileUPload() const;
  QString getJWT() const;
  // "MOBILE_ZQT/ios" on iOS, "MOBILE_ZQT/android" on every other platform: the clientId
  // header and the clientId member of the step-one bodies.
  static QString clientId();
  // Requests sent and not answered yet (on the interface thread): a host or a test that tears
  // the flow down waits for 0, so that no late reply lands on the next applicant's screens.
  static int requestsInFlight();

  QCoro::Task<HttpResponse> get(QString path);
  QCoro::Task<HttpResponse> getNoLog(QString path);
  // `body` is a JSON text made by the caller; nullopt sends no body.
  QCoro::Task<HttpResponse> post(QString path, std::optional<QString> body = std::nullopt);
  // One JPEG file part: field "file", file name `name` + ".jpeg".
  QCoro::Task<HttpResponse> upload(QString path, QString file, QString name);
  // The liveness video: field "file", file name "liveness.mp4".
  QCoro::Task<HttpResponse> uploadVideo(QString file);

  // For a caller that first finds out what a missing answer means (the final confirmation asks
  // where the application stands): no toast when no HTTP answer comes.
  void setNoAnswerToast(bool shown) { m_noAnswerToast = shown; }

 private:
  bool m_noAnswerToast = true;

  QCoro::Task<HttpResponse> getImpl(QString path, bool logResponse);
  QCoro::Task<HttpResponse> uploadImpl(QString path, QString file, QString fileName,
                                       QString contentType);
};

}  // namespace ekyc
