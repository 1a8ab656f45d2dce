// Client of the step-four endpoints: the lead record in its two views, the address tree, staff
// lookup, card offers, the two submits and the final OTP. Holds no state; create one per call.
#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "apis/models/base_response_model.h"
#include "apis/models/request/step_four_request_model.h"
#include "apis/models/response/card_info_response_model.h"
#include "apis/models/response/dao_response_model.h"
#include "apis/models/response/finish_response_model.h"
#include "apis/models/response/lead_info_response_model.h"
#include "apis/models/response/province_response_model.h"
#include "apis/models/response/step_one_response_model.h"

namespace ekyc {

class StepFourApi {
 public:
  static constexpr const char* kLeadInfo41Path = "user-api/lead-auth/private/api/get-lead";
  static constexpr const char* kLeadInfo42Path = "user-api/lead-auth/private/api/leadInfo";
  static constexpr const char* kProvinceNoBranchPath =
      "user-api/static/province/find-all?hasBranch=false";
  static constexpr const char* kProvinceBranchPath =
      "user-api/static/province/find-all?hasBranch=true";
  static constexpr const char* kDaoPath = "user-api/lead-auth/private/api/daoInfo?daoNumber=";
  static constexpr const char* kCardsPath = "user-api/lead-auth/private/api/cardInfo";
  static constexpr const char* kFourPointOnePath =
      "user-api/lead-auth/private/api/additional/information";
  static constexpr const char* kFourPointTwoPath = "user-api/lead-auth/private/api/stepFourSubmit";
  static constexpr const char* kRegisterOtpPath = "user-api/lead-auth/private/api/registerOTP";
  // Starts with "/": joined to the base URL as is, giving two slashes after the host.
  static constexpr const char* kConfirmOtpPath = "/user-api/lead-auth/private/api/confirmOTP";

  // Each fails with ApiError on transport failure or an HTTP status other than 200 (after the
  // toasts), and with ReplyFormatError on a reply it cannot read. The status is not judged.
  QCoro::Task<LeadInfoResponseModel41> getLeadInfo41();
  QCoro::Task<LeadInfoResponseModel> getLeadInfo42();
  QCoro::Task<ProvinceResponseModel> getProvinceNotHasBranch();
  QCoro::Task<ProvinceResponseModel> getProvinceHasBranch();
  // The code is percent-encoded as a query value; the staff name goes to the console.
  QCoro::Task<DAOResponseModel> getDAO(QString daoNumber);
  QCoro::Task<CardInfoResponseModel> getListCards();
  QCoro::Task<BaseResponseModel> submitFourPointOne(FourPointOneRequestModel model);
  QCoro::Task<BaseResponseModel> submitFourPointTwo(FourPointTwoRequestModel model);
  // Sends no body; the reply's data carries the new sessionToConfirmed.
  QCoro::Task<StepOneResponseModel> registerOTPFinalStep();
  // Without an answer it fails with NoAnswerError and no toast: the account may be open all the
  // same, which the caller finds out with getLeadInfo42 and completedFrom.
  QCoro::Task<FinishResponseModel> stepFourConfirmOtp(QString sessionToConfirmed, QString otp);

  // A lead whose application is complete (last step "5-0" or status "COMPLETED") as the final
  // confirmation's reply: the envelope of the lead's reply with status "SUCCESS", and in the
  // data the lead's status, full name and account number (the rest empty). nullopt otherwise.
  static std::optional<FinishResponseModel> completedFrom(const LeadInfoResponseModel& lead);

  // The getDAO path for a code (exposed for tests).
  static QString daoPath(const QString& daoNumber);
};

}  // namespace ekyc
