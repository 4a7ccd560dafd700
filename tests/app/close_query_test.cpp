/*
 * Checks QueryClose, which decides whether the program may end while changes are unsaved. Each
 * parameterised case sets up a workspace, titled or not, with one marked change. It scripts the
 * answer to the single question and, for untitled Yes, the save-as path or its absence. It then
 * checks the question, the file, the reported errors and the modified flag. Two further tests
 * cover when no question is asked at all: unchanged sets, LHA and Krypto start modes, and the
 * CloseQueryAsked decision table.
 */
#include "app/close_query.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "params/para_file.h"
#include "platform/cp1252.h"
#include "support/case_name.h"
#include "support/saved_set.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

// titled gives the workspace a saved file name, answer is the scripted reply, and saveAs says
// whether a save-as dialog is expected and whether a path is scripted for it. writable false
// deletes the file's directory so the write fails, closes is QueryClose's expected result, and
// fileWritten says whether the new release date must reach the file.
struct CloseCase {
  const char* name;
  bool titled;
  Answer answer;
  enum SaveAs { kNoSaveAs, kSaveAsChosen, kSaveAsCancelled } saveAs;
  bool writable;
  bool closes;
  bool fileWritten;
};

// Lets gtest print a case by its name.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseQueryTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseQueryTest, AnswersDecide) {
  const CloseCase& c = GetParam();
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  const std::string path = dir.File("sub/Prog.vlx");
  TWorkspace workspace;
  test::ScriptedDialogs dialogs;
  // A titled workspace first writes an unchanged set to the file and loads it, so the file holds
  // the old release date before the change below.
  if (c.titled) {
    ASSERT_EQ(WriteParaFile(path, workspace.ParaSet(), dialogs), kFileDone);
    workspace.SetFileName(path);
    workspace.ApplyLoadedParaSet(dialogs);
  }
  // The change a successful save must write; without MarkModified there would be nothing to ask
  // about.
  workspace.ParaSet().ReleaseDate = "24.12.26";
  workspace.MarkModified();
  int chartClosed = 0;
  workspace.SetChartWindowCloser([&] { ++chartClosed; });
  // Removing "sub" after the file exists makes the later write to the same path fail.
  if (!c.writable) std::filesystem::remove_all(dir.path() / "sub");
  dialogs.answers.push_back(c.answer);
  // Only the chosen case scripts a path; the cancelled case leaves the path list empty.
  if (c.saveAs == CloseCase::kSaveAsChosen) dialogs.paths.push_back(dir.File("Neu.vlx"));

  EXPECT_EQ(QueryClose(workspace, dialogs), c.closes);

  ASSERT_EQ(dialogs.questions.size(), 1u);
  const auto& question = dialogs.questions[0];
  EXPECT_EQ(question.caption, "Vendolux beenden");
  // Only a titled workspace names its file in the question, as the caption text's path appears
  // unchanged between the two Ansi parts.
  EXPECT_EQ(question.text, c.titled ? Ansi("Änderungen an ") + path + Ansi(" sichern?") : Ansi("Änderungen sichern?"));
  EXPECT_EQ(question.icon, QuestionIcon::Stop);
  EXPECT_TRUE(question.withCancel);
  // The second entry the scripted dialogs log must be a repaint.
  EXPECT_EQ(dialogs.log[1], "repaint");
  // One file choice is made exactly in the two untitled Yes cases.
  EXPECT_EQ(dialogs.choices.size(), c.saveAs == CloseCase::kNoSaveAs ? 0u : 1u);
  // The chart window is closed once when the program closes and left alone when it does not.
  EXPECT_EQ(chartClosed, c.closes ? 1 : 0);

  if (c.titled && c.writable) {
    // Reads the file back: the new release date is there only when the Yes answer led to a write.
    EXPECT_EQ(test::SavedSet(path).ReleaseDate == "24.12.26", c.fileWritten);
  }
  if (c.saveAs == CloseCase::kSaveAsChosen) {
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Neu.vlx"));
  }
  // The failed write was reported.
  EXPECT_EQ(dialogs.feedback.errors.size(), c.writable ? 0u : 1u);
  // The flag clears only after a write to the file or a completed save-as. For example,
  // TitledYesWriteFails keeps it set and does not close.
  EXPECT_EQ(workspace.Modified(), !c.fileWritten && c.saveAs != CloseCase::kSaveAsChosen);
  if (!c.closes) {
    // Every refused close must keep the flag, so the change survives.
    EXPECT_TRUE(workspace.Modified()) << "no change may be lost";
  }
}

// Eight cases cover untitled and titled sets with each answer. For example,
// UntitledYesSaveCancelled answers Yes, gets no path and so neither closes nor clears the flag.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloseQueryTest,
    ::testing::Values(CloseCase{"UntitledNo", false, Answer::No, CloseCase::kNoSaveAs, true, true, false},
                      CloseCase{"UntitledCancel", false, Answer::Cancel, CloseCase::kNoSaveAs, true, false, false},
                      CloseCase{"UntitledYesSaved", false, Answer::Yes, CloseCase::kSaveAsChosen, true, true, false},
                      CloseCase{"UntitledYesSaveCancelled", false, Answer::Yes, CloseCase::kSaveAsCancelled, true,
                                false, false},
                      CloseCase{"TitledYesWrites", true, Answer::Yes, CloseCase::kNoSaveAs, true, true, true},
                      CloseCase{"TitledYesWriteFails", true, Answer::Yes, CloseCase::kNoSaveAs, false, false, false},
                      CloseCase{"TitledNo", true, Answer::No, CloseCase::kNoSaveAs, true, true, false},
                      CloseCase{"TitledCancel", true, Answer::Cancel, CloseCase::kNoSaveAs, true, false, false}),
    test::ReadableCaseName());

// Covers a normal start without changes and LHA and Krypto starts with changes: all three close
// without a question, and the chart closer still runs once.
TEST(CloseQueryTest, NoQuestionWithoutChangesOrWhenStartedAsATool) {
  const struct {
    int startMode;
    bool modified;
  } cases[] = {{kStartNormal, false}, {kStartLha, true}, {kStartKrypto, true}};
  for (const auto& c : cases) {
    TWorkspace workspace;
    test::ScriptedDialogs dialogs;
    workspace.StartMode = c.startMode;
    if (c.modified) workspace.MarkModified();
    int chartClosed = 0;
    workspace.SetChartWindowCloser([&] { ++chartClosed; });
    EXPECT_TRUE(QueryClose(workspace, dialogs)) << c.startMode;
    EXPECT_TRUE(dialogs.questions.empty()) << c.startMode;
    EXPECT_EQ(chartClosed, 1) << c.startMode;
  }
}

// In normal mode any marked change is asked about, titled or not. LHA and Krypto ask only about a
// change to a titled set, so {kStartLha, true, true} gives no question.
TEST(CloseQueryAskedTest, EveryModeAsksAboutAMarkedChangeItCanSave) {
  struct Case {
    int startMode;
    bool modified, untitled, asked;
  } cases[] = {
      {kStartNormal, false, false, false}, {kStartNormal, true, false, true}, {kStartNormal, true, true, true},
      {kStartLha, false, false, false},    {kStartLha, true, false, true},    {kStartLha, true, true, false},
      {kStartKrypto, false, false, false}, {kStartKrypto, true, false, true}, {kStartKrypto, true, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CloseQueryAsked(c.startMode, c.modified, c.untitled), c.asked)
        << c.startMode << (c.modified ? " modified" : "") << (c.untitled ? " untitled" : "");
}

}  // namespace
}  // namespace vlx
