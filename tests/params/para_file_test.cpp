/*
 * Tests the text format of parameter files together with its reader and writer. Writing must
 * produce exact CR LF lines and print payments with a point in any locale. It must refuse values
 * that could not be read back, and replace the file whole while keeping links, owner and
 * permissions. Reading accepts LF, loose spacing, trailing blank lines and the old program's
 * three-digit years. For a damaged or unreadable file it gives one message naming the file, line
 * and field, and leaves the set untouched. WriteParaFile returns 1 or -2 and ReadParaFile 1 or -1,
 * the codes FileErrorText turns into text.
 */
#include "params/para_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp1252.h"
#include "support/case_name.h"
#include "support/german_locale.h"
#include "support/kill_child.h"
#include "support/recording_feedback.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vlx {
namespace {

using test::ReadFileBytes;
using test::RecordingFeedback;
using test::TempDir;
using test::WriteFileBytes;

// A fixed date, so the release date of a new set is 17.12.26 in every run.
const DateTime kToday{2026, 12, 17, 9, 30, 0};

// Reset with the fixed clock gives the defaults from which the expected bytes below are built.
TParaSet NewSet() {
  TParaSet set;
  set.Reset(FixedClock(kToday));
  return set;
}

// A set that uses every kind of value: blanks in paths, further files, negative keys,
// empty and full record texts, umlauts.
TParaSet FullSet() {
  TParaSet set = NewSet();
  set.InsertFirm = 1;
  set.RecordCustomer = 0;
  set.SourceFile = Ansi("/home/vertrieb/Mein Programm/prog.exe");
  set.TargetDir = "/media/disk 2/";
  set.MoreFiles.Add("liesmich.txt");
  set.MoreFiles.Add(Ansi("hilfe datei.hlp"));
  // The largest int for one position and zero for the other cover both ends.
  set.NamePos = 2147483647;
  set.FirmPos = 0;
  set.NextNumber = 4;
  set.CaesarKey1 = -16;
  set.CaesarKey2 = 0;
  set.CaesarKey3 = 16;
  set.ShiftStart = 255;
  set.ShiftFeedback1 = 0;
  set.ShiftFeedback2 = 7;
  set.DateFormat = 1;
  set.ReleaseDate = "12/24/95";
  set.Addresses.Add(TAddressRecord(1, Ansi("Jürgen Müller"), Ansi("Müller & Söhne"), Ansi("Hauptstraße 5"), "50667",
                                   Ansi("Köln"), "0221 12345", "15.03.26", "10:05", "ABC-123", 4711, 1234.5f,
                                   "  Bitte  mit Rechnung  "));
  // The second customer is empty in every text field, with zero ID and payment.
  set.Addresses.Add(TAddressRecord(2, "", "", "", "", "", "", "", "", "", 0, 0.0f, ""));
  // The third customer uses a negative number, the smallest int as ID, a 20-character name and a
  // 60-character remark, the longest the damage cases accept.
  set.Addresses.Add(TAddressRecord(-3, "ABCDEFGHIJKLMNOPQRST", "x", "y", "12345", "z", "p", "01.01.00", "00:00",
                                   "1234567890123", -2147483647 - 1, 12345.67f, std::string(60, 'r')));
  return set;
}

// Counts only CR LF pairs, so a lone CR or LF adds nothing.
int CountLines(const std::string& bytes) {
  int count = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++count;
  return count;
}

// Declared ahead because the locale test uses them before their definitions.
std::vector<std::string> ValidLines();
std::string Join(const std::vector<std::string>& lines);

TEST(ParaFileWrite, NewSetGivesExactlyTwentyLines) {
  TempDir dir;
  RecordingFeedback feedback;
  // Twenty lines in all: four activity flags, source and target, further file count 0 with no name
  // lines, two positions, the next number, six keys, date format, release date, customer count 0
  // and the marker.
  ASSERT_EQ(WriteParaFile(dir.File("neu.vlx"), NewSet(), feedback), 1);
  const std::string bytes = ReadFileBytes(dir.File("neu.vlx"));
  EXPECT_EQ(bytes,
            "1\r\n1\r\n1\r\n0\r\n*.exe\r\n*.exe\r\n0\r\n-1\r\n-1\r\n1\r\n"
            "7\r\n-3\r\n12\r\n165\r\n3\r\n6\r\n0\r\n17.12.26\r\n0\r\n---Kundendaten---\r\n");
  EXPECT_EQ(CountLines(bytes), 20);
  // The status text begins with a blank.
  EXPECT_EQ(feedback.statuses, std::vector<std::string>{Ansi(" speichere Parameterdatei...")});
  EXPECT_TRUE(feedback.errors.empty());
  // Busy starts and ends must balance, and busyCalls shows the writer used them at all.
  EXPECT_EQ(feedback.busyDepth, 0);
  EXPECT_GT(feedback.busyCalls, 0);
}

TEST(ParaFileWrite, CustomerBlockLayout) {
  TParaSet set = NewSet();
  set.Addresses.Add(TAddressRecord(7, Ansi("Jürgen Müller"), "", "Weg 1", "50667", Ansi("Köln"), "", "15.03.26",
                                   "10:05", "", -5, 12345.67f, "a  b"));
  // ParaFileText gives the bytes the writer puts into the file, which the later byte comparisons
  // rely on.
  const std::string text = ParaFileText(set);
  // The search starts at the customer count 1 before the marker. Each field stands on its own
  // line, empty ones as empty lines, and 12345.67f, not exact as a float, is written with six
  // decimals as 12345.669922.
  EXPECT_EQ(text.substr(text.find("1\r\n---Kundendaten---")),
            Ansi("1\r\n---Kundendaten---\r\n7\r\nJürgen Müller\r\n\r\nWeg 1\r\n50667\r\nKöln\r\n\r\n15.03.26\r\n"
                 "10:05\r\n\r\n-5\r\n12345.669922\r\na  b\r\n"));
}

TEST(ParaFileRoundTrip, WrittenSetReadsBackTheSame) {
  // A set that was never reset (the GUI's before its first "new") reads back as well.
  for (const TParaSet& original : {NewSet(), FullSet(), TParaSet()}) {
    TempDir dir;
    RecordingFeedback feedback;
    const std::string path = dir.File("produkt mit blank.vlx");
    ASSERT_EQ(WriteParaFile(path, original, feedback), 1);
    TParaSet loaded = NewSet();
    // A leftover further file in the target: reading must replace the list rather than append to
    // it, or the sets would differ.
    loaded.MoreFiles.Add("alt");
    ASSERT_EQ(ReadParaFile(path, loaded, feedback), 1);
    EXPECT_EQ(loaded, original);
  }
}

TEST(ParaFileRoundTrip, ReadingTheSameFileTwiceDoublesNothing) {
  TempDir dir;
  RecordingFeedback feedback;
  const std::string path = dir.File("p.vlx");
  ASSERT_EQ(WriteParaFile(path, FullSet(), feedback), 1);
  TParaSet set = NewSet();
  ASSERT_EQ(ReadParaFile(path, set, feedback), 1);
  ASSERT_EQ(ReadParaFile(path, set, feedback), 1);
  // Reading the file twice into one set leaves the file's own counts, 3 and 2.
  EXPECT_EQ(set.Addresses.Count(), 3);
  EXPECT_EQ(set.MoreFiles.Count(), 2);
}

TEST(ParaFileRoundTrip, PaymentsKeepTheirPointInAGermanLocale) {
  // Under a German locale, whose decimal separator is a comma, payments must still be written and
  // read with a point; the test is skipped where that locale cannot be set.
  const test::GermanLocale german;
  if (!german.active()) GTEST_SKIP() << german.why();
  const std::string text = ParaFileText(FullSet());
  EXPECT_NE(text.find("\r\n1234.5\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n12345.669922\r\n"), std::string::npos);
  TParaSet loaded;
  // ParseParaText returns an empty optional when nothing is damaged.
  ASSERT_FALSE(ParseParaText(text, loaded));
  EXPECT_EQ(loaded, FullSet());
  ASSERT_FALSE(ParseParaText(Join(ValidLines()), loaded));
  // ValidLines holds 9.5, which must also read with the point.
  EXPECT_EQ(loaded.Addresses.At(0).Payment, 9.5f);
}

struct PaymentCase {
  float payment;
  const char* written;
};

// Names each case by its expected text in test output.
void PrintTo(const PaymentCase& c, std::ostream* out) { *out << c.written; }

class PaymentTest : public testing::TestWithParam<PaymentCase> {};

TEST_P(PaymentTest, WrittenAndReadBack) {
  const PaymentCase& c = GetParam();
  EXPECT_EQ(PaymentFileText(c.payment), c.written);
  TParaSet set = NewSet();
  set.Addresses.Add(TAddressRecord(1, "n", "", "", "", "", "", "", "", "", 0, c.payment, ""));
  TParaSet loaded;
  ASSERT_FALSE(ParseParaText(ParaFileText(set), loaded));
  // Reading back must give the same float for every case, so no text loses precision.
  EXPECT_EQ(loaded.Addresses.At(0).Payment, c.payment) << c.written;
}

// The cases show the rule: up to six decimals with trailing zeros dropped from 0.0001 up to below
// ten million, exponent notation outside that range, and more digits where six decimals would not
// read back to the same float.
INSTANTIATE_TEST_SUITE_P(ParaFile, PaymentTest,
                         testing::Values(PaymentCase{0.0f, "0"}, PaymentCase{40.0f, "40"}, PaymentCase{12.5f, "12.5"},
                                         PaymentCase{19.99f, "19.99"}, PaymentCase{1234.5f, "1234.5"},
                                         PaymentCase{12345.67f, "12345.669922"}, PaymentCase{-49.5f, "-49.5"},
                                         // exactly halfway between two six-decimal texts: to even
                                         PaymentCase{122.0703125f, "122.070312"},
                                         PaymentCase{366.2109375f, "366.210938"}, PaymentCase{0.00015f, "0.00015"},
                                         // the float nearest 0.0001 lies just below it
                                         PaymentCase{0.0001f, "1e-04"}, PaymentCase{9999999.0f, "9999999"},
                                         // exponent notation below 0.0001 and from ten million on
                                         PaymentCase{0.00005f, "5e-05"}, PaymentCase{10000000.0f, "1e+07"},
                                         PaymentCase{123456789.0f, "1.2345679e+08"},
                                         // six decimals would not tell this value from 1
                                         PaymentCase{1.00000012f, "1.0000001"}),
                         test::ReadableCaseName());

TEST(ParaFileRead, AcceptsLfLineEndsAndLooseSpacing) {
  // LF only, blank lines in front of tokens, blanks around paths, text after the
  // number and after the payment, a remark with blanks kept whole.
  const std::string text = Ansi(
      "1\n\n0\n1\n  1\n  /pfad mit/blanks/prog.exe  \n/ziel/\n1\n   weitere datei.txt \n-1\n-1\n5\n1\n2\n3\n4\n5\n6\n"
      "0\n17.12.26\n1\n---Kundendaten---\n"
      "4 (nachgetragen)\nName\n\nStraße\n\n\n\n\n\n\n 99\n12.5 DM bar\n  Rest mit  Blanks \n");
  TParaSet set;
  ASSERT_FALSE(ParseParaText(text, set));
  // The blank line before the second flag is skipped, so the flags read 1, 0, 1, 1 and
  // RecordCustomer, the second flag, is 0.
  EXPECT_EQ(set.RecordCustomer, 0);
  EXPECT_EQ(set.SourceFile, "/pfad mit/blanks/prog.exe");
  EXPECT_EQ(set.TargetDir, "/ziel/");
  ASSERT_EQ(set.MoreFiles.Count(), 1);
  EXPECT_EQ(set.MoreFiles.TextAt(0), "weitere datei.txt");
  // NextNumber is 5 and the six keys are 1 to 6, so ShiftFeedback2, the last of them, is 6.
  EXPECT_EQ(set.ShiftFeedback2, 6);
  ASSERT_EQ(set.Addresses.Count(), 1);
  const TAddressRecord& r = set.Addresses.At(0);
  // Text after a leading number is ignored, so "4 (nachgetragen)" gives 4.
  EXPECT_EQ(r.Number, 4);
  EXPECT_EQ(r.Name, "Name");
  // Text fields take their line as it stands, even when empty, so the six empty lines after the
  // street fill six fields.
  EXPECT_EQ(r.Firm, "");
  EXPECT_EQ(r.Street, Ansi("Straße"));
  EXPECT_EQ(r.Id, 99);
  // The payment keeps its leading number and drops the text after it.
  EXPECT_EQ(r.Payment, 12.5f);
  // Unlike the paths, the remark keeps its blanks at both ends.
  EXPECT_EQ(r.Remark, "  Rest mit  Blanks ");
}

TEST(ParaFileRead, FixtureWithCrLf) {
  RecordingFeedback feedback;
  TParaSet set = NewSet();
  // A file from the fixtures directory with CR LF line ends.
  ASSERT_EQ(ReadParaFile(VENDOLUX_FIXTURES "/params/customers.vlx", set, feedback), 1);
  EXPECT_TRUE(feedback.errors.empty());
  EXPECT_EQ(set.SourceFile, "/home/vertrieb/Mein Programm/prog.exe");
  EXPECT_EQ(set.NamePos, 123);
  EXPECT_EQ(set.NextNumber, 13);
  EXPECT_EQ(set.CaesarKey1, -16);
  EXPECT_EQ(set.CaesarKey2, 5);
  EXPECT_EQ(set.ShiftStart, 255);
  EXPECT_EQ(set.ShiftFeedback1, 0);
  ASSERT_EQ(set.Addresses.Count(), 3);
  EXPECT_EQ(set.Addresses.At(0).Name, Ansi("Jürgen Müller"));
  EXPECT_EQ(set.Addresses.At(0).Remark, "Bitte  mit Rechnung");
  EXPECT_EQ(set.Addresses.At(1).Firm, "");
  EXPECT_EQ(set.Addresses.At(2).Number, 3);
  EXPECT_EQ(set.Addresses.At(2).Id, -5);
  EXPECT_EQ(set.Addresses.At(2).Payment, 12345.67f);

  TParaSet fromLf;
  ASSERT_EQ(ReadParaFile(VENDOLUX_FIXTURES "/params/customers_lf.vlx", fromLf, feedback), 1);
  // The same content with LF line ends must give the same set.
  EXPECT_EQ(fromLf, set);
}

TEST(ParaFileRead, MissingFileChangesNothing) {
  TempDir dir;
  RecordingFeedback feedback;
  TParaSet set = FullSet();
  const std::string path = dir.File("Fehlt.VLX");
  // -1 is the read error code, and the set keeps its former content.
  EXPECT_EQ(ReadParaFile(path, set, feedback), -1);
  EXPECT_EQ(set, FullSet());
  ASSERT_EQ(feedback.errors.size(), 1u);
  EXPECT_EQ(feedback.errors[0].caption, Ansi("Parameterdatei öffnen"));
  // The message is the file error text for -1 followed by the system's reason.
  EXPECT_EQ(feedback.errors[0].text, Ansi("Dateifehler!\nPrüfen Sie, ob die Datei " + path +
                                          " existiert.\nSystemmeldung: Datei oder Verzeichnis nicht gefunden."));
  EXPECT_EQ(feedback.statuses, std::vector<std::string>{Ansi(" öffne Parameterdatei...")});
  EXPECT_EQ(feedback.busyDepth, 0);

  // A directory cannot be read as a parameter file either.
  EXPECT_EQ(ReadParaFile(dir.path().string(), set, feedback), -1);
  EXPECT_EQ(feedback.errors.size(), 2u);
  EXPECT_EQ(set, FullSet());
}

// A file of another owner that may not be read: the message names the reason.
TEST(ParaFileRead, AFileThatMayNotBeReadIsReportedWithTheSystemsReason) {
  TempDir dir;
  // The directory must be open to everyone so the unprivileged run can reach the file; only the
  // file itself is closed to it.
  test::OpenToEveryone(dir.path());
  const std::string path = dir.File("geheim.vlx");
  RecordingFeedback written;
  ASSERT_EQ(WriteParaFile(path, FullSet(), written), 1);
  test::SetRunnerPermissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string expected =
      Ansi("Dateifehler!\nPrüfen Sie, ob die Datei " + path + " existiert.\nSystemmeldung: keine Berechtigung.");
  // The check runs in the unprivileged process and returns 1 only if the read failed with exactly
  // the expected single message.
  EXPECT_EQ(test::RunUnprivileged([&] {
              RecordingFeedback feedback;
              TParaSet set;
              const int result = ReadParaFile(path, set, feedback);
              return result == -1 && feedback.errors.size() == 1 && feedback.errors[0].text == expected ? 1 : 0;
            }),
            1);
}

TEST(ParaFileRead, EachMissingFurtherFileGivesOneMessage) {
  TempDir dir;
  TParaSet written = FullSet();
  // The master file lies in the test directory, where the further file names are looked up, as the
  // messages below show.
  written.SourceFile = dir.File("prog.exe");
  written.MoreFiles.Clear();
  written.MoreFiles.Add("da.txt");
  written.MoreFiles.Add("weg eins.txt");
  written.MoreFiles.Add("weg2.txt");
  WriteFileBytes(dir.File("da.txt"), "x");
  std::filesystem::create_directory(dir.File("weg2.txt"));  // a directory is no further file
  RecordingFeedback feedback;
  ASSERT_EQ(WriteParaFile(dir.File("p.vlx"), written, feedback), 1);
  TParaSet set = NewSet();
  // Missing further files do not fail the read; the result is still 1.
  EXPECT_EQ(ReadParaFile(dir.File("p.vlx"), set, feedback), 1);
  EXPECT_EQ(set, written);  // the names stay in the list
  // da.txt exists, so each of the other two gives one message, in list order.
  ASSERT_EQ(feedback.errors.size(), 2u);
  EXPECT_EQ(feedback.errors[0].caption, Ansi("Parameterdatei öffnen"));
  EXPECT_EQ(feedback.errors[0].text, Ansi("Dateifehler!\nPrüfen Sie, ob die Datei " + dir.File("weg eins.txt") +
                                          " existiert.\nSystemmeldung: Datei oder Verzeichnis nicht gefunden."));
  EXPECT_EQ(feedback.errors[1].text, Ansi("Dateifehler!\nPrüfen Sie, ob die Datei " + dir.File("weg2.txt") +
                                          " existiert.\nSystemmeldung: ist ein Verzeichnis."));
  // The messages come after the busy state has ended.
  EXPECT_FALSE(feedback.busyDuringError);
}

TEST(ParaFileRead, RelativePathsAreTakenFromTheFilesDirectory) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "produkt" / "ziel");
  WriteFileBytes(dir.File("produkt/liesmich.txt"), "x");
  // Each case gives source and target as written and as expected after reading. Relative names are
  // joined to the parameter file's directory and normalized, while absolute ones stay as they are.
  const struct {
    const char* source;
    const char* target;
    std::string sourceRead;
    std::string targetRead;
  } cases[] = {
      {"prog.exe", "ziel/", dir.File("produkt/prog.exe"), dir.File("produkt/ziel/")},
      {"./bin/../prog.exe", "../produkt/ziel/", dir.File("produkt/prog.exe"), dir.File("produkt/ziel/")},
      {"/opt/prog.exe", "/mnt/disk/", "/opt/prog.exe", "/mnt/disk/"},
      {"*.exe", "*.exe", "*.exe", "*.exe"},  // not chosen yet: kept as it is
  };
  const std::filesystem::path saved = std::filesystem::current_path();
  for (const auto& c : cases) {
    TParaSet written = FullSet();
    written.SourceFile = c.source;
    written.TargetDir = c.target;
    written.MoreFiles.Clear();
    written.MoreFiles.Add("liesmich.txt");
    RecordingFeedback feedback;
    ASSERT_EQ(WriteParaFile(dir.File("produkt/p.vlx"), written, feedback), 1);
    // Read through a relative name from another directory.
    std::filesystem::current_path(dir.path());
    TParaSet set = NewSet();
    EXPECT_EQ(ReadParaFile("produkt/p.vlx", set, feedback), 1) << c.source;
    // The saved directory is restored before the checks, so later cases and tests start where they
    // should.
    std::filesystem::current_path(saved);
    EXPECT_EQ(set.SourceFile, c.sourceRead);
    EXPECT_EQ(set.TargetDir, c.targetRead);
    // The further file lies beside a relative master: found there, no message.
    const bool beside = c.sourceRead == dir.File("produkt/prog.exe");
    // In the last two cases the further file is not found and gives one message.
    EXPECT_EQ(feedback.errors.size(), beside ? 0u : 1u) << c.source;
  }
}

// A valid file (20 header lines, one further file, one customer) that the damage cases
// change. Lines: 1-4 flags, 5 source, 6 target, 7 N=1, 8 name, 9 NamePos, 10 FirmPos,
// 11 NextNumber, 12-17 keys, 18 date format, 19 release date, 20 M, 21 marker, 22-34 block.
std::vector<std::string> ValidLines() {
  return {"1",        "1",     "1",     "0",   "/a/prog.exe", "/ziel/",   "1",
          "x.txt",    "-1",    "-1",    "2",   "7",           "-3",       "12",
          "165",      "3",     "6",     "0",   "17.12.26",    "1",        "---Kundendaten---",
          "1",        "Name",  "Firma", "Str", "12345",       "Stadt",    "0221",
          "17.12.26", "09:30", "SN",    "42",  "9.5",         "Bemerkung"};
}

// Ends every line with CR LF, the last one too.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct DamageCase {
  const char* name;
  std::string text;
  // The line the message must name, counted from 1.
  int line;
  const char* what;              // UTF-8, part of the message
  const char* reason = nullptr;  // UTF-8, checked where given
};

// A file of `count` customers whose lines end in `end`; `stated` is the count it gives.
std::string WithCustomers(int count, const std::string& end = "\r\n", int stated = -1) {
  auto lines = ValidLines();
  lines[19] = std::to_string(stated < 0 ? count : stated);
  lines.resize(21);
  for (int i = 0; i < count; ++i) {
    const auto block = ValidLines();
    lines.insert(lines.end(), block.begin() + 21, block.end());
  }
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::vector<DamageCase> DamageCases() {
  // Replaces the line with the given 1-based number by value.
  const auto with = [](int line, std::string value) {
    auto lines = ValidLines();
    lines[static_cast<std::size_t>(line - 1)] = std::move(value);
    return Join(lines);
  };
  // Keeps only the first given number of lines, each with its line end.
  const auto cut = [](int lines) {
    auto all = ValidLines();
    all.resize(static_cast<std::size_t>(lines));
    return Join(all);
  };
  // Drops the last line, the remark, together with its line end.
  auto noRemarkLine = Join(ValidLines());
  noRemarkLine.resize(noRemarkLine.size() - std::string("Bemerkung\r\n").size());
  // Applies several replacements at once, again with 1-based line numbers.
  const auto edited = [](std::vector<std::pair<int, std::string>> changes) {
    auto lines = ValidLines();
    for (auto& [line, value] : changes) lines[static_cast<std::size_t>(line - 1)] = std::move(value);
    return Join(lines);
  };
  constexpr const char* kCharset = "Zeichensatz";
  constexpr const char* kInUtf8 = "die Datei ist in UTF-8 gespeichert, erwartet wird Windows-1252 (ANSI)";
  // A name too long only in UTF-8, in the last customer, behind the first 64 KiB of an
  // otherwise ASCII file.
  std::string lateUtf8 = WithCustomers(1000);
  // rfind finds the last "Name", which is the name line of the last customer.
  lateUtf8.replace(lateUtf8.rfind("Name"), 4, "Müller & Söhne GmbH");
  // The two byte order mark bytes, then each byte of the text followed by a zero byte: the ASCII
  // text as UTF-16 in little-endian order.
  std::string utf16 = "\xFF\xFE";
  for (char c : Join(ValidLines())) utf16 += std::string{c, '\0'};
  return {
      {"EmptyFile", "", 1, "Aktivität \"Dateien kopieren\""},
      {"FlagNotANumber", with(2, "ja"), 2, "Aktivität \"Kundendaten festhalten\""},
      {"NumberWithTrailingText", with(12, "7x"), 12, "Cäsar-Schlüssel 1"},
      {"KeyOutOfRange", with(13, "40000"), 13, "Cäsar-Schlüssel 2"},
      {"OffsetOutOfRange", with(9, "2147483648"), 9, "Position des Namens"},
      {"NegativeFileCount", with(7, "-1"), 7, "Anzahl der weiteren Dateien"},
      {"ReleaseDateTooLong", with(19, "17.12.2026"), 19, "Freigabedatum"},
      {"CountNotANumber", with(20, "eins"), 20, "Anzahl der Kunden"},
      {"CountFarBeyondTheData", with(20, "1000000"), 20, "Anzahl der Kunden"},
      // a missing value is reported at the line where it would have stood
      {"CountLargerThanBlocks", with(20, "2"), 35, "Kunde 2 von 2, Nummer"},
      {"MissingLinesInHeader", cut(15), 16, "Rückführung 1"},
      {"BlockCutShort", cut(27), 28, "Kunde 1 von 1, Telefon"},
      {"MissingRemarkLine", noRemarkLine, 34, "Kunde 1 von 1, Bemerkung"},
      {"LastLineWithoutLineEnd", cut(15).substr(0, cut(15).size() - 2), 16, "Rückführung 1"},
      // customer blocks beyond the count would be lost at the next save
      {"CountSmallerThanBlocks", WithCustomers(2, "\r\n", 1), 35, "nach Kunde 1 von 1",
       "weiterer Text \"1\", die Anzahl der Kunden in Zeile 20 ist 1"},
      {"CountZeroWithABlock", with(20, "0"), 22, "nach der Kennzeile"},
      {"TextAfterTheLastCustomer", Join(ValidLines()) + "\r\n  Nachtrag\r\n", 36, "nach Kunde 1 von 1"},
      {"TextAfterTheDosEndMark", Join(ValidLines()) + "\x1a\r\n\x1a", 36, "nach Kunde 1 von 1"},
      {"RecordDateTooLong", with(29, "15.03.2026"), 29, "Kunde 1 von 1, Datum"},
      {"ReleaseDateYearNotOfTheOldForm", with(19, "17.12.226"), 19, "Freigabedatum"},
      {"CrInsideAPath", with(5, "/a/pr\rog.exe"), 5, "Quelldatei"},
      // what is wrong with the whole file rather than with the value where reading stopped
      {"CrOnlyLineEnds", WithCustomers(1, "\r"), 1, "Zeilenenden",
       "die Zeilen enden nur mit CR, erwartet werden CR LF oder LF"},
      {"Utf8ByteOrderMark", "\xEF\xBB\xBF" + Join(ValidLines()), 1, kCharset, kInUtf8},
      {"Utf16", utf16, 1, kCharset, "die Datei ist in UTF-16 gespeichert, erwartet wird Windows-1252 (ANSI)"},
      {"Utf8NameTooLong", with(23, "Müller & Söhne GmbH"), 23, kCharset, kInUtf8},
      // named at the first UTF-8 character, although reading stopped at the ID
      {"Utf8DamageElsewhere", edited({{24, "Weiß"}, {32, "4x2"}}), 24, kCharset, kInUtf8},
      {"Utf8NameTooLongBehindTheHead", lateUtf8, 23 + 13 * 999, kCharset, kInUtf8},
      // CP1252 text is not taken for UTF-8
      {"Cp1252NameTooLong", with(23, Ansi("Müller & Söhne GmbH & Co")), 23, "Kunde 1 von 1, Name",
       "länger als 20 Zeichen"},
      {"NameTooLong", with(23, "ABCDEFGHIJKLMNOPQRSTU"), 23, "Kunde 1 von 1, Name"},
      {"PostalCodeTooLong", with(26, "123456"), 26, "Kunde 1 von 1, PLZ"},
      {"RemarkTooLong", with(34, std::string(61, 'r')), 34, "Kunde 1 von 1, Bemerkung"},
      {"IdNotANumber", with(32, "4x2"), 32, "Kunde 1 von 1, ID"},
      {"PaymentNotANumber", with(33, "DM 9.5"), 33, "Kunde 1 von 1, Betrag"},
      {"PaymentInfinite", with(33, "inf"), 33, "Kunde 1 von 1, Betrag"},
      {"PaymentBeyondFloat", with(33, "1e39"), 33, "Kunde 1 von 1, Betrag"},
      {"CustomerNumberOutOfRange", with(22, "32768"), 22, "Kunde 1 von 1, Nummer"},
      {"PathTooLong", with(5, "/" + std::string(5000, 'p')), 5, "Quelldatei"},
  };
}

// Names each case in test output.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedFileTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFileTest, ChangesNothingAndNamesFileAndLine) {
  const DamageCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("Kaputt.vlx");
  WriteFileBytes(path, c.text);
  RecordingFeedback feedback;
  // The set starts as FullSet, so any partial read would show as a difference.
  TParaSet set = FullSet();
  EXPECT_EQ(ReadParaFile(path, set, feedback), -1);
  EXPECT_EQ(set, FullSet());
  ASSERT_EQ(feedback.errors.size(), 1u);
  EXPECT_EQ(feedback.errors[0].caption, Ansi("Parameterdatei öffnen"));
  // The message is CP1252 and is converted to UTF-8 to compare it with the case texts.
  const std::string message = Cp1252ToUtf8(feedback.errors[0].text);
  EXPECT_NE(message.find("Die Parameterdatei " + path + " ist beschädigt"), std::string::npos) << message;
  EXPECT_NE(message.find("Zeile " + std::to_string(c.line) + ", " + c.what + ":"), std::string::npos) << message;
  if (c.reason) {
    EXPECT_NE(message.find(std::string(": ") + c.reason + ".\n"), std::string::npos) << message;
  }
  EXPECT_NE(message.find("Es wurde nichts geändert."), std::string::npos) << message;
  // Busy state has ended before the message is shown.
  EXPECT_EQ(feedback.busyDepth, 0);
  EXPECT_FALSE(feedback.busyDuringError);
}

INSTANTIATE_TEST_SUITE_P(ParaFile, DamagedFileTest, testing::ValuesIn(DamageCases()), test::ReadableCaseName());

// Guards the damage cases: unedited, their base reads cleanly with one customer.
TEST(ParaFileRead, TheValidBaseOfTheDamageCasesReads) {
  TParaSet set;
  EXPECT_FALSE(ParseParaText(Join(ValidLines()), set));
  EXPECT_EQ(set.Addresses.Count(), 1);
}

// The old program wrote the year less 1900, three digits from 2000 on.
std::string WithOldDates() {
  auto lines = ValidLines();
  lines[18] = "17.12.126";
  lines[28] = "15.03.100";
  return Join(lines);
}

TEST(ParaFileRead, ThreeDigitYearsOfTheOldProgramReadAsTwoDigits) {
  const struct {
    int line;
    const char* old;
    const char* read;
  } cases[] = {
      {19, "17.12.126", "17.12.26"}, {19, "12/24/100", "12/24/00"}, {19, "01.01.199", "01.01.99"},
      {29, "15.03.126", "15.03.26"}, {29, "01.01.100", "01.01.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old);
    auto lines = ValidLines();
    lines[static_cast<std::size_t>(c.line - 1)] = c.old;
    TempDir dir;
    WriteFileBytes(dir.File("alt.vlx"), Join(lines));
    RecordingFeedback feedback;
    TParaSet set;
    ASSERT_EQ(ReadParaFile(dir.File("alt.vlx"), set, feedback), 1);
    // The three-digit year loses its hundreds: 126 gives 26, 100 gives 00.
    EXPECT_EQ(c.line == 19 ? set.ReleaseDate : set.Addresses.At(0).Date.str(), c.read);
    ASSERT_EQ(WriteParaFile(dir.File("neu.vlx"), set, feedback), 1);
    lines[static_cast<std::size_t>(c.line - 1)] = c.read;
    // Writing gives two-digit years and otherwise the same bytes as the input.
    EXPECT_EQ(ReadFileBytes(dir.File("neu.vlx")), Join(lines));
  }
}

TEST(ParaFileRead, BlankLinesAndADosEndMarkMayFollowTheLastCustomer) {
  const std::string base = Join(ValidLines());
  TParaSet expected;
  ASSERT_FALSE(ParseParaText(base, expected));
  // Blank lines, lines of blanks and tabs, a DOS end mark, and a last line without its line end,
  // all after the final block.
  for (const std::string& text : {base + "\r\n\r\n", base + "  \r\n\t\n \r\n", base + "\x1a", base + "\r\n\x1a\r\n",
                                  base.substr(0, base.size() - 2)}) {
    TParaSet set;
    const auto damage = ParseParaText(text, set);
    // The streamed text is evaluated only if the expectation fails, so damage is dereferenced only
    // when it holds a value.
    EXPECT_FALSE(damage) << damage->line << " " << damage->reason;
    EXPECT_EQ(set, expected);
  }
}

TEST(ParaFileRead, PiecesOfAnySizeReadTheSame) {
  // The reader of a file gets its bytes in pieces; values and line ends cut at a piece's
  // border must read as if whole.
  std::vector<std::string> texts = {ParaFileText(FullSet()), Join(ValidLines()), WithOldDates()};
  for (const DamageCase& c : DamageCases()) texts.push_back(c.text);
  for (const std::string& text : texts) {
    TParaSet whole;
    const auto wholeDamage = ParseParaText(text, whole);
    // The third argument is the piece size; size 1 cuts every CR LF in two.
    for (std::size_t chunk : {1u, 2u, 3u, 7u, 64u}) {
      TParaSet pieces;
      const auto damage = ParseParaText(text, pieces, chunk);
      // Damaged or not, the pieces must agree with the whole text, down to line, field and reason.
      ASSERT_EQ(damage.has_value(), wholeDamage.has_value()) << chunk;
      if (damage) {
        EXPECT_EQ(damage->line, wholeDamage->line) << chunk << " " << damage->what;
        EXPECT_EQ(damage->what, wholeDamage->what) << chunk;
        EXPECT_EQ(damage->reason, wholeDamage->reason) << chunk;
      } else {
        EXPECT_EQ(pieces, whole) << chunk;
      }
    }
  }
}

TEST(ParaFileRead, InputsThatAreNoRegularFilesCannotBeRead) {
  // A pipe or a device never ends or blocks; it counts as a file that cannot be read.
  TempDir dir;
  const std::string fifo = dir.File("rohr.vlx");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("ordner.vlx"));
  const struct {
    std::string path;
    const char* reason;
  } inputs[] = {{fifo, "ist keine normale Datei"},
                {"/dev/zero", "ist keine normale Datei"},
                {dir.File("ordner.vlx"), "ist ein Verzeichnis"}};
  for (const auto& input : inputs) {
    const std::string& path = input.path;
    RecordingFeedback feedback;
    TParaSet set = FullSet();
    EXPECT_EQ(ReadParaFile(path, set, feedback), -1) << path;
    EXPECT_EQ(set, FullSet()) << path;
    ASSERT_EQ(feedback.errors.size(), 1u) << path;
    EXPECT_EQ(feedback.errors[0].text, Ansi("Dateifehler!\nPrüfen Sie, ob die Datei " + path +
                                            " existiert.\nSystemmeldung: " + input.reason + "."))
        << path;
  }
}

TEST(ParaFileWrite, LineBreaksInTheRemarkBecomeBlanks) {
  TParaSet set = NewSet();
  TAddressRecord record(1, "n", "", "", "", "", "", "", "", "", 0, 1.0f, "");
  // CR LF and LF each become one blank.
  record.Remark = "Zeile eins\r\nZeile zwei\nDrei";
  set.Addresses.Add(record);
  TParaSet loaded;
  ASSERT_FALSE(ParseParaText(ParaFileText(set), loaded));
  EXPECT_EQ(loaded.Addresses.At(0).Remark, "Zeile eins Zeile zwei Drei");
}

TEST(ParaFileWrite, ReplacesTheFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.File("p.vlx");
  // The old file is longer than the new text, so any leftover bytes would show.
  WriteFileBytes(path, std::string(5000, 'x'));
  ::chmod(path.c_str(), 0640);
  RecordingFeedback feedback;
  ASSERT_EQ(WriteParaFile(path, NewSet(), feedback), 1);
  EXPECT_EQ(ReadFileBytes(path), ParaFileText(NewSet()));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // Only the permission bits are compared.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // Nothing but the file itself is left in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(ParaFileWrite, ThroughASymbolicLinkReplacesTheLinkedFile) {
  TempDir dir;
  WriteFileBytes(dir.File("echt.vlx"), "alt");
  // A relative link within the same directory.
  std::filesystem::create_symlink("echt.vlx", dir.File("link.vlx"));
  RecordingFeedback feedback;
  ASSERT_EQ(WriteParaFile(dir.File("link.vlx"), NewSet(), feedback), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.vlx")));
  EXPECT_EQ(ReadFileBytes(dir.File("echt.vlx")), ParaFileText(NewSet()));
}

TEST(ParaFileWrite, TargetThatCannotBeCreated) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("ordner.vlx"));
  ASSERT_EQ(::mkfifo(dir.File("leitung.vlx").c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* reason;
  } targets[] = {{dir.File("fehlt/p.vlx"), "Datei oder Verzeichnis nicht gefunden"},
                 {dir.File("ordner.vlx"), "ist ein Verzeichnis"},
                 {dir.File("leitung.vlx"), "ist keine normale Datei"}};
  for (const auto& target : targets) {
    const std::string& path = target.path;
    RecordingFeedback feedback;
    // -2 is the write error code.
    EXPECT_EQ(WriteParaFile(path, NewSet(), feedback), -2);
    ASSERT_EQ(feedback.errors.size(), 1u);
    EXPECT_EQ(feedback.errors[0].caption, Ansi("Parameterdatei speichern"));
    EXPECT_EQ(feedback.errors[0].text,
              Ansi("Dateifehler!\nPrüfen Sie, ob der Datenträger voll oder er bzw. die Datei " + path +
                   " schreibgeschützt ist.\nSystemmeldung: " + target.reason + "."));
  }
  // Neither the directory nor the pipe is replaced by a file.
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("ordner.vlx")));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.File("leitung.vlx")));
}

// Saving keeps what else refers to the file: further hard links (the file is written in
// place), a chain of symbolic links (the file at its end is replaced), owner, group and
// permissions.
TEST(ParaFileWrite, KeepsHardLinksSymbolicLinksOwnerAndPermissions) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    const char* saved;  // the path saved to
    const char* file;   // the file that holds the parameter set afterwards
    const char* hardLink;
    // True where the file must keep its inode, because it is written in place.
    bool inPlace;
  };
  const Case cases[] = {
      {"plain file", "p.vlx", "p.vlx", nullptr, false},
      {"hard link", "p.vlx", "p.vlx", "kopie.vlx", true},
      {"chain of symbolic links", "link.vlx", "sub/echt.vlx", nullptr, false},
  };
  // Only root may give a file to another owner, so owner and group change only in that case.
  const bool root = ::geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir.File("sub"));
    WriteFileBytes(dir.File(c.file), "alt");
    ::chmod(dir.File(c.file).c_str(), 0604);
    if (root) {
      // A different owner and group from the runner's, to show that they are kept.
      ASSERT_EQ(::chown(dir.File(c.file).c_str(), 65534, 65534), 0);
    }
    if (c.hardLink) fs::create_hard_link(dir.File(c.file), dir.File(c.hardLink));
    if (std::string(c.saved) != c.file) {
      // link.vlx points to sub/mitte.vlx, which points to echt.vlx in the same subdirectory.
      fs::create_symlink("sub/mitte.vlx", dir.File(c.saved));
      fs::create_symlink("echt.vlx", dir.File("sub/mitte.vlx"));
    }
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(dir.File(c.file).c_str(), &before), 0);
    RecordingFeedback feedback;

    ASSERT_EQ(WriteParaFile(dir.File(c.saved), FullSet(), feedback), 1);

    EXPECT_EQ(ReadFileBytes(dir.File(c.file)), ParaFileText(FullSet()));
    if (c.hardLink) {
      EXPECT_EQ(ReadFileBytes(dir.File(c.hardLink)), ParaFileText(FullSet()));
    }
    if (std::string(c.saved) != c.file) {
      EXPECT_TRUE(fs::is_symlink(dir.File(c.saved)));
      EXPECT_TRUE(fs::is_symlink(dir.File("sub/mitte.vlx")));
    }
    ASSERT_EQ(::stat(dir.File(c.file).c_str(), &after), 0);
    // The hard-linked file keeps its inode; in the other cases a new file takes the old one's
    // place at the end of the chain.
    EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
  }
}

TEST(ParaFileWrite, WritableFileInAReadOnlyDirectory) {
  // As an ordinary user (permissions do not bind root): the directory admits no new
  // file, so the file is written in place.
  TempDir dir;
  test::OpenToEveryone(dir.path());
  const std::string sub = dir.File("nur-lesen");
  std::filesystem::create_directory(sub);
  const std::string path = sub + "/p.vlx";
  WriteFileBytes(path, ParaFileText(NewSet()));
  ::chmod(path.c_str(), 0666);
  ::chmod(sub.c_str(), 0555);

  // The write runs as an ordinary user, who cannot create a file in the directory but may write
  // the file itself.
  const int result = test::RunUnprivileged([&] {
    RecordingFeedback feedback;
    return WriteParaFile(path, FullSet(), feedback);
  });

  EXPECT_EQ(result, 1);
  EXPECT_EQ(ReadFileBytes(path), ParaFileText(FullSet()));
}

// A save killed at any moment leaves the previous or the new file, whole.
TEST(ParaFileWrite, KilledAtAnyMomentTheFileIsOldOrNew) {
  TempDir dir;
  const std::string path = dir.File("p.vlx");
  TParaSet big = FullSet();
  // 3 + 30000 = 30003 customers make the write long enough for kills to land inside it.
  for (int i = 0; i < 30000; ++i) big.Addresses.Add(big.Addresses.At(i % 3));
  const std::string old = ParaFileText(NewSet()), saved = ParaFileText(big);
  WriteFileBytes(path, old);
  const test::KillRounds rounds = test::KillAtAdaptiveMoments(
      {.seed = 7},
      [&](int) {
        RecordingFeedback quiet;
        return WriteParaFile(path, big, quiet) == 1;
      },
      [&](int round, int completed) {
        // Before any complete save the file may still be old; after one it must be the saved text.
        // Resetting it to the old text lets the next round tell the two apart again.
        const std::string now = ReadFileBytes(path);
        ASSERT_TRUE(now == saved || (completed == 0 && now == old))
            << "round " << round << ", " << completed << " complete: " << now.size() << " bytes";
        if (now == saved) WriteFileBytes(path, old);
      });
  ASSERT_FALSE(rounds.childFailed) << "a save failed";
  EXPECT_TRUE(rounds.SawBoth()) << "kills before and after a complete save";
  RecordingFeedback feedback;
  ASSERT_EQ(WriteParaFile(path, big, feedback), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
      << "a temporary file was left";
}

TEST(ParaFileWrite, FailedWriteLeavesThePreviousFileIntact) {
  TempDir dir;
  const std::string path = dir.File("p.vlx");
  const std::string previous = ParaFileText(NewSet());
  WriteFileBytes(path, previous);
  // Let writing stop with "file too large" after 100 bytes, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ is ignored, so going past the size limit makes the write fail with an error instead of
  // ending the process.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, so the old limit can be set again.
  small.rlim_cur = 100;
  ::setrlimit(RLIMIT_FSIZE, &small);
  RecordingFeedback feedback;
  const int result = WriteParaFile(path, FullSet(), feedback);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // The limit is restored before the checks, which read and write files themselves.
  EXPECT_EQ(result, -2);
  EXPECT_EQ(feedback.errors.size(), 1u);
  EXPECT_EQ(ReadFileBytes(path), previous);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

struct UnwritableCase {
  const char* name;
  // Edits FullSet into the state the case must refuse.
  std::function<void(TParaSet&)> change;
  std::string what;  // UTF-8
  const char* reason;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

class UnwritableValueTest : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableValueTest, IsRefusedAndNothingIsWritten) {
  const UnwritableCase& c = GetParam();
  TParaSet set = FullSet();
  c.change(set);
  TempDir dir;
  const std::string path = dir.File("p.vlx");
  WriteFileBytes(path, "bisher");
  RecordingFeedback feedback;
  EXPECT_EQ(WriteParaFile(path, set, feedback), -2);
  EXPECT_EQ(ReadFileBytes(path), "bisher");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
  ASSERT_EQ(feedback.errors.size(), 1u);
  EXPECT_EQ(feedback.errors[0].caption, Ansi("Parameterdatei speichern"));
  // Line breaks and tabs in the quoted value show as "?", and a long value is cut and ends in
  // dots.
  EXPECT_EQ(Cp1252ToUtf8(feedback.errors[0].text), "Die Parameterdatei " + path + " wurde nicht gespeichert.\n" +
                                                       c.what + ": " + c.reason + ".\nEs wurde nichts geschrieben.");
  // Nor is a new file created.
  EXPECT_EQ(WriteParaFile(dir.File("neu.vlx"), set, feedback), -2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("neu.vlx")));
}

// FullSet already holds two further files and three customers. An added further file is therefore
// 3 of 3, and 32766 more make 32768, one past the limit. Records 1 and 2 are customers 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    ParaFile, UnwritableValueTest,
    testing::Values(
        UnwritableCase{"LineFeedInTheSourcePath", [](TParaSet& s) { s.SourceFile = "/home/a\nb/prog.exe"; },
                       "Quelldatei \"/home/a?b/prog.exe\"", "enthält einen Zeilenumbruch"},
        UnwritableCase{"CrInTheTargetDirectory", [](TParaSet& s) { s.TargetDir = "/media/disk\r/"; },
                       "Zielverzeichnis \"/media/disk?/\"", "enthält einen Zeilenumbruch"},
        UnwritableCase{"EmptySourcePath", [](TParaSet& s) { s.SourceFile = ""; }, "Quelldatei \"\"", "ist leer"},
        UnwritableCase{"TargetDirectoryEndingInABlank", [](TParaSet& s) { s.TargetDir = "/media/disk 2/ "; },
                       "Zielverzeichnis \"/media/disk 2/ \"",
                       "beginnt oder endet mit einem Leerzeichen oder Tabulator"},
        UnwritableCase{"SourcePathTooLong", [](TParaSet& s) { s.SourceFile = "/" + std::string(4095, 'p'); },
                       "Quelldatei \"/ppppppppppppppppppppppppppppp...\"", "länger als 4095 Zeichen"},
        UnwritableCase{"EmptyFurtherFileName", [](TParaSet& s) { s.MoreFiles.Add(""); }, "weitere Datei 3 von 3 \"\"",
                       "ist leer"},
        UnwritableCase{"FurtherFileNameWithALineFeed", [](TParaSet& s) { s.MoreFiles.Add("zwei\nZeilen.txt"); },
                       "weitere Datei 3 von 3 \"zwei?Zeilen.txt\"", "enthält einen Zeilenumbruch"},
        UnwritableCase{"FurtherFileNameWithALeadingBlank", [](TParaSet& s) { s.MoreFiles.Add(" vorn.txt"); },
                       "weitere Datei 3 von 3 \" vorn.txt\"",
                       "beginnt oder endet mit einem Leerzeichen oder Tabulator"},
        UnwritableCase{"FurtherFileNameEndingInATab", [](TParaSet& s) { s.MoreFiles.Add("hinten.txt\t"); },
                       "weitere Datei 3 von 3 \"hinten.txt?\"",
                       "beginnt oder endet mit einem Leerzeichen oder Tabulator"},
        UnwritableCase{"TooManyFurtherFiles",
                       [](TParaSet& s) {
                         for (int i = 0; i < 32766; ++i) s.MoreFiles.Add("f");
                       },
                       "Anzahl der weiteren Dateien", "32768, höchstens möglich sind 32767"},
        UnwritableCase{"EmptyReleaseDate", [](TParaSet& s) { s.ReleaseDate = ""; }, "Freigabedatum \"\"", "ist leer"},
        UnwritableCase{"ReleaseDateWithABlank", [](TParaSet& s) { s.ReleaseDate = "17.12 26"; },
                       "Freigabedatum \"17.12 26\"", "enthält ein Leerzeichen oder einen Tabulator"},
        UnwritableCase{"ReleaseDateWithALineFeed", [](TParaSet& s) { s.ReleaseDate = "17.12.2\n"; },
                       "Freigabedatum \"17.12.2?\"", "enthält einen Zeilenumbruch"},
        UnwritableCase{"ReleaseDateTooLong", [](TParaSet& s) { s.ReleaseDate = "17.12.2026"; },
                       "Freigabedatum \"17.12.2026\"", "länger als 8 Zeichen"},
        UnwritableCase{"PaymentNotANumber",
                       [](TParaSet& s) {
                         // The change is made on the copy r and stored back with SetRecord.
                         TAddressRecord r = s.Addresses.GetRecord(1);
                         r.Payment = std::numeric_limits<float>::quiet_NaN();
                         s.Addresses.SetRecord(1, r);
                       },
                       "Kunde 2 von 3 (Nummer 2), Betrag", "keine endliche Zahl"},
        UnwritableCase{"PaymentInfinite",
                       [](TParaSet& s) {
                         TAddressRecord r = s.Addresses.GetRecord(2);
                         r.Payment = -std::numeric_limits<float>::infinity();
                         s.Addresses.SetRecord(2, r);
                       },
                       "Kunde 3 von 3 (Nummer -3), Betrag", "keine endliche Zahl"}),
    test::ReadableCaseName());

TEST(ParaFileWrite, ValuesAtTheirLimitsReadBack) {
  TParaSet set = FullSet();
  // 1 + 4094 = 4095 characters, the longest path accepted.
  set.SourceFile = "/" + std::string(4094, 'p');
  // Tabs and double blanks inside a path are kept; they are refused only at its ends.
  set.TargetDir = "/mit\tTab und  Blanks/";
  set.MoreFiles.Clear();
  // 32767 further files, the most allowed.
  for (int i = 0; i < 32767; ++i) set.MoreFiles.Add("datei " + std::to_string(i));
  // Eight characters, the longest release date.
  set.ReleaseDate = "31.12.93";
  // UnwritableValue gives the refusal, and it is empty when the set can be written.
  EXPECT_FALSE(UnwritableValue(set));
  TParaSet loaded;
  const auto damage = ParseParaText(ParaFileText(set), loaded);
  ASSERT_FALSE(damage) << damage->line << " " << damage->reason;
  EXPECT_EQ(loaded, set);
}

TEST(FileError, TextsAndOtherCodes) {
  EXPECT_EQ(FileErrorText("/Home/A.VLX", -1), Ansi("Dateifehler!\nPrüfen Sie, ob die Datei /Home/A.VLX existiert."));
  EXPECT_EQ(FileErrorText("/x", -2),
            Ansi("Dateifehler!\nPrüfen Sie, ob der Datenträger voll oder er bzw. die Datei /x schreibgeschützt ist."));
  RecordingFeedback feedback;
  // Codes 0, 1 and -3 show no message.
  for (int code : {0, 1, -3}) ShowFileError(feedback, "c", "/x", code);
  EXPECT_TRUE(feedback.errors.empty());
  ShowFileError(feedback, "Kopieren", "/x", -1);
  ASSERT_EQ(feedback.errors.size(), 1u);
  // The caller's caption is used as given.
  EXPECT_EQ(feedback.errors[0].caption, "Kopieren");
}

}  // namespace
}  // namespace vlx
