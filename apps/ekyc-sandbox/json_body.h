#pragma once

#include "envelope.h"

#include <cstddef>
#include <string_view>

namespace sandbox {

// Every JSON body is bounded before the parser sees it: the module's largest is a few KiB.
inline constexpr std::size_t kJsonBodyBytes = 1024 * 1024;
inline constexpr int kJsonDepth = 64;

// True when no array or object of `text` lies deeper than `depth` (strings are skipped).
bool nestingWithin(std::string_view text, int depth);

// The body as JSON: 413 above kJsonBodyBytes; 400 naming "body" when it nests deeper than
// kJsonDepth or is not JSON.
Json parseJsonBody(std::string_view body);

}  // namespace sandbox
