/*
 * Stores the texts and positions of ten fields and of the simple-mode line, and paints them: the
 * setters keep the values and schedule a repaint only for what is on screen, and paintEvent draws
 * the 3-D frame, a separator at each used position and each text cut to its field. FollowFont
 * derives the bar's height and the scale of field positions from the font. Place keeps the bar on
 * the parent's bottom edge and runs again on font changes and, through the event filter, on each
 * resize of the parent. Redraw places and paints before returning.
 */
#include "app/ui/status_bar.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ui/tool_bar.h"
#include "platform/cp1252.h"

namespace vlx {

namespace {

const QColor kFace(192, 192, 192);
const QColor kShadow(128, 128, 128);

// Texts longer than kMaxText bytes keep only their first 255 bytes; shorter ones stay whole.
std::string Cut(const std::string& text) { return text.substr(0, TStatusBar::kMaxText); }

// A line without its end point, as the bar's geometry is written.
void Line(QPainter& painter, QPoint from, QPoint to) {
  // dx and dy are the sign of each step (-1, 0 or 1), so the end point is pulled back one pixel; a
  // line from a point to itself draws nothing.
  const int dx = (to.x() > from.x()) - (to.x() < from.x());
  const int dy = (to.y() > from.y()) - (to.y() < from.y());
  if (dx != 0 || dy != 0) painter.drawLine(from, to - QPoint(dx, dy));
}

}  // namespace

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent), separator_(LoadBitmapResource(QStringLiteral("STATUSBARSEPARATOR"))) {
  // Every field starts unused, so only the frame and end separators show until a position is set.
  fieldPos_.fill(kUnusedField);
  // paintEvent fills its whole rectangle, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (parent) parent->installEventFilter(this);
  FollowFont();
}

void TStatusBar::FollowFont() {
  // The fields' inside: the font's line height and a pixel above and below.
  const int inside = std::max(kDesignLineHeight, static_cast<int>(std::ceil(QFontMetricsF(font()).height())) + 2);
  // For a font 15.2 pixels high, inside is 18, the bar 25 pixels high and scale_ 1.5, so a field
  // set at 100 is drawn at 150; any font up to 10 pixels keeps 19 and 1.0.
  height_ = kDesignHeight - kDesignLineHeight + inside;
  scale_ = static_cast<double>(inside) / kDesignLineHeight;
  Place();
  update();
}

void TStatusBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) FollowFont();
  QWidget::changeEvent(event);
}

int TStatusBar::ShownFieldPos(int i) const {
  const int x = FieldPos(i);
  // Fields at the left edge stay there.
  return x == kUnusedField || x <= 0 ? x : static_cast<int>(std::lround(x * scale_));
}

bool TStatusBar::SetFieldPos(int i, int x) {
  if (i < 0 || i >= kFieldCount) return false;
  fieldPos_[i] = x;
  // In simple mode fields are not drawn, so the value is only stored and shows when SetSimpleMode
  // switches the mode off and repaints.
  if (!simpleMode_) update();
  return true;
}

bool TStatusBar::SetFieldText(int i, const std::string& text) {
  if (i < 0 || i >= kFieldCount) return false;
  fieldTexts_[i] = Cut(text);
  if (!simpleMode_) update();
  return true;
}

bool TStatusBar::ClearFieldText(int i) { return SetFieldText(i, std::string()); }

std::string TStatusBar::FieldText(int i) const { return i >= 0 && i < kFieldCount ? fieldTexts_[i] : std::string(); }

int TStatusBar::FieldPos(int i) const { return i >= 0 && i < kFieldCount ? fieldPos_[i] : kUnusedField; }

void TStatusBar::SetSimpleMode(bool on) {
  if (on == simpleMode_) return;
  simpleMode_ = on;
  update();
}

void TStatusBar::SetSimpleText(const std::string& text) {
  simpleText_ = Cut(text);
  // Likewise the simple text repaints only while simple mode is on.
  if (simpleMode_) update();
}

void TStatusBar::ClearSimpleText() { SetSimpleText(std::string()); }

void TStatusBar::Redraw() {
  Place();
  // repaint paints before returning, unlike update, so the bar is current before control goes back
  // to the event loop.
  repaint();
}

void TStatusBar::Place() {
  // Full parent width, bottom on the parent's bottom edge; without a parent the bar stays where it
  // is.
  if (QWidget* parent = parentWidget()) setGeometry(0, parent->height() - height_, parent->width(), height_);
}

// The separator bitmap is drawn for the bar's height: its three rows at the top and at the
// bottom as they are, the rows between stretched.
void TStatusBar::DrawSeparator(QPainter& painter, int x) const {
  const int rows = separator_.height();
  painter.drawPixmap(x, 1, separator_, 0, 0, kSeparatorWidth, 3);
  // At the design height of 19 the top part covers rows 1 to 3, the stretched middle rows 4 to 15
  // and the bottom part rows 16 to 18.
  painter.drawPixmap(QRect(x, 4, kSeparatorWidth, height_ - 7), separator_, QRect(0, 3, kSeparatorWidth, rows - 6));
  painter.drawPixmap(x, height_ - 3, separator_, 0, rows - 3, kSeparatorWidth, 3);
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
  return QWidget::eventFilter(watched, event);
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  const int right = r.left() + r.width();  // just outside, as the lines are written
  const int bottom = r.top() + r.height();
  painter.fillRect(r, kFace);

  painter.setPen(Qt::black);
  Line(painter, {r.left(), r.top()}, {right, r.top()});
  painter.setPen(Qt::white);
  Line(painter, {r.left(), r.top() + 1}, {right - 1, r.top() + 1});
  Line(painter, {r.left() + 3, bottom - 3}, {right - 3, bottom - 3});
  painter.setPen(kShadow);
  Line(painter, {r.left() + 1, bottom - 1}, {right, bottom - 1});
  Line(painter, {right - 4, r.top() + 3}, {r.left() + 2, r.top() + 3});

  // The left end separator starts 3 pixels outside, so only its right half shows; the right one
  // shows only its left half.
  DrawSeparator(painter, r.left() - 3);
  DrawSeparator(painter, right - 3);
  std::vector<int> used;  // shown positions of the fields in use, left to right
  if (!simpleMode_)
    for (int i = 0; i < kFieldCount; ++i)
      if (ShownFieldPos(i) != kUnusedField) used.push_back(ShownFieldPos(i));
  // Sorted so each field's text can stop at the next separator to its right.
  std::sort(used.begin(), used.end());
  for (int x : used) DrawSeparator(painter, x);

  painter.setPen(Qt::black);
  const QFontMetrics metrics(font());
  // A text in its field: a margin from the field's edges, cut with "…" where it does not fit.
  auto text = [&](int x, int end, const std::string& cp1252) {
    if (cp1252.empty()) return;
    const int left = x + kSeparatorWidth + kTextMargin;
    const int width = end - kTextMargin - left;
    if (width <= 0) return;
    const QString shown = metrics.elidedText(QString::fromStdString(Cp1252ToUtf8(cp1252)), Qt::ElideRight, width);
    // With height_ 19 and a 12-pixel line the text top is 4 + (19 - 8 - 12 + 1) / 2 = 4.
    const int top = 4 + (height_ - 8 - metrics.height() + 1) / 2;
    painter.drawText(QPoint(left, top + metrics.ascent()), shown);
  };
  if (simpleMode_) {
    text(0, right - 3, simpleText_);
  } else {
    for (int i = 0; i < kFieldCount; ++i) {
      const int x = ShownFieldPos(i);
      if (x == kUnusedField) continue;
      // upper_bound finds the first separator strictly right of x; with fields at 0 and 150 in a
      // 400-wide bar the first text spans 9 to 147, the second 159 to 394.
      const auto next = std::upper_bound(used.begin(), used.end(), x);
      text(x, next == used.end() ? right - 3 : *next, fieldTexts_[i]);
    }
  }
}

}  // namespace vlx
