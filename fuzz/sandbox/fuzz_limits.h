#pragma once

#include "http_request.h"

#include <cstdlib>

namespace sandbox_fuzz {

// Limits small enough for the fuzzer to reach each of them often.
inline sandbox::ServerLimits smallLimits() {
  sandbox::ServerLimits limits;
  limits.headerBytes = 1024;
  limits.headerFields = 16;
  limits.trailerFields = 4;
  limits.bodyBytes = 8192;
  return limits;
}

// A refusal is one the front knows how to answer (or a request cut off, status 0).
inline void checkRefusal(const sandbox::ParsedRequest& parsed) {
  if (!parsed.rejection) return;
  const int status = parsed.rejection->status;
  if (status != 0 && status != 400 && status != 413 && status != 431) std::abort();
}

}  // namespace sandbox_fuzz
