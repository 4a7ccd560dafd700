/*
 * Tests the wait cursor against Qt's override cursor stack, with Waiting checking that its top is
 * the wait cursor. WaitCursor holds the wait cursor for its scope and nests. SetWaitCursor and
 * EndWaitCursors must only remove wait cursors they pushed themselves.
 */
#include "platform/ui/wait_cursor.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

namespace vlx {
namespace {

bool Waiting() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}

TEST(WaitCursorTest, ScopeHoldsTheHourglass) {
  ASSERT_FALSE(Waiting());
  {
    WaitCursor outer;
    EXPECT_TRUE(Waiting());
    {
      WaitCursor inner;
      EXPECT_TRUE(Waiting());
    }
    EXPECT_TRUE(Waiting()) << "the outer scope still works";
  }
  EXPECT_FALSE(Waiting());
}

// A false without an earlier true leaves the foreign cross cursor in place. After two trues,
// EndWaitCursors removes both wait cursors, and the test then pops the cross cursor itself.
TEST(WaitCursorTest, UnscopedFormIsBalanced) {
  QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));  // someone else's cursor
  SetWaitCursor(false);                                          // without a matching true: nothing happens
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  SetWaitCursor(true);
  SetWaitCursor(true);
  EXPECT_TRUE(Waiting());
  EndWaitCursors();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace vlx
