#pragma once
// The key dialogs of the two ciphers: three horizontal scroll bars, each with its value
// text beside it, and OK, Abbruch and Hilfe. The value text follows every scroll action;
// a stored value outside a bar's range is shown as stored while the thumb stands at the
// nearer end, and OK stores the thumb positions.
#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QScrollBar;

namespace vlx {

// One bar of a key dialog: control ids, label, range, steps and the format of its value.
struct KeyBarSpec {
  int barId;
  int textId;
  const char* label;  // UTF-8
  int minimum;
  int maximum;
  int lineStep;
  int pageStep;
  const char* format;  // printf format of the value text
};

class TCipherKeyDialog : public QDialog {
  Q_OBJECT

 public:
  int HelpContext() const { return helpContext_; }
  // The bars and their value texts (object names "bar<id>" and "value<id>").
  QScrollBar* Bar(int index) const { return bars_[index]; }
  QLabel* ValueText(int index) const { return texts_[index]; }

 protected:
  // `keys` must outlive the dialog; it is written only by OK.
  TCipherKeyDialog(QWidget* owner, const QString& caption, int helpContext, const std::array<KeyBarSpec, 3>& specs,
                   std::array<std::int16_t, 3>& keys);

 private:
  void ShowValue(int index, int value);
  void Ok();

  int helpContext_;
  std::array<KeyBarSpec, 3> specs_;
  std::array<std::int16_t, 3>& keys_;
  std::array<QScrollBar*, 3> bars_{};
  std::array<QLabel*, 3> texts_{};
};

// "Parameter für Cäsar": the three Caesar keys, -16 to +16.
class TCaesarDialog : public TCipherKeyDialog {
  Q_OBJECT

 public:
  TCaesarDialog(QWidget* owner, std::array<std::int16_t, 3>& keys);
};

// "Parameter für Schieberegister": start value 0 to 255, feedback positions 0 to 7.
class TShiftDialog : public TCipherKeyDialog {
  Q_OBJECT

 public:
  TShiftDialog(QWidget* owner, std::array<std::int16_t, 3>& keys);
};

// The value text of `value` in `format` ("%+d", "%2X" or "%2d"); hexadecimal shows the
// value as 16 bits.
QString KeyValueText(const char* format, int value);

// Runs the dialog of `cipher` (kCipherCaesar or kCipherShiftRegister) modally; true on OK.
bool RunCipherKeyDialog(QWidget* owner, int cipher, std::array<std::int16_t, 3>& keys);

}  // namespace vlx
