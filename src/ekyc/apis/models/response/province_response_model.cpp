/*
 * Defines the wire methods of the address tree, from the leaves up to the whole reply.
 */
#include "apis/models/response/province_response_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(BranchInfos)
EKYC_WIRE_MODEL_DEFINE(WardsInfos)
EKYC_WIRE_MODEL_DEFINE(DistrictsInfos)
EKYC_WIRE_MODEL_DEFINE(ProvinceInfos)
EKYC_WIRE_MODEL_DEFINE(ProvinceResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(ProvinceResponseModel)
}  // namespace ekyc
