/*
 * Holds one EKYC_WIRE_MODEL_DEFINE for each step-four body declared in the header.
 */
#include "apis/models/request/step_four_request_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(FourPointOneRequestModel)
EKYC_WIRE_MODEL_DEFINE(FourPointTwoRequestModel)
EKYC_WIRE_MODEL_DEFINE(StepFourOTPConfirmRequestModel)
}  // namespace ekyc
