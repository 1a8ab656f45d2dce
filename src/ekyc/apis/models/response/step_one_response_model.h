// Replies of the step-one calls: register / update-phone (also the final-step OTP
// registration) and the first OTP confirmation.
#pragma once

#include "apis/models/base_response_model.h"

namespace ekyc {

// "status", "code", "message" and "data" must all be present.
struct StepOneResponseModel {
  struct Data {
    std::string jwt;
    std::string sessionToConfirmed;
    // Three phone texts kept side by side; none is filled from another here, so any of them may be
    // empty on its own.
    std::string phoneInput;
    std::string phoneDB;
    std::string phoneT24;
    std::string lastStep;
    std::string type;
    bool showData = false;

    static constexpr auto fields() {
      using M = Data;
      using namespace wire;
      // No entry inside data is required, although data itself is. An empty object {} therefore
      // passes and leaves the texts empty and showData false.
      return wire::fields(text("jwt", &M::jwt), text("sessionToConfirmed", &M::sessionToConfirmed),
                          text("phoneInput", &M::phoneInput), text("phoneDB", &M::phoneDB),
                          text("phoneT24", &M::phoneT24), text("lastStep", &M::lastStep),
                          text("type", &M::type), boolean("showData", &M::showData, false));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  std::string status;
  std::string code;
  std::string message;
  Data data;

  static constexpr auto fields() {
    using M = StepOneResponseModel;
    using namespace wire;
    // Presence is all that is required: an empty string passes. The reader counts null as absent,
    // so "message": null fails just as a missing key does.
    return wire::fields(requiredText("status", &M::status), requiredText("code", &M::code),
                        requiredText("message", &M::message), requiredObject("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(StepOneResponseModel);
};

// "path" must be present; "data" absent or null reads as an empty object.
struct StepOneConfirmOTPResponseModel : BaseResponseModel {
  // Has the same eight members as StepOneResponseModel::Data plus id, but is an unrelated type. A
  // key added to both replies needs a member and an entry in each.
  struct Data {
    // 0 is also what a reply without the key gives, so it does not show that the service sent an
    // id.
    std::int64_t id = 0;
    std::string jwt;
    std::string sessionToConfirmed;
    std::string phoneInput;
    std::string phoneDB;
    std::string phoneT24;
    std::string lastStep;
    std::string type;
    bool showData = false;

    static constexpr auto fields() {
      using M = Data;
      using namespace wire;
      return wire::fields(integer("id", &M::id), text("jwt", &M::jwt),
                          text("sessionToConfirmed", &M::sessionToConfirmed),
                          text("phoneInput", &M::phoneInput), text("phoneDB", &M::phoneDB),
                          text("phoneT24", &M::phoneT24), text("lastStep", &M::lastStep),
                          text("type", &M::type), boolean("showData", &M::showData, false));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  Data data;

  static constexpr auto fields() {
    using M = StepOneConfirmOTPResponseModel;
    using namespace wire;
    // Spelled out instead of using envelopeAnd, since path is a required text here. The strictness
    // is the reverse of StepOneResponseModel: status, code, message and data may be missing.
    return wire::fields(text("status", &M::status), text("code", &M::code),
                        text("message", &M::message), requiredText("path", &M::path),
                        text("requestId", &M::requestId), object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(StepOneConfirmOTPResponseModel);
};

}  // namespace ekyc
