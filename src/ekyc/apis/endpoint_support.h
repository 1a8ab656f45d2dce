// What every endpoint client shares: the client identifier, the non-200 rule and the reading
// of a reply body into its wire model.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "apis/api_helper.h"

namespace ekyc::endpoint {

// "MOBILE_ZQT/ios" on iOS, "MOBILE_ZQT/android" on every other platform (as the clientId header).
QString clientId();

// The wire models hold UTF-8 std::string; these convert at the Qt boundary.
inline std::string utf8(const QString& text) { return text.toStdString(); }
inline QString qt(const std::string& text) { return QString::fromStdString(text); }

// A reply whose HTTP status is not 200: the generic text as a normal-style toast (the client
// core has already shown its own error toast), then ApiError with that same text.
void requireOk(const HttpResponse& response);

// The body read as the model; ReplyFormatError (with the key path) when it cannot be.
template <class Model>
Model decode(const HttpResponse& response) {
  return Model::fromJsonText(
      std::string_view(response.body.constData(), static_cast<std::size_t>(response.body.size())));
}

}  // namespace ekyc::endpoint
