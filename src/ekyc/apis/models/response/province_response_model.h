// Reply of "province/find-all": the address tree of provinces, districts, wards and the
// branches hanging on provinces and districts. Read-only for the module.
#pragma once

#include "apis/models/wire_reader.h"

namespace ekyc {

// Used by both districts and provinces, so a change to its keys affects the two levels at once.
struct BranchInfos {
  std::string branchName;
  std::string branchCode;
  std::string branchType;
  std::string branchAddress;

  static constexpr auto fields() {
    using M = BranchInfos;
    using namespace wire;
    return wire::fields(text("branchName", &M::branchName), text("branchCode", &M::branchCode),
                        text("branchType", &M::branchType),
                        text("branchAddress", &M::branchAddress));
  }
  EKYC_WIRE_MODEL_METHODS(BranchInfos);
};

struct WardsInfos {
  std::string wardName;
  std::string wardCode;
  std::string wardType;
  // A ward has an id besides its code. Both are texts, so leading zeros survive, and one must not
  // be used to look up the other.
  std::string wardId;

  static constexpr auto fields() {
    using M = WardsInfos;
    using namespace wire;
    return wire::fields(text("wardName", &M::wardName), text("wardCode", &M::wardCode),
                        text("wardType", &M::wardType), text("wardId", &M::wardId));
  }
  EKYC_WIRE_MODEL_METHODS(WardsInfos);
};

struct DistrictsInfos {
  std::string districtName;
  std::string districtCode;
  std::string districtType;
  std::vector<WardsInfos> wardsInfos;
  // The branches listed under this district. The province has a list of its own and nothing here
  // merges the two, so a full search has to visit both levels.
  std::vector<BranchInfos> branchInfos;

  static constexpr auto fields() {
    using M = DistrictsInfos;
    using namespace wire;
    return wire::fields(text("districtName", &M::districtName),
                        text("districtCode", &M::districtCode),
                        text("districtType", &M::districtType), list("wardsInfos", &M::wardsInfos),
                        list("branchInfos", &M::branchInfos));
  }
  EKYC_WIRE_MODEL_METHODS(DistrictsInfos);
};

// Top level of the tree. A ward is reached through its district, for example
// provinceInfos[0].districtsInfos[1].wardsInfos[2].
struct ProvinceInfos {
  std::string provinceName;
  std::string provinceCode;
  std::string provinceType;
  // The tree is owned by value: copying a province copies everything below it, and pointers to its
  // elements are lost when the vector reallocates or the reply is destroyed.
  std::vector<DistrictsInfos> districtsInfos;
  std::vector<BranchInfos> branchInfos;

  static constexpr auto fields() {
    using M = ProvinceInfos;
    using namespace wire;
    return wire::fields(
        text("provinceName", &M::provinceName), text("provinceCode", &M::provinceCode),
        text("provinceType", &M::provinceType), list("districtsInfos", &M::districtsInfos),
        list("branchInfos", &M::branchInfos));
  }
  EKYC_WIRE_MODEL_METHODS(ProvinceInfos);
};

// No "path" and "requestId" in this reply.
struct ProvinceResponseModel {
  struct Data {
    std::vector<ProvinceInfos> provinceInfos;

    static constexpr auto fields() {
      return wire::fields(wire::list("provinceInfos", &Data::provinceInfos));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  // Declared here because there is no BaseResponseModel underneath; code written against that base
  // cannot take this reply.
  std::string status;
  std::string code;
  std::string message;
  Data data;

  static constexpr auto fields() {
    using M = ProvinceResponseModel;
    using namespace wire;
    // These three texts are not required ones, unlike the same keys in StepOneResponseModel, so
    // callers must be ready for an empty code or status.
    return wire::fields(text("status", &M::status), text("code", &M::code),
                        text("message", &M::message), object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(ProvinceResponseModel);
};

}  // namespace ekyc
