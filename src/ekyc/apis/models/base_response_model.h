// The envelope of every reply: "status" ("SUCCESS" / "FAIL"), "code", "message", "path",
// "requestId"; each "" when absent or null.
#pragma once

#include "apis/models/wire_reader.h"

namespace ekyc {

struct BaseResponseModel {
  std::string status;
  std::string code;
  std::string message;
  std::string path;
  std::string requestId;

  static constexpr auto fields() {
    using M = BaseResponseModel;
    return wire::fields(wire::text("status", &M::status), wire::text("code", &M::code),
                        wire::text("message", &M::message), wire::text("path", &M::path),
                        wire::text("requestId", &M::requestId));
  }
  // The envelope's fields, then a reply's own (its "data"), in the order they are written.
  template <class... F>
  static constexpr auto envelopeAnd(F... own) {
    return std::tuple_cat(fields(), wire::fields(own...));
  }
  EKYC_WIRE_MODEL_METHODS(BaseResponseModel);
};

}  // namespace ekyc
