#pragma once
// The small waiting window of long work on the user-interface thread: a title bar and
// one line of text, centred on the screen. The work does not return to the event loop,
// so the text is drawn at once whenever ShowText is called.
#include <QString>
#include <QWidget>

namespace vlx {

class TBusyWindow : public QWidget {
  Q_OBJECT

 public:
  // Caption and text are CP1252; the text is cut to 99 characters.
  TBusyWindow(QWidget* owner, const std::string& caption, const std::string& text);

  const QString& Text() const { return text_; }
  // Paints the text at once.
  void ShowText();
  // Takes the keyboard focus (after a dialog closed over it).
  void TakeFocus();
  // Replaces the text (CP1252, cut as at construction), widening the window where it
  // needs more room, and paints it at once.
  void SetText(const std::string& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void WaitUntilExposed();

  QString text_;
};

}  // namespace vlx
