/*
 * Carries out the Krypto menu commands on the workspace. The key dialogs write the chosen cipher's
 * three keys into the parameter set, and the editor command opens the file the workspace names.
 * Each of the four file commands runs in a fixed order: file dialog, output path beside the input,
 * refusal when that path is the input itself, cipher operation under a progress window, then a
 * report of any failure. KryptoFile is the state these commands share.
 */
#include "krypto/krypto_commands.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"

namespace vlx {
namespace {

// Entries are found by command id; captions and status texts are UTF-8 and go through Ansi before
// they reach the dialogs.
constexpr KryptoFileCommand kFileCommands[] = {
    {441, KryptoMode::Continuous, KryptoDirection::Encrypt, "*.txt", "zu verschlüsselnde Datei", kHelpContextEncrypt,
     " verschlüssele Datei durchgehend...", "Datei durchgehend verschlüsseln"},
    {442, KryptoMode::Lines, KryptoDirection::Encrypt, "*.txt", "zu verschlüsselnde Datei", kHelpContextEncrypt,
     " verschlüssele Datei zeilenweise...", "Datei zeilenweise verschlüsseln"},
    {451, KryptoMode::Continuous, KryptoDirection::Decrypt, "*.enc", "zu entschlüsselnde Datei", kHelpContextDecrypt,
     " entschlüssele Datei durchgehend...", "Datei durchgehend entschlüsseln"},
    {452, KryptoMode::Lines, KryptoDirection::Decrypt, "*.enc", "zu entschlüsselnde Datei", kHelpContextDecrypt,
     " entschlüssele Datei zeilenweise...", "Datei zeilenweise entschlüsseln"},
};

// Hands the engine's reports on to the progress window.
class ForwardProgress final : public ProgressReceiver {
 public:
  explicit ForwardProgress(const std::function<void(int)>& show) : show_(show) {}
  void ShowPercent(int percent) override { show_(percent); }

 private:
  // Only a reference: the object must not outlive the given function, which holds inside the work
  // lambda, where both exist for the one call.
  const std::function<void(int)>& show_;
};

}  // namespace

const KryptoFileCommand* FindKryptoFileCommand(int command) {
  for (const KryptoFileCommand& entry : kFileCommands)
    if (entry.command == command) return &entry;
  return nullptr;
}

std::array<std::int16_t, 3> CipherKeys(const TParaSet& set, int cipher) {
  if (cipher == kCipherCaesar) return {set.CaesarKey1, set.CaesarKey2, set.CaesarKey3};
  return {set.ShiftStart, set.ShiftFeedback1, set.ShiftFeedback2};
}

bool EditCipherKeys(TWorkspace& workspace, UserDialogs& dialogs, int cipher) {
  std::array<std::int16_t, 3> keys = CipherKeys(workspace.ParaSet(), cipher);
  // The dialog edits the copy; on cancel neither the set nor CipherMethod changes.
  if (!dialogs.EditCipherKeys(cipher, keys)) return false;
  TParaSet& set = workspace.ParaSet();
  if (cipher == kCipherCaesar) {
    set.CaesarKey1 = keys[0];
    set.CaesarKey2 = keys[1];
    set.CaesarKey3 = keys[2];
  } else {
    set.ShiftStart = keys[0];
    set.ShiftFeedback1 = keys[1];
    set.ShiftFeedback2 = keys[2];
  }
  workspace.CipherMethod = cipher;
  dialogs.RepaintNow();
  workspace.MarkModified();
  return true;
}

bool OutputIsInput(const std::string& input, const std::string& output) {
  if (input == output) return true;
  std::error_code error;
  // The error_code overload gives false with an error when a path does not exist, so a new output
  // such as a.enc beside a.txt counts as distinct; the string test before it still catches
  // identical names.
  return std::filesystem::equivalent(ToNativePath(input), ToNativePath(output), error) && !error;
}

void RunKryptoFileCommand(TWorkspace& workspace, UserDialogs& dialogs, const KryptoFileCommand& command) {
  // Set before the dialog so that a cancelled choice leaves the pattern here.
  workspace.KryptoFile = command.pattern;
  std::string chosen = workspace.KryptoFile;
  if (!dialogs.ChooseFile(Ansi(command.dialogCaption), command.helpContext, chosen)) return;
  workspace.KryptoFile = chosen;
  dialogs.RepaintNow();

  const bool encrypt = command.direction == KryptoDirection::Encrypt;
  const std::string input = chosen;
  const std::string output = KryptoOutputPath(input, encrypt);
  dialogs.ShowStatus(Ansi(command.statusText));

  // Starts as the refusal code, so a refused output falls through to the failure report.
  int result = kKryptoOutputIsInput;
  int error = 0;
  // Refused before anything is opened: creating the output would empty the input.
  if (!OutputIsInput(input, output)) {
    const TParaSet& set = workspace.ParaSet();
    // The keys are copied into the lambda by value, so the work reads no workspace state while it
    // runs.
    const KryptoKeys keys{CaesarKey{set.CaesarKey1, set.CaesarKey2, set.CaesarKey3},
                          ShiftKey{set.ShiftStart, set.ShiftFeedback1, set.ShiftFeedback2}};
    const int cipher = workspace.CipherMethod;
    const KryptoMode mode = command.mode;
    const KryptoDirection direction = command.direction;
    // The work may run on another thread: its errno comes back with it.
    result =
        dialogs.RunWithProgress(kProgressCaption, output, [=, &error](const std::function<void(int)>& showPercent) {
          ForwardProgress progress(showPercent);
          // Cleared before and read right after the operation on the thread that runs it, so the
          // reported value comes from no earlier call.
          errno = 0;
          const int done = RunKryptoOperation(cipher, mode, direction, keys, progress, input, output);
          error = errno;
          return done;
        });
  }
  if (result == kKryptoDone) {
    workspace.KryptoFile = output;
    return;
  }
  ReportFileResult(dialogs, Ansi(command.messageCaption), ToFileResult(result), input, output, error);
}

std::vector<std::string> EditorCommandLine(const DesktopCommand& editor, const std::string& kryptoFile) {
  // A name holding a wildcard is still a pattern from RunKryptoFileCommand, so the editor starts
  // without a file.
  const bool noFile = kryptoFile.empty() || ContainsWildcard(kryptoFile);
  return ExpandDesktopCommand(editor, noFile ? std::string() : ToNativePath(kryptoFile).string());
}

std::string NoEditorText(const std::string& kryptoFile) {
  std::string text = Ansi("Es wurde kein Texteditor gefunden.");
  if (!kryptoFile.empty() && !ContainsWildcard(kryptoFile))
    text += Ansi("\nDie Datei ") + kryptoFile + Ansi(" kann daher nicht angezeigt werden.");
  return text + Ansi("\nRichten Sie in Ihrer Arbeitsumgebung ein Programm für Textdateien ein.");
}

void StartEditor(const TWorkspace& workspace, UserDialogs& dialogs, const EnvironmentLookup& environment,
                 const ProgramStarter& start) {
  const std::optional<DesktopCommand> editor = FindTextEditor(environment);
  dialogs.ShowStatus(kStartEditorText);
  if (editor)
    start(EditorCommandLine(*editor, workspace.KryptoFile));
  else
    dialogs.ShowInformation(kEditorCaption, NoEditorText(workspace.KryptoFile));
}

}  // namespace vlx
