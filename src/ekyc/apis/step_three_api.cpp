/*
 * Uploads one capture file per call and decodes the response straight into the reply model. The
 * card sides share ApiHelper's upload and differ in path and name, while the video has its own
 * call that takes no path. There is no requireOk step, so callers must judge success from the
 * reply.
 */
#include "apis/step_three_api.h"

#include "apis/endpoint_support.h"

namespace ekyc {

QCoro::Task<CaptureFrontResponseModel> StepThreeApi::uploadImageFront(QString file) {
  const HttpResponse response =
      co_await ApiHelper().upload(QString::fromLatin1(kFrontPath), file, QStringLiteral("front"));
  CaptureFrontResponseModel reply = endpoint::decode<CaptureFrontResponseModel>(response);
  co_return reply;
}

QCoro::Task<CaptureBackResponseModel> StepThreeApi::uploadImageBack(QString file) {
  const HttpResponse response =
      co_await ApiHelper().upload(QString::fromLatin1(kBackPath), file, QStringLiteral("back"));
  CaptureBackResponseModel reply = endpoint::decode<CaptureBackResponseModel>(response);
  co_return reply;
}

QCoro::Task<CaptureLivenessResponseModel> StepThreeApi::uploadLivenessVideo(QString file) {
  const HttpResponse response = co_await ApiHelper().uploadVideo(file);
  CaptureLivenessResponseModel reply = endpoint::decode<CaptureLivenessResponseModel>(response);
  co_return reply;
}

}  // namespace ekyc
