// Replies of the step-two calls: special-account search, hold and release.
#pragma once

#include "apis/models/base_response_model.h"

namespace ekyc {

// One offered special number.
struct DataItem {
  // Text, so the number keeps its leading zeros and its length in digits.
  std::string account;
  std::string onlineFeeAmount;  // "0" is free; absent is "", not "0"
  std::string offlineFeeAmount;
  std::string feeCurrency;
  // The one amount held as a floating number. The fees are texts, so a sum of fee and tax needs a
  // conversion first.
  double vatAmount = 0.0;
  std::string vipCode;

  static constexpr auto fields() {
    using M = DataItem;
    using namespace wire;
    return wire::fields(text("account", &M::account), text("onlineFeeAmount", &M::onlineFeeAmount),
                        text("offlineFeeAmount", &M::offlineFeeAmount),
                        text("feeCurrency", &M::feeCurrency), number("vatAmount", &M::vatAmount),
                        text("vipCode", &M::vipCode));
  }
  EKYC_WIRE_MODEL_METHODS(DataItem);
};

// The five envelope texts are required here.
struct SearchSpecialAccountResponseModel : BaseResponseModel {
  static constexpr int kFirstLength = 3;
  // Inclusive: 15 - 3 + 1 = 13 groups, which has to equal the number of vip lists in Data and of
  // slots in group().
  static constexpr int kLastLength = 15;

  // "vipN" holds the numbers of length group N.
  struct Data {
    // Adding a list takes a member here, an entry in fields(), a slot in group() and a change of
    // the length limits.
    std::vector<DataItem> vip3, vip4, vip5, vip6, vip7, vip8, vip9, vip10, vip11, vip12, vip13,
        vip14, vip15;

    // The list of group N (3..15); throws std::out_of_range otherwise.
    const std::vector<DataItem>& group(int length) const;

    static constexpr auto fields() {
      using M = Data;
      using wire::list;
      // The number in the key and in the member must agree, since group() picks by member and
      // would otherwise return numbers of another length.
      return wire::fields(list("vip3", &M::vip3), list("vip4", &M::vip4), list("vip5", &M::vip5),
                          list("vip6", &M::vip6), list("vip7", &M::vip7), list("vip8", &M::vip8),
                          list("vip9", &M::vip9), list("vip10", &M::vip10),
                          list("vip11", &M::vip11), list("vip12", &M::vip12),
                          list("vip13", &M::vip13), list("vip14", &M::vip14),
                          list("vip15", &M::vip15));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  Data data;

  static constexpr auto fields() {
    using M = SearchSpecialAccountResponseModel;
    using namespace wire;
    // Only data is not required. A reply can thus pass without any groups, and group() then
    // returns empty lists instead of failing.
    return wire::fields(requiredText("status", &M::status), requiredText("code", &M::code),
                        requiredText("message", &M::message), requiredText("path", &M::path),
                        requiredText("requestId", &M::requestId), object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(SearchSpecialAccountResponseModel);
};

struct SelectAccountResponseModel : BaseResponseModel {
  struct Data {
    // 0 also results when the reply has no id.
    std::int64_t id = 0;
    std::string accountNumber;
    // The status inside data, distinct from the envelope's: reply.data.status and reply.status are
    // two different values.
    std::string status;
    std::string createdDate;
    std::string updatedDate;
    std::string alCode;

    static constexpr auto fields() {
      using M = Data;
      using namespace wire;
      return wire::fields(integer("id", &M::id), text("accountNumber", &M::accountNumber),
                          text("status", &M::status), text("createdDate", &M::createdDate),
                          text("updatedDate", &M::updatedDate), text("alCode", &M::alCode));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  Data data;

  static constexpr auto fields() {
    using M = SelectAccountResponseModel;
    // The envelope keeps its usual rules here, in contrast to the search reply above, which lists
    // its five texts itself to make them required.
    return envelopeAnd(wire::object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(SelectAccountResponseModel);
};

// The release reply: the envelope alone.
struct StepTwoUnSelectSpecialAccountResponseModal : BaseResponseModel {
  // Hands on the base table unchanged, so a key added to the envelope reaches this reply too.
  static constexpr auto fields() { return BaseResponseModel::fields(); }
  EKYC_WIRE_MODEL_METHODS(StepTwoUnSelectSpecialAccountResponseModal);
};

// One row of the step-two result list; built by the controller, never sent.
struct EKycAccountListModel {
  std::int64_t index = 0;
  std::string accountNumber;
  // Fees are texts, as in DataItem. The row has no currency or tax member, so whatever should be
  // shown of them must come from elsewhere.
  std::string fee;
  std::string feeOrigional;
  // Stored beside the number and not computed from it, so whoever fills a row must set both
  // consistently.
  std::int64_t accountLength = 0;

  static constexpr auto fields() {
    using M = EKycAccountListModel;
    using namespace wire;
    return wire::fields(integer("index", &M::index), text("accountNumber", &M::accountNumber),
                        text("fee", &M::fee), text("feeOrigional", &M::feeOrigional),
                        integer("accountLength", &M::accountLength));
  }
  EKYC_WIRE_MODEL_METHODS(EKycAccountListModel);
};

}  // namespace ekyc
