#pragma once
// The dialogs of a command for tests: questions and selections are answered from
// queues, and everything shown is recorded; `log` keeps the order of what happened.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "addresses/address_input.h"
#include "platform/user_dialogs.h"
#include "support/recording_feedback.h"

namespace vlx::test {

class ScriptedDialogs final : public UserDialogs {
 public:
  struct Question {
    std::string caption;  // CP1252
    std::string text;     // CP1252
    QuestionIcon icon;
    bool noIsDefault;  // Yes/No questions
    bool withCancel;   // a Yes/No/Cancel question
  };
  enum class ChoiceKind { File, Files, Directory };
  struct Choice {
    ChoiceKind kind;
    std::string caption;
    int helpContext;
    std::string start;                     // the buffer the dialog started from
    std::vector<std::string> preselected;  // names given to the multi-file dialog
  };
  struct FileList {
    std::string directory;
    std::vector<std::string> names;
  };

  // --- Answers, taken in order ---
  // Questions: an empty queue answers as closing the box does (No, or Cancel).
  std::deque<Answer> answers;
  // ChooseFile and ChooseDirectory: nullopt or an empty queue is Abbruch.
  std::deque<std::optional<std::string>> paths;
  // ChooseFiles: nullopt or an empty queue is Abbruch.
  std::deque<std::optional<FileList>> fileLists;

  // --- What was shown ---
  RecordingFeedback feedback;  // status texts, errors, wait cursor
  std::vector<Question> questions;
  std::vector<Choice> choices;
  std::vector<std::string> busyWindows;  // "caption: text" of every busy window opened
  int busyWindowsOpen = 0;
  int busyTextShown = 0;  // ShowText calls, the opening one included
  int repaints = 0;
  std::vector<std::string> log;  // "error", "question", "choice", "busy", "repaint", ...; no status texts

  void ShowStatus(const std::string& text) override;
  void ShowError(const std::string& caption, const std::string& text) override;
  void SetBusy(bool busy) override { feedback.SetBusy(busy); }
  bool AskYesNo(const std::string& caption, const std::string& text, QuestionIcon icon, bool noIsDefault) override;
  Answer AskYesNoCancel(const std::string& caption, const std::string& text, QuestionIcon icon) override;
  bool ChooseFile(const std::string& caption, int helpContext, std::string& buffer) override;
  bool ChooseFiles(const std::string& caption, int helpContext, std::string& buffer, TStringArray& names) override;
  bool ChooseDirectory(const std::string& caption, int helpContext, std::string& buffer) override;
  std::unique_ptr<BusyWindow> OpenBusyWindow(const std::string& caption, const std::string& text) override;
  void RepaintNow() override;

  // --- One line of input, information ---
  struct LineInput {
    std::string caption;
    std::string prompt;
    std::string start;  // the text the edit line started with
    std::size_t maxLength;
    int helpContext;
  };
  struct Message {
    std::string caption;
    std::string text;
  };
  // AskLine: the text typed before OK; nullopt or an empty queue is Abbruch.
  std::deque<std::optional<std::string>> lines;
  std::vector<LineInput> lineInputs;
  std::vector<Message> informations;  // log: "line", "information"

  bool AskLine(const std::string& caption, const std::string& prompt, std::string& buffer, std::size_t maxLength,
               int helpContext) override;
  void ShowInformation(const std::string& caption, const std::string& text) override;
  // --- Archive manager ---
  struct ArchiveFiles {
    std::string directory;
    std::vector<std::string> names;
    std::optional<int> addMode;  // the mode box's choice; nullopt keeps the mode
  };
  struct ArchiveDialog {
    std::string caption;
    int helpContext;
    std::string start;                // the buffer, or the archive shown
    int addMode = -1;                 // the mode the add dialog opened with
    std::vector<std::string> listed;  // the members offered
  };
  // ChooseArchiveFiles and ChooseArchiveMembers: nullopt or an empty queue is Abbruch.
  std::deque<std::optional<ArchiveFiles>> archiveFiles;
  std::deque<std::optional<std::vector<std::string>>> memberSelections;
  std::vector<ArchiveDialog> archiveDialogs;
  bool ChooseArchiveFiles(const std::string& caption, int helpContext, std::string& buffer, TStringArray& names,
                          int& addMode) override;
  bool ChooseArchiveMembers(const std::string& caption, int helpContext, const std::string& archivePath,
                            TStringArray& names) override;
  // --- Krypto ---
  // Key dialogs: the values OK stores; nullopt or an empty queue is Abbruch.
  std::deque<std::optional<std::array<std::int16_t, 3>>> keyAnswers;
  struct KeyDialog {
    int cipher;
    std::array<std::int16_t, 3> shown;
  };
  std::vector<KeyDialog> keyDialogs;
  struct ProgressRun {
    std::string caption;
    std::string text;
    std::vector<int> percents;  // every report, in order
  };
  std::vector<ProgressRun> progressRuns;
  bool EditCipherKeys(int cipher, std::array<std::int16_t, 3>& keys) override;
  // Runs the job at once, logging "progress" and "progress closed" around it.
  int RunWithProgress(const std::string& caption, const std::string& text, const ProgressJob& job) override;

  // --- Address input dialog ---
  struct AddressAsked {
    std::string caption;
    AddressInput shown;  // the values the dialog opened with
  };
  // AskAddress: the values typed before OK; nullopt or an empty queue is Abbruch.
  std::deque<std::optional<AddressInput>> addressAnswers;
  std::vector<AddressAsked> addressesAsked;
  // Called while the dialog stands, before it is answered (to look at files then).
  std::function<void()> whileAddressAsked;
  int busyFocused = 0;  // TakeFocus calls on a busy window
  // For each ShowText call on a busy window: how many errors had been shown by then.
  std::vector<std::size_t> busyTextAfterErrors;
  bool AskAddress(const std::string& caption, AddressInput& values) override;

 private:
  bool ChoosePath(ChoiceKind kind, const std::string& caption, int helpContext, std::string& buffer);
};

}  // namespace vlx::test
