/*
 * Defines the wire methods of the staff reply and its data.
 */
#include "apis/models/response/dao_response_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(DAOResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(DAOResponseModel)
}  // namespace ekyc
