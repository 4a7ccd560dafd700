#include "lha/archive_command_rules.h"

#include <gtest/gtest.h>

#include "lha/archive_scanner.h"

namespace vlx {
namespace {

TEST(ArchiveCommandRulesTest, StatesForEachArchiveType) {
  struct Case {
    int type;
    ArchiveCommandStates master;   // loading a parameter file, choosing the master file
    ArchiveCommandStates archive;  // the archive manager
  };
  const Case cases[] = {
      {kArchiveTypeLevel12, {true, true, true}, {true, true, true}},
      {kArchiveTypeLevel0, {true, true, false}, {true, true, false}},
      // A file that cannot be read: an error for a master, a new archive to add to.
      {kArchiveTypeNew, {false, false, false}, {true, false, false}},
      {kArchiveTypeNone, {false, false, false}, {false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveCommandsForMaster(c.type), c.master) << "type " << c.type;
    EXPECT_EQ(ArchiveCommandsForArchive(c.type), c.archive) << "type " << c.type;
  }
}

}  // namespace
}  // namespace vlx
