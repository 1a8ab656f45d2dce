// A whole request as it comes off the socket: request line, header fields and their checks,
// then whatever body the head announces.
#include "fuzz_limits.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const sandbox::ServerLimits limits = sandbox_fuzz::smallLimits();
  const sandbox::ParsedRequest parsed = sandbox::parseRequest(bytes, limits);
  sandbox_fuzz::checkRefusal(parsed);
  if (!parsed.rejection && (parsed.consumed > size || parsed.request.body.size() > limits.bodyBytes))
    std::abort();
  return 0;
}
