#pragma once
// The window a command runs in owns the dialogs and message boxes it opens: the main
// window unless a window of its own (the chart window) runs the command in a scope.
class QWidget;

namespace vlx {

// The owner for the dialogs of the command running now; `fallback` outside any scope.
QWidget* DialogOwner(QWidget* fallback);

// Makes `owner` the owner of the dialogs opened during one scope (scopes nest).
class ScopedDialogOwner {
 public:
  explicit ScopedDialogOwner(QWidget* owner);
  ~ScopedDialogOwner();
  ScopedDialogOwner(const ScopedDialogOwner&) = delete;
  ScopedDialogOwner& operator=(const ScopedDialogOwner&) = delete;

 private:
  QWidget* previous_;
};

}  // namespace vlx
