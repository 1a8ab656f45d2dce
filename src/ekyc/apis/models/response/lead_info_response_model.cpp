/*
 * Defines the wire methods of both lead views, each Data before its reply.
 */
#include "apis/models/response/lead_info_response_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(LeadInfoResponseModel41::Data)
EKYC_WIRE_MODEL_DEFINE(LeadInfoResponseModel41)
EKYC_WIRE_MODEL_DEFINE(LeadInfoResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(LeadInfoResponseModel)
}  // namespace ekyc
