/*
 * Holds the EKYC_WIRE_MODEL_DEFINE lines for the front, back and liveness replies, each nested
 * Data ahead of its enclosing model.
 */
#include "apis/models/response/capture_response_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(CaptureFrontResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(CaptureFrontResponseModel)
EKYC_WIRE_MODEL_DEFINE(CaptureBackResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(CaptureBackResponseModel)
EKYC_WIRE_MODEL_DEFINE(CaptureLivenessResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(CaptureLivenessResponseModel)
}  // namespace ekyc
