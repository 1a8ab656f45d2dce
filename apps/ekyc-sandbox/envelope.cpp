/*
 * Builds and sends the JSON replies and checks the JSON request bodies. Handlers call validate()
 * first and then read members with text(); a bad member throws BadField, a Refusal that carries
 * the HTTP status and code for the reply.
 */
#include "envelope.h"

#include <httplib.h>

namespace sandbox {

Json envelope(const std::string& status, const std::string& code, const std::string& message,
              const std::string& path, const std::string& requestId) {
  // Json keeps insertion order, so these lines set the order of members in the reply.
  Json j;
  j["status"] = status;
  j["code"] = code;
  j["message"] = message;
  j["path"] = path;
  j["requestId"] = requestId;
  return j;
}

void sendJson(httplib::Response& res, int httpStatus, const Json& body) {
  res.status = httpStatus;
  // Without the replace handler, dump() throws on text that is not valid UTF-8; with it, bad bytes
  // become the replacement character.
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

BadField::BadField(const std::string& k)
    : Refusal(400, "INVALID-REQUEST", "Dữ liệu không hợp lệ: " + k), key(k) {}

namespace {
bool accepts(const Json& v, Kind kind) {
  switch (kind) {
    case Kind::String:
      return v.is_string();
    case Kind::NonEmptyString:
      return v.is_string() && !v.get_ref<const std::string&>().empty();
    case Kind::Number:
      return v.is_number();
    case Kind::Bool:
      return v.is_boolean();
    case Kind::Object:
      return v.is_object();
    case Kind::Array:
      return v.is_array();
    case Kind::OptionalString:
      return v.is_null() || v.is_string();
    case Kind::OptionalBool:
      return v.is_null() || v.is_boolean();
    case Kind::OptionalNumber:
      return v.is_null() || v.is_number();
  }
  return false;
}
// Covers members that are absent; accepts() covers those that are null. A new optional kind must
// be added to both.
bool optional(Kind k) {
  return k == Kind::OptionalString || k == Kind::OptionalBool || k == Kind::OptionalNumber;
}
}  // namespace

void validate(const Json& body, std::initializer_list<Field> fields) {
  if (!body.is_object()) throw BadField("body");
  // Members that are not listed pass unnoticed, so a handler that reads one must test it itself.
  for (const Field& f : fields) {
    auto it = body.find(f.key);
    if (it == body.end()) {
      if (optional(f.kind)) continue;
      throw BadField(f.key);
    }
    if (!accepts(*it, f.kind)) throw BadField(f.key);
  }
}

std::string text(const Json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

}  // namespace sandbox
