#pragma once
// The help window: the built-in help pages (":/help/") in a browser of our own, with
// the contents page, links, back and forward. One top-level window, reused; it takes
// input beside a modal dialog, and it does not keep the program running on its own.
#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace vlx {

class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  THelpWindow();

  // Shows `page` (a "qrc:/help/..." address), shows and raises the window. On its first
  // showing the window is placed beside `owner`'s window.
  void ShowPage(QWidget* owner, const QUrl& page);

  QTextBrowser* Browser() const { return browser_; }
  QPushButton* ContentsButton() const { return contents_; }
  QPushButton* BackButton() const { return back_; }
  QPushButton* ForwardButton() const { return forward_; }

 protected:
  bool event(QEvent* event) override;

 private:
  // Lets the modal window in charge count as this window's transient parent, so that
  // the window is not blocked by it.
  void FollowModalWindow();
  void PlaceBeside(QWidget* owner);

  QTextBrowser* browser_;
  QPushButton* contents_;
  QPushButton* back_;
  QPushButton* forward_;
  bool placed_ = false;
};

}  // namespace vlx
