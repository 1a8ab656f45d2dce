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
    return envelopeAnd(wire::object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(DAOResponseModel);
};

}  // namespace ekyc
