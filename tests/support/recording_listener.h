#pragma once
// A workspace listener for tests: logs every change by name.
#include <string>
#include <vector>

#include "params/workspace.h"

namespace vlx::test {

std::string ChangeName(WorkspaceChange change);

class RecordingListener final : public WorkspaceListener {
 public:
  explicit RecordingListener(std::vector<std::string>& log) : log_(log) {}
  void WorkspaceChanged(WorkspaceChange change) override { log_.push_back(ChangeName(change)); }

 private:
  std::vector<std::string>& log_;
};

}  // namespace vlx::test
