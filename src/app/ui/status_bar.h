#pragma once
// The 19-pixel strip at the bottom of the main window: up to ten text fields separated
// by a raised separator, or in simple mode one line of help text across the bar.
// Texts are CP1252, at most 255 bytes (longer ones are cut).
#include <QPixmap>
#include <QWidget>

#include <array>
#include <string>

namespace vlx {

class TStatusBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFieldCount = 10;
  static constexpr int kUnusedField = 0x7FFF;  // position of a field that is not shown
  static constexpr int kMaxText = 255;

  // Places itself at the bottom of the parent and follows the parent's size.
  explicit TStatusBar(QWidget* parent);

  // Each returns false (and changes nothing) when i is not between 0 and 9.
  bool SetFieldPos(int i, int x);
  bool SetFieldText(int i, const std::string& text);
  bool ClearFieldText(int i);
  // The stored text and position of field i; empty / kUnusedField outside 0 to 9.
  std::string FieldText(int i) const;
  int FieldPos(int i) const;

  void SetSimpleMode(bool on);
  bool IsSimpleMode() const { return simpleMode_; }
  void SetSimpleText(const std::string& text);
  void ClearSimpleText();
  const std::string& SimpleText() const { return simpleText_; }

  int GetHeight() const { return kHeight; }
  // Moves the bar to the bottom of its parent and paints it at once.
  void Redraw();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kHeight = 19;
  static constexpr int kSeparatorHeight = 18;
  static constexpr int kSeparatorWidth = 6;

  void Place();

  bool simpleMode_ = false;
  QPixmap separator_;
  std::array<std::string, kFieldCount> fieldTexts_;
  std::string simpleText_;
  std::array<int, kFieldCount> fieldPos_;
};

}  // namespace vlx
