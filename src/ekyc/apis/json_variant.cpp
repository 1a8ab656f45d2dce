/*
 * Converts recursively between Json and QVariant, one switch per direction, with containers
 * calling the same function for their elements. Variant types without a case of their own go
 * through QJsonValue, and both routes send doubles through fromNumber, so a whole number comes out
 * as an integer whichever way it arrived.
 */
#include "apis/json_variant.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <limits>

#include "helpers/qt_text.h"

namespace ekyc {

namespace {

Json fromJsonValue(const QJsonValue& value);

Json fromNumber(double number) {
  // 2^63 is exact in a double; values below it (and at least -2^63) fit in an int64.
  constexpr double kLimit = 9223372036854775808.0;
  // 3.0 becomes 3, while 2.5 and 1e19 stay doubles. NaN fails the first test because it never
  // equals itself, and infinity fails the range test. The upper bound is strict because 2^63
  // itself does not fit, and casting an out-of-range double is undefined behaviour.
  if (std::trunc(number) == number && number >= -kLimit && number < kLimit)
    return Json(static_cast<std::int64_t>(number));
  return Json(number);
}

Json fromJsonValue(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return Json(value.toBool());
    case QJsonValue::Double:
      return fromNumber(value.toDouble());
    case QJsonValue::String:
      return Json(u8(value.toString()));
    case QJsonValue::Array: {
      Json out = Json::array();
      for (const QJsonValue& item : value.toArray()) out.push_back(fromJsonValue(item));
      return out;
    }
    case QJsonValue::Object: {
      Json out = Json::object();
      const QJsonObject object = value.toObject();
      for (auto it = object.begin(); it != object.end(); ++it)
        out[u8(it.key())] = fromJsonValue(it.value());
      return out;
    }
    case QJsonValue::Null:
    // Undefined has no JSON form, so it ends as null like Null itself.
    case QJsonValue::Undefined:
      break;
  }
  return Json(nullptr);
}

}  // namespace

QVariant jsonToVariant(const Json& json) {
  switch (json.type()) {
    case Json::value_t::null:
      // A valid QVariant holding nullptr, unlike the invalid one returned at the end for binary
      // and discarded values; variantToJson turns both into null.
      return QVariant::fromValue(nullptr);
    case Json::value_t::boolean:
      return json.get<bool>();
    case Json::value_t::number_integer:
      return qlonglong(json.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
      const auto value = json.get<std::uint64_t>();
      // 9223372036854775807 is the largest value kept exact; one above it becomes a double and can
      // lose its low digits.
      if (value <= std::uint64_t(std::numeric_limits<qlonglong>::max())) return qlonglong(value);
      return double(value);
    }
    case Json::value_t::number_float:
      return json.get<double>();
    case Json::value_t::string:
      return q(json.get_ref<const std::string&>());
    case Json::value_t::array: {
      QVariantList list;
      list.reserve(qsizetype(json.size()));
      for (const Json& item : json) list.append(jsonToVariant(item));
      return list;
    }
    case Json::value_t::object: {
      // QVariantMap sorts by key, so the order of the members in the Json object is not carried
      // over.
      QVariantMap map;
      for (auto it = json.begin(); it != json.end(); ++it)
        map.insert(q(it.key()), jsonToVariant(it.value()));
      return map;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
      break;
  }
  return QVariant();
}

Json variantToJson(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
      return Json(nullptr);
    case QMetaType::Bool:
      return Json(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
      return Json(std::int64_t(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
      // Kept unsigned, since a value above the int64 range would turn negative if it took the
      // signed branch.
      return Json(std::uint64_t(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
      return fromNumber(value.toDouble());
    case QMetaType::QString:
      return Json(u8(value.toString()));
    case QMetaType::QVariantList:
    // toList() wraps each entry of a string list in a QVariant, so the recursion reaches the
    // QString case.
    case QMetaType::QStringList: {
      Json out = Json::array();
      for (const QVariant& item : value.toList()) out.push_back(variantToJson(item));
      return out;
    }
    case QMetaType::QVariantMap: {
      Json out = Json::object();
      const QVariantMap map = value.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) out[u8(it.key())] = variantToJson(*it);
      return out;
    }
    default:
      // Anything else (a QJSValue from a script, a QVariantHash ...) as Qt converts it.
      return fromJsonValue(QJsonValue::fromVariant(value));
  }
}

}  // namespace ekyc
