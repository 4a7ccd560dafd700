#pragma once
// The parameter-file commands new (111), open (112), save (113) and save as (114): their
// steps, written against what they ask the user and the state they work on. Texts are CP1252.
#include <string>

#include "params/para_set.h"
#include "platform/user_feedback.h"

namespace vlx {

// What the commands ask or tell the user.
class ParaFileUser {
 public:
  virtual ~ParaFileUser() = default;
  // A Yes/No question with the stop icon, owned by the main window; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  // The single-file selection dialog (template 32507) starting from `buffer`; true when it
  // ends with OK, and `buffer` then holds the chosen full path.
  virtual bool ChooseFileName(const std::string& caption, int helpContext, std::string& buffer) = 0;
  // Status texts and file-error messages of the reader and the writer.
  virtual UserFeedback& Feedback() = 0;
  // The main window and the tool bar paint themselves at once.
  virtual void RepaintNow() = 0;
};

// The unsaved-changes state and the parameter set, as the main window keeps them.
class ParaFileState {
 public:
  virtual ~ParaFileState() = default;
  virtual TParaSet& ParaSet() = 0;
  virtual const std::string& FileName() const = 0;
  virtual void SetFileName(const std::string& fileName) = 0;
  virtual bool Untitled() const = 0;
  virtual bool Modified() const = 0;
  virtual void InitNewParameters() = 0;
  virtual void ApplyLoadedParaSet() = 0;
  virtual void MarkSaved() = 0;
  // Untitled cleared and the caption "Vendolux: " followed by FileName().
  virtual void MarkTitled() = 0;
  // Closes the revenue chart window if one is open.
  virtual void CloseChartWindow() = 0;
};

// The name buffer the file selection starts from.
inline constexpr const char kParaFilePattern[] = "*.vlx";
inline constexpr int kHelpContextOpen = 1002;
inline constexpr int kHelpContextSave = 1004;

std::string NewParaFileCaption();  // "neue Parameterdatei"

// The unsaved-changes question's text for the current file name.
std::string UnsavedChangesText(const std::string& fileName);
// Asks the question when there are unsaved changes; true when the command may go on.
bool ConfirmDiscardChanges(ParaFileState& state, ParaFileUser& user, const std::string& caption);

void NewParaFile(ParaFileState& state, ParaFileUser& user);
void OpenParaFile(ParaFileState& state, ParaFileUser& user);
// True when the set is in its file afterwards.
bool SaveParaFile(ParaFileState& state, ParaFileUser& user);
bool SaveParaFileAs(ParaFileState& state, ParaFileUser& user);

}  // namespace vlx
