/*
 * Drives the new, open, save and save-as commands against a workspace, using scripted dialogs that
 * take answers and chosen paths from queues and record every question and choice. The dialogs, the
 * listener and the chart closer all write into one log, so a test can check the order of
 * questions, choices, repaints and workspace events. The tests cover the unsaved-changes question,
 * failures that must leave the name and set untouched, and file names made absolute. They also
 * cover files that another program changed or holds locked, and the recovery copies kept while
 * changes are unsaved.
 */
#include "params/para_file_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "params/para_file.h"
#include "params/recovery_copies.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "platform/path.h"
#include "support/customers.h"
#include "support/patience.h"
#include "support/recording_feedback.h"
#include "support/recording_listener.h"
#include "support/saved_set.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

// Each test starts from an untitled workspace whose listener and chart closer write into the
// dialogs' log.
class ParaFileCommandsTest : public ::testing::Test {
 protected:
  ParaFileCommandsTest() {
    workspace_.SetListener(&listener_);
    OpenChart();
  }

  // A titled set with unsaved changes.
  void LoadedAndChanged(const std::string& name) {
    // Loading reports through feedback; a separate recorder keeps those messages out of the
    // dialogs' error list.
    test::RecordingFeedback quiet;
    workspace_.SetFileName(name);
    workspace_.ApplyLoadedParaSet(quiet);
    workspace_.ParaSet().SourceFile = "/alt/prog.exe";
    workspace_.MarkModified();
    // Clearing the log leaves only what the command under test does.
    log_.clear();
  }
  // A chart window that logs its closing.
  void OpenChart() {
    // A command that renews or opens a set closes the chart, so cases that run several commands
    // open it again first.
    workspace_.SetChartWindowCloser([this] { log_.push_back("chart closed"); });
  }

  // A parameter file whose set differs from a new one.
  std::string WriteSample(const std::string& name) {
    // The source, target and first key differ from the defaults, so a read of this file is visible
    // in the set; -9 is checked after opening.
    TParaSet sample;
    sample.Reset();
    sample.SourceFile = "/produkte/Tool.exe";
    sample.TargetDir = "/disk/";
    sample.CaesarKey1 = -9;
    const std::string path = dir_.File(name);
    test::RecordingFeedback quiet;
    EXPECT_EQ(WriteParaFile(path, sample, quiet), kFileDone);
    return path;
  }
  TParaSet ReadBack(const std::string& path) { return test::SavedSet(path); }

  test::TempDir dir_;
  TWorkspace workspace_;
  test::ScriptedDialogs user_;
  // Members are built in declaration order; user_ comes before this reference and before the
  // listener, so both bind to a log that already exists.
  std::vector<std::string>& log_ = user_.log;
  test::RecordingListener listener_{user_.log};
};

TEST(UnsavedChangesTextTest, NamesTheFileOnlyWhenItHasOne) {
  EXPECT_EQ(UnsavedChangesText("*.vlx"), Ansi("Die letzten Änderungen sind nicht gesichert!\nTrotzdem fortfahren?"));
  EXPECT_EQ(UnsavedChangesText("/home/Anna/Kunde.VLX"),
            Ansi("Die letzten Änderungen an /home/Anna/Kunde.VLX sind nicht gesichert!\nTrotzdem fortfahren?"));
}

TEST_F(ParaFileCommandsTest, NewAsksOnlyAboutUnsavedChangesAndGoesOnOnlyWithYes) {
  // Each case gives whether the set has unsaved changes, the answer queued for the question, and
  // whether a new set must result.
  struct Case {
    bool modified;
    std::optional<Answer> answer;  // nullopt: no question expected
    bool renewed;
  } cases[] = {{false, std::nullopt, true}, {true, Answer::Yes, true}, {true, Answer::No, false}};
  for (const auto& c : cases) {
    LoadedAndChanged("/p/Alt.vlx");
    // LoadedAndChanged leaves the set modified; MarkSaved turns it into the case that must get no
    // question.
    if (!c.modified) workspace_.MarkSaved();
    OpenChart();
    log_.clear();
    user_.questions.clear();
    // An answer is queued only where a question is expected.
    if (c.answer) user_.answers.push_back(*c.answer);
    NewParaFile(workspace_, user_);
    ASSERT_EQ(user_.questions.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(user_.questions[0].caption, "neue Parameterdatei");
      EXPECT_EQ(user_.questions[0].text, UnsavedChangesText("/p/Alt.vlx"));
      EXPECT_EQ(user_.questions[0].icon, QuestionIcon::Stop);
      // Return must not throw the changes away.
      EXPECT_TRUE(user_.questions[0].noIsDefault);
      // The repaint follows right after the question, before anything the renewal logs.
      EXPECT_EQ(log_[1], "repaint");
    }
    EXPECT_EQ(workspace_.Untitled(), c.renewed);
    EXPECT_EQ(workspace_.FileName(), c.renewed ? "*.vlx" : "/p/Alt.vlx");
    // Only a kept set that was modified stays modified; a renewed set starts unmodified.
    EXPECT_EQ(workspace_.Modified(), c.modified && !c.renewed);
    if (c.renewed) {
      // Closing the chart is the last event a renewal logs.
      EXPECT_EQ(log_.back(), "chart closed");
      EXPECT_EQ(workspace_.ParaSet().SourceFile, kUnchosenPath);
    }
  }
}

TEST_F(ParaFileCommandsTest, OpenReadsTheChosenFile) {
  const std::string path = WriteSample("Kunde A.vlx");
  user_.paths.push_back(path);
  OpenParaFile(workspace_, user_);
  ASSERT_EQ(user_.choices.size(), 1u);
  EXPECT_EQ(user_.choices[0].caption, Ansi("Parameterdatei öffnen"));
  EXPECT_EQ(user_.choices[0].helpContext, 1002);
  // The open dialog starts from the current file name, here the untitled pattern.
  EXPECT_EQ(user_.choices[0].start, "*.vlx");
  EXPECT_TRUE(user_.questions.empty());
  // The sample's master file does not exist: one file error after the read.
  EXPECT_EQ(log_, (std::vector<std::string>{"choice", "repaint", "chart closed", "unsaved", "titled", "customers",
                                            "error", "archive commands", "disk settings"}));
  EXPECT_EQ(workspace_.FileName(), path);
  EXPECT_FALSE(workspace_.Untitled());
  EXPECT_EQ(workspace_.ParaSet(), ReadBack(path));
  EXPECT_EQ(workspace_.ParaSet().CaesarKey1, -9);
}

TEST_F(ParaFileCommandsTest, OpenWithUnsavedChangesNoOrAbbruchChangesNothing) {
  LoadedAndChanged("/p/Alt.vlx");
  // The copy proves that neither a No nor a cancelled choice touches the set.
  const TParaSet before = workspace_.ParaSet();
  // No to the unsaved-changes question ends the command before any file dialog.
  user_.answers.push_back(Answer::No);
  OpenParaFile(workspace_, user_);
  EXPECT_EQ(user_.questions.size(), 1u);
  EXPECT_EQ(user_.questions[0].caption, Ansi("Parameterdatei öffnen"));
  EXPECT_TRUE(user_.choices.empty());

  log_.clear();
  user_.answers.push_back(Answer::Yes);
  // nullopt stands for a cancelled file dialog.
  user_.paths.push_back(std::nullopt);
  OpenParaFile(workspace_, user_);
  EXPECT_EQ(user_.choices.size(), 1u);
  // A repaint after the question only; the chart stays open.
  EXPECT_EQ(log_, (std::vector<std::string>{"question", "repaint", "choice"}));
  EXPECT_EQ(workspace_.FileName(), "/p/Alt.vlx");
  EXPECT_TRUE(workspace_.Modified());
  EXPECT_EQ(workspace_.ParaSet(), before);
}

TEST_F(ParaFileCommandsTest, OpenFailureRestoresTheNameAndKeepsTheSet) {
  // The third line is not a number, so this file fails while parsing rather than while opening.
  test::WriteFileBytes(dir_.path() / "kaputt.vlx", "1\r\n1\r\nkeine Zahl\r\n");
  // One path that does not exist and one that is damaged; both must fail the same way.
  const std::string cases[] = {dir_.File("fehlt.vlx"), dir_.File("kaputt.vlx")};
  for (const auto& path : cases) {
    LoadedAndChanged("/p/Alt.vlx");
    const TParaSet before = workspace_.ParaSet();
    user_.feedback.errors.clear();
    // Yes gets past the unsaved-changes question, so the read is attempted.
    user_.answers.push_back(Answer::Yes);
    user_.paths.push_back(path);
    OpenParaFile(workspace_, user_);
    ASSERT_EQ(user_.feedback.errors.size(), 1u) << path;
    EXPECT_EQ(user_.feedback.errors[0].caption, Ansi("Parameterdatei öffnen")) << path;
    // The old name comes back after the failed read, and the set keeps its changes.
    EXPECT_EQ(workspace_.FileName(), "/p/Alt.vlx") << path;
    EXPECT_TRUE(workspace_.Modified()) << path;
    EXPECT_FALSE(workspace_.Untitled()) << path;
    EXPECT_EQ(workspace_.ParaSet(), before) << path;
  }
}

TEST_F(ParaFileCommandsTest, SaveWritesATitledSetAndKeepsChangesWhenTheWriteFails) {
  // The directory exists, so the titled set is written without a file dialog.
  LoadedAndChanged(dir_.File("alt.vlx"));
  EXPECT_TRUE(SaveParaFile(workspace_, user_));
  EXPECT_TRUE(user_.choices.empty());
  EXPECT_FALSE(workspace_.Modified());
  EXPECT_EQ(ReadBack(dir_.File("alt.vlx")), workspace_.ParaSet());

  // The subdirectory does not exist, so the write fails.
  LoadedAndChanged(dir_.File("fehlt/neu.vlx"));
  EXPECT_FALSE(SaveParaFile(workspace_, user_));
  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  EXPECT_EQ(user_.feedback.errors[0].caption, "Parameterdatei speichern");
  EXPECT_TRUE(workspace_.Modified());
  // A failed save logs only the error, with no title or unsaved-state event.
  EXPECT_EQ(log_, std::vector<std::string>{"error"});
}

TEST_F(ParaFileCommandsTest, SaveOfAnUntitledSetAsksForAName) {
  // A fresh fixture is untitled; marking it modified gives the save something to write.
  workspace_.MarkModified();
  log_.clear();
  user_.paths.push_back(dir_.File("Neu.vlx"));
  EXPECT_TRUE(SaveParaFile(workspace_, user_));
  ASSERT_EQ(user_.choices.size(), 1u);
  EXPECT_EQ(user_.choices[0].caption, "Parameterdatei speichern");
  EXPECT_EQ(user_.choices[0].helpContext, 1004);
  EXPECT_EQ(user_.choices[0].start, "*.vlx");
  // The name is chosen first; the workspace events follow only after the choice.
  EXPECT_EQ(log_, (std::vector<std::string>{"choice", "repaint", "unsaved", "unsaved", "titled"}));
  EXPECT_FALSE(workspace_.Untitled());
  EXPECT_FALSE(workspace_.Modified());
  EXPECT_EQ(workspace_.FileName(), dir_.File("Neu.vlx"));
  EXPECT_EQ(ReadBack(dir_.File("Neu.vlx")), workspace_.ParaSet());
}

TEST_F(ParaFileCommandsTest, SaveAsStaysTitledAfterAFailedWriteAndChangesNothingWhenCancelled) {
  workspace_.MarkModified();
  log_.clear();
  // A cancelled dialog ends save-as with no event beyond the choice.
  user_.paths.push_back(std::nullopt);
  EXPECT_FALSE(SaveParaFileAs(workspace_, user_));
  EXPECT_EQ(log_, std::vector<std::string>{"choice"});
  EXPECT_TRUE(workspace_.Untitled());
  EXPECT_EQ(workspace_.FileName(), "*.vlx");

  const std::string unwritable = dir_.File("fehlt/neu.vlx");
  user_.paths.push_back(unwritable);
  // The chosen name is taken even though the write fails, so the set is titled under it
  // afterwards.
  EXPECT_FALSE(SaveParaFileAs(workspace_, user_));
  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  EXPECT_EQ(user_.feedback.errors[0].caption, "Parameterdatei speichern");
  EXPECT_FALSE(workspace_.Untitled());
  EXPECT_TRUE(workspace_.Modified());
  // Titled and changed: "speichern" can repeat the write under the new name.
  EXPECT_TRUE(workspace_.SaveEnabled());
  EXPECT_EQ(workspace_.FileName(), unwritable);
  EXPECT_EQ(log_.back(), "titled");

  // A later save goes to that name without asking.
  std::filesystem::create_directory(dir_.path() / "fehlt");
  EXPECT_TRUE(SaveParaFile(workspace_, user_));
  // The choice count stays at two, so this save showed no dialog once the directory existed.
  EXPECT_EQ(user_.choices.size(), 2u);
  EXPECT_FALSE(workspace_.Modified());
  EXPECT_EQ(ReadBack(unwritable), workspace_.ParaSet());
}

TEST(ParaFileNameToSaveTest, AddsTheExtensionOnlyWhenTheNameHasNone) {
  // CurrentDirectory ends in a separator, as the relative case shows by appending to it directly.
  const std::string cwd = CurrentDirectory();
  // Extensions count in any letter case; a dot in a directory name or at the start of the file
  // name is no extension.
  const struct {
    std::string chosen;
    std::string written;
  } cases[] = {
      {"/p/Kunde", "/p/Kunde.vlx"},         {"/p/Kunde.VLX", "/p/Kunde.VLX"}, {"/p/Kunde.txt", "/p/Kunde.txt"},
      {"/p.d/Kunde", "/p.d/Kunde.vlx"},     {"/p/.kunde", "/p/.kunde.vlx"},  // a leading dot is no extension
      {"rel/Kunde", cwd + "rel/Kunde.vlx"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParaFileNameToSave(c.chosen), c.written) << c.chosen;
}

TEST_F(ParaFileCommandsTest, NamesAreAbsoluteSoAChangedCurrentDirectoryCannotRedirectASave) {
  const std::string path = WriteSample("Kunde.vlx");
  // The working directory is put back right after the two commands, so later tests run where they
  // started.
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  user_.paths.push_back("Kunde.vlx");  // as typed, relative to the directory listed
  OpenParaFile(workspace_, user_);
  // A bare name is given here; the check below shows it gains the extension and the directory of
  // that moment.
  user_.paths.push_back("Neu");
  SaveParaFileAs(workspace_, user_);
  std::filesystem::current_path(saved);
  EXPECT_EQ(workspace_.FileName(), dir_.File("Neu.vlx"));

  workspace_.MarkModified();
  EXPECT_TRUE(SaveParaFile(workspace_, user_));
  EXPECT_EQ(ReadBack(dir_.File("Neu.vlx")), workspace_.ParaSet());
  // Nothing is written to the directory the test started in.
  EXPECT_FALSE(std::filesystem::exists(saved / "Neu.vlx"));
}

// --- Another program changed the file; the window crashed ---------------------------------

using test::Customer;

// What `vendolux-cli disk` does to the file beside the open window: reads it, records a
// customer with the next number, writes it.
void RecordElsewhere(const std::string& path, const char* name) {
  // ASSERT in a void helper returns from it at the first failure, so a failed read writes nothing.
  TParaSet set;
  test::RecordingFeedback quiet;
  ASSERT_EQ(ReadParaFile(path, set, quiet), kFileDone);
  // The new customer gets the file's next number, and then the counter moves on.
  set.Addresses.Add(Customer(set.NextNumber, name));
  ++set.NextNumber;
  ASSERT_EQ(WriteParaFile(path, set, quiet), kFileDone);
}

TEST_F(ParaFileCommandsTest, SavingOverAFileChangedElsewhereAsksAndNoWritesNothing) {
  const std::string path = WriteSample("Kunde.vlx");
  workspace_.SetFileName(path);
  ASSERT_TRUE(LoadParaFile(workspace_, user_));
  // Our customer takes number 1 from the loaded set, the same number the other program gives its
  // customer.
  workspace_.ParaSet().Addresses.Add(Customer(workspace_.ParaSet().NextNumber++, "Hier"));
  workspace_.MarkModified();
  RecordElsewhere(path, "Dort");
  // These bytes show later that a No leaves the other program's write in place.
  const std::string changedElsewhere = test::ReadFileBytes(path);

  // No is also the default answer, and it writes nothing.
  user_.answers.push_back(Answer::No);
  EXPECT_FALSE(SaveParaFile(workspace_, user_));
  ASSERT_EQ(user_.questions.size(), 1u);
  EXPECT_EQ(user_.questions[0].text,
            Ansi("Die Parameterdatei " + path +
                 " wurde inzwischen von einem anderen Programm geändert.\n"
                 "Sollen die Kunden, die dort neu erfaßt wurden, übernommen und die Datei dann gespeichert werden?\n"
                 "(Nein: Es wird nichts gespeichert.)"));
  EXPECT_EQ(user_.questions[0].caption, SaveParaFileCaption());
  EXPECT_TRUE(user_.questions[0].noIsDefault);
  EXPECT_EQ(test::ReadFileBytes(path), changedElsewhere);
  EXPECT_TRUE(workspace_.Modified());

  // Yes: the customer recorded elsewhere is taken over beside our own, each with its number.
  user_.answers.push_back(Answer::Yes);
  EXPECT_TRUE(SaveParaFile(workspace_, user_));
  // Ours keeps number 1, theirs is renumbered to the next free number 2, and the counter ends at
  // 3.
  EXPECT_EQ(test::NumbersAndNames(ReadBack(path).Addresses), (std::vector<std::string>{"1 Hier", "2 Dort"}));
  EXPECT_EQ(ReadBack(path).NextNumber, 3);
  EXPECT_EQ(ReadBack(path), workspace_.ParaSet());
  EXPECT_FALSE(workspace_.Modified());

  // The window wrote the file last: the next save asks nothing.
  workspace_.MarkModified();
  EXPECT_TRUE(SaveParaFile(workspace_, user_));
  // The question count is still two in all, so this save asked nothing.
  EXPECT_EQ(user_.questions.size(), 2u);
}

// The other program left a file that cannot be read: its customers cannot be taken over,
// and the save writes nothing over it.
TEST_F(ParaFileCommandsTest, SavingOverAFileChangedElsewhereThatCannotBeReadWritesNothing) {
  const std::string path = WriteSample("Kunde.vlx");
  workspace_.SetFileName(path);
  ASSERT_TRUE(LoadParaFile(workspace_, user_));
  workspace_.ParaSet().CaesarKey1 = 5;
  workspace_.MarkModified();
  // The file now fails at its third line, as in the open tests.
  test::WriteFileBytes(path, "1\r\n1\r\nkeine Zahl\r\n");
  user_.feedback.errors.clear();
  // Yes asks for the customers to be taken over, but the file cannot be read.
  user_.answers.push_back(Answer::Yes);
  EXPECT_FALSE(SaveParaFile(workspace_, user_));
  ASSERT_EQ(user_.questions.size(), 1u);
  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  // The error names the file that could not be read.
  EXPECT_NE(user_.feedback.errors[0].text.find(path), std::string::npos) << user_.feedback.errors[0].text;
  EXPECT_EQ(test::ReadFileBytes(path), "1\r\n1\r\nkeine Zahl\r\n");
  EXPECT_TRUE(workspace_.Modified());
}

// Customers recorded elsewhere that would need numbers beyond the last: the save says so
// and writes nothing, as a run refuses at the last number.
TEST_F(ParaFileCommandsTest, SavingRefusesToTakeOverCustomersWhenTheNumbersRunOut) {
  TParaSet sample;
  sample.Reset();
  sample.Addresses.Add(Customer(1, "Anna"));
  sample.Addresses.Add(Customer(2, "Bert"));
  // Our counter stands at the last number, so no number is left for customers added elsewhere, as
  // the message's "noch 0" shows.
  sample.NextNumber = kLastCustomerNumber;
  const std::string path = dir_.File("Kunde.vlx");
  test::RecordingFeedback quiet;
  ASSERT_EQ(WriteParaFile(path, sample, quiet), kFileDone);
  workspace_.SetFileName(path);
  ASSERT_TRUE(LoadParaFile(workspace_, user_));
  workspace_.ParaSet().CaesarKey1 = 5;
  workspace_.MarkModified();
  const TParaSet ours = workspace_.ParaSet();
  // Another program numbers its own way.
  sample.Addresses.Add(Customer(1, "Carl"));
  sample.Addresses.Add(Customer(2, "Dora"));
  sample.NextNumber = 3;
  // The file now holds four customers, two of them not in the window's set.
  ASSERT_EQ(WriteParaFile(path, sample, quiet), kFileDone);
  const std::string changedElsewhere = test::ReadFileBytes(path);
  user_.feedback.errors.clear();

  user_.answers.push_back(Answer::Yes);
  EXPECT_FALSE(SaveParaFile(workspace_, user_));
  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  EXPECT_EQ(user_.feedback.errors[0].caption, "Parameterdatei speichern");
  EXPECT_EQ(user_.feedback.errors[0].text,
            Ansi("Für 2 Kunden reichen die Kundennummern nicht: Die nächste ist 32767, die Parameterdatei nimmt "
                 "Kunden nur bis zur Nummer 32766 auf (noch 0).\nEs wurde nichts geändert."));
  EXPECT_EQ(test::ReadFileBytes(path), changedElsewhere);
  // Neither the file nor the window's set changed; no customer was taken over.
  EXPECT_EQ(workspace_.ParaSet(), ours);
  EXPECT_TRUE(workspace_.Modified());
}

TEST_F(ParaFileCommandsTest, SavingWaitsForAnotherProgramAndGivesUpWithoutWriting) {
  const std::string path = WriteSample("Kunde.vlx");
  workspace_.SetFileName(path);
  ASSERT_TRUE(LoadParaFile(workspace_, user_));
  workspace_.ParaSet().CaesarKey1 = 5;
  workspace_.MarkModified();
  user_.feedback.errors.clear();  // the sample's master file does not exist
  const std::string before = test::ReadFileBytes(path);
  // A second lock holder in this process plays the other program; the zero timeout takes the lock
  // at once or not at all.
  FileChangeLock otherProgram;
  ASSERT_EQ(otherProgram.Lock(path, std::chrono::milliseconds(0)), FileChangeLock::Result::kLocked);
  ::setenv("VENDOLUX_LOCK_WAIT", "1", 1);
  // The environment gives the wait in seconds; with 1 the save must wait at least a second before
  // it gives up.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SaveParaFile(workspace_, user_));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "gave up without waiting";
  ::unsetenv("VENDOLUX_LOCK_WAIT");
  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  EXPECT_EQ(user_.feedback.errors[0].text,
            Ansi("Die Datei " + path +
                 " wird gerade von einem anderen Programm geändert.\nEs wurde nichts geändert. Versuchen Sie es "
                 "bitte gleich noch einmal."));
  EXPECT_EQ(test::ReadFileBytes(path), before);
  EXPECT_TRUE(workspace_.Modified());

  // The other program finishes while the save waits: the save goes on then.
  ::setenv("VENDOLUX_LOCK_WAIT", std::to_string(test::kHangSeconds).c_str(), 1);
  // With the long wait limit, the save is still waiting when the thread unlocks after 300 ms.
  std::thread finishing([&otherProgram] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    otherProgram.Unlock();
  });
  EXPECT_TRUE(SaveParaFile(workspace_, user_));
  finishing.join();
  ::unsetenv("VENDOLUX_LOCK_WAIT");
  EXPECT_EQ(ReadBack(path).CaesarKey1, 5);
  // No new error: the count stays at the one from the first attempt.
  EXPECT_EQ(user_.feedback.errors.size(), 1u);
}

TEST_F(ParaFileCommandsTest, SavingUnderANewNameLeavesAFileAloneThatAnotherProgramChanges) {
  const std::string path = dir_.File("Neu.vlx");
  // The file exists with foreign content, which overwriting would destroy.
  test::WriteFileBytes(path, "von einem anderen Programm");
  workspace_.MarkModified();
  FileChangeLock otherProgram;
  ASSERT_EQ(otherProgram.Lock(path, std::chrono::milliseconds(0)), FileChangeLock::Result::kLocked);
  ::setenv("VENDOLUX_LOCK_WAIT", "0", 1);
  // With a wait of 0, the save gives up at once because the lock is held.
  user_.paths.push_back(path);
  EXPECT_FALSE(SaveParaFileAs(workspace_, user_));
  ::unsetenv("VENDOLUX_LOCK_WAIT");
  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  EXPECT_EQ(user_.feedback.errors[0].text,
            Ansi("Die Datei " + path +
                 " wird gerade von einem anderen Programm geändert.\nEs wurde nichts geändert. Versuchen Sie es "
                 "bitte gleich noch einmal."));
  EXPECT_EQ(test::ReadFileBytes(path), "von einem anderen Programm");
  EXPECT_TRUE(workspace_.Modified());
}

class RecoveryTest : public ParaFileCommandsTest {
 protected:
  // Copies go into a subdirectory of the test's temporary directory, and the workspace uses them
  // once they are set.
  RecoveryTest() : copies_(dir_.path() / "zustand") { workspace_.SetRecoveryCopies(&copies_); }
  // CopyPath maps a parameter file to the place where its copy would be.
  bool HasCopy(const std::string& path) const { return std::filesystem::exists(copies_.CopyPath(path)); }
  RecoveryCopies copies_;
};

TEST_F(RecoveryTest, EveryChangeIsKeptUntilSavedOrDiscarded) {
  const std::string path = WriteSample("Kunde.vlx");
  workspace_.SetFileName(path);
  ASSERT_TRUE(LoadParaFile(workspace_, user_));
  // Loading alone keeps no copy.
  EXPECT_FALSE(HasCopy(path));
  workspace_.ParaSet().Addresses.Add(Customer(1, "Anna"));
  workspace_.MarkModified();
  // Marking a change writes the copy right away.
  ASSERT_TRUE(HasCopy(path));
  TParaSet kept;
  test::RecordingFeedback quiet;
  // The copy is an ordinary parameter file that the same reader accepts.
  ASSERT_EQ(ReadParaFile(copies_.CopyPath(path).string(), kept, quiet), kFileDone);
  EXPECT_EQ(kept, workspace_.ParaSet());

  ASSERT_TRUE(SaveParaFile(workspace_, user_));
  EXPECT_FALSE(HasCopy(path)) << "saved";

  workspace_.MarkModified();
  ASSERT_TRUE(HasCopy(path));
  user_.answers.push_back(Answer::Yes);  // throw the changes away
  NewParaFile(workspace_, user_);
  EXPECT_FALSE(HasCopy(path)) << "discarded";
}

// Opening a file whose recovery copy is newer: Yes brings the changes back unsaved, No
// (the default) keeps the file and removes the copy.
TEST_F(RecoveryTest, OpeningOffersANewerCopy) {
  // Each answer gets a freshly written sample, since the loop writes the file again.
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    SCOPED_TRACE(answer == Answer::Yes ? "Ja" : "Nein");
    const std::string path = WriteSample("Kunde.vlx");
    TParaSet crashed = ReadBack(path);
    crashed.Addresses.Add(Customer(1, "Anna"));
    crashed.NextNumber = 2;
    // Keep writes the set that an interrupted session would have left behind.
    ASSERT_TRUE(copies_.Keep(path, crashed));
    // The file is made ten seconds older than the copy, so the copy counts as newer.
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(copies_.CopyPath(path)) - std::chrono::seconds(10));
    user_.questions.clear();
    user_.answers.push_back(answer);
    workspace_.SetFileName(path);
    ASSERT_TRUE(LoadParaFile(workspace_, user_));
    ASSERT_EQ(user_.questions.size(), 1u);
    EXPECT_TRUE(user_.questions[0].noIsDefault);
    // Only the start and end of the text are checked; between them stands the copy's time, which
    // depends on the clock.
    const std::string text = Cp1252ToUtf8(user_.questions[0].text);
    EXPECT_TRUE(text.starts_with("Für die Parameterdatei " + path + " gibt es eine Sicherungskopie vom ")) << text;
    EXPECT_TRUE(text.ends_with(
        " Uhr mit Änderungen, die nicht gespeichert wurden (Vendolux wurde nicht ordnungsgemäß "
        "beendet).\nSoll die Sicherungskopie geladen werden?\n(Nein: Die Sicherungskopie wird gelöscht.)"))
        << text;
    if (answer == Answer::Yes) {
      EXPECT_EQ(workspace_.ParaSet(), crashed);
      EXPECT_TRUE(workspace_.Modified());
      EXPECT_FALSE(workspace_.Untitled());
      // Saving puts the restored set into the file without a question about other programs.
      EXPECT_TRUE(SaveParaFile(workspace_, user_));
      EXPECT_EQ(ReadBack(path), crashed);
      // There is still only one question: the restored set is saved without asking about changes
      // by another program.
      EXPECT_EQ(user_.questions.size(), 1u);
    } else {
      EXPECT_EQ(workspace_.ParaSet(), ReadBack(path));
      EXPECT_FALSE(workspace_.Modified());
    }
    // Either answer removes the copy.
    EXPECT_FALSE(HasCopy(path));
  }
}

TEST_F(ParaFileCommandsTest, OpeningAnotherFileDropsTheKeptAddressInput) {
  const std::string path = WriteSample("Kunde.vlx");
  // Address input kept from earlier work must not be carried over to another file.
  workspace_.KeptAddressInput.emplace();
  workspace_.KeptAddressInput->Name = "Anna";
  user_.paths.push_back(path);
  OpenParaFile(workspace_, user_);
  EXPECT_EQ(workspace_.FileName(), path);
  EXPECT_FALSE(workspace_.KeptAddressInput.has_value());
}

}  // namespace
}  // namespace vlx
