/*
 * Holds one EKYC_WIRE_MODEL_DEFINE for each special-account request body.
 */
#include "apis/models/request/step_two_request_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(SearchSpecialAccountRequestModel)
EKYC_WIRE_MODEL_DEFINE(SelectSpecialAccountRequestModel)
}  // namespace ekyc
