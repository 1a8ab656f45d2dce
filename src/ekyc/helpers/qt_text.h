// The wire models hold UTF-8 std::string; the controllers, screens and endpoint clients work
// with QString. These convert at that boundary.
#pragma once

#include <QString>
#include <string>

namespace ekyc {

inline QString q(const std::string& text) { return QString::fromStdString(text); }
inline std::string u8(const QString& text) { return text.toStdString(); }

}  // namespace ekyc
