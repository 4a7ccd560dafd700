#pragma once
// The close query of the main window: asks about unsaved changes before the program
// ends, and saves when asked to.
#include "params/workspace.h"
#include "platform/user_dialogs.h"

namespace vlx {

inline constexpr const char kCloseQueryCaption[] = "Vendolux beenden";

// Whether closing asks about unsaved changes: always in the normal start mode; started
// with /LHA or /KRYPTO only for a set that has a file (Yes then saves to it).
bool CloseQueryAsked(int startMode, bool modified, bool untitled);

// False keeps the window open: Cancel, or a save chosen with Yes that did not happen
// (cancelled or failed). Otherwise the chart window is closed and true returned.
bool QueryClose(TWorkspace& workspace, UserDialogs& dialogs);

}  // namespace vlx
