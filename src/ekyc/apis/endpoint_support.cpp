/*
 * Returns normally for status 200 only; otherwise the toast goes up before the throw unwinds.
 */
#include "apis/endpoint_support.h"

#include "helpers/toast_helper.h"

namespace ekyc::endpoint {

void requireOk(const HttpResponse& response) {
  if (response.statusCode == 200) return;
  ToastHelper::show(QString::fromUtf8(ApiHelper::kGenericError));
  throw ApiError(ApiHelper::kGenericError);
}

}  // namespace ekyc::endpoint
