#pragma once
// The check of an installed copy, asked for with the environment variable
// VENDOLUX_INSTALL_CHECK set to an archive's path. Once the main window is up, the program
// opens its help contents and lists that archive with the archive manager's list command,
// as the menus do; it prints the help page's title and what the archiver's console
// showed, and ends with status 0 when both worked, 1 otherwise.
#include <string>

namespace vlx {

class TMainWindow;
class TWorkspace;

// `archive` is a native (UTF-8) path.
void StartInstallCheck(TMainWindow& window, TWorkspace& workspace, const std::string& archive);

}  // namespace vlx
