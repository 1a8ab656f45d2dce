/*
 * Defines the wire methods of the step-two types and maps an account length to its list of offered
 * numbers.
 */
#include "apis/models/response/step_two_response_model.h"

namespace ekyc {
EKYC_WIRE_MODEL_DEFINE(DataItem)
EKYC_WIRE_MODEL_DEFINE(SearchSpecialAccountResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(SearchSpecialAccountResponseModel)
EKYC_WIRE_MODEL_DEFINE(SelectAccountResponseModel::Data)
EKYC_WIRE_MODEL_DEFINE(SelectAccountResponseModel)
EKYC_WIRE_MODEL_DEFINE(StepTwoUnSelectSpecialAccountResponseModal)
EKYC_WIRE_MODEL_DEFINE(EKycAccountListModel)

const std::vector<DataItem>& SearchSpecialAccountResponseModel::Data::group(int length) const {
  // Order matters: position i must hold the list of length i + 3. A new group needs its slot here
  // and a matching change to the length limits.
  const std::vector<DataItem>* groups[] = {&vip3,  &vip4,  &vip5,  &vip6,  &vip7,  &vip8, &vip9,
                                           &vip10, &vip11, &vip12, &vip13, &vip14, &vip15};
  // Checked before the lookup, because indexing a plain array outside its bounds is undefined.
  if (length < kFirstLength || length > kLastLength)
    throw std::out_of_range("no account group of length " + std::to_string(length));
  // Length 3 gives index 0 (vip3) and length 15 gives index 12 (vip15). The reference points into
  // this Data, so it must not outlive it.
  return *groups[length - kFirstLength];
}
}  // namespace ekyc
