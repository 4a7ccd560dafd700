#pragma once
// The one crossing between the model's CP1252 texts and Qt's Unicode strings.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace vlx {

QString ToQt(std::string_view cp1252);
// nullopt when CP1252 cannot hold the text.
std::optional<std::string> FromQt(const QString& text);

}  // namespace vlx
