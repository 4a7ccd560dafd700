#pragma once
// Answers modal dialogs as they appear: each new modal widget gets the next scripted
// action. A modal that finds no action, or that is still open long after its action (a
// hang), is reported as a test failure and rejected, so no test can hang. A dialog that opens a
// nested modal one gets its turn back when the nested one closes, without a new action.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/patience.h"

namespace vlx::test {

class ModalScript {
 public:
  using Action = std::function<void(QDialog& dialog)>;

  ModalScript() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  ~ModalScript() { EXPECT_TRUE(actions_.empty()) << actions_.size() << " scripted dialog(s) did not appear"; }

  void Then(Action action) { actions_.push_back(std::move(action)); }
  // Modal dialogs that appeared so far.
  int seen = 0;

 private:
  void Poll() {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    if (modal == current_) {
      if (clock_.elapsed() > kHangMs) {
        ADD_FAILURE() << "a modal dialog stayed open: " << modal->windowTitle().toStdString();
        modal->reject();
      }
      return;
    }
    while (!outer_.empty() && (!outer_.back() || !outer_.back()->isVisible())) outer_.pop_back();
    if (!outer_.empty() && modal == outer_.back()) {
      current_ = outer_.back();
      outer_.pop_back();
      clock_.start();
      return;
    }
    if (current_ && current_->isVisible()) outer_.push_back(current_);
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
  std::vector<QPointer<QDialog>> outer_;  // still open under the current one
  QElapsedTimer clock_;
};

}  // namespace vlx::test
