// What every endpoint client shares: the non-200 rule and the reading of a reply body into its
// wire model (the client identifier is ApiHelper::clientId, the text conversions
// helpers/qt_text.h).
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "apis/api_helper.h"
#include "helpers/qt_text.h"

namespace ekyc::endpoint {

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
