// A chunked body and its trailer after a head that announces it.
#include "fuzz_limits.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes =
      "POST /user-api/lead-auth/public/api/register HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
  bytes.append(reinterpret_cast<const char*>(data), size);
  const sandbox::ServerLimits limits = sandbox_fuzz::smallLimits();
  const sandbox::ParsedRequest parsed = sandbox::parseRequest(bytes, limits);
  sandbox_fuzz::checkRefusal(parsed);
  if (!parsed.rejection && parsed.request.body.size() > limits.bodyBytes) std::abort();
  return 0;
}
