/*
 * Posts the step-two requests and decodes their replies, with requireOk between the two so that a
 * failed response is not read as a model. Searching and selecting send a JSON body, and releasing
 * passes nothing but the path. No account number is remembered here between selecting and
 * releasing.
 */
#include "apis/step_two_api.h"

#include "apis/endpoint_support.h"

namespace ekyc {

QCoro::Task<SearchSpecialAccountResponseModel> StepTwoApi::searchSpecialAccount(
    SearchSpecialAccountRequestModel request) {
  // Overwrites whatever the caller set. The request is a by-value copy, so the caller's own object
  // keeps its flag.
  request.isPhone = false;  // a search never asks for the phone number
  const HttpResponse response = co_await ApiHelper().post(
      QString::fromLatin1(kSearchPath), QString::fromStdString(request.toJsonText()));
  endpoint::requireOk(response);
  SearchSpecialAccountResponseModel reply =
      endpoint::decode<SearchSpecialAccountResponseModel>(response);
  co_return reply;
}

QCoro::Task<SelectAccountResponseModel> StepTwoApi::selectSpecialAccount(QString accountNumber,
                                                                         bool isPhone) {
  const SelectSpecialAccountRequestModel body{u8(accountNumber), isPhone};
  const HttpResponse response = co_await ApiHelper().post(
      QString::fromLatin1(kSelectPath), QString::fromStdString(body.toJsonText()));
  endpoint::requireOk(response);
  SelectAccountResponseModel reply = endpoint::decode<SelectAccountResponseModel>(response);
  co_return reply;
}

QCoro::Task<StepTwoUnSelectSpecialAccountResponseModal> StepTwoApi::uselectedSpecialAccount() {
  const HttpResponse response = co_await ApiHelper().post(QString::fromLatin1(kReleasePath));
  endpoint::requireOk(response);
  StepTwoUnSelectSpecialAccountResponseModal reply =
      endpoint::decode<StepTwoUnSelectSpecialAccountResponseModal>(response);
  co_return reply;
}

}  // namespace ekyc
