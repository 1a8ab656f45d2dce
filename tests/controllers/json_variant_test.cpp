// Wire JSON to the QVariant forms QML reads, and QML's values back to wire JSON, value by value.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariantList>
#include <QVariantMap>

#include "apis/json_variant.h"

namespace ekyc {
namespace {

// The expected value comes from Qt's own parser instead of being written by hand. The type is
// checked separately because QVariant equality can hold between different numeric types, such as
// 42 and 42.0.
TEST(JsonVariant, ReadsAsQtReadsTheSameText) {
  struct Case {
    const char* json;
    QMetaType::Type type;  // of the converted value
  };
  const Case cases[] = {
      {R"("Hà Nội – Đống Đa 😀")", QMetaType::QString},
      {"42", QMetaType::LongLong},
      {"-7", QMetaType::LongLong},
      {"2.5", QMetaType::Double},
      {"1e300", QMetaType::Double},
      {"true", QMetaType::Bool},
      {"null", QMetaType::Nullptr},
      {"[]", QMetaType::QVariantList},
      {R"({"a":[1,{"b":null,"c":"đ"}],"d":{},"e":false})", QMetaType::QVariantMap},
      {R"([["x",[2]],{"k":[null]}])", QMetaType::QVariantList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const QVariant converted = jsonToVariant(Json::parse(c.json));
    EXPECT_EQ(converted.typeId(), c.type);
    // Wrapping turns 42 into [42], since a JSON document in Qt must have an array or object at its
    // top; first() then takes the value back out.
    const QByteArray wrapped = QByteArray("[") + c.json + "]";
    EXPECT_EQ(converted, QJsonDocument::fromJson(wrapped).array().first().toVariant());
  }
  // Checks one path by hand, without Qt's parser: element 1 of "a" is a map whose "c" holds the
  // letter.
  const QVariantMap nested = jsonToVariant(Json::parse(R"({"a":[1,{"c":"đ"}]})")).toMap();
  EXPECT_EQ(nested.value("a").toList().at(1).toMap().value("c").toString(), QStringLiteral("đ"));
  // Above the signed range an unsigned number can only be a double.
  EXPECT_EQ(jsonToVariant(Json(18446744073709551615ull)).typeId(), QMetaType::Double);
}

// Script numbers can arrive as doubles, so a whole one has to lose its fraction at any depth: the
// nested 1.0 must also come out as 1.
TEST(JsonVariant, QmlValuesBecomeWireJson) {
  struct Case {
    const char* what;
    QVariant value;
    const char* json;  // compact text of the result
  };
  const Case cases[] = {
      {"a whole double is an integer", QVariant(3.0), "3"},
      {"a fraction stays a number", QVariant(2.5), "2.5"},
      {"a negative whole double", QVariant(-40.0), "-40"},
      {"an int", QVariant(7), "7"},
      {"text with Vietnamese letters", QVariant(QStringLiteral("Đồng Khởi")), R"("Đồng Khởi")"},
      {"no value is null", QVariant(), "null"},
      {"a null from a script", QVariant::fromValue(nullptr), "null"},
      {"a boolean", QVariant(true), "true"},
      {"a list of texts", QVariant(QStringList{"a", "b"}), R"(["a","b"])"},
      {"nested map and list",
       QVariant(QVariantMap{{"k", QVariantList{1.0, QVariantMap{{"z", QVariant()}}}}}),
       R"({"k":[1,{"z":null}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wire::dump(variantToJson(c.value)), c.json);
  }
  // The text "3" depends on how wire::dump prints numbers; this checks that the stored value
  // itself is an integer.
  EXPECT_TRUE(variantToJson(QVariant(3.0)).is_number_integer());
}

}  // namespace
}  // namespace ekyc
