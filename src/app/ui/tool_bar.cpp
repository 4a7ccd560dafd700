/*
 * Implements the tool-bar buttons and the bar that owns, paints and drives them. Each TToolItem
 * holds its faces, flags and exclusive bounds; the bar keeps them in insertion order, paints the
 * 3-D strip and every button in paintEvent, and turns left-button presses, moves and releases into
 * HelpTextRequested signals and queued CommandPosted signals. Toggle buttons (PushButton false)
 * flip and post on the press; push buttons follow the pointer while held and post on a release
 * over them. Disabled faces are drawn as a greyed copy made at each paint, and the bar follows its
 * parent's width through an event filter.
 */
#include "app/ui/tool_bar.h"

#include <QEvent>
#include <QImage>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

namespace vlx {

namespace {

const QColor kFace(192, 192, 192);
const QColor kShadow(128, 128, 128);

// Draws from `from` towards `to` without the end point, like the classic line-to calls
// the geometry below is written for. Only horizontal and vertical lines occur.
void LineTo(QPainter& painter, QPoint& from, QPoint to) {
  // The end point is stepped back one pixel towards the start, and from moves on to to, so
  // successive calls chain like a pen position.
  const int dx = (to.x() > from.x()) - (to.x() < from.x());
  const int dy = (to.y() > from.y()) - (to.y() < from.y());
  if (dx != 0 || dy != 0) painter.drawLine(from, to - QPoint(dx, dy));
  from = to;
}

}  // namespace

// Grey and lighter, as disabled icons look on the desktop: the pixel's brightness, with
// black raised to mid grey, the face grey kept and white toned down, so that no colour
// and little contrast is left.
QRgb DimmedPixel(QRgb pixel) {
  const int gray = qGray(pixel);
  const int face = kFace.red();
  // Below the face grey 192 brightness maps onto 128 to 192, above it onto 192 to 224: black gives
  // 128, brightness 96 gives 128 + 96 * 64 / 192 = 160, 192 stays 192 and white gives 224.
  const int out = gray <= face ? 128 + gray * (face - 128) / face : face + (gray - face) * (224 - face) / (255 - face);
  return qRgb(out, out, out);
}

namespace {

QImage Dimmed(const QPixmap& face) {
  // In 32-bit RGB each scan line can be read and written directly as QRgb values.
  QImage image = face.toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = DimmedPixel(line[x]);
  }
  return image;
}

}  // namespace

QPixmap LoadBitmapResource(const QString& name) {
  // For example "TILE" gives ":/images/tile.png".
  return QPixmap(QStringLiteral(":/images/%1.png").arg(name.toLower()));
}

TToolItem::TToolItem(bool pushButton, int command, int x, int y, int width, int height, const QString& faceName,
                     const QString& faceDownName, bool raised, bool framed, bool enabled)
    : TToolItem(pushButton, command, x, y, width, height, LoadBitmapResource(faceName),
                faceDownName.isEmpty() ? std::nullopt : std::optional<QPixmap>(LoadBitmapResource(faceDownName)),
                raised, framed, enabled) {}

TToolItem::TToolItem(bool pushButton, int command, int x, int y, int width, int height, QPixmap face,
                     std::optional<QPixmap> faceDown, bool raised, bool framed, bool enabled)
    : Face(std::move(face)),
      FaceDown(std::move(faceDown)),
      PushButton(pushButton),
      Framed(framed),
      Raised(raised),
      Enabled(enabled),
      Left(x),
      Top(y),
      Right(x + width),
      Bottom(y + height),
      Command(command) {}

bool TToolItem::IsOn(const QPoint& p) const {
  // Disabled buttons are never hit, so presses, moves and releases pass them by.
  return Enabled && p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom;
}

QRect TToolItem::Rect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }

TToolBar::TToolBar(QWidget* parent, int height, bool visible) : QWidget(parent), height_(height), visible_(visible) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  if (parent) parent->installEventFilter(this);
  FollowParentWidth();
}

TToolBar::~TToolBar() = default;

TToolItem& TToolBar::AddItem(int command, int x, const QString& faceName, bool enabled) {
  return AddItem(std::make_unique<TToolItem>(true, command, x, 2, 55, 35, faceName, QString(), true, true, enabled));
}

TToolItem& TToolBar::AddItem(std::unique_ptr<TToolItem> item) {
  items_.push_back(std::move(item));
  // Only the new button's rectangle is scheduled for repainting.
  update(items_.back()->Rect());
  return *items_.back();
}

void TToolBar::ClearItems() {
  items_.clear();
  // The pressed button was destroyed with the rest, so the pointer is cleared before a mouse move
  // can reach it.
  pressedItem_ = nullptr;
  update();
}

// Scans in insertion order; a later button with the same command is never found by SetPressed or
// EnableItem.
TToolItem* TToolBar::FindItem(int command) const {
  for (const auto& item : items_)
    if (item->Command == command) return item.get();
  return nullptr;
}

void TToolBar::Show() {
  visible_ = true;
  // Show and Hide change only what paintEvent draws; the widget keeps its place and size.
  update();
}

void TToolBar::Hide() {
  visible_ = false;
  update();
}

void TToolBar::SetPressed(int command, bool pressed) {
  if (TToolItem* item = FindItem(command)) {
    item->Pressed = pressed;
    // Repainted at once rather than scheduled, so the change shows even while a long command runs.
    RepaintItem(*item);
  }
}

void TToolBar::EnableItem(int command, bool enabled) {
  if (TToolItem* item = FindItem(command)) {
    item->Enabled = enabled;
    RepaintItem(*item);
  }
}

void TToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  painter.fillRect(rect(), kFace);
  if (!visible_) return;
  // Black bottom line, white top line and a shadow line just above the bottom one.
  QPoint pos(0, h - 1);
  painter.setPen(Qt::black);
  LineTo(painter, pos, QPoint(w, h - 1));
  pos = QPoint(0, 0);
  painter.setPen(Qt::white);
  LineTo(painter, pos, QPoint(w, 0));
  pos = QPoint(0, h - 2);
  painter.setPen(kShadow);
  LineTo(painter, pos, QPoint(w, h - 2));
  for (const auto& item : items_) PaintItem(painter, *item);
}

void TToolBar::PaintItem(QPainter& painter, const TToolItem& item) const {
  const int left = item.Left, top = item.Top, right = item.Right, bottom = item.Bottom;
  // s is the inset of the 3-D edges: 2 for a framed, raised button, 1 for either alone, 0 for
  // neither. d shifts the face one pixel right and down while a raised button is pressed.
  const int s = (item.Framed ? 1 : 0) + (item.Raised ? 1 : 0);
  const int d = item.Pressed && item.Raised ? 1 : 0;

  painter.fillRect(item.Rect(), kFace);
  if (item.Framed) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(left, top, right - left - 1, bottom - top - 1);
  }

  // The pressed face replaces the normal one only while pressed and only if there is one.
  const QPixmap& face = item.Pressed && item.FaceDown ? *item.FaceDown : item.Face;
  if (!face.isNull()) {
    // The face keeps to the inside of the 3-D edges; the rest stays face grey.
    const QRect inside(left + s, top + s, right - left - 2 * s, bottom - top - 2 * s);
    painter.save();
    painter.setClipRect(inside);
    // For a standard 55 x 35 button s is 2, so the face is clipped to 51 x 31 pixels.
    const QPoint at(left + s + d, top + s + d);
    if (item.Enabled)
      painter.drawPixmap(at, face);
    else
      painter.drawImage(at, Dimmed(face));
    painter.restore();
  }

  if (item.Raised) {
    // Up: white on the left and top, two shadow lines on the right and bottom. Pressed: only the
    // left and top in shadow, which with the shifted face looks sunken.
    QPoint pos(left + s - 1, bottom - s);
    painter.setPen(item.Pressed ? kShadow : QColor(Qt::white));
    LineTo(painter, pos, QPoint(left + s - 1, top + s - 1));
    LineTo(painter, pos, QPoint(right - s + 1, top + s - 1));
    if (!item.Pressed) {
      painter.setPen(kShadow);
      pos = QPoint(right - s, top + s - 1);
      LineTo(painter, pos, QPoint(right - s, bottom - s));
      LineTo(painter, pos, QPoint(left + s - 2, bottom - s));
      pos = QPoint(right - s - 1, top + s);
      LineTo(painter, pos, QPoint(right - s - 1, bottom - s - 1));
      LineTo(painter, pos, QPoint(left + s - 1, bottom - s - 1));
    }
  }
}

// Repaints only the button's rectangle, before returning.
void TToolBar::RepaintItem(const TToolItem& item) { repaint(item.Rect()); }

void TToolBar::PostCommand(int command) {
  // Queued on the bar itself: runs after the current mouse event, and is dropped if the
  // bar is gone by then.
  QMetaObject::invokeMethod(
      this, [this, command] { emit CommandPosted(command); }, Qt::QueuedConnection);
}

void TToolBar::mousePressEvent(QMouseEvent* event) {
  // Only the left button acts; other buttons leave press and capture state as they are.
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  // Reset on each press, so a press beside every button leaves mouse moves nothing to track.
  pressedItem_ = nullptr;
  // The first enabled button under the pointer wins. A toggle button flips and posts its command
  // at once; a push button only goes down and waits for the release.
  for (const auto& item : items_) {
    if (!item->IsOn(p)) continue;
    pressedItem_ = item.get();
    item->Pressed = !item->Pressed;
    RepaintItem(*item);
    const int command = item->Command;
    const bool pressed = item->Pressed;
    const bool push = item->PushButton;
    emit HelpTextRequested(command, pressed);
    if (!push) PostCommand(command);
    break;
  }
  // Qt keeps the mouse with this widget until the button goes up.
  capturing_ = true;
}

void TToolBar::mouseMoveEvent(QMouseEvent* event) {
  // Only a held push button follows the pointer: leaving it raises it and switches the help text
  // off, coming back presses it again and shows the help.
  if (!capturing_ || !pressedItem_ || !pressedItem_->PushButton) return;
  TToolItem& item = *pressedItem_;
  const bool on = item.IsOn(event->position().toPoint());
  if (on != item.Pressed) {
    item.Pressed = !item.Pressed;
    RepaintItem(item);
    emit HelpTextRequested(item.Command, item.Pressed);
  }
}

void TToolBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  for (const auto& item : items_) {
    // Every push button still down is raised; toggle buttons keep their state.
    if (!item->PushButton || !item->Pressed) continue;
    item->Pressed = false;
    RepaintItem(*item);
    // pressedItem_ is the button the press hit; its state after this release is sent, which
    // switches the help off when it is this button.
    if (pressedItem_) emit HelpTextRequested(pressedItem_->Command, pressedItem_->Pressed);
    // Posted only when the release point is on the button, so letting go beside it sends nothing.
    if (item->IsOn(p)) PostCommand(item->Command);
  }
  capturing_ = false;
}

bool TToolBar::eventFilter(QObject* watched, QEvent* event) {
  // Only the parent's resizes are acted on; the event still goes on to the parent.
  if (watched == parentWidget() && event->type() == QEvent::Resize) FollowParentWidth();
  return QWidget::eventFilter(watched, event);
}

void TToolBar::FollowParentWidth() {
  // Without a parent the bar keeps its own width and takes only its height.
  const int w = parentWidget() ? parentWidget()->width() : width();
  setGeometry(0, 0, w, height_);
}

}  // namespace vlx
