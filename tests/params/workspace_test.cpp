/*
 * Checks TWorkspace, which holds the current parameter set with its file name and its untitled and
 * modified flags, and tells a listener which parts of the window to refresh. It also derives the
 * archive type and archive commands from the master file on load, and keeps a closer for the chart
 * window. A step table walks the states through MarkModified, a load, MarkSaved and
 * InitNewParameters, and checks the listener's messages after each step. Other tests cover what
 * InitNewParameters resets and keeps, how a load classifies the master file, and that the chart
 * window is closed only once.
 */
#include "params/workspace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "krypto/cipher_choice.h"
#include "lha/archive_scanner.h"
#include "lha/lha_add_mode.h"
#include "params/para_file.h"
#include "support/recording_feedback.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

using Log = std::vector<std::string>;

TEST(SaveEnabledTest, OnlyALoadedAndChangedSetCanBeSavedByName) {
  const struct {
    bool untitled, modified, enabled;
  } rows[] = {{true, false, false}, {true, true, false}, {false, false, false}, {false, true, true}};
  // The rows cover all four combinations; only a titled and modified set can be saved by name.
  for (const auto& r : rows) EXPECT_EQ(SaveEnabled(r.untitled, r.modified), r.enabled) << r.untitled << r.modified;
}

class WorkspaceTest : public ::testing::Test {
 protected:
  WorkspaceTest() { workspace_.SetListener(&listener_); }

  TWorkspace workspace_;
  Log log_;
  // listener_ is declared after log_, so log_ already exists when the listener is built with it.
  test::RecordingListener listener_{log_};
  test::RecordingFeedback feedback_;
};

TEST_F(WorkspaceTest, StatesFollowTheTransitionsAndTellTheListener) {
  struct Step {
    const char* name;
    void (*apply)(TWorkspace&, UserFeedback&);
    bool untitled, modified;
    Log told;
  };
  // All steps run on one workspace, so each starts from the previous step's state. The log is
  // cleared before each step, so told lists only that step's messages.
  const Step steps[] = {
      {"changed while new", [](TWorkspace& w, UserFeedback&) { w.MarkModified(); }, true, true, {"unsaved"}},
      {"loaded",
       [](TWorkspace& w, UserFeedback& f) {
         w.SetFileName("/p/a.vlx");
         w.ApplyLoadedParaSet(f);
       },
       false,
       false,
       {"unsaved", "titled", "customers", "archive commands", "disk settings"}},
      {"loaded and changed", [](TWorkspace& w, UserFeedback&) { w.MarkModified(); }, false, true, {"unsaved"}},
      {"saved", [](TWorkspace& w, UserFeedback&) { w.MarkSaved(); }, false, false, {"unsaved"}},
      {"new again", [](TWorkspace& w, UserFeedback&) { w.InitNewParameters(); }, true, false, {"set replaced"}},
  };
  EXPECT_TRUE(workspace_.Untitled());
  EXPECT_FALSE(workspace_.Modified());
  for (const Step& step : steps) {
    log_.clear();
    step.apply(workspace_, feedback_);
    EXPECT_EQ(workspace_.Untitled(), step.untitled) << step.name;
    EXPECT_EQ(workspace_.Modified(), step.modified) << step.name;
    EXPECT_EQ(workspace_.SaveEnabled(), !step.untitled && step.modified) << step.name;
    EXPECT_EQ(log_, step.told) << step.name;
  }
  // After InitNewParameters the file name is back to the wildcard "*.vlx".
  EXPECT_EQ(workspace_.FileName(), "*.vlx");
  EXPECT_TRUE(feedback_.errors.empty());
}

TEST_F(WorkspaceTest, ATitledSetThatFailedToSaveCanBeSavedByName) {
  workspace_.MarkModified();
  workspace_.SetFileName("/p/neu.vlx");
  log_.clear();
  // MarkTitled after a failed Save As keeps the modified flag, so the set becomes savable by name.
  workspace_.MarkTitled();
  EXPECT_FALSE(workspace_.Untitled());
  EXPECT_TRUE(workspace_.Modified());
  EXPECT_TRUE(workspace_.SaveEnabled());
  EXPECT_EQ(log_, (Log{"unsaved", "titled"}));
}

TEST_F(WorkspaceTest, NewParametersResetTheirStateButKeepStartAndKryptoFile) {
  workspace_.StartMode = kStartLha;
  workspace_.StartDirectory = "/opt/";
  workspace_.KryptoFile = "/home/a/brief.enc";
  workspace_.FindText = "Meier";
  workspace_.FindCaseSensitive = true;
  workspace_.CipherMethod = kCipherCaesar;
  workspace_.LhaAddMode = kLhaAddFreshen;
  // An archive type from a level 1/2 master is set so that its reset can be seen.
  workspace_.SetArchiveType(kArchiveTypeLevel12, ArchiveCommandsForMaster(kArchiveTypeLevel12));
  workspace_.ParaSet().SourceFile = "/p/prog.exe";
  workspace_.ParaSet().Addresses.Add(TAddressRecord());
  workspace_.SetFileName("/p/a.vlx");
  workspace_.MarkModified();
  int chartClosed = 0;
  workspace_.SetChartWindowCloser([&] { ++chartClosed; });

  // Per-set state is reset to defaults, while StartMode, StartDirectory and KryptoFile are kept.
  workspace_.InitNewParameters();

  EXPECT_EQ(workspace_.FindText, "");
  EXPECT_FALSE(workspace_.FindCaseSensitive);
  EXPECT_EQ(workspace_.CipherMethod, kCipherShiftRegister);
  EXPECT_EQ(workspace_.LhaAddMode, kLhaAddUpdate);
  EXPECT_EQ(workspace_.ArchiveType(), kArchiveTypeNone);
  EXPECT_EQ(workspace_.ArchiveCommands(), ArchiveCommandStates{});
  EXPECT_EQ(workspace_.StartMode, kStartLha);
  EXPECT_EQ(workspace_.StartDirectory, "/opt/");
  EXPECT_EQ(workspace_.KryptoFile, "/home/a/brief.enc");
  EXPECT_EQ(workspace_.FileName(), "*.vlx");
  EXPECT_EQ(workspace_.ParaSet().SourceFile, kUnchosenPath);
  EXPECT_EQ(workspace_.ParaSet().Addresses.Count(), 0);
  EXPECT_FALSE(workspace_.CustomerCommandsEnabled());
  // The chart window's closer runs exactly once and is then forgotten.
  EXPECT_EQ(chartClosed, 1);
  EXPECT_FALSE(workspace_.ChartWindowOpen());
}

TEST_F(WorkspaceTest, LoadingDetectsTheMasterFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "prog.exe", std::string(3000, 'x'));
  const std::string level1 = std::string(VENDOLUX_FIXTURES) + "/lzh/lha213_l1_lh5.lzh";
  const std::string level0 = std::string(VENDOLUX_FIXTURES) + "/lzh/lha_unix114i_l0_lh5.lzh";
  struct Case {
    std::string master;
    int archiveType;  // -1: stays as it was
    ArchiveCommandStates commands;
    bool errorBox;
    bool furtherFiles;
  };
  // A wildcard master keeps the old type with all commands off. A missing file gives
  // kArchiveTypeNew and one read error. A level-1 LZH turns on all three commands, a level-0 one
  // only two, and a plain 3000-byte file is no archive.
  const Case cases[] = {
      {"*.exe", -1, {}, false, false},
      {dir.File("weg.exe"), kArchiveTypeNew, {}, true, true},
      {level1, kArchiveTypeLevel12, {true, true, true}, false, true},
      {level0, kArchiveTypeLevel0, {true, true, false}, false, true},
      {dir.File("prog.exe"), kArchiveTypeNone, {}, false, true},
  };
  for (const Case& c : cases) {
    TWorkspace workspace;
    test::RecordingFeedback feedback;
    // A type left from before: a set without a master keeps it, greyed.
    workspace.SetArchiveType(kArchiveTypeLevel0, ArchiveCommandsForMaster(kArchiveTypeLevel0));
    workspace.ParaSet().SourceFile = c.master;
    workspace.ApplyLoadedParaSet(feedback);
    EXPECT_EQ(workspace.ArchiveType(), c.archiveType < 0 ? kArchiveTypeLevel0 : c.archiveType) << c.master;
    EXPECT_EQ(workspace.ArchiveCommands(), c.commands) << c.master;
    EXPECT_EQ(workspace.FurtherFilesEnabled(), c.furtherFiles) << c.master;
    ASSERT_EQ(feedback.errors.size(), c.errorBox ? 1u : 0u) << c.master;
    if (c.errorBox) {
      EXPECT_EQ(feedback.errors[0].caption, OpenParaFileCaption());
      // The expected text names the missing master file, the read failure and ENOENT.
      EXPECT_EQ(feedback.errors[0].text, FileErrorText(c.master, kFileCannotRead, ENOENT));
    }
  }
}

TEST_F(WorkspaceTest, ChartWindowIsClosedOnceAndForgotten) {
  EXPECT_FALSE(workspace_.ChartWindowOpen());
  workspace_.CloseChartWindow();  // none open: nothing happens
  int closed = 0;
  // The window's closer unregisters itself, as a closing window does.
  workspace_.SetChartWindowCloser([&] {
    ++closed;
    workspace_.SetChartWindowCloser(nullptr);
  });
  EXPECT_TRUE(workspace_.ChartWindowOpen());
  workspace_.CloseChartWindow();
  // The second call finds no closer, since the first unregistered it, and does nothing.
  workspace_.CloseChartWindow();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(workspace_.ChartWindowOpen());
}

}  // namespace
}  // namespace vlx
