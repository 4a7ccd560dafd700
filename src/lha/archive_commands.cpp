/*
 * Runs the archive manager commands by starting an external LHA archiver. Each command first needs
 * a program path in ArchiverSetup, and the commands that work on an existing archive also need the
 * master file (ParaSet().SourceFile) to be detected as one. Each command line is the quoted
 * program, an action letter, the quoted archive and the quoted names. A line longer than
 * kDirectCommandLimit is written, without the program, to a response file that the archiver is
 * given after '@'. Each detection or change of the master file stores the archive type together
 * with its enabled commands through SetArchiveType.
 */
#include "lha/archive_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "lha/archive_scanner.h"
#include "lha/archiver/lha_archive.h"
#include "lha/lha_add_mode.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"

namespace vlx {
namespace {

constexpr int kHelpChoose = 1601;
constexpr int kHelpAdd = 1602;
constexpr int kHelpDelete = 1603;
constexpr int kHelpExtract = 1604;

// Indexed by add mode 0 to 3, in the same order as the letters "amuf" in AddModeLetter.
const char* const kModeNames[] = {"Add", "Move", "Update", "Freshen"};

void StartArchiver(UserDialogs& dialogs, ArchiverStarter& starter, const std::string& console,
                   const std::string& commandLine, const std::string& directory = {}) {
  dialogs.ShowStatus(Ansi(" LHA wird gestartet..."));
  starter.Start(commandLine, directory, console);
}

// Starts `direct` when it is short enough, else writes `responseLine` into the response
// file and starts the archiver on it. False when the response file cannot be written.
bool StartDirectOrThroughFile(UserDialogs& dialogs, ArchiverStarter& starter, const ArchiverSetup& setup,
                              const std::string& caption, const std::string& console, const std::string& direct,
                              const std::string& responseLine, const std::string& directory = {}) {
  // The limit counts the bytes of the complete line, with program and quotes.
  if (direct.size() <= kDirectCommandLimit) {
    StartArchiver(dialogs, starter, console, direct, directory);
    return true;
  }
  // Only inside the private directory: no file of the user's is ever overwritten.
  if (setup.responseDirectory.empty() || setup.responseDirectory.front() != '/') {
    dialogs.ShowError(caption, Ansi("Die Antwortdatei für LHA kann nicht angelegt werden: Es gibt kein privates "
                                    "temporäres Verzeichnis (prüfen Sie TMPDIR).\nEs wird nichts gestartet."));
    return false;
  }
  const std::string path = setup.ResponseFile();
  {
    // The archiver reads the names as file names of this system.
    std::ofstream out(ToNativePath(path), std::ios::binary | std::ios::trunc);
    // The line is held in CP1252 and written as UTF-8, with no line end added.
    out << Cp1252ToUtf8(responseLine);
    out.close();
    // Tested after close, so a write that fails only on the final flush is also reported.
    if (!out) {
      ShowFileError(dialogs, caption, path, kFileCannotWrite);
      return false;
    }
  }
  // The program is named before '@', which is why the response line leaves it out.
  StartArchiver(dialogs, starter, console, QuoteArgument(setup.program) + " @" + QuoteArgument(path), directory);
  return true;
}

// Each name follows one space, quoted only where QuoteArgument requires it; an empty list leaves
// the line as it is.
std::string WithNames(std::string line, const TStringArray& names) {
  for (const auto& name : names) line += " " + QuoteArgument(name);
  return line;
}

// Without an archiver nothing is started; the console says so.
bool ArchiverPresent(ArchiverStarter& starter, const ArchiverSetup& setup) {
  if (!setup.program.empty()) return true;
  starter.ShowNotStarted(ArchiverMissingText());
  return false;
}

// Steps 1 of 323 to 326: the archive must exist.
bool ArchivePresent(TWorkspace& workspace, UserDialogs& dialogs, const std::string& caption) {
  const std::string& archive = workspace.ParaSet().SourceFile;
  // errno is cleared before detection and saved right after it, so the error shown is the one
  // detection left.
  errno = 0;
  const int type = DetectArchiveType(archive, &dialogs);
  const int error = errno;
  // The type is stored even when the check fails, so the enabled commands follow the file as it is
  // now.
  workspace.SetArchiveType(type, ArchiveCommandsForArchive(type));
  if (type != kArchiveTypeNew) return true;
  ShowFileError(dialogs, caption, archive, kFileCannotRead, error);
  return false;
}

}  // namespace

// Prefers vendolux-lha in the program directory, then lha in the first absolute PATH entry that
// has one. A candidate must be a regular file that this process may execute. Returns empty when
// none qualifies.
std::string FindArchiver(const std::string& programDirectory, const std::string& searchPath) {
  auto executable = [](const std::string& path) {
    struct stat info {};
    return ::stat(ToNativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(ToNativePath(path).c_str(), X_OK) == 0;
  };
  if (!programDirectory.empty()) {
    const std::string own = WithTrailingSlash(programDirectory) + "vendolux-lha";
    if (executable(own)) return own;
  }
  // start <= size also visits a trailing empty entry; empty and relative entries are skipped, so
  // "/bin::usr/bin" tries only /bin/lha.
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    const std::string directory = searchPath.substr(start, end - start);
    if (!directory.empty() && directory.front() == '/') {
      const std::string candidate = WithTrailingSlash(directory) + "lha";
      if (executable(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

std::string ArchiverConsoleCaption(const std::string& action, const std::string& archive) {
  return Ansi("LHA – ") + action + ": " + archive;
}

std::string ArchiverMissingText() {
  return Ansi(
      "Es ist kein Archivprogramm da: vendolux-lha fehlt neben Vendolux, und in keinem absoluten Verzeichnis "
      "von PATH liegt ein Programm lha.\nEs wird nichts gestartet.");
}

// Names without blanks, tabs, line breaks or quotes pass unchanged. Others, and the empty name,
// are put in quotes with each inner quote doubled, so a"b becomes "a""b".
std::string QuoteArgument(const std::string& name) {
  if (!name.empty() && name.find_first_of(" \t\r\n\"") == std::string::npos) return name;
  std::string quoted = "\"";
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

const char* AddModeName(int addMode) { return addMode >= 0 && addMode <= 3 ? kModeNames[addMode] : ""; }

// The comparison is exact and case-sensitive; an unknown text keeps the current mode.
int AddModeFromText(const std::string& text, int current) {
  for (int mode = 0; mode <= 3; ++mode)
    if (text == kModeNames[mode]) return mode;
  return current;
}

// A mode outside 0 to 3 falls back to the letter of kLhaAddUpdate.
char AddModeLetter(int addMode) { return "amuf"[addMode >= 0 && addMode <= 3 ? addMode : kLhaAddUpdate]; }

void ChooseArchive(TWorkspace& workspace, UserDialogs& dialogs) {
  // The string goes in as the pattern "*.lzh" and is used afterwards as the chosen path.
  std::string path = "*.lzh";
  if (!dialogs.ChooseFile(Ansi("Archiv wählen"), kHelpChoose, path)) return;
  dialogs.RepaintNow();
  // The archive becomes the master file.
  if (ContainsWildcard(path)) {
    dialogs.ShowError(Ansi("Archiv wählen"), StarInChosenPathText(path, false));
    return;
  }
  TParaSet& set = workspace.ParaSet();
  // The name and firm positions are reset only when the master file actually changes.
  if (path != set.SourceFile) {
    set.SourceFile = path;
    set.NamePos = -1;
    set.FirmPos = -1;
  }
  workspace.MarkModified();
  // Here a file that cannot be read is no error: it yields kArchiveTypeNew, for which only adding
  // is enabled.
  const int type = DetectArchiveType(set.SourceFile, &dialogs);
  workspace.SetArchiveType(type, ArchiveCommandsForArchive(type));
}

void AddToArchive(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter, const ArchiverSetup& setup) {
  if (!ArchiverPresent(starter, setup)) return;
  const std::string caption = Ansi("Archivdateien hinzufügen");
  TStringArray names;
  // Goes in as the pattern "*.*" and is later passed to the archiver as its working directory.
  std::string directory = "*.*";
  if (!dialogs.ChooseArchiveFiles(caption, kHelpAdd, directory, names, workspace.LhaAddMode)) return;
  dialogs.RepaintNow();
  const std::string archive = QuoteArgument(workspace.ParaSet().SourceFile);
  const char letter = AddModeLetter(workspace.LhaAddMode);
  // For mode 0 the direct line reads: program a archive name…; the response line is the same
  // without the program.
  const std::string direct = WithNames(QuoteArgument(setup.program) + " " + letter + " " + archive, names);
  const std::string response = WithNames(std::string(1, letter) + " " + archive, names);
  const std::string console = ArchiverConsoleCaption(Ansi("Hinzufügen"), workspace.ParaSet().SourceFile);
  if (!StartDirectOrThroughFile(dialogs, starter, setup, caption, console, direct, response, directory)) return;
  // Runs only after a successful start; the new archive is then taken as kArchiveTypeLevel12
  // without being detected again.
  if (workspace.ArchiveType() == kArchiveTypeNew)
    workspace.SetArchiveType(kArchiveTypeLevel12, ArchiveCommandsForArchive(kArchiveTypeLevel12));
}

namespace {

void DeleteOrExtract(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter, const ArchiverSetup& setup,
                     bool extract) {
  const std::string caption = Ansi(extract ? "Archivdateien extrahieren" : "Archivdateien löschen");
  // ArchivePresent runs only when an archiver exists, so a missing archiver shows no read error.
  if (!ArchiverPresent(starter, setup) || !ArchivePresent(workspace, dialogs, caption)) return;
  const std::string& source = workspace.ParaSet().SourceFile;
  // Listed by their stored paths, so that each entry names one member to the archiver: the
  // members that extracting finds.
  TStringArray names;
  std::vector<std::string> stored;
  {
    BusyScope busy(dialogs);
    // The stored paths are read from the archive by this program itself, not through the archiver.
    lzh::ListMemberPaths(ToNativePath(source).string(), stored);
  }
  for (const std::string& path : stored) names.Add(ListedMemberName(path));
  if (!dialogs.ChooseArchiveMembers(caption, extract ? kHelpExtract : kHelpDelete, source, names)) return;
  dialogs.RepaintNow();
  const std::string archive = QuoteArgument(source);
  std::string direct, response;
  if (extract) {
    // Goes in as the archive path and comes out as the extraction directory, which is placed after
    // the archive.
    std::string target = source;
    if (!dialogs.ChooseDirectory(Ansi("Wohin extrahieren?"), kHelpExtract, target)) return;
    dialogs.RepaintNow();
    direct = WithNames(QuoteArgument(setup.program) + " e " + archive + " " + QuoteArgument(target), names);
    response = WithNames("e " + archive + " " + QuoteArgument(target), names);
  } else {
    direct = WithNames(QuoteArgument(setup.program) + " d " + archive, names);
    response = WithNames("d " + archive, names);
  }
  // A response file that cannot be written is already reported inside, so the result is not needed
  // here.
  StartDirectOrThroughFile(dialogs, starter, setup, caption,
                           ArchiverConsoleCaption(extract ? "Extrahieren" : Ansi("Löschen"), source), direct, response);
}

}  // namespace

void DeleteFromArchive(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter,
                       const ArchiverSetup& setup) {
  DeleteOrExtract(workspace, dialogs, starter, setup, false);
}

void ExtractFromArchive(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter,
                        const ArchiverSetup& setup) {
  DeleteOrExtract(workspace, dialogs, starter, setup, true);
}

void ListArchive(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter, const ArchiverSetup& setup) {
  if (!ArchiverPresent(starter, setup) || !ArchivePresent(workspace, dialogs, Ansi("Archivinhalt"))) return;
  const std::string& archive = workspace.ParaSet().SourceFile;
  // A listing has no names, so its line is started directly with no length check.
  StartArchiver(dialogs, starter, ArchiverConsoleCaption("Inhalt", archive),
                QuoteArgument(setup.program) + " l " + QuoteArgument(archive));
}

void MakeSelfExtracting(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter,
                        const ArchiverSetup& setup) {
  if (!ArchiverPresent(starter, setup) || !ArchivePresent(workspace, dialogs, Ansi("selbstentpackendes Archiv")))
    return;
  TParaSet& set = workspace.ParaSet();
  const PathParts parts = SplitPath(set.SourceFile);
  // Without a directory part the line ends in a single space; otherwise the quoted directory
  // follows the archive.
  StartArchiver(dialogs, starter, ArchiverConsoleCaption("Selbstentpackend", set.SourceFile),
                QuoteArgument(setup.program) + " s " + QuoteArgument(set.SourceFile) +
                    (parts.directory.empty() ? std::string(" ") : " " + QuoteArgument(parts.directory)));
  // The master file becomes the same name with ".exe" and is set to kArchiveTypeLevel0 directly,
  // without detection.
  set.SourceFile = JoinPath(parts.directory, parts.name, ".exe");
  workspace.SetArchiveType(kArchiveTypeLevel0, ArchiveCommandsForArchive(kArchiveTypeLevel0));
}

}  // namespace vlx
