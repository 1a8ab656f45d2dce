// Reply of "daoInfo": the bank staff member behind a staff (DAO) code.
#pragma once

#include "apis/models/base_response_model.h"

namespace ekyc {

struct DAOResponseModel : BaseResponseModel {
  struct Data {
    std::string name;  // "" when no staff member has that code

    static constexpr auto fields() {
      using M = Data;
      using namespace wire;
      return wire::fields(integer("id"), text("name", &M::name), text("area"),
                          text("deliveryPoint"), text("deptLevel"), text("deptParent"),
                          text("misId"), text("HHCompany"), text("HHBName"), text("LDCoCode"));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  Data data;

  static constexpr auto fields() {
    using M = DAOResponseModel;
    using namespace wire;
    return wire::fields(text("status", &M::status), text("code", &M::code),
                        text("message", &M::message), text("path", &M::path),
                        text("requestId", &M::requestId), object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(DAOResponseModel);
};

}  // namespace ekyc
