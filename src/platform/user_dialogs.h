#pragma once
// Everything a command asks or tells the user, in one interface: the feedback of long
// work, questions, the file and directory selection dialogs, the busy window and the
// repaint after a dialog. The GUI implements it once with real dialogs; the CLI and the
// tests with given answers and a record of what was shown. Texts are CP1252.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/string_array.h"
#include "platform/user_feedback.h"

namespace vlx {

struct AddressInput;

enum class QuestionIcon { Question, Exclamation, Stop };
enum class Answer { Yes, No, Cancel };

// A small window that names the long work going on; it closes when destroyed.
class BusyWindow {
 public:
  virtual ~BusyWindow() = default;
  // Draws the text again at once (after a message box may have covered the window).
  virtual void ShowText() = 0;
  // Gives it the keyboard focus (after a dialog closed over it).
  virtual void TakeFocus() {}
  // Shows `text` (CP1252) instead of its text, at once: how far the work has come.
  virtual void SetText(const std::string&) {}
};

class UserDialogs : public UserFeedback {
 public:
  // A Yes/No question. With `noIsDefault` Return answers No: for questions whose Yes
  // throws work away. True for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text, QuestionIcon icon, bool noIsDefault) = 0;
  // A Yes/No/Cancel question; closing it without a choice answers Cancel.
  virtual Answer AskYesNoCancel(const std::string& caption, const std::string& text, QuestionIcon icon) = 0;

  // The single-file selection dialog starting from `buffer` (a pattern, or a path with
  // one); true on OK, and `buffer` then holds the chosen full path.
  virtual bool ChooseFile(const std::string& caption, int helpContext, std::string& buffer) = 0;
  // The multi-file dialog listing the directory of `buffer` with `names` preselected;
  // true on OK, and then `buffer` holds the directory and `names` the chosen names.
  virtual bool ChooseFiles(const std::string& caption, int helpContext, std::string& buffer, TStringArray& names) = 0;
  // The directory dialog; true on OK, and `buffer` then holds the directory with one
  // trailing "/".
  virtual bool ChooseDirectory(const std::string& caption, int helpContext, std::string& buffer) = 0;

  // Shows `text` in a busy window with `caption` until the returned object is destroyed.
  virtual std::unique_ptr<BusyWindow> OpenBusyWindow(const std::string& caption, const std::string& text) = 0;
  // The main window and the tool bar paint themselves at once.
  virtual void RepaintNow() = 0;

  // --- One line of input, information ---
  // The one-line input dialog: `prompt` before an edit line that starts with `buffer` and
  // takes at most `maxLength` characters; F1 shows the help page `helpContext` (0: the
  // contents). True on OK, and `buffer` then holds the text.
  virtual bool AskLine(const std::string& caption, const std::string& prompt, std::string& buffer,
                       std::size_t maxLength, int helpContext) = 0;
  // A message box with the information icon and OK.
  virtual void ShowInformation(const std::string& caption, const std::string& text) = 0;
  // --- Archive manager ---
  // The add dialog: the files of the directory of `buffer` and the add mode, starting at
  // `addMode`. True on OK; then `buffer` holds the directory, `names` the selected files
  // and `addMode` the mode whose name the mode box holds exactly (unchanged otherwise).
  virtual bool ChooseArchiveFiles(const std::string& caption, int helpContext, std::string& buffer, TStringArray& names,
                                  int& addMode) = 0;
  // The member dialog listing `names` (the members of `archivePath`), nothing selected.
  // True on OK; then `names` holds the selected ones in list order.
  virtual bool ChooseArchiveMembers(const std::string& caption, int helpContext, const std::string& archivePath,
                                    TStringArray& names) = 0;
  // --- Krypto ---
  // The key dialog of `cipher` (0 Caesar, 1 shift register) showing `keys`; true on OK,
  // and `keys` then holds the three values chosen.
  virtual bool EditCipherKeys(int cipher, std::array<std::int16_t, 3>& keys) = 0;
  // Long work that reports how far it got (0 to 100) through `showPercent`.
  using ProgressJob = std::function<int(const std::function<void(int)>& showPercent)>;
  // Runs `job` while a progress window with `caption` shows `text` and a bar of the
  // percentages reported; the user can start nothing else meanwhile. The job may run on
  // another thread and report from it. Returns the job's result.
  virtual int RunWithProgress(const std::string& caption, const std::string& text, const ProgressJob& job) = 0;

  // --- Customer-disk run, address card ---
  // The address input dialog with `caption` on the eight values; true on OK, and only
  // then are the values changed.
  virtual bool AskAddress(const std::string& caption, AddressInput& values) = 0;
  // Status field 1 shows the idle text again.
  virtual void ShowIdleText() { ShowStatus(" bereit"); }
};

}  // namespace vlx
