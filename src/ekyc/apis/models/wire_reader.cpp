/*
 * Turns reply bytes into typed values and refuses those of the wrong shape. parse() yields the
 * JSON tree, a Reader wraps one object of it, and the typed getters fetch one key at a time
 * through find(). An absent key and a null one are treated alike: the getter returns its fallback
 * or an empty value, unless the text is required. A mismatch ends in a ReplyFormatError naming the
 * path of the value, so the caller can tell which key was refused.
 */
#include "apis/models/wire_reader.h"

#include <limits>

namespace ekyc {

namespace {
std::string joinPathProblem(const std::string& path, const std::string& problem) {
  // An empty path stands for the whole document, so a parse failure reads "reply: not JSON (...)".
  return (path.empty() ? std::string("reply") : path) + ": " + problem;
}
}  // namespace

// The message is built before path is moved from, because a base class is initialized before the
// members.
ReplyFormatError::ReplyFormatError(std::string path, const std::string& problem)
    : std::runtime_error(joinPathProblem(path, problem)), m_path(std::move(path)) {}

namespace wire {

std::string dump(const Json& value) {
  // An indent of -1 keeps the text on one line. Invalid UTF-8 is written as the replacement
  // character, where the library's default handler would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json parse(std::string_view bytes) {
  try {
    return Json::parse(bytes.begin(), bytes.end());
  } catch (const Json::exception& e) {
    // Translated so that callers meet the same exception type for broken JSON as for a wrong
    // value.
    throw ReplyFormatError(std::string(), std::string("not JSON (") + e.what() + ")");
  }
}

Reader::Reader(const Json& object, std::string path) : m_object(object), m_path(std::move(path)) {
  // Checked once, up front: the library's find() on a non-object just reports not found, and every
  // key would then look absent instead of the reply being refused.
  if (!m_object.is_object()) fail(m_path, "expected object");
}

const Json* Reader::find(const char* key) const {
  const auto it = m_object.find(key);
  // Filtering null here spares each getter a check of its own.
  if (it == m_object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string Reader::pathOf(const char* key) const {
  // At the root the key stands alone; below it a dot joins the two, so path "data" and key "pid"
  // give "data.pid".
  return m_path.empty() ? std::string(key) : m_path + "." + key;
}

std::string Reader::pathOf(const char* key, std::size_t index) const {
  // Indexes start at 0: the third element of "cards" under "data" is "data.cards[2]".
  return pathOf(key) + "[" + std::to_string(index) + "]";
}

void Reader::fail(const std::string& path, const std::string& problem) const {
  throw ReplyFormatError(path, problem);
}

std::string Reader::text(const char* key, bool required, const char* fallback) const {
  const Json* v = find(key);
  if (!v) {
    if (required) fail(pathOf(key), "missing (expected string)");
    // The fallback must not be a null pointer, since a std::string is built from it.
    return fallback;
  }
  if (!v->is_string()) fail(pathOf(key), "expected string");
  return v->get<std::string>();
}

bool Reader::boolean(const char* key, bool fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  if (!v->is_boolean()) fail(pathOf(key), "expected boolean");
  return v->get<bool>();
}

std::optional<bool> Reader::optionalBoolean(const char* key) const {
  const Json* v = find(key);
  // Gives the caller an empty optional instead of a fallback, so "not sent" stays distinct from
  // false.
  if (!v) return std::nullopt;
  if (!v->is_boolean()) fail(pathOf(key), "expected boolean");
  return v->get<bool>();
}

std::int64_t Reader::integer(const char* key, std::int64_t fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  // The parser stores non-negative integers as unsigned, so ordinary values such as 5 take this
  // branch and negative ones go on to the signed read below.
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    // The largest accepted value is 9223372036854775807; one more would not fit the signed result,
    // so it is refused rather than converted.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      fail(pathOf(key), "integer out of range");
    return static_cast<std::int64_t>(u);
  }
  // A value written as 5.0 is refused too, because the parser holds it as a floating number.
  if (!v->is_number_integer()) fail(pathOf(key), "expected integer");
  return v->get<std::int64_t>();
}

double Reader::number(const char* key, double fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  // Accepts integers as well, so 10 reads as 10.0.
  if (!v->is_number()) fail(pathOf(key), "expected number");
  return v->get<double>();
}

std::vector<std::string> Reader::textList(const char* key) const {
  std::vector<std::string> out;
  const Json* v = find(key);
  if (!v) return out;
  if (!v->is_array()) fail(pathOf(key), "expected list");
  out.reserve(v->size());
  for (std::size_t i = 0; i < v->size(); ++i) {
    const Json& e = (*v)[i];
    // One wrong element fails the whole list. A null element fails as well, since elements do not
    // pass through find().
    if (!e.is_string()) fail(pathOf(key, i), "expected string");
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::vector<Json> Reader::anyList(const char* key) const {
  const Json* v = find(key);
  if (!v) return {};
  if (!v->is_array()) fail(pathOf(key), "expected list");
  // Elements are copied as they are, of any type and with nulls included, so their users must
  // check each one.
  return std::vector<Json>(v->begin(), v->end());
}

}  // namespace wire
}  // namespace ekyc
