#pragma once
// An edit line's validator that refuses characters CP1252 cannot hold, as they are typed.
#include <QValidator>

namespace vlx {

class Cp1252Validator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

}  // namespace vlx
