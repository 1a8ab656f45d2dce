#include "apis/step_four_api.h"

#include <QUrl>

#include "apis/endpoint_support.h"
#include "helpers/console.h"

namespace ekyc {
namespace {

// The path is taken by value so that the coroutine frame owns it. The callers below pass a
// temporary and return the task at once, so a reference would dangle after the first suspension.
template <class Model>
QCoro::Task<Model> getModel(QString path, bool logResponse) {
  // Plain statements around co_await: GCC 12 mishandles temporaries of a co_await inside a
  // conditional expression.
  ApiHelper api;
  HttpResponse response;
  if (logResponse)
    response = co_await api.get(path);
  else
    response = co_await api.getNoLog(path);
  // Checked before decoding, so that an error status surfaces as such and not as a complaint about
  // the shape of an error body.
  endpoint::requireOk(response);
  Model reply = endpoint::decode<Model>(response);
  co_return reply;
}

// A body of nullopt goes to post as it is and means a request without one. Both parameters are
// held by value for the same reason as in getModel.
template <class Model>
QCoro::Task<Model> postModel(QString path, std::optional<QString> body) {
  const HttpResponse response = co_await ApiHelper().post(path, body);
  endpoint::requireOk(response);
  Model reply = endpoint::decode<Model>(response);
  co_return reply;
}

}  // namespace

QString StepFourApi::daoPath(const QString& daoNumber) {
  // Encodes everything but the unreserved characters, so "&", "#", "+" and spaces stay inside
  // the value.
  return QString::fromLatin1(kDaoPath) + QString::fromLatin1(QUrl::toPercentEncoding(daoNumber));
}

QCoro::Task<LeadInfoResponseModel41> StepFourApi::getLeadInfo41() {
  return getModel<LeadInfoResponseModel41>(QString::fromLatin1(kLeadInfo41Path), true);
}

QCoro::Task<LeadInfoResponseModel> StepFourApi::getLeadInfo42() {
  return getModel<LeadInfoResponseModel>(QString::fromLatin1(kLeadInfo42Path), true);
}

QCoro::Task<ProvinceResponseModel> StepFourApi::getProvinceNotHasBranch() {
  return getModel<ProvinceResponseModel>(QString::fromLatin1(kProvinceNoBranchPath), false);
}

QCoro::Task<ProvinceResponseModel> StepFourApi::getProvinceHasBranch() {
  return getModel<ProvinceResponseModel>(QString::fromLatin1(kProvinceBranchPath), false);
}

QCoro::Task<DAOResponseModel> StepFourApi::getDAO(QString daoNumber) {
  DAOResponseModel reply = co_await getModel<DAOResponseModel>(daoPath(daoNumber), true);
  Console::write(QStringLiteral("AAAA: ") + q(reply.data.name));
  co_return reply;
}

QCoro::Task<CardInfoResponseModel> StepFourApi::getListCards() {
  return getModel<CardInfoResponseModel>(QString::fromLatin1(kCardsPath), true);
}

QCoro::Task<BaseResponseModel> StepFourApi::submitFourPointOne(FourPointOneRequestModel model) {
  return postModel<BaseResponseModel>(QString::fromLatin1(kFourPointOnePath),
                                      QString::fromStdString(model.toJsonText()));
}

QCoro::Task<BaseResponseModel> StepFourApi::submitFourPointTwo(FourPointTwoRequestModel model) {
  return postModel<BaseResponseModel>(QString::fromLatin1(kFourPointTwoPath),
                                      QString::fromStdString(model.toJsonText()));
}

QCoro::Task<StepOneResponseModel> StepFourApi::registerOTPFinalStep() {
  return postModel<StepOneResponseModel>(QString::fromLatin1(kRegisterOtpPath), std::nullopt);
}

QCoro::Task<FinishResponseModel> StepFourApi::stepFourConfirmOtp(QString sessionToConfirmed,
                                                                 QString otp) {
  const StepFourOTPConfirmRequestModel body{u8(sessionToConfirmed), u8(otp)};
  ApiHelper api;
  api.setNoAnswerToast(false);
  const HttpResponse response = co_await api.post(QString::fromLatin1(kConfirmOtpPath),
                                                  QString::fromStdString(body.toJsonText()));
  endpoint::requireOk(response);
  FinishResponseModel reply = endpoint::decode<FinishResponseModel>(response);
  co_return reply;
}

std::optional<FinishResponseModel> StepFourApi::completedFrom(const LeadInfoResponseModel& lead) {
  if (lead.data.lastStepCode != "5-0" && lead.data.status != "COMPLETED") return std::nullopt;
  FinishResponseModel reply;
  reply.status = "SUCCESS";
  reply.code = lead.code;
  reply.message = lead.message;
  reply.path = lead.path;
  reply.requestId = lead.requestId;
  reply.data.status = lead.data.status;
  reply.data.fullName = lead.data.fullName;
  reply.data.accountNumber = lead.data.accountNumber;
  return reply;
}

}  // namespace ekyc
