/*
 * Converts between CP1252 and QString by way of UTF-8, both directions.
 */
#include "platform/ui/qt_text.h"

#include "platform/cp1252.h"

namespace vlx {

QString ToQt(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

std::optional<std::string> FromQt(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace vlx
