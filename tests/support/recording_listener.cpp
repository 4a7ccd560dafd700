/*
 * Maps each WorkspaceChange to the name RecordingListener logs, so tests can compare notifications
 * as plain strings in the order they came.
 */
#include "support/recording_listener.h"

namespace vlx::test {

std::string ChangeName(WorkspaceChange change) {
  switch (change) {
    case WorkspaceChange::SetReplaced:
      return "set replaced";
    case WorkspaceChange::Titled:
      return "titled";
    case WorkspaceChange::Unsaved:
      return "unsaved";
    case WorkspaceChange::DiskSettings:
      return "disk settings";
    case WorkspaceChange::ArchiveCommands:
      return "archive commands";
    case WorkspaceChange::Customers:
      return "customers";
    case WorkspaceChange::ChartWindow:
      return "chart window";
  }
  // Returned for a value outside the listed enumerators.
  return "?";
}

}  // namespace vlx::test
