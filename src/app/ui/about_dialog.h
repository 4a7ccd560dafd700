#pragma once
// The About box: the program icon, a short text under it, a text of several lines beside
// it and a closing text of up to two lines below; OK closes it.
#include <QDialog>

class QLabel;

namespace vlx {

class TAboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutDialog(QWidget* parent = nullptr);

  // The three fixed texts: under the icon, beside it, below both.
  QLabel* IconText() const { return iconText_; }
  QLabel* InfoText() const { return infoText_; }
  QLabel* FooterText() const { return footerText_; }
  QLabel* Icon() const { return icon_; }

 private:
  QLabel* icon_;
  QLabel* iconText_;
  QLabel* infoText_;
  QLabel* footerText_;
};

}  // namespace vlx
