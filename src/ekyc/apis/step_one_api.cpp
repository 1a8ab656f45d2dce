/*
 * Sends the step-one requests as JSON and decodes their replies. The two register calls differ
 * only in their path and share registerAt, while the OTP confirmation runs the same sequence of
 * post, status check and decode with its own body and reply types. The client id is taken from
 * ApiHelper while the body is built, so callers do not supply it.
 */
#include "apis/step_one_api.h"

#include "apis/endpoint_support.h"
#include "apis/models/request/step_one_request_model.h"

namespace ekyc {

QCoro::Task<StepOneResponseModel> StepOneApi::stepOneSubmit(QString phone, QString pid,
                                                            QString partnerCode) {
  // This is no coroutine: it moves the texts into registerAt, whose by-value parameters keep them
  // alive while the request is pending.
  return registerAt(QString::fromLatin1(kRegisterPath), std::move(phone), std::move(pid),
                    std::move(partnerCode));
}

QCoro::Task<StepOneResponseModel> StepOneApi::stepOneSubmitChangePhoneNumber(QString phone,
                                                                             QString pid,
                                                                             QString partnerCode) {
  return registerAt(QString::fromLatin1(kUpdatePhonePath), std::move(phone), std::move(pid),
                    std::move(partnerCode));
}

QCoro::Task<StepOneResponseModel> StepOneApi::registerAt(QString path, QString phone, QString pid,
                                                         QString partnerCode) {
  // The order must match the declaration of the model's members, since a swapped pair of texts
  // would compile unnoticed.
  const StepOneRequestModel body{u8(phone), u8(pid), u8(ApiHelper::clientId()), u8(partnerCode)};
  const HttpResponse response =
      co_await ApiHelper().post(path, QString::fromStdString(body.toJsonText()));
  endpoint::requireOk(response);
  StepOneResponseModel reply = endpoint::decode<StepOneResponseModel>(response);
  co_return reply;
}

QCoro::Task<StepOneConfirmOTPResponseModel> StepOneApi::stepOneConfirmOtp(
    QString phone, QString pid, QString sessionToConfirmed, QString otp, QString partnerCode) {
  const StepOneConfirmOTPRequestModel body{
      u8(phone), u8(pid),        u8(ApiHelper::clientId()), u8(sessionToConfirmed),
      u8(otp),   u8(partnerCode)};
  const HttpResponse response = co_await ApiHelper().post(
      QString::fromLatin1(kConfirmOtpPath), QString::fromStdString(body.toJsonText()));
  endpoint::requireOk(response);
  StepOneConfirmOTPResponseModel reply = endpoint::decode<StepOneConfirmOTPResponseModel>(response);
  co_return reply;
}

}  // namespace ekyc
