#pragma once
// The archive manager's commands 321 to 326: choose the current archive (the master
// file), and build the archiver's command lines for adding, deleting, extracting,
// listing and making a self-extracting program, started directly or through the
// response file. The archiver runs on its own; nothing waits for it. Texts are CP1252.
#include <cstddef>
#include <string>

#include "params/workspace.h"
#include "platform/string_array.h"
#include "platform/user_dialogs.h"

namespace vlx {

// Longest command line started directly; from one character more on, commands 322 to 324
// go through the response file.
inline constexpr std::size_t kDirectCommandLimit = 126;

// Starts the archiver: a console window in the program, a record in tests.
class ArchiverStarter {
 public:
  virtual ~ArchiverStarter() = default;
  // `commandLine` (blanks separate words, double quotes group) with `directory` as the
  // archiver's current directory (empty: the program's own); `caption` names the action and
  // the archive for the user. Never waits.
  virtual void Start(const std::string& commandLine, const std::string& directory, const std::string& caption) = 0;
  // No archiver can be started: shows `text` where its output would have shown.
  virtual void ShowNotStarted(const std::string& text) = 0;
};

// What the archiver's console is called: "LHA – Hinzufügen: /pfad/archiv.lzh" (CP1252).
std::string ArchiverConsoleCaption(const std::string& action, const std::string& archive);

struct ArchiverSetup {
  std::string program;            // the archiver's path; empty when there is none
  std::string responseDirectory;  // private directory of the response file, ending with "/";
                                  // empty when none could be made
  std::string ResponseFile() const { return responseDirectory + "response.txt"; }
};

// The archiver: vendolux-lha beside the program (`programDirectory`), else "lha" found on
// `searchPath` (a PATH value; empty parts and relative ones are skipped, so the current
// directory never counts), else none (empty): a bare name would be looked up on PATH
// again, current directory included. CP1252 paths.
std::string FindArchiver(const std::string& programDirectory, const std::string& searchPath);

// What the archive commands show when there is no archiver.
std::string ArchiverMissingText();

// A name as one word of a command line (see SplitCommandLine): in double quotes when it
// is empty or holds a blank, a line end or a double quote, which is then doubled.
std::string QuoteArgument(const std::string& name);

// "Add", "Move", "Update", "Freshen" for 0 to 3.
const char* AddModeName(int addMode);
// The mode whose name is exactly `text`; `current` for any other text.
int AddModeFromText(const std::string& text, int current);
// "a", "m", "u", "f" for 0 to 3.
char AddModeLetter(int addMode);

void ChooseArchive(TWorkspace& workspace, UserDialogs& dialogs);  // 321
void AddToArchive(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter,
                  const ArchiverSetup& setup);  // 322
void DeleteFromArchive(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter,
                       const ArchiverSetup& setup);  // 323
void ExtractFromArchive(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter,
                        const ArchiverSetup& setup);  // 324
void ListArchive(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter,
                 const ArchiverSetup& setup);  // 325
void MakeSelfExtracting(TWorkspace& workspace, UserDialogs& dialogs, ArchiverStarter& starter,
                        const ArchiverSetup& setup);  // 326

}  // namespace vlx
