#pragma once
// The parameter-file commands new (111), open (112), save (113) and save as (114): their
// steps on the workspace, asking the user through the dialogs. Texts are CP1252.
#include <string>

#include "params/workspace.h"
#include "platform/user_dialogs.h"

namespace vlx {

// The name buffer the file selection starts from.
inline constexpr const char kParaFilePattern[] = "*.vlx";
inline constexpr int kHelpContextOpen = 1002;
inline constexpr int kHelpContextSave = 1004;

std::string NewParaFileCaption();  // "neue Parameterdatei"

// The unsaved-changes question's text for the current file name.
std::string UnsavedChangesText(const std::string& fileName);
// Asks the question when there are unsaved changes; true when the command may go on.
bool ConfirmDiscardChanges(TWorkspace& workspace, UserDialogs& dialogs, const std::string& caption);

// The file "Speichern unter" writes: the chosen name made absolute, with ".vlx" added
// when it has no extension.
std::string ParaFileNameToSave(const std::string& chosen);

// Reads the file FileName() names into the workspace and applies it; when a recovery copy
// of it is newer than the file, asks first whether to load that instead (default No, which
// removes the copy; Yes leaves the set modified). False when the file could not be read:
// the workspace is as it was, its file name aside.
bool LoadParaFile(TWorkspace& workspace, UserDialogs& dialogs);
std::string RecoveryOfferText(const std::string& fileName, const std::string& savedAt);

void NewParaFile(TWorkspace& workspace, UserDialogs& dialogs);
void OpenParaFile(TWorkspace& workspace, UserDialogs& dialogs);
// True when the set is in its file afterwards. Under the file's change lock; when another
// program changed the file since this set read or wrote it, asks first (default No, which
// writes nothing) and takes over the customers recorded there.
bool SaveParaFile(TWorkspace& workspace, UserDialogs& dialogs);
// SaveParaFile of a titled set for a caller that holds the file's change lock already
// (a batch holds it from its first disk to its last).
bool SaveParaFileUnderLock(TWorkspace& workspace, UserDialogs& dialogs);
bool SaveParaFileAs(TWorkspace& workspace, UserDialogs& dialogs);

}  // namespace vlx
