#include "diskwriter/disk_command_rules.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(DiskCommandRulesTest, AStarMeansNotChosen) {
  struct Case {
    const char* source;
    const char* target;
    bool furtherFiles;  // 122
    bool run;           // 125
    bool orders;        // 126: its directory is chosen for each batch
  };
  const Case cases[] = {
      {"*.exe", "*.exe", false, false, false},          // a new set
      {"/p/prog.exe", "*.exe", true, false, true},      // master chosen only
      {"*.exe", "/mnt/disk/", false, false, false},     // target chosen only
      {"/p/prog.exe", "/mnt/disk/", true, true, true},  // both chosen
      {"/p/*/prog.exe", "/mnt/disk/", false, false, false},
      {"/p/prog.exe", "/mnt/*/", true, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FurtherFilesEnabled(c.source), c.furtherFiles) << c.source;
    EXPECT_EQ(RunEnabled(c.source, c.target), c.run) << c.source << " " << c.target;
    EXPECT_EQ(OrdersEnabled(c.source), c.orders) << c.source;
  }
}

}  // namespace
}  // namespace vlx
