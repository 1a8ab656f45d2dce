// The capture uploads: card front, card back (JPEG files) and the liveness video (MP4).
// ApiHelper shows the generic error toast on an HTTP status other than 200; the body is read
// as the reply model all the same. Holds no state; create one per call.
#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "apis/models/response/capture_response_model.h"

namespace ekyc {

class StepThreeApi {
 public:
  static constexpr const char* kFrontPath = "user-api/lead-auth/private/api/pid/front";
  static constexpr const char* kBackPath = "user-api/lead-auth/private/api/pid/back";

  // `file` is the path of the JPEG (sent as "front.jpeg" / "back.jpeg") or of the MP4 (sent
  // as "liveness.mp4"). ApiError on transport failure or an unreadable file, ReplyFormatError
  // on a reply it cannot read.
  QCoro::Task<CaptureFrontResponseModel> uploadImageFront(QString file);
  QCoro::Task<CaptureBackResponseModel> uploadImageBack(QString file);
  QCoro::Task<CaptureLivenessResponseModel> uploadLivenessVideo(QString file);
};

}  // namespace ekyc
