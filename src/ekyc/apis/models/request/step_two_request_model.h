// Bodies of the special-account search and hold calls.
#pragma once

#include "apis/models/wire_reader.h"

namespace ekyc {

// The range travels as one string, not as two numbers, so its text must match what the service
// expects.
struct SearchSpecialAccountRequestModel {
  std::string range;   // "3-6", "7-9", "10-12" or "13-15"
  std::string suffix;  // sent as typed, also when empty
  bool isPhone = false;

  static constexpr auto fields() {
    using M = SearchSpecialAccountRequestModel;
    // The false here repeats the member's initialiser; keep the two equal.
    return wire::fields(wire::text("range", &M::range), wire::text("suffix", &M::suffix),
                        wire::boolean("isPhone", &M::isPhone, false));
  }
  EKYC_WIRE_MODEL_METHODS(SearchSpecialAccountRequestModel);
};

// Shares only the isPhone key with the search body; the account is named in full instead of by
// range and suffix.
struct SelectSpecialAccountRequestModel {
  std::string accountNumber;
  bool isPhone = false;

  static constexpr auto fields() {
    using M = SelectSpecialAccountRequestModel;
    return wire::fields(wire::text("accountNumber", &M::accountNumber),
                        wire::boolean("isPhone", &M::isPhone, false));
  }
  EKYC_WIRE_MODEL_METHODS(SelectSpecialAccountRequestModel);
};

}  // namespace ekyc
