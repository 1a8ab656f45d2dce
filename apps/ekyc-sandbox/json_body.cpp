/*
 * Admits a request body in order of cost: size first, then bracket depth in one linear scan, then
 * the parser, which therefore sees only bounded input.
 */
#include "json_body.h"

namespace sandbox {

bool nestingWithin(std::string_view text, int depth) {
  int open = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With depth 2, "[[1]]" passes and "[[[" stops at its third bracket.
      if (++open > depth) return false;
    } else if ((c == ']' || c == '}') && open > 0) {
      --open;
    }
  }
  return true;
}

Json parseJsonBody(std::string_view body) {
  if (body.size() > kJsonBodyBytes)
    throw Refusal(413, "PAYLOAD-TOO-LARGE", "Dữ liệu gửi lên vượt quá giới hạn cho phép");
  if (!nestingWithin(body, kJsonDepth)) throw BadField("body");
  // With exceptions off, a syntax error comes back as a discarded value.
  Json json = Json::parse(body, nullptr, false);
  if (json.is_discarded()) throw BadField("body");
  return json;
}

}  // namespace sandbox
