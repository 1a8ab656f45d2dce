// One reading layer for every reply of the onboarding service. A model declares its members
// once, as a tuple of field readers (`fields()`), and gets its reading and writing from here:
//   text       absent or null -> "", present must be a string
//   required*  absent or null makes the reply unreadable
//   boolean    absent or null -> the stated default; optionalBoolean stays null
//   integer    absent or null -> default; floats and out-of-range values are rejected
//   list       absent or null -> empty; elements must be of the element type
//   object     absent or null -> the nested model read from an empty object
//   guarded    a group whose malformed value ends the group quietly, keeping what was read
// setField writes one member by its key under the same rules, without a round trip.
// A field reader without a member still reads and type-checks its key, then drops it.
// Every rejection is one ReplyFormatError whose text names the key path.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ekyc {

using Json = nlohmann::ordered_json;

// A reply that cannot be read as its model; what() is "<key path>: <problem>",
// e.g. "data.cards[2].title: expected string".
class ReplyFormatError : public std::runtime_error {
 public:
  ReplyFormatError(std::string path, const std::string& problem);
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

namespace wire {

// Compact JSON text, UTF-8 as is; invalid UTF-8 in a member is replaced, never thrown.
std::string dump(const Json& value);
// Parses a reply body; anything that is not JSON becomes a ReplyFormatError at "reply".
Json parse(std::string_view bytes);

// Typed access to the members of one JSON object, with the key path for messages.
class Reader {
 public:
  // Throws unless `object` is a JSON object. An empty path names the whole reply.
  Reader(const Json& object, std::string path);

  // The member, or nullptr when the key is absent or null.
  const Json* find(const char* key) const;
  std::string pathOf(const char* key) const;
  std::string pathOf(const char* key, std::size_t index) const;
  [[noreturn]] void fail(const std::string& path, const std::string& problem) const;

  // `fallback` is the value of an absent or null member that is not required.
  std::string text(const char* key, bool required = false, const char* fallback = "") const;
  bool boolean(const char* key, bool fallback) const;
  std::optional<bool> optionalBoolean(const char* key) const;
  std::int64_t integer(const char* key, std::int64_t fallback) const;
  double number(const char* key, double fallback) const;
  std::vector<std::string> textList(const char* key) const;
  std::vector<Json> anyList(const char* key) const;

  const std::string& path() const { return m_path; }

 private:
  const Json& m_object;
  std::string m_path;
};

template <class M>
M readModel(const Json& object, const std::string& path);
template <class M>
Json writeModel(const M& model);

// The keys a model writes: its `jsonFields()` when it writes in another order than it reads,
// else its `fields()`.
template <class M>
constexpr auto writeFieldsOf() {
  if constexpr (requires { M::jsonFields(); }) {
    return M::jsonFields();
  } else {
    return M::fields();
  }
}

// ---- field readers ------------------------------------------------------------------------

template <class C>
struct TextField {
  const char* key;
  std::string C::*member;
  bool required;
  const char* fallback;
  void read(const Reader& r, C& o) const { o.*member = r.text(key, required, fallback); }
  void write(Json& j, const C& o) const { j[key] = o.*member; }
};

struct DroppedText {
  const char* key;
  bool required;
  template <class C>
  void read(const Reader& r, C&) const {
    r.text(key, required);
  }
  template <class C>
  void write(Json&, const C&) const {}
};

template <class C>
struct BoolField {
  const char* key;
  bool C::*member;
  bool fallback;
  void read(const Reader& r, C& o) const { o.*member = r.boolean(key, fallback); }
  void write(Json& j, const C& o) const { j[key] = o.*member; }
};

struct DroppedBool {
  const char* key;
  template <class C>
  void read(const Reader& r, C&) const {
    r.boolean(key, false);
  }
  template <class C>
  void write(Json&, const C&) const {}
};

template <class C>
struct OptionalBoolField {
  const char* key;
  std::optional<bool> C::*member;
  void read(const Reader& r, C& o) const { o.*member = r.optionalBoolean(key); }
  void write(Json& j, const C& o) const {
    const auto& v = o.*member;
    j[key] = v ? Json(*v) : Json(nullptr);
  }
};

template <class C>
struct IntegerField {
  const char* key;
  std::int64_t C::*member;
  std::int64_t fallback;
  void read(const Reader& r, C& o) const { o.*member = r.integer(key, fallback); }
  void write(Json& j, const C& o) const { j[key] = o.*member; }
};

struct DroppedInteger {
  const char* key;
  template <class C>
  void read(const Reader& r, C&) const {
    r.integer(key, 0);
  }
  template <class C>
  void write(Json&, const C&) const {}
};

template <class C>
struct NumberField {
  const char* key;
  double C::*member;
  double fallback;
  void read(const Reader& r, C& o) const { o.*member = r.number(key, fallback); }
  void write(Json& j, const C& o) const { j[key] = o.*member; }
};

template <class C>
struct TextListField {
  const char* key;
  std::vector<std::string> C::*member;
  void read(const Reader& r, C& o) const { o.*member = r.textList(key); }
  void write(Json& j, const C& o) const { j[key] = o.*member; }
};

template <class C>
struct AnyListField {
  const char* key;
  std::vector<Json> C::*member;
  void read(const Reader& r, C& o) const { o.*member = r.anyList(key); }
  void write(Json& j, const C& o) const {
    Json a = Json::array();
    for (const auto& v : o.*member) a.push_back(v);
    j[key] = std::move(a);
  }
};

template <class C, class T>
struct ListField {
  const char* key;
  std::vector<T> C::*member;
  void read(const Reader& r, C& o) const {
    std::vector<T> out;
    if (const Json* v = r.find(key)) {
      if (!v->is_array()) r.fail(r.pathOf(key), "expected list");
      out.reserve(v->size());
      for (std::size_t i = 0; i < v->size(); ++i)
        out.push_back(readModel<T>((*v)[i], r.pathOf(key, i)));
    }
    o.*member = std::move(out);
  }
  void write(Json& j, const C& o) const {
    Json a = Json::array();
    for (const auto& v : o.*member) a.push_back(writeModel(v));
    j[key] = std::move(a);
  }
};

template <class C, class T>
struct ObjectField {
  const char* key;
  T C::*member;
  bool required;
  void read(const Reader& r, C& o) const {
    const Json* v = r.find(key);
    if (!v) {
      if (required) r.fail(r.pathOf(key), "missing (expected object)");
      o.*member = readModel<T>(Json::object(), r.pathOf(key));
    } else {
      o.*member = readModel<T>(*v, r.pathOf(key));
    }
  }
  void write(Json& j, const C& o) const { j[key] = writeModel(o.*member); }
};

// Reads its fields in order and stops quietly at the first malformed one.
template <class... F>
struct GuardedGroup {
  std::tuple<F...> inner;
  template <class C>
  void read(const Reader& r, C& o) const {
    try {
      std::apply([&](const auto&... f) { (f.read(r, o), ...); }, inner);
    } catch (const ReplyFormatError&) {
      // the members read so far stay; the rest keep their defaults
    }
  }
  template <class C>
  void write(Json& j, const C& o) const {
    std::apply([&](const auto&... f) { (f.write(j, o), ...); }, inner);
  }
};

// ---- declaration helpers --------------------------------------------------------------------

template <class C>
constexpr TextField<C> text(const char* key, std::string C::*m) {
  return {key, m, false, ""};
}
template <class C>
constexpr TextField<C> textOr(const char* key, std::string C::*m, const char* fallback) {
  return {key, m, false, fallback};
}
template <class C>
constexpr TextField<C> requiredText(const char* key, std::string C::*m) {
  return {key, m, true, ""};
}
constexpr DroppedText text(const char* key) { return {key, false}; }

template <class C>
constexpr BoolField<C> boolean(const char* key, bool C::*m, bool fallback) {
  return {key, m, fallback};
}
constexpr DroppedBool boolean(const char* key) { return {key}; }
template <class C>
constexpr OptionalBoolField<C> optionalBoolean(const char* key, std::optional<bool> C::*m) {
  return {key, m};
}

template <class C>
constexpr IntegerField<C> integer(const char* key, std::int64_t C::*m, std::int64_t fallback = 0) {
  return {key, m, fallback};
}
constexpr DroppedInteger integer(const char* key) { return {key}; }

template <class C>
constexpr NumberField<C> number(const char* key, double C::*m, double fallback = 0.0) {
  return {key, m, fallback};
}

template <class C>
constexpr TextListField<C> textList(const char* key, std::vector<std::string> C::*m) {
  return {key, m};
}
template <class C>
constexpr AnyListField<C> anyList(const char* key, std::vector<Json> C::*m) {
  return {key, m};
}
template <class C, class T>
constexpr ListField<C, T> list(const char* key, std::vector<T> C::*m) {
  return {key, m};
}

template <class C, class T>
constexpr ObjectField<C, T> object(const char* key, T C::*m) {
  return {key, m, false};
}
template <class C, class T>
constexpr ObjectField<C, T> requiredObject(const char* key, T C::*m) {
  return {key, m, true};
}

template <class... F>
constexpr GuardedGroup<F...> guarded(F... f) {
  return {std::tuple<F...>(f...)};
}

template <class... F>
constexpr std::tuple<F...> fields(F... f) {
  return std::tuple<F...>(f...);
}

// ---- the generic reading and writing -----------------------------------------------------

template <class M>
M readModel(const Json& object, const std::string& path) {
  const Reader r(object, path);
  M model{};
  std::apply([&](const auto&... f) { (f.read(r, model), ...); }, M::fields());
  return model;
}

template <class M>
Json writeModel(const M& model) {
  Json j = Json::object();
  std::apply([&](const auto&... f) { (f.write(j, model), ...); }, writeFieldsOf<M>());
  return j;
}

// ---- one member by its key ---------------------------------------------------------------

template <class C, class F>
bool setByKey(const F& field, C& model, std::string_view key, const Reader& r) {
  if constexpr (requires { field.inner; }) {
    // The members of a guarded group are set one by one; a bad value is an error here.
    return std::apply([&](const auto&... f) { return (setByKey(f, model, key, r) || ...); },
                      field.inner);
  } else {
    if (key != field.key) return false;
    field.read(r, model);
    return true;
  }
}

// Sets the one member that `key` names from `value`, by that member's reading rules; the
// other members are not touched. False for a key the model does not read (nothing changes);
// ReplyFormatError naming the key when the value does not fit the member.
template <class M>
bool setField(M& model, std::string_view key, const Json& value) {
  Json holder = Json::object();
  holder[std::string(key)] = value;
  const Reader r(holder, std::string());
  return std::apply([&](const auto&... f) { return (setByKey(f, model, key, r) || ...); },
                    M::fields());
}

}  // namespace wire
}  // namespace ekyc

// fromJson / toJson / fromJsonText / toJsonText of a model, defined in its .cpp file.
#define EKYC_WIRE_MODEL_METHODS(Model)              \
  static Model fromJson(const ::ekyc::Json& json);  \
  static Model fromJsonText(std::string_view text); \
  ::ekyc::Json toJson() const;                      \
  std::string toJsonText() const

#define EKYC_WIRE_MODEL_DEFINE(Model)                                                              \
  Model Model::fromJson(const ::ekyc::Json& json) {                                                \
    return ::ekyc::wire::readModel<Model>(json, std::string());                                    \
  }                                                                                                \
  Model Model::fromJsonText(std::string_view text) { return fromJson(::ekyc::wire::parse(text)); } \
  ::ekyc::Json Model::toJson() const { return ::ekyc::wire::writeModel(*this); }                   \
  std::string Model::toJsonText() const { return ::ekyc::wire::dump(toJson()); }
