/*
 * Pairs one EKYC_WIRE_MODEL_DEFINE with the EKYC_WIRE_MODEL_METHODS line in the envelope struct.
 */
#include "apis/models/base_response_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(BaseResponseModel)
}  // namespace ekyc
