#include "params/para_file_commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "params/para_file.h"
#include "platform/cp1252.h"
#include "support/recording_feedback.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

// The four states as the main window keeps them, with a log of what was done in order.
class FakeState : public ParaFileState {
 public:
  TParaSet& ParaSet() override { return set; }
  const std::string& FileName() const override { return fileName; }
  void SetFileName(const std::string& name) override { fileName = name; }
  bool Untitled() const override { return untitled; }
  bool Modified() const override { return modified; }
  void InitNewParameters() override {
    set.Reset();
    untitled = true;
    modified = false;
    fileName = "*.vlx";
    log.push_back("new");
  }
  void ApplyLoadedParaSet() override {
    untitled = modified = false;
    caption = "Vendolux: " + fileName;
    log.push_back("loaded");
  }
  void MarkSaved() override {
    untitled = modified = false;
    log.push_back("saved");
  }
  void MarkTitled() override {
    untitled = false;
    caption = "Vendolux: " + fileName;
  }
  void CloseChartWindow() override { log.push_back("chart closed"); }

  // A titled set with unsaved changes.
  void LoadedAndChanged(const std::string& name) {
    fileName = name;
    untitled = false;
    modified = true;
    set.SourceFile = "/alt/prog.exe";
  }

  TParaSet set;
  std::string fileName = "*.vlx";
  std::string caption;
  bool untitled = true;
  bool modified = false;
  std::vector<std::string>& log;

  explicit FakeState(std::vector<std::string>& sharedLog) : log(sharedLog) { set.Reset(); }
};

// Answers questions and file selections from queues; records what was asked.
class ScriptedUser : public ParaFileUser {
 public:
  struct Question {
    std::string caption, text;
  };
  struct Choice {
    std::string caption;
    int help;
    std::string start;
  };

  bool AskYesNo(const std::string& caption, const std::string& text) override {
    questions.push_back({caption, text});
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    return yes;
  }
  bool ChooseFileName(const std::string& caption, int help, std::string& buffer) override {
    choices.push_back({caption, help, buffer});
    std::optional<std::string> chosen;
    if (!files.empty()) {
      chosen = files.front();
      files.pop_front();
    }
    if (!chosen) return false;
    buffer = *chosen;
    return true;
  }
  UserFeedback& Feedback() override { return feedback; }
  void RepaintNow() override { log.push_back("repaint"); }

  std::deque<bool> answers;
  std::deque<std::optional<std::string>> files;  // nullopt: Abbruch
  std::vector<Question> questions;
  std::vector<Choice> choices;
  test::RecordingFeedback feedback;
  std::vector<std::string>& log;

  explicit ScriptedUser(std::vector<std::string>& sharedLog) : log(sharedLog) {}
};

class ParaFileCommandsTest : public ::testing::Test {
 protected:
  // A parameter file whose set differs from a new one.
  std::string WriteSample(const std::string& name) {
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
  TParaSet ReadBack(const std::string& path) {
    TParaSet read;
    test::RecordingFeedback quiet;
    EXPECT_EQ(ReadParaFile(path, read, quiet), kFileDone);
    return read;
  }

  test::TempDir dir_;
  std::vector<std::string> log_;
  FakeState state_{log_};
  ScriptedUser user_{log_};
};

TEST(UnsavedChangesTextTest, NamesTheFileOnlyWhenItHasOne) {
  EXPECT_EQ(UnsavedChangesText("*.vlx"), Ansi("Die letzten Änderungen sind nicht gesichert!\nTrotzdem fortfahren?"));
  EXPECT_EQ(UnsavedChangesText("/home/Anna/Kunde.VLX"),
            Ansi("Die letzten Änderungen an /home/Anna/Kunde.VLX sind nicht gesichert!\nTrotzdem fortfahren?"));
}

TEST_F(ParaFileCommandsTest, NewAsksOnlyAboutUnsavedChangesAndGoesOnOnlyWithYes) {
  struct Case {
    bool modified;
    std::optional<bool> answer;  // nullopt: no question expected
    bool renewed;
  } cases[] = {{false, std::nullopt, true}, {true, true, true}, {true, false, false}};
  for (const auto& c : cases) {
    log_.clear();
    user_.questions.clear();
    state_.LoadedAndChanged("/p/Alt.vlx");
    state_.modified = c.modified;
    if (c.answer) user_.answers.push_back(*c.answer);
    NewParaFile(state_, user_);
    ASSERT_EQ(user_.questions.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(user_.questions[0].caption, "neue Parameterdatei");
      EXPECT_EQ(user_.questions[0].text, UnsavedChangesText("/p/Alt.vlx"));
      EXPECT_EQ(log_.front(), "repaint");
    }
    EXPECT_EQ(state_.untitled, c.renewed);
    EXPECT_EQ(state_.fileName, c.renewed ? "*.vlx" : "/p/Alt.vlx");
    EXPECT_EQ(state_.modified, !c.renewed);
  }
}

TEST_F(ParaFileCommandsTest, OpenReadsTheChosenFile) {
  const std::string path = WriteSample("Kunde A.vlx");
  user_.files.push_back(path);
  OpenParaFile(state_, user_);
  ASSERT_EQ(user_.choices.size(), 1u);
  EXPECT_EQ(user_.choices[0].caption, Ansi("Parameterdatei öffnen"));
  EXPECT_EQ(user_.choices[0].help, 1002);
  EXPECT_EQ(user_.choices[0].start, "*.vlx");
  EXPECT_TRUE(user_.questions.empty());
  EXPECT_EQ(log_, (std::vector<std::string>{"repaint", "chart closed", "loaded"}));
  EXPECT_EQ(state_.fileName, path);
  EXPECT_EQ(state_.caption, "Vendolux: " + path);
  EXPECT_EQ(state_.set, ReadBack(path));
  EXPECT_EQ(state_.set.CaesarKey1, -9);
}

TEST_F(ParaFileCommandsTest, OpenWithUnsavedChangesNoOrAbbruchChangesNothing) {
  state_.LoadedAndChanged("/p/Alt.vlx");
  const TParaSet before = state_.set;
  user_.answers.push_back(false);
  OpenParaFile(state_, user_);
  EXPECT_EQ(user_.questions.size(), 1u);
  EXPECT_EQ(user_.questions[0].caption, Ansi("Parameterdatei öffnen"));
  EXPECT_TRUE(user_.choices.empty());

  log_.clear();
  user_.answers.push_back(true);
  user_.files.push_back(std::nullopt);
  OpenParaFile(state_, user_);
  EXPECT_EQ(user_.choices.size(), 1u);
  EXPECT_EQ(log_, std::vector<std::string>{"repaint"});  // after the question only
  EXPECT_EQ(state_.fileName, "/p/Alt.vlx");
  EXPECT_TRUE(state_.modified);
  EXPECT_EQ(state_.set, before);
}

TEST_F(ParaFileCommandsTest, OpenFailureRestoresTheNameAndKeepsTheSet) {
  test::WriteFileBytes(dir_.path() / "kaputt.vlx", "1\r\n1\r\nkeine Zahl\r\n");
  const std::string cases[] = {dir_.File("fehlt.vlx"), dir_.File("kaputt.vlx")};
  for (const auto& path : cases) {
    state_.LoadedAndChanged("/p/Alt.vlx");
    const TParaSet before = state_.set;
    user_.feedback.errors.clear();
    user_.answers.push_back(true);
    user_.files.push_back(path);
    OpenParaFile(state_, user_);
    ASSERT_EQ(user_.feedback.errors.size(), 1u) << path;
    EXPECT_EQ(user_.feedback.errors[0].caption, Ansi("Parameterdatei öffnen")) << path;
    EXPECT_EQ(state_.fileName, "/p/Alt.vlx") << path;
    EXPECT_TRUE(state_.modified) << path;
    EXPECT_FALSE(state_.untitled) << path;
    EXPECT_EQ(state_.set, before) << path;
  }
}

TEST_F(ParaFileCommandsTest, SaveWritesATitledSetAndKeepsChangesWhenTheWriteFails) {
  state_.LoadedAndChanged(dir_.File("alt.vlx"));
  EXPECT_TRUE(SaveParaFile(state_, user_));
  EXPECT_TRUE(user_.choices.empty());
  EXPECT_FALSE(state_.modified);
  EXPECT_EQ(ReadBack(dir_.File("alt.vlx")), state_.set);

  state_.LoadedAndChanged(dir_.File("fehlt/neu.vlx"));
  EXPECT_FALSE(SaveParaFile(state_, user_));
  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  EXPECT_EQ(user_.feedback.errors[0].caption, "Parameterdatei speichern");
  EXPECT_TRUE(state_.modified);
  EXPECT_EQ(log_, std::vector<std::string>{"saved"});
}

TEST_F(ParaFileCommandsTest, SaveOfAnUntitledSetAsksForAName) {
  state_.modified = true;
  user_.files.push_back(dir_.File("Neu.vlx"));
  EXPECT_TRUE(SaveParaFile(state_, user_));
  ASSERT_EQ(user_.choices.size(), 1u);
  EXPECT_EQ(user_.choices[0].caption, "Parameterdatei speichern");
  EXPECT_EQ(user_.choices[0].help, 1004);
  EXPECT_EQ(user_.choices[0].start, "*.vlx");
  EXPECT_EQ(log_, (std::vector<std::string>{"repaint", "saved"}));
  EXPECT_FALSE(state_.untitled);
  EXPECT_FALSE(state_.modified);
  EXPECT_EQ(state_.caption, "Vendolux: " + dir_.File("Neu.vlx"));
  EXPECT_EQ(ReadBack(dir_.File("Neu.vlx")), state_.set);
}

TEST_F(ParaFileCommandsTest, SaveAsStaysTitledAfterAFailedWriteAndChangesNothingWhenCancelled) {
  state_.modified = true;
  user_.files.push_back(std::nullopt);
  EXPECT_FALSE(SaveParaFileAs(state_, user_));
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(state_.untitled);
  EXPECT_EQ(state_.fileName, "*.vlx");

  const std::string unwritable = dir_.File("fehlt/neu.vlx");
  user_.files.push_back(unwritable);
  EXPECT_FALSE(SaveParaFileAs(state_, user_));
  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  EXPECT_EQ(user_.feedback.errors[0].caption, "Parameterdatei speichern");
  EXPECT_FALSE(state_.untitled);
  EXPECT_TRUE(state_.modified);
  EXPECT_EQ(state_.fileName, unwritable);
  EXPECT_EQ(state_.caption, "Vendolux: " + unwritable);

  // A later save goes to that name without asking.
  std::filesystem::create_directory(dir_.path() / "fehlt");
  EXPECT_TRUE(SaveParaFile(state_, user_));
  EXPECT_EQ(user_.choices.size(), 2u);
  EXPECT_FALSE(state_.modified);
  EXPECT_EQ(ReadBack(unwritable), state_.set);
}

}  // namespace
}  // namespace vlx
