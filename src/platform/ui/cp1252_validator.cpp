/*
 * Accepts the edited text only when FromQt converts it, and rejects it otherwise; it never answers
 * Intermediate.
 */
#include "platform/ui/cp1252_validator.h"

#include "platform/ui/qt_text.h"

namespace vlx {

QValidator::State Cp1252Validator::validate(QString& input, int&) const { return FromQt(input) ? Acceptable : Invalid; }

}  // namespace vlx
