#pragma once
// What a long-running core operation tells the user. The GUI implements it with the
// status bar, message boxes and the wait cursor; the CLI with stderr; tests with a record.
// All texts are CP1252.
#include <string>

namespace vlx {

class UserFeedback {
 public:
  virtual ~UserFeedback() = default;

  // Replaces the text of status field 1.
  virtual void ShowStatus(const std::string& text) = 0;
  // A modal error box: the given caption, the exclamation icon and an OK button.
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;
  // The wait cursor while long work runs.
  virtual void SetBusy(bool busy) = 0;
};

// Holds the wait cursor for one scope.
class BusyScope {
 public:
  explicit BusyScope(UserFeedback& feedback) : feedback_(feedback) { feedback_.SetBusy(true); }
  ~BusyScope() { feedback_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  UserFeedback& feedback_;
};

}  // namespace vlx
