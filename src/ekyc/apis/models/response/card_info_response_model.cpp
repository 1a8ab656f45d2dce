/*
 * Defines the wire methods of the card offer types, innermost type first.
 */
#include "apis/models/response/card_info_response_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(DescriptionNew)
EKYC_WIRE_MODEL_DEFINE(EKycCard)
EKYC_WIRE_MODEL_DEFINE(CardInfoResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(CardInfoResponseModel)
}  // namespace ekyc
