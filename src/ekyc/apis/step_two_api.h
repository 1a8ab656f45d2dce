// Client of the step-two endpoints: search special account numbers, hold one, release the
// held one. Holds no state; create one per call.
#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "apis/models/request/step_two_request_model.h"
#include "apis/models/response/step_two_response_model.h"

namespace ekyc {

class StepTwoApi {
 public:
  static constexpr const char* kSearchPath =
      "user-api/lead-auth/private/api/search/special-account";
  static constexpr const char* kSelectPath =
      "user-api/lead-auth/private/api/select/special-account";
  static constexpr const char* kReleasePath =
      "user-api/lead-auth/private/api/un-selected/special-account";

  // Failures as StepOneApi: ApiError (transport, non-200 after the toasts), ReplyFormatError.
  QCoro::Task<SearchSpecialAccountResponseModel> searchSpecialAccount(
      SearchSpecialAccountRequestModel request);
  QCoro::Task<SelectAccountResponseModel> selectSpecialAccount(QString accountNumber, bool isPhone);
  // Sends no body at all.
  QCoro::Task<StepTwoUnSelectSpecialAccountResponseModal> uselectedSpecialAccount();
};

}  // namespace ekyc
