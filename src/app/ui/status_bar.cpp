#include "app/ui/status_bar.h"

#include <QEvent>
#include <QPainter>

#include "app/ui/tool_bar.h"
#include "platform/cp1252.h"

namespace vlx {

namespace {

const QColor kFace(192, 192, 192);
const QColor kShadow(128, 128, 128);

std::string Cut(const std::string& text) { return text.substr(0, TStatusBar::kMaxText); }

// A line without its end point, as the bar's geometry is written.
void Line(QPainter& painter, QPoint from, QPoint to) {
  const int dx = (to.x() > from.x()) - (to.x() < from.x());
  const int dy = (to.y() > from.y()) - (to.y() < from.y());
  if (dx != 0 || dy != 0) painter.drawLine(from, to - QPoint(dx, dy));
}

}  // namespace

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent), separator_(LoadBitmapResource(QStringLiteral("STATUSBARSEPARATOR"))) {
  fieldPos_.fill(kUnusedField);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A slightly narrow sans, so that "SPEICHERN" fits field 0 between its separators.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  font.setStretch(90);
  setFont(font);
  if (parent) parent->installEventFilter(this);
  Place();
}

bool TStatusBar::SetFieldPos(int i, int x) {
  if (i < 0 || i >= kFieldCount) return false;
  fieldPos_[i] = x;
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

std::string TStatusBar::FieldText(int i) const {
  return i >= 0 && i < kFieldCount ? fieldTexts_[i] : std::string();
}

int TStatusBar::FieldPos(int i) const {
  return i >= 0 && i < kFieldCount ? fieldPos_[i] : kUnusedField;
}

void TStatusBar::SetSimpleMode(bool on) {
  if (on == simpleMode_) return;
  simpleMode_ = on;
  update();
}

void TStatusBar::SetSimpleText(const std::string& text) {
  simpleText_ = Cut(text);
  if (simpleMode_) update();
}

void TStatusBar::ClearSimpleText() { SetSimpleText(std::string()); }

void TStatusBar::Redraw() {
  Place();
  repaint();
}

void TStatusBar::Place() {
  if (QWidget* parent = parentWidget())
    setGeometry(0, parent->height() - kHeight, parent->width(), kHeight);
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
  return QWidget::eventFilter(watched, event);
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  const int right = r.left() + r.width();   // just outside, as the lines are written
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

  painter.drawPixmap(r.left() - 3, r.top() + 1, separator_);
  painter.drawPixmap(right - 3, r.top() + 1, separator_);
  if (!simpleMode_)
    for (int x : fieldPos_)
      if (x != kUnusedField) painter.drawPixmap(x, r.top() + 1, separator_);

  painter.setPen(Qt::black);
  const QFontMetrics metrics(font());
  auto text = [&](int x, const std::string& cp1252) {
    if (cp1252.empty()) return;
    painter.drawText(QPoint(x, 3 + metrics.ascent()),
                     QString::fromStdString(Cp1252ToUtf8(cp1252)));
  };
  if (simpleMode_) {
    text(6, simpleText_);
  } else {
    for (int i = 0; i < kFieldCount; ++i)
      if (fieldPos_[i] != kUnusedField) text(fieldPos_[i] + 6, fieldTexts_[i]);
  }
}

}  // namespace vlx
