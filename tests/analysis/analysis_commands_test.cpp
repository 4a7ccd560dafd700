#include "analysis/analysis_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"
#include "support/recording_listener.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

using Log = std::vector<std::string>;

class ReleaseDateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    workspace_.ParaSet().ReleaseDate = "01.02.26";
    workspace_.SetListener(&listener_);
  }

  TWorkspace workspace_;
  test::ScriptedDialogs user_;
  test::RecordingListener listener_{user_.log};
};

TEST_F(ReleaseDateCommandTest, ValidDateIsStoredAsTypedAndMarksTheSetModified) {
  const struct {
    int dateFormat;
    std::string typed;
  } cases[] = {{0, "1.3.95"}, {0, "29.02.00"}, {0, "31.12.93"}, {0, "01.02.26"}, {1, "02/29/96"}, {3, "12/31/99"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TWorkspace workspace;
    workspace.ParaSet().ReleaseDate = "01.02.26";
    workspace.ParaSet().DateFormat = static_cast<std::int16_t>(c.dateFormat);
    test::ScriptedDialogs user;
    user.lines.push_back(c.typed);
    EXPECT_TRUE(ChangeReleaseDate(workspace, user));
    EXPECT_EQ(workspace.ParaSet().ReleaseDate, c.typed);
    // Also a date equal to the old one.
    EXPECT_TRUE(workspace.Modified());
    ASSERT_EQ(user.lineInputs.size(), 1u);
    EXPECT_EQ(user.lineInputs[0].caption, "Freigabedatum");
    EXPECT_EQ(user.lineInputs[0].prompt, c.dateFormat == 0 ? "Datum (TT.MM.JJ):" : "Datum (MM/TT/JJ):");
    EXPECT_EQ(user.lineInputs[0].start, "01.02.26");
    EXPECT_EQ(user.lineInputs[0].maxLength, 8u);
    EXPECT_EQ(user.log, (Log{"line", "repaint"}));
    EXPECT_TRUE(user.informations.empty());
  }
}

TEST_F(ReleaseDateCommandTest, InvalidDateIsToldAndChangesNothing) {
  const struct {
    int dateFormat;
    std::string typed;
  } cases[] = {{0, "29.02.95"}, {0, "01.01.1995"}, {0, "31.04.97"}, {0, "01.95"},  {0, ""},
               {1, "29.02.96"}, {0, "02/29/96"},   {0, "1.1.95 abc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    workspace_.ParaSet().DateFormat = static_cast<std::int16_t>(c.dateFormat);
    user_.log.clear();
    user_.informations.clear();
    user_.lines.push_back(c.typed);
    EXPECT_FALSE(ChangeReleaseDate(workspace_, user_));
    EXPECT_EQ(workspace_.ParaSet().ReleaseDate, "01.02.26");
    EXPECT_FALSE(workspace_.Modified());
    EXPECT_EQ(user_.log, (Log{"line", "repaint", "information", "repaint"}));
    ASSERT_EQ(user_.informations.size(), 1u);
    EXPECT_EQ(user_.informations[0].caption, "Freigabedatum");
    EXPECT_EQ(Cp1252ToUtf8(user_.informations[0].text),
              "Das eingegebene Datum ist ungültig.\nDie Jahresangabe muß im Bereich 1994 bis 2093 liegen.");
  }
}

TEST_F(ReleaseDateCommandTest, AbbruchChangesNothing) {
  user_.lines.push_back(std::nullopt);
  EXPECT_FALSE(ChangeReleaseDate(workspace_, user_));
  EXPECT_EQ(workspace_.ParaSet().ReleaseDate, "01.02.26");
  EXPECT_FALSE(workspace_.Modified());
  EXPECT_EQ(user_.log, Log{"line"});
}

class SaveChartImageTest : public ::testing::Test {
 protected:
  // The writer: records the path and writes a few bytes, or fails.
  std::function<bool(const std::string&)> Writer(bool succeed = true) {
    return [this, succeed](const std::string& path) {
      written_.push_back(path);
      if (succeed) test::WriteFileBytes(ToNativePath(path), "PNG");
      return succeed;
    };
  }

  test::TempDir dir_;
  test::ScriptedDialogs user_;
  std::vector<std::string> written_;
};

TEST_F(SaveChartImageTest, ChosenNameGetsPngWhenItHasNoExtension) {
  const struct {
    std::string chosen, written;
  } cases[] = {{dir_.File("umsatz"), dir_.File("umsatz.png")},
               {dir_.File("umsatz.PNG"), dir_.File("umsatz.PNG")},
               {dir_.File("Bild 1.bmp"), dir_.File("Bild 1.bmp")}};
  for (const auto& c : cases) {
    user_.paths.push_back(c.chosen);
    EXPECT_TRUE(SaveChartImage(user_, Writer()));
    EXPECT_EQ(written_.back(), c.written);
  }
  ASSERT_EQ(user_.choices.size(), 3u);
  EXPECT_EQ(user_.choices[0].kind, test::ScriptedDialogs::ChoiceKind::File);
  EXPECT_EQ(user_.choices[0].caption, "Bild speichern");
  EXPECT_EQ(user_.choices[0].helpContext, 1502);
  EXPECT_EQ(user_.choices[0].start, "*.png");
  EXPECT_TRUE(user_.questions.empty());
  EXPECT_TRUE(user_.feedback.errors.empty());
}

TEST_F(SaveChartImageTest, AbbruchWritesNothing) {
  user_.paths.push_back(std::nullopt);
  EXPECT_FALSE(SaveChartImage(user_, Writer()));
  EXPECT_TRUE(written_.empty());
}

TEST_F(SaveChartImageTest, ExistingFileIsReplacedOnlyAfterYes) {
  const std::string path = dir_.File("kunden.vlx");
  test::WriteFileBytes(ToNativePath(path), "wertvoll");
  user_.paths.push_back(path);
  user_.answers.push_back(Answer::No);
  EXPECT_FALSE(SaveChartImage(user_, Writer()));
  EXPECT_TRUE(written_.empty());
  EXPECT_EQ(test::ReadFileBytes(ToNativePath(path)), "wertvoll");
  ASSERT_EQ(user_.questions.size(), 1u);
  EXPECT_EQ(user_.questions[0].caption, "Bild speichern");
  EXPECT_EQ(Cp1252ToUtf8(user_.questions[0].text),
            "Die Datei " + Cp1252ToUtf8(path) + " gibt es schon.\nSoll sie ersetzt werden?");
  EXPECT_TRUE(user_.questions[0].noIsDefault);

  user_.paths.push_back(path);
  user_.answers.push_back(Answer::Yes);
  EXPECT_TRUE(SaveChartImage(user_, Writer()));
  EXPECT_EQ(written_, std::vector<std::string>{path});
  EXPECT_EQ(user_.log, (Log{"choice", "repaint", "question", "repaint", "choice", "repaint", "question", "repaint"}));
}

TEST_F(SaveChartImageTest, FailedWriteIsAFileError) {
  const std::string path = dir_.File("fehlt/bild.png");
  user_.paths.push_back(path);
  EXPECT_FALSE(SaveChartImage(user_, Writer(false)));
  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  EXPECT_EQ(user_.feedback.errors[0].caption, "Bild speichern");
  EXPECT_EQ(user_.feedback.errors[0].text, FileErrorText(path, kFileCannotWrite));
}

}  // namespace
}  // namespace vlx
