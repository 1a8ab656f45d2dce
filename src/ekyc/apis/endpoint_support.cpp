#include "apis/endpoint_support.h"

#include "helpers/app_config.h"
#include "helpers/toast_helper.h"

namespace ekyc::endpoint {

QString clientId() {
  return AppConfig::instance().isIos() ? QStringLiteral("MOBILE_ZQT/ios")
                                       : QStringLiteral("MOBILE_ZQT/android");
}

void requireOk(const HttpResponse& response) {
  if (response.statusCode == 200) return;
  ToastHelper::show(QString::fromUtf8(ApiHelper::kGenericError));
  throw ApiError(ApiHelper::kGenericError);
}

}  // namespace ekyc::endpoint
