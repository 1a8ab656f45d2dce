/*
 * Defines the wire methods of the two step-one replies and their data objects.
 */
#include "apis/models/response/step_one_response_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(StepOneResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(StepOneResponseModel)
EKYC_WIRE_MODEL_DEFINE(StepOneConfirmOTPResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(StepOneConfirmOTPResponseModel)
}  // namespace ekyc
