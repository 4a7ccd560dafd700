#pragma once
// The strip of bitmap buttons along the top of the main window. Each button carries a
// menu command; pressing it shows the command's help text, releasing it over the button
// sends the command (queued, so it runs after the mouse event has been handled).
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

// A face bitmap by its resource name ("ADDRESS1", "TILE", "STATUSBARSEPARATOR", ...):
// loaded from ":/images/<name in lower case>.png". A null pixmap when there is none.
QPixmap LoadBitmapResource(const QString& name);

// How a disabled button shows one pixel of its face: grey and lighter, the bar's light
// grey staying as it is.
QRgb DimmedPixel(QRgb pixel);

// One button of the bar. Not a widget: the bar paints it and handles its mouse input.
class TToolItem {
 public:
  // Loads the faces by resource name (an empty faceDownName means none) and sets
  // Bounds to (x, y, x + width, y + height); Pressed starts off.
  TToolItem(bool pushButton, int command, int x, int y, int width, int height, const QString& faceName,
            const QString& faceDownName, bool raised, bool framed, bool enabled);
  // The same with the faces given directly (tests, or faces built in code).
  TToolItem(bool pushButton, int command, int x, int y, int width, int height, QPixmap face,
            std::optional<QPixmap> faceDown, bool raised, bool framed, bool enabled);

  // Two items are equal when they carry the same command.
  bool operator==(const TToolItem& other) const { return Command == other.Command; }

  // A point is on the button when the button is enabled and the point lies inside Bounds.
  bool IsOn(const QPoint& p) const;
  // Bounds as a Qt rectangle (right and bottom of Bounds are exclusive).
  QRect Rect() const;

  QPixmap Face;
  std::optional<QPixmap> FaceDown;
  bool Pressed = false;
  bool PushButton = true;
  bool Framed = true;
  bool Raised = true;
  bool Enabled = true;
  // left, top, right, bottom; right and bottom lie just outside the button.
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Command = 0;
};

class TToolBar : public QWidget {
  Q_OBJECT

 public:
  // The bar sits at (0, 0) of its parent, as wide as the parent and `height` high; it
  // follows the parent's width. A bar that is not shown is an empty light grey strip.
  explicit TToolBar(QWidget* parent, int height = 40, bool visible = false);
  ~TToolBar() override;

  // Standard button of the main window: push button, y = 2, 55 x 35, raised and framed,
  // face ":/images/<face>.png", no pressed face.
  TToolItem& AddItem(int command, int x, const QString& faceName, bool enabled);
  // Appends a button; the bar owns it from now on.
  TToolItem& AddItem(std::unique_ptr<TToolItem> item);
  // Destroys all buttons.
  void ClearItems();
  const std::vector<std::unique_ptr<TToolItem>>& Items() const { return items_; }
  // The first button with this command, or nullptr.
  TToolItem* FindItem(int command) const;

  // Draw the lines and buttons (Show) or only the light grey strip (Hide).
  void Show();
  void Hide();
  bool IsShown() const { return visible_; }

  // The first button with this command gets the flag and is repainted at once;
  // no such button, nothing happens.
  void SetPressed(int command, bool pressed);
  void EnableItem(int command, bool enabled);

  int GetHeight() const { return height_; }
  bool IsCapturing() const { return capturing_; }

 signals:
  // Emitted at once while a button goes down or up: the main window shows the command's
  // help text (on) or switches it off.
  void HelpTextRequested(int command, bool on);
  // A button's command. Always emitted from the event loop after the mouse event that
  // triggered it, whatever the connection type.
  void CommandPosted(int command);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PaintItem(QPainter& painter, const TToolItem& item) const;
  void RepaintItem(const TToolItem& item);
  void PostCommand(int command);
  void FollowParentWidth();

  std::vector<std::unique_ptr<TToolItem>> items_;
  int height_;
  bool capturing_ = false;
  bool visible_;
  TToolItem* pressedItem_ = nullptr;
};

}  // namespace vlx
