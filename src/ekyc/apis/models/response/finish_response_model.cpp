/*
 * Defines the wire methods of the finish reply and writes its JSON text, with the data nested as a
 * string.
 */
#include "apis/models/response/finish_response_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(FinishResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(FinishResponseModel)

std::string FinishResponseModel::toJsonString() const {
  // The cast to the base limits the writing to the envelope, so data enters only through the next
  // assignment.
  Json j = wire::writeModel(static_cast<const BaseResponseModel&>(*this));
  j["data"] = data.toJsonString();
  return wire::dump(j);
}
}  // namespace ekyc
