/*
 * Checks the eight display lines that OverviewLines builds from a parameter set and a file name:
 * file name, release date, source file, count of further files, target directory, chosen
 * activities, the three Caesar keys and the shift values. The untitled "*.vlx" name and unchosen
 * paths show as "(unbenannt)".
 */
#include "params/overview.h"

#include <gtest/gtest.h>

#include "platform/cp1252.h"

namespace vlx {
namespace {

TEST(Overview, NewSet) {
  TParaSet set;
  set.Reset(FixedClock({2026, 12, 17, 9, 30, 0}));
  const std::vector<std::string> expected = {
      "(unbenannt)", "17.12.26", "(unbenannt)", "0", "(unbenannt)", " Kopie Kunde Name", "+7   -3   +12", "A5   3   6",
  };
  EXPECT_EQ(OverviewLines(set, "*.vlx"), expected);
}

TEST(Overview, ChosenPathsNegativeShiftStartAndNoActivity) {
  TParaSet set;
  set.Reset(FixedClock({2026, 12, 17, 9, 30, 0}));
  // The chained assignment clears three activities, so the firm is the only one chosen.
  set.CopyFiles = set.RecordCustomer = set.InsertName = 0;
  set.InsertFirm = 1;
  set.SourceFile = Ansi("/home/jürgen/Mein Programm/prog.exe");
  set.TargetDir = "/media/diskette/";
  set.MoreFiles.Add("a.txt");
  set.MoreFiles.Add("b.txt");
  set.CaesarKey1 = 0;
  set.CaesarKey2 = -16;
  set.CaesarKey3 = 16;
  set.ShiftStart = -1;
  set.ShiftFeedback1 = 0;
  set.ShiftFeedback2 = 7;
  const std::vector<std::string> expected = {
      "/tmp/Produkt.vlx",
      "17.12.26",
      Ansi("/home/jürgen/Mein Programm/prog.exe"),
      "2",
      "/media/diskette/",
      " Firma",
      "+0   -16   +16",
      "FFFF   0   7",
  };
  // Keys carry an explicit sign, with +0 for zero. The shift start is printed in hexadecimal: a
  // new set's 165 shows as A5, and -1 shows as FFFF, its 16-bit form.
  EXPECT_EQ(OverviewLines(set, "/tmp/Produkt.vlx"), expected);
  set.InsertFirm = 0;
  // With no activity chosen, the activity line is empty.
  EXPECT_EQ(OverviewLines(set, "/tmp/Produkt.vlx")[5], "");
}

}  // namespace
}  // namespace vlx
