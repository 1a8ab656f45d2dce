// A JSON request body: the size and depth gate, the parse, then the checks a route makes of
// its members.
#include "json_body.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  try {
    const sandbox::Json json = sandbox::parseJsonBody(body);
    if (!sandbox::nestingWithin(body, sandbox::kJsonDepth)) std::abort();
    sandbox::validate(json, {{"phone", sandbox::Kind::String},
                             {"isPhone", sandbox::Kind::OptionalBool},
                             {"wrongTries", sandbox::Kind::OptionalNumber},
                             {"headers", sandbox::Kind::Object}});
    (void)sandbox::text(json, "phone");
  } catch (const sandbox::Refusal& refusal) {
    if (refusal.httpStatus != 400 && refusal.httpStatus != 413) std::abort();
  }
  return 0;
}
