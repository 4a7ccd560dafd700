#pragma once
// Answers modal dialogs as they appear: each new modal widget gets the next scripted
// action. A modal that finds no action, or that is still open 5 s after its action, is
// reported as a test failure and rejected, so no test can hang.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace vlx::test {

class ModalScript {
 public:
  using Action = std::function<void(QDialog& dialog)>;

  ModalScript() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  ~ModalScript() {
    EXPECT_TRUE(actions_.empty()) << actions_.size() << " scripted dialog(s) did not appear";
  }

  void Then(Action action) { actions_.push_back(std::move(action)); }
  // Modal dialogs that appeared so far.
  int seen = 0;

 private:
  void Poll() {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    if (modal == current_) {
      if (clock_.elapsed() > 5000) {
        ADD_FAILURE() << "a modal dialog stayed open: " << modal->windowTitle().toStdString();
        modal->reject();
      }
      return;
    }
    current_ = modal;
    clock_.start();
    ++seen;
    if (actions_.empty()) {
      ADD_FAILURE() << "unexpected modal dialog: " << modal->windowTitle().toStdString();
      modal->reject();
      return;
    }
    Action action = std::move(actions_.front());
    actions_.pop_front();
    action(*modal);
  }

  QTimer timer_;
  std::deque<Action> actions_;
  QPointer<QDialog> current_;
  QElapsedTimer clock_;
};

}  // namespace vlx::test
