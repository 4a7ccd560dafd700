#pragma once
// The Krypto commands: the key dialogs (421, 422), the editor (430) and the four file
// commands (441, 442, 451, 452), as steps on the workspace that talk to the user through
// the dialogs. Texts are CP1252.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "krypto/cipher_choice.h"
#include "params/workspace.h"
#include "platform/desktop_editor.h"
#include "platform/user_dialogs.h"

namespace vlx {

inline constexpr int kHelpContextCaesarKeys = 1701;
inline constexpr int kHelpContextShiftKeys = 1702;
inline constexpr int kHelpContextEncrypt = 1704;
inline constexpr int kHelpContextDecrypt = 1705;

// What sets one file command apart from the others.
struct KryptoFileCommand {
  int command;
  KryptoMode mode;
  KryptoDirection direction;
  const char* pattern;        // the selection pattern
  const char* dialogCaption;  // UTF-8
  int helpContext;
  const char* statusText;      // UTF-8
  const char* messageCaption;  // UTF-8
};

// The file command with this id, or nullptr.
const KryptoFileCommand* FindKryptoFileCommand(int command);

// The progress window's caption.
inline constexpr const char kProgressCaption[] = "Krypto";
inline constexpr const char kStartEditorText[] = " starte Editor";

// The keys of `cipher` in the set, in dialog order.
std::array<std::int16_t, 3> CipherKeys(const TParaSet& set, int cipher);

// 421 (kCipherCaesar) and 422 (kCipherShiftRegister): the key dialog on the set's keys.
// OK stores the keys, makes `cipher` the one the file commands use, and marks the set
// modified, even when nothing was moved; true then. Abbruch changes nothing.
bool EditCipherKeys(TWorkspace& workspace, UserDialogs& dialogs, int cipher);

// True when writing `output` would overwrite `input`: the same name, or the same file
// under another name (a link).
bool OutputIsInput(const std::string& input, const std::string& output);

// 441, 442, 451, 452: chooses the input, writes the output beside it (same directory and
// name, extension ".enc" or ".dec") under a progress window, and tells a failure.
// KryptoFile holds the output afterwards, or the input after a failure, or the pattern
// when the choice was cancelled.
void RunKryptoFileCommand(TWorkspace& workspace, UserDialogs& dialogs, const KryptoFileCommand& command);

// Starts a program (native words: the program, then its arguments); false when it could
// not be started.
using ProgramStarter = std::function<bool(const std::vector<std::string>& words)>;

// The words that start `editor` on `kryptoFile`: without a file while it is empty or holds
// a "*" (a pattern, nothing chosen yet).
std::vector<std::string> EditorCommandLine(const DesktopCommand& editor, const std::string& kryptoFile);

// Without a text editor: says so and names KryptoFile when it names a file.
inline constexpr const char kEditorCaption[] = "Editor";
std::string NoEditorText(const std::string& kryptoFile);

// 430: " starte Editor" in the status bar, then the desktop's text editor on KryptoFile;
// NoEditorText when there is none. Nothing is told when it cannot be started.
void StartEditor(const TWorkspace& workspace, UserDialogs& dialogs, const EnvironmentLookup& environment,
                 const ProgramStarter& start);

}  // namespace vlx
