#pragma once
// A modal dialog that asks for one line: a caption, a prompt before the edit line, OK and
// Abbruch. The edit takes at most the given number of characters and only characters the
// program's texts can hold. Texts are CP1252.
#include <QDialog>
#include <cstddef>
#include <string>

class QLabel;
class QLineEdit;

namespace vlx {

class TLineInputDialog : public QDialog {
  Q_OBJECT

 public:
  TLineInputDialog(QWidget* owner, const std::string& caption, const std::string& prompt, const std::string& text,
                   std::size_t maxLength);

  // The text of the edit line.
  std::string Text() const;
  QLineEdit* Edit() const { return edit_; }

 private:
  QLabel* prompt_;
  QLineEdit* edit_;
};

}  // namespace vlx
