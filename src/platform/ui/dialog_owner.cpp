/*
 * Keeps the current dialog owner in one static QPointer that scopes swap in and restore. An owner
 * that has been destroyed reads as null, and DialogOwner then returns the fallback.
 */
#include "platform/ui/dialog_owner.h"

#include <QPointer>
#include <QWidget>

namespace vlx {
namespace {

QPointer<QWidget>& Current() {
  static QPointer<QWidget> current;
  return current;
}

}  // namespace

QWidget* DialogOwner(QWidget* fallback) {
  QWidget* owner = Current();
  return owner ? owner : fallback;
}

ScopedDialogOwner::ScopedDialogOwner(QWidget* owner) : previous_(Current()) { Current() = owner; }

ScopedDialogOwner::~ScopedDialogOwner() { Current() = previous_; }

}  // namespace vlx
