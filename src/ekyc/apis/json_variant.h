// Wire JSON to and from the QVariant forms that QML reads and writes, converted value by value
// (no text in between).
#pragma once

#include <QVariant>

#include "apis/models/wire_reader.h"

namespace ekyc {

// Objects become QVariantMap, arrays QVariantList, strings QString, integers qlonglong (an
// unsigned one above the qlonglong range a double), other numbers double, null a
// std::nullptr_t QVariant - the forms QJsonValue::toVariant gives.
QVariant jsonToVariant(const Json& json);

// The reverse for what QML hands over: a whole-valued double (QML's only number) becomes an
// integer so that integer members accept it; an invalid QVariant becomes null.
Json variantToJson(const QVariant& value);

}  // namespace ekyc
