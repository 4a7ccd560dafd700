#pragma once
// A UserFeedback that records everything it is told, for tests.
#include <string>
#include <vector>

#include "platform/user_feedback.h"

namespace vlx::test {

class RecordingFeedback : public UserFeedback {
 public:
  struct Error {
    std::string caption;  // CP1252
    std::string text;     // CP1252
  };

  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowError(const std::string& caption, const std::string& text) override {
    errors.push_back({caption, text});
    busyDuringError = busyDuringError || busyDepth > 0;
  }
  void SetBusy(bool busy) override {
    busyDepth += busy ? 1 : -1;
    if (busy) ++busyCalls;
    if (busyDepth < 0) unbalancedBusy = true;
  }

  std::vector<std::string> statuses;
  std::vector<Error> errors;
  int busyDepth = 0;
  int busyCalls = 0;
  bool unbalancedBusy = false;
  bool busyDuringError = false;  // an error box was shown under the wait cursor
};

}  // namespace vlx::test
