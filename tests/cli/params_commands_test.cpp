// Runs the built vendolux-cli on parameter files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "params/para_file.h"
#include "params/para_set.h"
#include "support/cli_runner.h"
#include "support/recording_feedback.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

using test::CliResult;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Most tests use the customers fixture; VENDOLUX_FIXTURES is a string-literal macro, so the path
// is joined at compile time.
const std::string kFixture = VENDOLUX_FIXTURES "/params/customers.vlx";

// Runs the program with these arguments and returns its exit code, standard output and error text.
CliResult Cli(const std::vector<std::string>& args) { return test::RunCli(args); }

// show prints the file's path and then seven values read from it, one per line, with nothing on
// the error stream.
TEST(CliShow, PrintsTheEightOverviewLines) {
  const CliResult run = Cli({"show", kFixture});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, kFixture +
                         "\n15.03.26\n/home/vertrieb/Mein Programm/prog.exe\n0\n/media/diskette/\n Kopie Name Firma\n"
                         "-16   +5   +16\nFF   0   7\n");
  EXPECT_EQ(run.err, "");
}

// weakly_canonical removes the ".." steps, so the path given to the program and the master path
// built from it are spelled alike.
TEST(CliShow, TheDemoProductOpensFromAnotherDirectory) {
  // The tests run in the build tree; the demo names its files relative to itself.
  const std::string demo =
      std::filesystem::weakly_canonical(VENDOLUX_FIXTURES "/../../examples/demo/demo.vlx").string();
  const CliResult run = Cli({"show", demo});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "") << "every file of the demo is found";
  const std::string master = std::filesystem::path(demo).parent_path().string() + "/vendoplan.exe";
  // The master program is expected in the demo's own directory, so names in the file resolve
  // against that directory and not the working directory.
  EXPECT_NE(run.out.find("\n" + master + "\n"), std::string::npos) << run.out;
}

TEST(CliShow, MissingFurtherFileIsReportedButTheFileIsShown) {
  TempDir dir;
  const std::string vlx = dir.File("p.vlx");
  // A parameter file written by hand with CR LF line ends. It names prog.exe by its full path and
  // fehlt.txt by a relative name that does not exist.
  WriteFileBytes(vlx, "1\r\n1\r\n1\r\n0\r\n" + dir.File("prog.exe") +
                          "\r\n*.exe\r\n1\r\nfehlt.txt\r\n-1\r\n-1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                          "01.02.26\r\n0\r\n---Kundendaten---\r\n");
  const CliResult run = Cli({"show", vlx});
  // A missing further file is only a warning: exit 0, the message on the error stream, and the
  // overview still printed.
  EXPECT_EQ(run.exitCode, 0);
  // The relative name fehlt.txt is reported as dir.File("fehlt.txt"), resolved against the
  // parameter file's directory.
  EXPECT_EQ(run.err, "Dateifehler!\nPrüfen Sie, ob die Datei " + dir.File("fehlt.txt") +
                         " existiert.\nSystemmeldung: Datei oder Verzeichnis nicht gefunden.\n");
  EXPECT_NE(run.out.find("\n1\n(unbenannt)\n"), std::string::npos) << run.out;
}

// The default view right-aligns the number in four places and gives every other column a fixed
// width. Anna Berg, with empty fields, is padded to the full width, and records keep the file's
// order: 7, 12, 3.
TEST(CliCustomers, ViewsAndFullLine) {
  CliResult run = Cli({"customers", kFixture});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            " Nr. Name                 Firma                Straße                 PLZ\n"
            "   7 Jürgen Müller        Müller & Söhne       Hauptstraße 5        50667\n"
            "  12 Anna Berg                                                           \n"
            "   3 Peter Weiß           Weiß GmbH            Ringstraße 100        8000\n");

  // View 9 shows ID, DM with two decimals, and the remark in a 60-wide column. Examples:
  // "Bemerkung" 9 + 51 spaces, "Bitte  mit Rechnung" 19 + 41, "Rabatt; Vorkasse" 16 + 44; the
  // double space inside the remark is kept.
  run = Cli({"customers", kFixture, "--view", "9"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, " Nr.    ID      DM Bemerkung" + std::string(51, ' ') + "\n" +
                         "   7  4711 1234.50 Bitte  mit Rechnung" + std::string(41, ' ') + "\n" +
                         "  12     0    0.00 " + std::string(60, ' ') + "\n" + "   3    -5 12345.67 Rabatt; Vorkasse" +
                         std::string(44, ' ') + "\n");

  // --full may come before the file and puts every column on one line; only the header and Weiß's
  // record are checked.
  run = Cli({"customers", "--full", kFixture});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            " Nr. Name                 Firma                Straße                 PLZ Stadt                "
            "Telefon              Datum    Zeit  Seriennummer     ID      DM Bemerkung" +
                std::string(51, ' '));
  EXPECT_NE(
      run.out.find("\n   3 Peter Weiß           Weiß GmbH            Ringstraße 100        8000 München  "
                   "            089 1                01.04.26 09:00 SN 2026-0003     -5 12345.67 Rabatt; Vorkasse"),
      std::string::npos)
      << run.out;
}

// export writes a header and then one semicolon-separated line per record, each ending in CR LF.
TEST(CliExport, RecordsInTheOrderGivenOrAll) {
  const std::string header = "Nr.;Name;Firma;Straße;PLZ;Stadt;Telefon;Datum;Zeit;Seriennummer;ID;DM;Bemerkung\r\n";
  const std::string weiss =
      "3;Peter Weiß;Weiß GmbH;Ringstraße 100;8000;München;089 1;01.04.26;09:00;SN 2026-0003;-5;12345.67;Rabatt; "
      "Vorkasse\r\n";
  const std::string mueller =
      "7;Jürgen Müller;Müller & Söhne;Hauptstraße 5;50667;Köln;0221 12345;15.03.26;10:05;ABC-123;4711;1234.50;"
      "Bitte  mit Rechnung\r\n";
  const std::string berg = "12;Anna Berg;;;;;;16.03.26;11:30;;0;0.00;\r\n";

  // Numbers given pick records in that order, 3 before 7, not the file's order.
  CliResult run = Cli({"export", kFixture, "3", "7"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, header + weiss + mueller);

  // Without numbers, every record is written in the file's order, 7, 12, 3. Berg's empty text
  // fields leave nothing between semicolons, and her DM shows as 0.00.
  run = Cli({"export", kFixture});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, header + mueller + berg + weiss);

  // An unknown number fails with exit 1 and writes nothing at all, not even the header.
  run = Cli({"export", kFixture, "8"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Nummer 8"), std::string::npos) << run.err;
}

// resave reads a file with LF line ends and writes it with CR LF, byte for byte like the CR LF
// fixture.
TEST(CliResave, WritesCrLfBackToTheSameOrAnotherFile) {
  TempDir dir;
  const std::string in = dir.File("lf.vlx");
  const std::string lf = ReadFileBytes(VENDOLUX_FIXTURES "/params/customers_lf.vlx");
  WriteFileBytes(in, lf);

  // With a second path the result goes there, a name with a space works, and the input keeps its
  // LF bytes.
  CliResult run = Cli({"resave", in, dir.File("neu datei.vlx")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("neu datei.vlx")), ReadFileBytes(kFixture));
  EXPECT_EQ(ReadFileBytes(in), lf);

  // With one path the file is replaced in place.
  run = Cli({"resave", in});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(in), ReadFileBytes(kFixture));

  // A target in a missing directory is a write error that names the target, with exit 1.
  run = Cli({"resave", in, dir.File("fehlt/x.vlx")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Dateifehler!\nPrüfen Sie, ob der Datenträger voll oder er bzw. die Datei " +
                         dir.File("fehlt/x.vlx") +
                         " schreibgeschützt ist.\nSystemmeldung: Datei oder Verzeichnis nicht gefunden.\n");
}

// All five reading commands report a missing file, and a directory given as a file, in the same
// way: exit 1, empty standard output, then the path and the system's reason.
TEST(CliParamsCommands, FileErrors) {
  TempDir dir;
  const std::string missing = dir.File("Fehlt.vlx");
  const std::string directory = dir.File("ordner.vlx");
  // The directory carries a .vlx name, so only its kind makes it fail.
  std::filesystem::create_directory(directory);
  // The system's message, then the reason the operating system gave.
  const struct {
    std::string path;
    const char* reason;
  } files[] = {{missing, "Datei oder Verzeichnis nicht gefunden"}, {directory, "ist ein Verzeichnis"}};
  for (const auto& file : files) {
    for (const char* command : {"show", "customers", "export", "resave", "revenue"}) {
      const CliResult run = Cli({command, file.path});
      EXPECT_EQ(run.exitCode, 1) << command;
      EXPECT_EQ(run.out, "") << command;
      EXPECT_EQ(run.err, "Dateifehler!\nPrüfen Sie, ob die Datei " + file.path +
                             " existiert.\nSystemmeldung: " + file.reason + ".\n")
          << command;
    }
  }
  // A damaged file fails as a whole: the message names the line and the entry that could not be
  // read, and states that nothing was changed.
  const std::string damaged = VENDOLUX_FIXTURES "/params/damaged.vlx";
  const CliResult run = Cli({"show", damaged});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Die Parameterdatei " + damaged +
                         " ist beschädigt und wurde nicht geladen.\n"
                         "Zeile 11, Cäsar-Schlüssel 1: keine ganze Zahl: \"minus\".\nEs wurde nichts geändert.\n");
}

TEST(CliParamsCommands, LostOutputIsAFileError) {
  TempDir dir;
  // Output far larger than what is buffered fails while it is written, not only at its end.
  const std::string big = dir.File("gross.vlx");
  // 3000 records, numbered 0 to 2999 with matching IDs, make customers --full and export print far
  // more than the fixture does.
  TParaSet set;
  for (int i = 0; i < 3000; ++i)
    set.Addresses.Add(TAddressRecord(static_cast<std::int16_t>(i), "Name", "Firma", "Weg 1", "12345", "Stadt", "0221",
                                     "15.03.26", "10:05", "SN", i, 49.5f, "Bemerkung"));
  test::RecordingFeedback feedback;
  // The test needs WriteParaFile to return 1 here; feedback only collects what it reports.
  ASSERT_EQ(WriteParaFile(big, set, feedback), 1);

  const struct {
    test::BrokenOutput output;
    const char* reason;
  } outputs[] = {
      {test::BrokenOutput::kDiskFull, "der Datenträger ist voll"},
      {test::BrokenOutput::kClosedPipe, nullptr},  // ends as SIGPIPE would, without a word
      {test::BrokenOutput::kClosed, "die Standardausgabe ist geschlossen"},
  };
  // The fixture gives short output, and big gives long output for the two listing commands.
  const std::vector<std::vector<std::string>> commands = {
      {"show", kFixture},        {"customers", kFixture}, {"customers", "--full", big},
      {"export", kFixture, "3"}, {"export", big},
  };
  for (const auto& o : outputs) {
    for (const auto& args : commands) {
      // The trace names the reason, or SIGPIPE, then the command and its last argument.
      SCOPED_TRACE((o.reason ? o.reason : "SIGPIPE") + (" " + args[0] + " " + args.back()));
      const CliResult run = test::RunCliWithBrokenOutput(args, o.output);
      // A closed pipe must end the program by SIGPIPE with an empty error stream; the other
      // outputs need exit 1 and the reason.
      if (o.reason == nullptr) {
        EXPECT_EQ(run.signal, SIGPIPE);
        EXPECT_EQ(run.err, "");
        continue;
      }
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, std::string("Die Ausgabe konnte nicht vollständig geschrieben werden: ") + o.reason + ".\n");
    }
  }
}

// File names are checked before use. Bytes that are not valid UTF-8 are reported as \x escapes, so
// they cannot act on a terminal. Well-formed characters outside the Windows character set are
// refused as well.
TEST(CliParamsCommands, NameThatIsNoTextIsShownReadably) {
  TempDir dir;
  const CliResult invalid = Cli({"show", dir.File("a\xff\x1b[2Jb.vlx")});
  EXPECT_EQ(invalid.exitCode, 1);
  // Each invalid byte appears as a backslash, x and two lowercase hex digits, and the printable
  // bytes between them stay as they are.
  EXPECT_EQ(invalid.err, "Der Dateiname " + dir.File("a\\xff\\x1b[2Jb.vlx") +
                             " kann nicht verwendet werden: er ist kein gültiger UTF-8-Text.\n");
  // A C1 control character (here CSI, U+009B) steers a terminal as much as ESC does.
  const CliResult control = Cli({"show", dir.File("a\xc2\x9b"
                                                  "2Jb.vlx")});
  EXPECT_EQ(control.exitCode, 1);
  EXPECT_EQ(control.err,
            "Der Dateiname " + dir.File("a\\xc2\\x9b2Jb.vlx") +
                " kann nicht verwendet werden: er enthält Zeichen, die der Windows-Zeichensatz nicht kennt.\n");
  // export refuses the same name in the same way, so the check is not limited to show.
  const CliResult foreign = Cli({"export", dir.File("日本.vlx")});
  EXPECT_EQ(foreign.exitCode, 1);
  EXPECT_EQ(foreign.err,
            "Der Dateiname " + dir.File("日本.vlx") +
                " kann nicht verwendet werden: er enthält Zeichen, die der Windows-Zeichensatz nicht kennt.\n");
}

// Every usage error exits with 2 and writes nothing to standard output. The error text starts with
// the program, the command and the problem, and later holds that command's usage line.
TEST(CliParamsCommands, WrongUsageSaysWhatWasWrongBeforeTheUsageLine) {
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"show"}, "Es fehlt ein Argument."},
      {{"show", kFixture, kFixture}, "Ein Argument zu viel: „" + std::string(kFixture) + "“."},
      {{"customers"}, "Es fehlt ein Argument."},
      {{"customers", kFixture, "--view", "12"}, "Der Wert „12“ für --view ist nicht erlaubt; erlaubt sind 0 bis 11."},
      {{"customers", kFixture, "--view", "-1"}, "Der Wert „-1“ für --view ist nicht erlaubt; erlaubt sind 0 bis 11."},
      {{"customers", kFixture, "--view=x"}, "Der Wert „x“ für --view ist nicht erlaubt; erlaubt sind 0 bis 11."},
      {{"customers", kFixture, "--view"}, "Der Option --view fehlt ihr Wert K."},
      {{"customers", kFixture, "--full", "--view", "1"}, "--view und --full schließen einander aus."},
      {{"customers", kFixture, "--full=ja"}, "Die Option --full nimmt keinen Wert: „--full=ja“."},
      {{"customers", kFixture, "--wide"}, "Unbekannte Option „--wide“; möglich sind --view K, --full."},
      {{"export"}, "Es fehlt ein Argument."},
      {{"export", kFixture, "sieben"}, "Die Kundennummer „sieben“ ist keine ganze Zahl."},
      {{"resave"}, "Es fehlt ein Argument."},
      {{"resave", kFixture, kFixture, kFixture}, "Ein Argument zu viel: „" + std::string(kFixture) + "“."},
      {{"resave", kFixture, "-"}, "„-“ (Standardein- oder -ausgabe) ist hier nicht möglich"},
      {{"resave", "-", "x.vlx"}, "„-“ (Standardein- oder -ausgabe) ist hier nicht möglich"},
  };
  for (const auto& c : cases) {
    const CliResult run = Cli(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.problem;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("vendolux-cli " + c.args[0] + ": " + c.problem)) << run.err;
    EXPECT_NE(run.err.find("\nAufruf: vendolux-cli " + c.args[0] + " "), std::string::npos) << run.err;
  }
  // resave must refuse "-" before writing; a file named "-" in the working directory would show it
  // had been taken as a path.
  EXPECT_FALSE(std::filesystem::exists("-")) << "resave wrote a file named -";
}

}  // namespace
}  // namespace vlx
