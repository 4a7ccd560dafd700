/*
 * Pushes and pops Qt's application-wide wait cursor, either for one scope or counted.
 */
#include "platform/ui/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace vlx {
namespace {

// Unscoped wait cursors still pushed; false pops only while this is positive, so it never pops a
// WaitCursor's.
int unscopedCount = 0;

}  // namespace

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

void SetWaitCursor(bool on) {
  if (on) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++unscopedCount;
  } else if (unscopedCount > 0) {
    QGuiApplication::restoreOverrideCursor();
    --unscopedCount;
  }
}

void EndWaitCursors() {
  while (unscopedCount > 0) SetWaitCursor(false);
}

}  // namespace vlx
