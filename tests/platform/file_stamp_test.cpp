#include "platform/file_stamp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// The stamp tells the file that was read from the one another program put in its place:
// a replacement by rename is another file even with the same size and contents.
TEST(FileStampTest, SameFileSameStampAReplacementAnotherOne) {
  test::TempDir dir;
  const fs::path file = dir.path() / "p.vlx";
  test::WriteFileBytes(file, "inhalt");
  const std::optional<FileStamp> read = StampOf(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->size, 6);
  EXPECT_EQ(StampOf(file), read) << "nothing changed";

  test::WriteFileBytes(dir.path() / "p.tmp", "inhalt");
  fs::rename(dir.path() / "p.tmp", file);
  const std::optional<FileStamp> replaced = StampOf(file);
  ASSERT_TRUE(replaced.has_value());
  EXPECT_NE(replaced, read);

  test::WriteFileBytes(file, "mehr inhalt");
  EXPECT_NE(StampOf(file), replaced) << "written in place to another size";
}

TEST(FileStampTest, ALinkHasTheStampOfItsFileAMissingFileNone) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "echt.vlx", "x");
  fs::create_symlink("echt.vlx", dir.path() / "link.vlx");
  EXPECT_EQ(StampOf(dir.path() / "link.vlx"), StampOf(dir.path() / "echt.vlx"));
  EXPECT_FALSE(StampOf(dir.path() / "fehlt.vlx").has_value());
  fs::remove(dir.path() / "echt.vlx");
  EXPECT_FALSE(StampOf(dir.path() / "link.vlx").has_value()) << "a dangling link";
}

}  // namespace
}  // namespace vlx
