/*
 * Checks that TParaSet::Reset gives the defaults: flags, wildcard paths, empty lists, positions of
 * -1, and the release date as day.month.two-digit year from a fixed clock. Also checks that Reset
 * undoes loaded values and list contents, so the set compares equal to a fresh one. Finally checks
 * that TStringArray keeps texts in append order and ends the program on an index past its end.
 */
#include "params/para_set.h"

#include <gtest/gtest.h>

#include "platform/ansi_text.h"
#include "platform/clock.h"

namespace vlx {
namespace {

TEST(ParaSet, ResetGivesTheDefaults) {
  TParaSet set;
  // Reset takes the clock explicitly here, so 17 Dec 2026 becomes the release date "17.12.26"
  // checked below.
  set.Reset(FixedClock({2026, 12, 17, 9, 30, 0}));
  EXPECT_EQ(set.CopyFiles, 1);
  EXPECT_EQ(set.RecordCustomer, 1);
  EXPECT_EQ(set.InsertName, 1);
  EXPECT_EQ(set.InsertFirm, 0);
  EXPECT_EQ(set.SourceFile, "*.exe");
  EXPECT_EQ(set.TargetDir, "*.exe");
  EXPECT_TRUE(ContainsWildcard(set.SourceFile) && ContainsWildcard(set.TargetDir));
  EXPECT_EQ(set.MoreFiles.Count(), 0);
  EXPECT_EQ(set.NamePos, -1);
  EXPECT_EQ(set.FirmPos, -1);
  EXPECT_EQ(set.NextNumber, 1);
  EXPECT_EQ(set.DateFormat, 0);
  EXPECT_EQ(set.ReleaseDate, "17.12.26");
  EXPECT_EQ(set.Addresses.Count(), 0);
  // The built-in keys lie within the ranges of the key dialogs.
  for (int key : {set.CaesarKey1, set.CaesarKey2, set.CaesarKey3}) {
    EXPECT_GE(key, -16);
    EXPECT_LE(key, 16);
  }
  EXPECT_GE(set.ShiftStart, 0);
  EXPECT_LE(set.ShiftStart, 255);
  for (int feedback : {set.ShiftFeedback1, set.ShiftFeedback2}) {
    EXPECT_GE(feedback, 0);
    EXPECT_LE(feedback, 7);
  }
}

TEST(ParaSet, ResetBringsBackLoadedKeysAndClearsTheLists) {
  TParaSet fresh;
  fresh.Reset(FixedClock({2026, 1, 2, 0, 0, 0}));
  // A copy of a freshly reset set is the reference. The same fixed clock on both Reset calls keeps
  // the release dates equal, so operator== judges everything else.
  TParaSet set = fresh;
  set.CaesarKey1 = -16;
  set.ShiftStart = 0;
  set.ShiftFeedback2 = 1;
  set.SourceFile = "/home/a/prog.exe";
  set.NamePos = 1234;
  for (int i = 0; i < 3; ++i) set.MoreFiles.Add("datei" + std::to_string(i));
  // Ten address records fill the list, so Reset must empty it, not just shorten it.
  for (int i = 0; i < 10; ++i)
    set.Addresses.Add(TAddressRecord(static_cast<std::int16_t>(i), "n", "", "", "", "", "", "", "", "", 0, 1.0f, ""));
  set.Reset(FixedClock({2026, 1, 2, 0, 0, 0}));
  EXPECT_EQ(set, fresh);
}

TEST(ParaSet, ReleaseDateHasTwoYearDigits) {
  const struct {
    DateTime now;
    const char* expected;
  } cases[] = {
      {{1999, 12, 31, 23, 59, 0}, "31.12.99"},
      {{2000, 1, 1, 0, 0, 0}, "01.01.00"},
      {{2026, 7, 4, 12, 0, 0}, "04.07.26"},
      {{2093, 10, 9, 0, 0, 0}, "09.10.93"},
  };
  for (const auto& c : cases) {
    TParaSet set;
    const FixedClock clock(c.now);
    const ScopedClock use(clock);
    // The parameterless Reset reads whatever clock ScopedClock installed, so each case sees its
    // own date. 2093 giving "93" shows that only the last two year digits are kept.
    set.Reset();  // reads the current clock
    EXPECT_EQ(set.ReleaseDate, c.expected);
  }
}

TEST(StringArray, TextsStayInTheOrderAppended) {
  TStringArray array;
  array.Add("");
  EXPECT_EQ(array.TextAt(0), "");
  array.Add("zwei");
  array.Add("drei");
  EXPECT_EQ(array.Count(), 3);
  EXPECT_EQ(array.TextAt(1), "zwei");
  EXPECT_EQ(array.TextAt(2), "drei");
  array.Clear();
  EXPECT_EQ(array.Count(), 0);
}

TEST(StringArrayDeathTest, IndexOutsideEndsTheProgram) {
  TStringArray array;
  array.Add("eins");
  // The death output must contain "TextAt", so the failing access names the accessor.
  EXPECT_DEATH((void)array.TextAt(1), "TextAt");
}

}  // namespace
}  // namespace vlx
