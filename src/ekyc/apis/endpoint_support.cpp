#include "apis/endpoint_support.h"

#include "helpers/toast_helper.h"

namespace ekyc::endpoint {

void requireOk(const HttpResponse& response) {
  if (response.statusCode == 200) return;
  ToastHelper::show(ApiHelper::genericError());
  throw ApiError(ApiHelper::kGenericError);
}

}  // namespace ekyc::endpoint
