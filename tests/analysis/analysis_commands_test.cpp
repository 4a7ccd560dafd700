/*
 * Tests the release-date command and the chart-image save command against ScriptedDialogs, which
 * hands out queued user answers (lines, paths, yes/no) and records each dialog shown, plus the
 * repaints, in its log. ChangeReleaseDate runs over a table of typed dates. Accepted dates are
 * stored as typed after trimming and mark the workspace modified; refused ones leave it unchanged
 * and show one message naming the reason. SaveChartImage gets a writer callback from the fixture,
 * so the tests see which path would be written, whether an existing file is replaced and how a
 * failed write is reported.
 */
#include "analysis/analysis_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "params/para_file.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"
#include "support/case_name.h"
#include "support/recording_listener.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

using Log = std::vector<std::string>;

// Fixture for the cancel test; the parameterized test builds its own workspace and dialogs
// instead.
class ReleaseDateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    workspace_.ParaSet().ReleaseDate = "01.02.26";
    workspace_.SetListener(&listener_);
  }

  TWorkspace workspace_;
  test::ScriptedDialogs user_;
  // listener_ takes user_.log, so user_ must stay declared before it; SetUp hooks the listener
  // into the workspace, so its entries and the dialogs' share one log.
  test::RecordingListener listener_{user_.log};
};

// A typed release date: what is stored, or the message that says what is wrong with it.
struct TypedDateCase {
  const char* name;
  // 0 asks for day-first TT.MM.JJ and any other value for month-first MM/TT/JJ, as the prompt
  // check and the format-3 case show.
  int dateFormat;
  const char* typed;
  const char* stored;   // nullptr: refused
  const char* message;  // UTF-8, after "Das eingegebene Datum ist ungültig.\n"
};

// gtest prints a parameter through this, so failures show the case name instead of the struct's
// bytes.
void PrintTo(const TypedDateCase& c, std::ostream* os) { *os << c.name; }

class TypedReleaseDateTest : public testing::TestWithParam<TypedDateCase> {};

TEST_P(TypedReleaseDateTest, IsStoredAsItCanBeSavedOrRefusedWithTheReason) {
  const TypedDateCase& c = GetParam();
  TWorkspace workspace;
  workspace.ParaSet().ReleaseDate = "01.02.26";
  workspace.ParaSet().DateFormat = static_cast<std::int16_t>(c.dateFormat);
  test::ScriptedDialogs user;
  // Exactly one typed line is queued; the dialog must be asked once, with the current date as
  // start text and a limit of 10 characters.
  user.lines.push_back(std::string(c.typed));
  const bool stored = ChangeReleaseDate(workspace, user);
  ASSERT_EQ(user.lineInputs.size(), 1u);
  EXPECT_EQ(user.lineInputs[0].caption, "Freigabedatum");
  EXPECT_EQ(user.lineInputs[0].prompt, c.dateFormat == 0 ? "Datum (TT.MM.JJ):" : "Datum (MM/TT/JJ):");
  EXPECT_EQ(user.lineInputs[0].start, "01.02.26");
  EXPECT_EQ(user.lineInputs[0].maxLength, 10u);
  EXPECT_EQ(user.lineInputs[0].helpContext, 1502);
  if (c.stored) {
    EXPECT_TRUE(stored);
    EXPECT_EQ(workspace.ParaSet().ReleaseDate, c.stored);
    // Also a date equal to the old one.
    EXPECT_TRUE(workspace.Modified());
    // Storing marks the workspace modified even when the date equals the old one, as the
    // TheOldDate case shows; only the input and one repaint are logged.
    EXPECT_EQ(user.log, (Log{"line", "repaint"}));
    EXPECT_TRUE(user.informations.empty());
    // What is stored can be saved.
    EXPECT_FALSE(UnwritableValue(workspace.ParaSet()).has_value());
    return;
  }
  EXPECT_FALSE(stored);
  EXPECT_EQ(workspace.ParaSet().ReleaseDate, "01.02.26");
  EXPECT_FALSE(workspace.Modified());
  // A refusal logs the line, a repaint, then the message and a second repaint; the stored date and
  // the modified flag stay as before.
  EXPECT_EQ(user.log, (Log{"line", "repaint", "information", "repaint"}));
  ASSERT_EQ(user.informations.size(), 1u);
  EXPECT_EQ(user.informations[0].caption, "Freigabedatum");
  // The message text is CP1252 and is converted before comparing; its first line is fixed and the
  // rest is the case's reason.
  EXPECT_EQ(Cp1252ToUtf8(user.informations[0].text), std::string("Das eingegebene Datum ist ungültig.\n") + c.message);
}

// Reason for a year outside the two-digit window: 94–99 stand for 1994–1999 and 00–93 for
// 2000–2093, so a three-digit year is refused with this text.
constexpr const char kYear[] =
    "Die Jahresangabe muß im Bereich 1994 bis 2093 liegen.\n"
    "Sie wird zweistellig geschrieben: 94 bis 99 für 1994 bis 1999, 00 bis 93 für 2000 bis 2093.";

// Blanks and a tab at the ends are dropped and the rest is stored as typed, so "1.3.95" stays
// short. A blank inside, words after the date, an impossible day or month, the other order's
// separator and an empty or blank entry are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedReleaseDateTest,
    testing::Values(TypedDateCase{"ShortParts", 0, "1.3.95", "1.3.95", ""},
                    TypedDateCase{"LeapDay", 0, "29.02.00", "29.02.00", ""},
                    TypedDateCase{"LastDayOf1993", 0, "31.12.93", "31.12.93", ""},
                    TypedDateCase{"TheOldDate", 0, "01.02.26", "01.02.26", ""},
                    TypedDateCase{"MonthFirstLeapDay", 1, "02/29/96", "02/29/96", ""},
                    TypedDateCase{"MonthFirstOfAnyNonZeroFormat", 3, "12/31/99", "12/31/99", ""},
                    TypedDateCase{"BlanksInFrontAreDropped", 0, " 1.2.95", "1.2.95", ""},
                    TypedDateCase{"BlanksAtBothEndsAreDropped", 0, "  1.2.95", "1.2.95", ""},
                    TypedDateCase{"TabBehindIsDropped", 0, "1.2.95\t", "1.2.95", ""},
                    TypedDateCase{"BlankInside", 0, "1. 2.95", nullptr, "Es darf kein Leerzeichen enthalten."},
                    TypedDateCase{"WordsBehind", 0, "1.1.95 x", nullptr, "Es darf kein Leerzeichen enthalten."},
                    TypedDateCase{"DayTheMonthLacks", 0, "31.04.26", nullptr, "Der April 2026 hat nur 30 Tage."},
                    TypedDateCase{"FebruaryOfNoLeapYear", 0, "29.02.95", nullptr, "Der Februar 1995 hat nur 28 Tage."},
                    TypedDateCase{"DayZero", 0, "0.3.95", nullptr, "Einen Tag 0 gibt es nicht."},
                    TypedDateCase{"MonthThirteen", 0, "1.13.95", nullptr, "Einen Monat 13 gibt es nicht."},
                    TypedDateCase{"MonthFirstDayTheMonthLacks", 1, "04/31/97", nullptr,
                                  "Der April 1997 hat nur 30 Tage."},
                    TypedDateCase{"MonthFirstGivenDayFirst", 1, "29.02.96", nullptr, "Es muß die Form MM/TT/JJ haben."},
                    TypedDateCase{"DayFirstGivenMonthFirst", 0, "02/29/96", nullptr, "Es muß die Form TT.MM.JJ haben."},
                    TypedDateCase{"TwoParts", 0, "01.95", nullptr, "Es muß die Form TT.MM.JJ haben."},
                    TypedDateCase{"Empty", 0, "", nullptr, "Es muß die Form TT.MM.JJ haben."},
                    TypedDateCase{"OnlyBlanks", 0, "   ", nullptr, "Es muß die Form TT.MM.JJ haben."},
                    TypedDateCase{"ThreeDigitYear", 0, "1.1.195", nullptr, kYear},
                    TypedDateCase{"BlanksAroundAFullDate", 0, " 01.02.26 ", "01.02.26", ""}),
    test::ReadableCaseName());

TEST_F(ReleaseDateCommandTest, AbbruchChangesNothing) {
  // A nullopt line is the user cancelling: nothing is stored or marked, and only the input is
  // logged, without a repaint.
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
    // The lambda captures this to append to written_, so it must not outlive the fixture; it
    // writes to the native form of the path, so the file exists for tests that read it back.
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
  // A name without an extension gets ".png"; an existing extension is kept whatever its case or
  // kind, as "umsatz.PNG" and "Bild 1.bmp" show.
  for (const auto& c : cases) {
    user_.paths.push_back(c.chosen);
    EXPECT_TRUE(SaveChartImage(user_, Writer()));
    EXPECT_EQ(written_.back(), c.written);
  }
  ASSERT_EQ(user_.choices.size(), 3u);
  EXPECT_EQ(user_.choices[0].kind, test::ScriptedDialogs::ChoiceKind::File);
  EXPECT_EQ(user_.choices[0].caption, "Bild speichern");
  EXPECT_EQ(user_.choices[0].helpContext, 1502);
  // The file dialog starts with the "*.png" filter, and for these three names no replace question
  // and no error came up.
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
  // Answering No stops before the writer runs, so the existing file keeps its bytes; the question
  // offers No as the default.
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
  // The second round, answered Yes, writes to the chosen path unchanged because it already has an
  // extension; the log shows a repaint after every dialog.
  EXPECT_TRUE(SaveChartImage(user_, Writer()));
  EXPECT_EQ(written_, std::vector<std::string>{path});
  EXPECT_EQ(user_.log, (Log{"choice", "repaint", "question", "repaint", "choice", "repaint", "question", "repaint"}));
}

TEST_F(SaveChartImageTest, FailedWriteIsAFileError) {
  const std::string path = dir_.File("fehlt/bild.png");
  user_.paths.push_back(path);
  // When the writer returns false, the command returns false and reports one file error, built by
  // FileErrorText with kFileCannotWrite, for the chosen path.
  EXPECT_FALSE(SaveChartImage(user_, Writer(false)));
  ASSERT_EQ(user_.feedback.errors.size(), 1u);
  EXPECT_EQ(user_.feedback.errors[0].caption, "Bild speichern");
  EXPECT_EQ(user_.feedback.errors[0].text, FileErrorText(path, kFileCannotWrite));
}

}  // namespace
}  // namespace vlx
