/*
 * Tests the commands that choose the master file, the further files and the target directory, and
 * how they store activity flags in the workspace's parameter set. Each test queues answers in a
 * ScriptedDialogs object, runs a command against a TWorkspace, and then checks the parameter set,
 * the modified flag, the archive type and command states, and the errors shown. The dialogs and
 * the workspace listener append to one shared log. That log records the order of dialog, repaint,
 * unsaved-mark and refresh events, and the tests compare it as a whole. A cancelled, unreadable or
 * starred choice must leave every stored value unchanged.
 */
#include "diskwriter/disk_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "lha/archive_scanner.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "support/recording_listener.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

using Log = std::vector<std::string>;

// Archive fixtures for the archive-type cases: the level 2 file is expected to give
// kArchiveTypeLevel12 and the level 0 file kArchiveTypeLevel0.
const std::string kLevel2Archive = std::string(VENDOLUX_FIXTURES) + "/lzh/lha_unix114i_l2_lh7.lzh";
const std::string kLevel0Archive = std::string(VENDOLUX_FIXTURES) + "/lzh/lha_unix114i_l0_lh5.lzh";

class DiskSettingsTest : public ::testing::Test {
 protected:
  // The listener reports workspace events into the same log as the dialogs, so one vector shows
  // their relative order.
  DiskSettingsTest() {
    workspace_.SetListener(&listener_);
    // The master written here does not start like an archive, so choosing it gives
    // kArchiveTypeNone and disables all three archive commands.
    test::WriteFileBytes(dir_.path() / "prog.exe", "MZ kein Archiv");
  }

  TParaSet& Set() { return workspace_.ParaSet(); }

  test::TempDir dir_;
  TWorkspace workspace_;
  test::ScriptedDialogs user_;
  // user_ must be declared before log_ and listener_, because members are initialized in
  // declaration order and both refer to user_.log.
  Log& log_ = user_.log;
  test::RecordingListener listener_{user_.log};
};

TEST_F(DiskSettingsTest, ChoosingTheMasterResetsOffsetsAndFurtherFilesEvenForTheSameFile) {
  const std::string master = dir_.File("prog.exe");
  // Round 1 picks the file that round 0 already stored, which shows the reset happens even when
  // the path does not change.
  for (int round = 0; round < 2; ++round) {
    Set().NamePos = 120;
    Set().FirmPos = 140;
    Set().MoreFiles.Add("liesmich.txt");
    log_.clear();
    // Only the choices of the current round are kept, so index 0 is always this round's dialog.
    user_.choices.clear();
    user_.paths.push_back(master);
    EXPECT_TRUE(ChooseSourceFile(workspace_, user_));
    ASSERT_EQ(user_.choices.size(), 1u);
    EXPECT_EQ(user_.choices[0].kind, test::ScriptedDialogs::ChoiceKind::File);
    EXPECT_EQ(user_.choices[0].caption, "Quelldatei");
    EXPECT_EQ(user_.choices[0].helpContext, 1101);
    // The dialog starts from the stored value.
    EXPECT_EQ(user_.choices[0].start, round == 0 ? std::string(kUnchosenPath) : master);
    EXPECT_EQ(Set().SourceFile, master);
    // Offsets of -1 are what the reset stores in place of the previous 120 and 140.
    EXPECT_EQ(Set().NamePos, -1);
    EXPECT_EQ(Set().FirmPos, -1);
    EXPECT_EQ(Set().MoreFiles.Count(), 0);
    EXPECT_TRUE(workspace_.Modified());
    // The expected order is dialog, repaint, unsaved mark, then the disk settings and archive
    // command refreshes, which come only after a new master is accepted.
    EXPECT_EQ(log_, (Log{"choice", "repaint", "unsaved", "disk settings", "archive commands"}));
    EXPECT_EQ(workspace_.ArchiveType(), kArchiveTypeNone);
    EXPECT_TRUE(user_.feedback.errors.empty());
  }
}

TEST_F(DiskSettingsTest, TheMastersArchiveTypeDecidesTheArchiveCommands) {
  const struct {
    std::string path;
    int type;
    ArchiveCommandStates states;
  } cases[] = {
      {dir_.File("prog.exe"), kArchiveTypeNone, {false, false, false}},
      {kLevel2Archive, kArchiveTypeLevel12, {true, true, true}},
      {kLevel0Archive, kArchiveTypeLevel0, {true, true, false}},
  };
  // The cases run one after another on the same workspace, so each choice must overwrite the
  // archive type found by the previous one.
  for (const auto& c : cases) {
    user_.paths.push_back(c.path);
    EXPECT_TRUE(ChooseSourceFile(workspace_, user_));
    EXPECT_EQ(workspace_.ArchiveType(), c.type) << c.path;
    EXPECT_EQ(workspace_.ArchiveCommands(), c.states) << c.path;
    EXPECT_EQ(Set().SourceFile, c.path);
    EXPECT_TRUE(user_.feedback.errors.empty()) << c.path;
  }
}

// A name typed wrong in the dialog ("vendoplan.exeneu.exe") or a file that cannot be read:
// the file error, and the master, its offsets, the further files and the archive commands
// stay as they were.
TEST_F(DiskSettingsTest, AMasterThatCannotBeReadIsRefusedAndChangesNothing) {
  // The parameter set is prepared as if a level 2 archive had been accepted and then saved, so
  // Modified starts false.
  Set().SourceFile = kLevel2Archive;
  Set().NamePos = 120;
  Set().FirmPos = 140;
  Set().MoreFiles.Add("liesmich.txt");
  workspace_.SetArchiveType(kArchiveTypeLevel12, ArchiveCommandStates{true, true, true});
  workspace_.MarkSaved();
  const TParaSet before = Set();
  // The first path does not exist, and the second is a directory: both are read failures, not
  // cancellations.
  for (const std::string& path : {dir_.File("prog.exeneu.exe"), dir_.path().string()}) {
    user_.feedback.errors.clear();
    log_.clear();
    user_.paths.push_back(path);
    EXPECT_FALSE(ChooseSourceFile(workspace_, user_)) << path;
    EXPECT_EQ(Set(), before) << path;
    EXPECT_FALSE(workspace_.Modified()) << path;
    EXPECT_EQ(workspace_.ArchiveType(), kArchiveTypeLevel12) << path;
    EXPECT_EQ(workspace_.ArchiveCommands(), (ArchiveCommandStates{true, true, true})) << path;
    // Compared with a successful choice, the error replaces the unsaved mark and the refreshes;
    // the repaint still happens.
    EXPECT_EQ(log_, (Log{"choice", "repaint", "error"})) << path;
    ASSERT_EQ(user_.feedback.errors.size(), 1u) << path;
    EXPECT_EQ(user_.feedback.errors[0].caption, "Quelldatei");
  }
  // After the loop, errors[0] holds the error for the last path, the directory, so the expected
  // text carries EISDIR.
  EXPECT_EQ(user_.feedback.errors[0].text, FileErrorText(dir_.path().string(), kFileCannotRead, EISDIR));
}

TEST_F(DiskSettingsTest, CancelledDialogsChangeNothing) {
  Set().SourceFile = "/p/prog.exe";
  Set().MoreFiles.Add("a.txt");
  Set().NamePos = 5;
  const TParaSet before = Set();
  using Command = bool (*)(TWorkspace&, UserDialogs&);
  // No path is queued in user_.paths, so each of the three dialogs ends without a choice and only
  // the "choice" entry is logged.
  for (Command command : {Command{ChooseSourceFile}, Command{ChooseFurtherFiles}, Command{ChooseTargetDir}}) {
    log_.clear();
    EXPECT_FALSE(command(workspace_, user_));
    EXPECT_EQ(log_, Log{"choice"});
  }
  EXPECT_EQ(Set(), before);
  EXPECT_FALSE(workspace_.Modified());
}

TEST_F(DiskSettingsTest, FurtherFilesAreListedFromTheMastersDirectoryWithTheCurrentOnesPreselected) {
  Set().SourceFile = dir_.File("prog.exe");
  Set().MoreFiles.Add("alt.txt");
  // The scripted list answers the further-files dialog with the master's directory and two names;
  // these replace "alt.txt" in MoreFiles.
  user_.fileLists.push_back(test::ScriptedDialogs::FileList{dir_.File(""), {"a.txt", "b.dat"}});
  EXPECT_TRUE(ChooseFurtherFiles(workspace_, user_));
  ASSERT_EQ(user_.choices.size(), 1u);
  EXPECT_EQ(user_.choices[0].caption, "weitere Dateien");
  EXPECT_EQ(user_.choices[0].helpContext, 1102);
  // The dialog starts in the master's directory, which dir_.File("") gives with its trailing
  // separator.
  EXPECT_EQ(user_.choices[0].start, dir_.File(""));
  EXPECT_EQ(user_.choices[0].preselected, std::vector<std::string>{"alt.txt"});
  EXPECT_EQ(std::vector<std::string>(Set().MoreFiles.begin(), Set().MoreFiles.end()),
            (std::vector<std::string>{"a.txt", "b.dat"}));
  EXPECT_EQ(log_, (Log{"choice", "repaint", "unsaved"}));
}

TEST_F(DiskSettingsTest, MasterAndTargetEnableTheRunInEitherOrder) {
  for (bool masterFirst : {true, false}) {
    // Each round starts from fresh parameters, so the result of one order cannot carry over into
    // the other.
    workspace_.InitNewParameters();
    EXPECT_FALSE(workspace_.FurtherFilesEnabled());
    EXPECT_FALSE(workspace_.RunEnabled());
    const auto chooseMaster = [&] {
      user_.paths.push_back(dir_.File("prog.exe"));
      ChooseSourceFile(workspace_, user_);
    };
    const auto chooseTarget = [&] {
      user_.paths.push_back("/media/stick/");
      ChooseTargetDir(workspace_, user_);
    };
    if (masterFirst) {
      chooseMaster();
      EXPECT_TRUE(workspace_.FurtherFilesEnabled());
      EXPECT_FALSE(workspace_.RunEnabled());
      log_.clear();
      chooseTarget();
      EXPECT_EQ(user_.choices.back().caption, "Zielverzeichnis");
      EXPECT_EQ(log_, (Log{"choice", "repaint", "unsaved", "disk settings"}));
    } else {
      chooseTarget();
      // A target alone does not enable further files or the run; both need the master.
      EXPECT_FALSE(workspace_.FurtherFilesEnabled());
      EXPECT_FALSE(workspace_.RunEnabled());
      chooseMaster();
    }
    EXPECT_TRUE(workspace_.FurtherFilesEnabled());
    // The run becomes enabled only once both master and target are set, in either order.
    EXPECT_TRUE(workspace_.RunEnabled()) << masterFirst;
    EXPECT_EQ(Set().TargetDir, "/media/stick/");
  }
}

TEST_F(DiskSettingsTest, APathWithAStarIsRefusedWhenChosenWithTheReason) {
  Set().SourceFile = dir_.File("prog.exe");
  Set().TargetDir = "/media/stick/";
  Set().NamePos = 5;
  const TParaSet before = Set();
  const struct {
    const char* name;
    bool (*command)(TWorkspace&, UserDialogs&);
    std::string chosen;
    std::string caption;
    std::string message;  // UTF-8
  } cases[] = {
      {"master", ChooseSourceFile, "/home/anna/Stern*.exe", "Quelldatei",
       "Die Datei /home/anna/Stern*.exe kann nicht gewählt werden:\nIhr Pfad enthält einen Stern (*), und ein "
       "Stern bedeutet hier „noch nicht gewählt“.\nBenennen Sie die Datei um oder wählen Sie eine andere."},
      {"master in such a directory", ChooseSourceFile, "/home/a*b/prog.exe", "Quelldatei",
       "Die Datei /home/a*b/prog.exe kann nicht gewählt werden:\nIhr Pfad enthält einen Stern (*), und ein "
       "Stern bedeutet hier „noch nicht gewählt“.\nBenennen Sie die Datei um oder wählen Sie eine andere."},
      {"target directory", ChooseTargetDir, "/media/a*b", "Zielverzeichnis",
       "Das Verzeichnis /media/a*b/ kann nicht gewählt werden:\nIhr Pfad enthält einen Stern (*), und ein "
       "Stern bedeutet hier „noch nicht gewählt“.\nBenennen Sie das Verzeichnis um oder wählen Sie ein anderes."},
  };
  // All cases share one workspace, and each refusal must leave the set that was captured before
  // the loop.
  for (const auto& c : cases) {
    user_.feedback.errors.clear();
    user_.paths.push_back(c.chosen);
    EXPECT_FALSE(c.command(workspace_, user_)) << c.name;
    ASSERT_EQ(user_.feedback.errors.size(), 1u) << c.name;
    EXPECT_EQ(user_.feedback.errors[0].caption, c.caption);
    // Messages are stored as CP-1252 and compared as UTF-8, so the quotes and umlauts in the
    // expected text have to match after conversion.
    EXPECT_EQ(Cp1252ToUtf8(user_.feedback.errors[0].text), c.message);
    EXPECT_EQ(Set(), before) << c.name;
    EXPECT_FALSE(workspace_.Modified()) << c.name;
    // The run stays enabled because the stored master and target were never touched.
    EXPECT_TRUE(workspace_.RunEnabled()) << c.name;
  }
}

TEST_F(DiskSettingsTest, TargetDirectoryKeepsOneTrailingSlash) {
  user_.paths.push_back("/media/stick");
  EXPECT_TRUE(ChooseTargetDir(workspace_, user_));
  EXPECT_EQ(user_.choices[0].helpContext, 1103);
  // "/media/stick" without a slash is stored as "/media/stick/"; the earlier test shows that a
  // path already ending in a slash stays as it is.
  EXPECT_EQ(Set().TargetDir, "/media/stick/");
}

// Flags are stored as 1 or 0. Inserting the name or the firm is stored as 1 only when recording
// the customer is also chosen, so {true, false, true, true} stores copy 1 and the rest 0.
TEST(ActivitiesTest, FlagsAreStoredAsOneOrZeroAndInsertingNeedsTheCustomerData) {
  const struct {
    WriteActivities chosen;
    std::int16_t copy, record, name, firm;
  } cases[] = {
      {{true, true, true, true}, 1, 1, 1, 1},
      {{false, true, false, true}, 0, 1, 0, 1},
      {{true, false, true, true}, 1, 0, 0, 0},
      {{false, false, false, false}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TParaSet set;
    StoreActivities(c.chosen, set);
    EXPECT_EQ(set.CopyFiles, c.copy);
    EXPECT_EQ(set.RecordCustomer, c.record);
    EXPECT_EQ(set.InsertName, c.name);
    EXPECT_EQ(set.InsertFirm, c.firm);
  }
  // A value edited by hand that is neither 0 nor 1 is read as true: 2 and -1 both count as set.
  TParaSet handEdited;
  handEdited.CopyFiles = 2;
  handEdited.RecordCustomer = 0;
  handEdited.InsertName = -1;
  handEdited.InsertFirm = 0;
  EXPECT_EQ(ActivitiesOf(handEdited), (WriteActivities{true, false, true, false}));
}

TEST(ActivitiesTest, ConfirmingWithoutChangesStillMarksTheSetModified) {
  TWorkspace workspace;
  test::ScriptedDialogs user;
  // Nothing changed here, yet the set is marked modified, and only a repaint is logged.
  ActivitiesConfirmed(workspace, user);
  EXPECT_TRUE(workspace.Modified());
  EXPECT_EQ(user.log, Log{"repaint"});
}

}  // namespace
}  // namespace vlx
