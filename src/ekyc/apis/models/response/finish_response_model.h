// Reply of the final OTP confirmation: the opened account. Its toJsonString is the text the
// host receives on "success", so its key order and the nested text form are fixed.
#pragma once

#include "apis/models/base_response_model.h"

namespace ekyc {

struct FinishResponseModel : BaseResponseModel {
  struct Data {
    std::string code;
    std::string message;
    std::string status;
    std::string cif;
    std::string accountNumber;
    std::string debitCardNumber;
    std::string bankUserName;
    std::string bankReason;
    std::string fee;
    std::string registerFATCAStatus;
    std::string updateCifStatus;
    std::string bankStatus;
    std::string van;
    std::string holdStatus;
    std::string timeOfHolding;
    std::string accountNumberTransactionId;
    std::string sessionId;
    std::string fullName;
    std::string cardName;
    std::string addressBranch;
    std::string addressReceiveCard;

    static constexpr auto fields() {
      using M = Data;
      using namespace wire;
      return wire::fields(
          text("code", &M::code), text("message", &M::message), text("status", &M::status),
          text("cif", &M::cif), text("accountNumber", &M::accountNumber),
          text("debitCardNumber", &M::debitCardNumber), text("bankUserName", &M::bankUserName),
          text("bankReason", &M::bankReason), text("fee", &M::fee),
          text("registerFATCAStatus", &M::registerFATCAStatus),
          text("updateCifStatus", &M::updateCifStatus), text("bankStatus", &M::bankStatus),
          text("van", &M::van), text("holdStatus", &M::holdStatus),
          text("timeOfHolding", &M::timeOfHolding),
          text("accountNumberTransactionId", &M::accountNumberTransactionId),
          text("sessionId", &M::sessionId), text("fullName", &M::fullName),
          text("cardName", &M::cardName), text("addressBranch", &M::addressBranch),
          text("addressReceiveCard", &M::addressReceiveCard));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
    std::string toJsonString() const { return toJsonText(); }
  };

  Data data;

  // "path" must be present as a string.
  static constexpr auto fields() {
    using M = FinishResponseModel;
    using namespace wire;
    return wire::fields(text("status", &M::status), text("code", &M::code),
                        text("message", &M::message), requiredText("path", &M::path),
                        text("requestId", &M::requestId), object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(FinishResponseModel);

  // The envelope with "data" as a JSON string holding the data's own JSON text.
  std::string toJsonString() const;
};

}  // namespace ekyc
