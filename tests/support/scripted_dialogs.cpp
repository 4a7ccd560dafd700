/*
 * Implements the scripted dialogs: each call records what it was shown, appends a tag to `log`,
 * and takes its answer from the front of its queue, falling back to the cancelling answer when the
 * queue is empty or holds nullopt. Buffers, name lists and key values change only on an accepted
 * answer, so a cancelled dialog leaves the caller's values as they were. Status texts and errors
 * pass to the embedded RecordingFeedback, and errors are logged as well. Busy windows count
 * themselves in their ScriptedDialogs for as long as they live.
 */
#include "support/scripted_dialogs.h"

namespace vlx::test {
namespace {

// Keeps a reference to its ScriptedDialogs, which therefore must outlive every window
// OpenBusyWindow hands out.
class ScriptedBusyWindow final : public BusyWindow {
 public:
  explicit ScriptedBusyWindow(ScriptedDialogs& dialogs) : dialogs_(dialogs) {
    ++dialogs_.busyWindowsOpen;
    // The opening display counts as one ShowText call.
    ShowText();
  }
  ~ScriptedBusyWindow() override {
    --dialogs_.busyWindowsOpen;
    // Pairs with the "busy" tag OpenBusyWindow logs, so the log shows when the window went away.
    dialogs_.log.push_back("busy closed");
  }
  void ShowText() override {
    ++dialogs_.busyTextShown;
    // Records how many errors stood at each display: a window opened after two errors records 2.
    dialogs_.busyTextAfterErrors.push_back(dialogs_.feedback.errors.size());
  }
  void TakeFocus() override { ++dialogs_.busyFocused; }

 private:
  ScriptedDialogs& dialogs_;
};

}  // namespace

void ScriptedDialogs::ShowStatus(const std::string& text) { feedback.ShowStatus(text); }

void ScriptedDialogs::ShowError(const std::string& caption, const std::string& text) {
  feedback.ShowError(caption, text);
  log.push_back("error");
}

bool ScriptedDialogs::AskYesNo(const std::string& caption, const std::string& text, QuestionIcon icon,
                               bool noIsDefault) {
  // The question is recorded before an answer is taken, so it appears even when the queue is
  // empty.
  questions.push_back({caption, text, icon, noIsDefault, false});
  log.push_back("question");
  Answer answer = Answer::No;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  // Only Yes gives true; a queued Cancel counts as No here.
  return answer == Answer::Yes;
}

Answer ScriptedDialogs::AskYesNoCancel(const std::string& caption, const std::string& text, QuestionIcon icon) {
  questions.push_back({caption, text, icon, false, true});
  log.push_back("question");
  Answer answer = Answer::Cancel;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  return answer;
}

bool ScriptedDialogs::ChoosePath(ChoiceKind kind, const std::string& caption, int helpContext, std::string& buffer) {
  // The caller's buffer is recorded as the start before an accepted answer overwrites it.
  choices.push_back({kind, caption, helpContext, buffer, {}});
  log.push_back("choice");
  std::optional<std::string> chosen;
  if (!paths.empty()) {
    chosen = paths.front();
    paths.pop_front();
  }
  // A queued nullopt cancels and is used up like any other answer.
  if (!chosen) return false;
  buffer = *chosen;
  return true;
}

bool ScriptedDialogs::ChooseFile(const std::string& caption, int helpContext, std::string& buffer) {
  return ChoosePath(ChoiceKind::File, caption, helpContext, buffer);
}

bool ScriptedDialogs::ChooseDirectory(const std::string& caption, int helpContext, std::string& buffer) {
  return ChoosePath(ChoiceKind::Directory, caption, helpContext, buffer);
}

bool ScriptedDialogs::ChooseFiles(const std::string& caption, int helpContext, std::string& buffer,
                                  TStringArray& names) {
  // The names offered are copied before an accepted answer clears them.
  choices.push_back({ChoiceKind::Files, caption, helpContext, buffer, {names.begin(), names.end()}});
  log.push_back("choice");
  std::optional<FileList> chosen;
  if (!fileLists.empty()) {
    chosen = fileLists.front();
    fileLists.pop_front();
  }
  if (!chosen) return false;
  buffer = chosen->directory;
  names.Clear();
  for (const std::string& name : chosen->names) names.Add(name);
  return true;
}

std::unique_ptr<BusyWindow> ScriptedDialogs::OpenBusyWindow(const std::string& caption, const std::string& text) {
  busyWindows.push_back(caption + ": " + text);
  log.push_back("busy");
  return std::make_unique<ScriptedBusyWindow>(*this);
}

void ScriptedDialogs::RepaintNow() {
  ++repaints;
  log.push_back("repaint");
}

bool ScriptedDialogs::AskLine(const std::string& caption, const std::string& prompt, std::string& buffer,
                              std::size_t maxLength, int helpContext) {
  lineInputs.push_back({caption, prompt, buffer, maxLength, helpContext});
  log.push_back("line");
  std::optional<std::string> typed;
  if (!lines.empty()) {
    typed = lines.front();
    lines.pop_front();
  }
  if (!typed) return false;
  buffer = *typed;
  return true;
}

void ScriptedDialogs::ShowInformation(const std::string& caption, const std::string& text) {
  informations.push_back({caption, text});
  log.push_back("information");
}

bool ScriptedDialogs::ChooseArchiveFiles(const std::string& caption, int helpContext, std::string& buffer,
                                         TStringArray& names, int& addMode) {
  archiveDialogs.push_back({caption, helpContext, buffer, addMode, {names.begin(), names.end()}});
  log.push_back("choice");
  std::optional<ArchiveFiles> chosen;
  if (!archiveFiles.empty()) {
    chosen = archiveFiles.front();
    archiveFiles.pop_front();
  }
  if (!chosen) return false;
  buffer = chosen->directory;
  names.Clear();
  for (const std::string& name : chosen->names) names.Add(name);
  // The add mode changes only when the scripted answer carries one.
  if (chosen->addMode) addMode = *chosen->addMode;
  return true;
}

bool ScriptedDialogs::ChooseArchiveMembers(const std::string& caption, int helpContext, const std::string& archivePath,
                                           TStringArray& names) {
  // This dialog has no add mode, so -1 is recorded, and the archive path stands in the start
  // field.
  archiveDialogs.push_back({caption, helpContext, archivePath, -1, {names.begin(), names.end()}});
  log.push_back("choice");
  std::optional<std::vector<std::string>> chosen;
  if (!memberSelections.empty()) {
    chosen = memberSelections.front();
    memberSelections.pop_front();
  }
  if (!chosen) return false;
  names.Clear();
  for (const std::string& name : *chosen) names.Add(name);
  return true;
}

bool ScriptedDialogs::EditCipherKeys(int cipher, std::array<std::int16_t, 3>& keys) {
  keyDialogs.push_back({cipher, keys});
  log.push_back("keys");
  std::optional<std::array<std::int16_t, 3>> answer;
  if (!keyAnswers.empty()) {
    answer = keyAnswers.front();
    keyAnswers.pop_front();
  }
  if (!answer) return false;
  keys = *answer;
  return true;
}

int ScriptedDialogs::RunWithProgress(const std::string& caption, const std::string& text, const ProgressJob& job) {
  progressRuns.push_back({caption, text, {}});
  log.push_back("progress");
  // An index, not a reference, is captured: a job that opens another progress run grows
  // progressRuns, which can move its elements.
  const std::size_t run = progressRuns.size() - 1;
  // The job runs at once on this thread, and its result is returned unchanged.
  const int result = job([this, run](int percent) { progressRuns[run].percents.push_back(percent); });
  log.push_back("progress closed");
  return result;
}

bool ScriptedDialogs::AskAddress(const std::string& caption, AddressInput& values) {
  addressesAsked.push_back({caption, values});
  log.push_back("address");
  // The hook runs after the dialog is recorded and before its answer is taken.
  if (whileAddressAsked) whileAddressAsked();
  std::optional<AddressInput> typed;
  if (!addressAnswers.empty()) {
    typed = addressAnswers.front();
    addressAnswers.pop_front();
  }
  if (!typed) return false;
  values = *typed;
  return true;
}

}  // namespace vlx::test
