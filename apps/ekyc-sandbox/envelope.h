#pragma once

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace httplib {
struct Response;
}

namespace sandbox {

using Json = nlohmann::ordered_json;

inline constexpr const char* kSuccess = "SUCCESS";
inline constexpr const char* kFail = "FAIL";

// Every reply of the service: status, code, message, path, requestId, then data.
Json envelope(const std::string& status, const std::string& code, const std::string& message,
              const std::string& path, const std::string& requestId);

void sendJson(httplib::Response& res, int httpStatus, const Json& body);

// Thrown by a handler to answer with a "FAIL" envelope and the given HTTP status.
struct Refusal : std::runtime_error {
  Refusal(int httpStatus, std::string code, const std::string& message)
      : std::runtime_error(message), httpStatus(httpStatus), code(std::move(code)) {}
  int httpStatus;
  std::string code;
};

// A request body member that is missing or of the wrong JSON type: 400 naming the key.
struct BadField : Refusal {
  explicit BadField(const std::string& key);
  std::string key;
};

enum class Kind {
  String,
  NonEmptyString,
  Number,
  Bool,
  Object,
  Array,
  OptionalString,
  OptionalBool,
  OptionalNumber
};

struct Field {
  const char* key;
  Kind kind;
};

// Checks an object body member by member; throws BadField for the first bad one.
void validate(const Json& body, std::initializer_list<Field> fields);

// Text of a member that validate() accepted as a string (or optional string: "" when absent/null).
std::string text(const Json& body, const char* key);

}  // namespace sandbox
