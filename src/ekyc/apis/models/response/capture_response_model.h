// Replies of the capture uploads: card front, card back, liveness video.
#pragma once

#include "apis/models/base_response_model.h"

namespace ekyc {

// The three capture replies are separate types because their data objects differ; they share only
// the envelope inherited from the base model.
struct CaptureFrontResponseModel : BaseResponseModel {
  // What the service read from the card front; only six members are kept.
  struct Data {
    std::string pid;
    std::string name;
    std::string dob;
    std::string doe;  // expiry date
    std::string address;
    std::string message;

    // Entries without a member pointer name keys whose value is not kept, though each still states
    // the type expected on the wire. Here "code" is the one integer among texts.
    static constexpr auto fields() {
      using M = Data;
      using namespace wire;
      return wire::fields(
          text("pid", &M::pid), text("name", &M::name), text("dob", &M::dob),
          text("address", &M::address), integer("code"), text("croppedImage"), text("doe", &M::doe),
          text("home"), text("message", &M::message), text("nationality"), text("phone"),
          text("requestId"), text("residentialDistrict"), text("residentialDistrictCode"),
          text("residentialProvince"), text("residentialProvinceCode"), text("residentialStreet"),
          text("residentialWard"), text("residentialWardCode"), text("sessionId"), text("sex"),
          text("type"), text("typeNew"));
    }
    // A second table holding just the kept keys, in another order: doe stands before address here
    // but after it in fields(). A new kept member has to be added to both tables.
    static constexpr auto jsonFields() {
      using M = Data;
      using namespace wire;
      return wire::fields(text("pid", &M::pid), text("name", &M::name), text("dob", &M::dob),
                          text("doe", &M::doe), text("address", &M::address),
                          text("message", &M::message));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  Data data;

  static constexpr auto fields() {
    using M = CaptureFrontResponseModel;
    // Adds the data object to the envelope entries, so status, code and the other common keys are
    // not listed again.
    return envelopeAnd(wire::object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(CaptureFrontResponseModel);
};

// One table is enough here, since each listed key has a member to go into.
struct CaptureBackResponseModel : BaseResponseModel {
  struct Data {
    std::string issueDate;
    std::string issueLoc;
    std::string type;  // "old_back": the older card, without an expiry date

    static constexpr auto fields() {
      using M = Data;
      using namespace wire;
      return wire::fields(text("issueDate", &M::issueDate), text("issueLoc", &M::issueLoc),
                          text("type", &M::type));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  Data data;

  static constexpr auto fields() {
    using M = CaptureBackResponseModel;
    return envelopeAnd(wire::object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(CaptureBackResponseModel);
};

struct CaptureLivenessResponseModel : BaseResponseModel {
  // Only the envelope is used; the data texts are checked and dropped.
  struct Data {
    static constexpr auto fields() {
      return wire::fields(wire::text("issueDate"), wire::text("issueLoc"));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  // The struct holds no values, but the member gives the object entry below a target, and that
  // entry is what brings the two texts of Data into the reading.
  Data data;

  static constexpr auto fields() {
    using M = CaptureLivenessResponseModel;
    return envelopeAnd(wire::object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(CaptureLivenessResponseModel);
};

}  // namespace ekyc
