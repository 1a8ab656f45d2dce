/*
 * Holds one EKYC_WIRE_MODEL_DEFINE for each step-one request body.
 */
#include "apis/models/request/step_one_request_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(StepOneRequestModel)
EKYC_WIRE_MODEL_DEFINE(StepOneConfirmOTPRequestModel)
}  // namespace ekyc
