// Client of the three public step-one endpoints: register, register with a changed phone
// number, confirm the first OTP. Holds no state; create one per call.
#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "apis/models/response/step_one_response_model.h"

namespace ekyc {

class StepOneApi {
 public:
  static constexpr const char* kRegisterPath = "user-api/lead-auth/public/api/register";
  static constexpr const char* kUpdatePhonePath = "user-api/lead-auth/public/api/update-phone";
  // Starts with "/": joined to the base URL as is, giving two slashes after the host.
  static constexpr const char* kConfirmOtpPath = "/user-api/lead-auth/public/api/confirmOTP";

  // Each fails with ApiError on transport failure or an HTTP status other than 200 (after the
  // toasts), and with ReplyFormatError on a reply it cannot read. A "FAIL" status is returned.
  QCoro::Task<StepOneResponseModel> stepOneSubmit(QString phone, QString pid, QString partnerCode);
  QCoro::Task<StepOneResponseModel> stepOneSubmitChangePhoneNumber(QString phone, QString pid,
                                                                   QString partnerCode);
  QCoro::Task<StepOneConfirmOTPResponseModel> stepOneConfirmOtp(QString phone, QString pid,
                                                                QString sessionToConfirmed,
                                                                QString otp, QString partnerCode);

 private:
  QCoro::Task<StepOneResponseModel> registerAt(QString path, QString phone, QString pid,
                                               QString partnerCode);
};

}  // namespace ekyc
