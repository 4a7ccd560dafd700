/*
 * Checks FileChangeLock, a lock on changing a file that holds across programs, and LockForChange,
 * which tells the user when the lock is busy. Lock takes a path and a bounded wait and answers
 * kLocked, kBusy or kUnavailable. Held tells whether the lock is held, and Unlock gives it back.
 * The lock sits on the directory of the file a path finally names, so renames and not-yet-existing
 * files there are covered too. The default wait comes from VENDOLUX_LOCK_WAIT.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/cp1252.h"
#include "support/patience.h"
#include "support/recording_feedback.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using Result = FileChangeLock::Result;
using std::chrono::milliseconds;

// Two locks taken in one process conflict like those of two programs (flock belongs to
// the open file, not to the process).
TEST(FileChangeLock, OneHolderAtATimeAndTheNextGetsItWhenItIsGiven) {
  test::TempDir dir;
  const fs::path file = dir.path() / "p.vlx";
  FileChangeLock first, second;
  ASSERT_EQ(first.Lock(file, milliseconds(0)), Result::kLocked);
  EXPECT_EQ(second.Lock(file, milliseconds(0)), Result::kBusy);
  const auto start = std::chrono::steady_clock::now();
  // A busy lock is retried until the bound runs out; start is taken before the call, so the
  // elapsed time covers the whole wait.
  EXPECT_EQ(second.Lock(file, milliseconds(300)), Result::kBusy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(300)) << "waits the whole bound, then gives up";
  // A failed attempt leaves nothing held.
  EXPECT_FALSE(second.Held());
  first.Unlock();
  EXPECT_EQ(second.Lock(file, milliseconds(0)), Result::kLocked);
  EXPECT_TRUE(second.Held());
}

TEST(FileChangeLock, AWaiterGetsTheLockGivenBackDuringItsWait) {
  test::TempDir dir;
  const fs::path file = dir.path() / "p.vlx";
  FileChangeLock first, second;
  ASSERT_EQ(first.Lock(file, milliseconds(0)), Result::kLocked);
  // first is given back 300 ms into second's wait, well inside its bound, so the wait must notice
  // the release instead of failing.
  std::thread giving([&first] {
    std::this_thread::sleep_for(milliseconds(300));
    first.Unlock();
  });
  EXPECT_EQ(second.Lock(file, milliseconds(test::kHangMs)), Result::kLocked);
  giving.join();
  EXPECT_TRUE(second.Held());
}

// The file is replaced by rename while the lock is held: the lock still guards its name,
// and guards a file that does not exist yet.
TEST(FileChangeLock, SurvivesTheFileBeingReplacedAndGuardsNewFiles) {
  test::TempDir dir;
  const fs::path file = dir.path() / "a.lzh";
  test::WriteFileBytes(file, "alt");
  FileChangeLock holder;
  ASSERT_EQ(holder.Lock(file, milliseconds(0)), Result::kLocked);
  test::WriteFileBytes(dir.path() / "neu.tmp", "neu");
  // The rename puts a different file under the same name while holder keeps its lock.
  fs::rename(dir.path() / "neu.tmp", file);
  FileChangeLock other;
  EXPECT_EQ(other.Lock(file, milliseconds(0)), Result::kBusy);
  // A name that does not exist yet in the same directory is busy too, because the directory is
  // what is locked.
  EXPECT_EQ(other.Lock(dir.path() / "noch-nicht-da.lzh", milliseconds(0)), Result::kBusy);
}

// A link is followed to the file it names: the link's own directory does not guard it.
TEST(FileChangeLock, GuardsTheDirectoryOfTheFileALinkNames) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "echt");
  fs::create_directories(dir.path() / "links");
  test::WriteFileBytes(dir.path() / "echt" / "p.vlx", "x");
  fs::create_symlink("../echt/p.vlx", dir.path() / "links" / "p.vlx");
  // kette.vlx is a link to a link whose own target is relative.
  fs::create_symlink(dir.path() / "links" / "p.vlx", dir.path() / "kette.vlx");
  struct Case {
    fs::path file;
    fs::path guarded;
  } cases[] = {
      {dir.path() / "echt" / "p.vlx", dir.path() / "echt"},
      {dir.path() / "links" / "p.vlx", dir.path() / "links" / ".." / "echt"},
      {dir.path() / "kette.vlx", dir.path() / "links" / ".." / "echt"},
      {dir.path() / "fehlt.vlx", dir.path()},
  };
  // weakly_canonical resolves ".." and links on both sides, so the comparison holds however
  // GuardedDirectory spells its result. A missing file is guarded by its own directory.
  for (const Case& c : cases)
    EXPECT_EQ(fs::weakly_canonical(FileChangeLock::GuardedDirectory(c.file)), fs::weakly_canonical(c.guarded))
        << c.file;

  FileChangeLock holder, other;
  ASSERT_EQ(holder.Lock(dir.path() / "echt" / "p.vlx", milliseconds(0)), Result::kLocked);
  // Through two links, the other lock reaches the same directory and finds it taken.
  EXPECT_EQ(other.Lock(dir.path() / "kette.vlx", milliseconds(0)), Result::kBusy);
}

TEST(FileChangeLock, ADirectoryThatCannotBeOpenedLeavesTheChangeUnlocked) {
  test::TempDir dir;
  FileChangeLock lock;
  // With no directory to open there is nothing to lock, and LockForChange then lets the change go
  // ahead without an error.
  EXPECT_EQ(lock.Lock(dir.path() / "fehlt" / "p.vlx", milliseconds(0)), Result::kUnavailable);
  test::RecordingFeedback feedback;
  EXPECT_TRUE(LockForChange(lock, dir.File("fehlt/p.vlx"), feedback, "Parameterdatei speichern"));
  EXPECT_TRUE(feedback.errors.empty());
}

TEST(FileChangeLock, LockForChangeTellsTheUserWhenAnotherProgramKeepsIt) {
  test::TempDir dir;
  const std::string file = dir.File("p.vlx");
  FileChangeLock holder;
  ASSERT_EQ(holder.Lock(file, milliseconds(0)), Result::kLocked);
  ::setenv("VENDOLUX_LOCK_WAIT", "0", 1);
  FileChangeLock other;
  test::RecordingFeedback feedback;
  EXPECT_FALSE(LockForChange(other, file, feedback, "Parameterdatei speichern"));
  ::unsetenv("VENDOLUX_LOCK_WAIT");
  // Exactly one error is expected, captioned with the action and naming the file.
  ASSERT_EQ(feedback.errors.size(), 1u);
  EXPECT_EQ(feedback.errors[0].caption, "Parameterdatei speichern");
  EXPECT_EQ(feedback.errors[0].text,
            Ansi("Die Datei " + file +
                 " wird gerade von einem anderen Programm geändert.\nEs wurde nichts geändert. Versuchen Sie es "
                 "bitte gleich noch einmal."));
}

TEST(FileChangeLock, TheWaitComesFromTheEnvironmentWithinBounds) {
  struct Case {
    const char* value;  // nullptr: unset
    long seconds;
  } cases[] = {{nullptr, 30}, {"5", 5}, {"0", 0}, {"-1", 30}, {"abc", 30}, {"7x", 30}, {"3600", 3600}, {"3601", 30}};
  for (const Case& c : cases) {
    if (c.value)
      ::setenv("VENDOLUX_LOCK_WAIT", c.value, 1);
    else
      ::unsetenv("VENDOLUX_LOCK_WAIT");
    EXPECT_EQ(FileChangeLock::DefaultWait(), std::chrono::seconds(c.seconds)) << (c.value ? c.value : "unset");
  }
  ::unsetenv("VENDOLUX_LOCK_WAIT");
}

}  // namespace
}  // namespace vlx
