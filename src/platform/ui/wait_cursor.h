#pragma once
// The hourglass: an application-wide override cursor held for one scope.
namespace vlx {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Unscoped form for UserFeedback::SetBusy: every true is ended by one false; a false
// without a matching true does nothing.
void SetWaitCursor(bool on);
// Drops every wait cursor still set (the arrow comes back when a window repaints).
void EndWaitCursors();

}  // namespace vlx
