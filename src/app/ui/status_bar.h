#pragma once
// The strip at the bottom of the main window: up to ten text fields separated by a raised
// separator, or in simple mode one line of help text across the bar. Texts are CP1252,
// at most 255 bytes (longer ones are cut). The bar writes in the application's font: it
// is 19 pixels high and its fields stand where they are set for a font of 12 pixels' line
// height; for a larger font the bar grows, and the field positions with it.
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

  int GetHeight() const { return height_; }
  // Where field i's separator is drawn (its position grown with the font), or
  // kUnusedField.
  int ShownFieldPos(int i) const;
  // Moves the bar to the bottom of its parent and paints it at once.
  void Redraw();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kDesignHeight = 19;
  static constexpr int kDesignLineHeight = 12;  // the font line height the positions are made for
  static constexpr int kSeparatorWidth = 6;
  static constexpr int kTextMargin = 3;  // between a field's edge and its text

  void FollowFont();
  void Place();
  void DrawSeparator(QPainter& painter, int x) const;

  int height_ = kDesignHeight;
  double scale_ = 1.0;
  bool simpleMode_ = false;
  QPixmap separator_;
  std::array<std::string, kFieldCount> fieldTexts_;
  std::string simpleText_;
  std::array<int, kFieldCount> fieldPos_;
};

}  // namespace vlx
