#pragma once
// When the customer-disk commands can be used: a "*" in a stored path means that the
// file or directory has not been chosen yet.
#include <string_view>

namespace vlx {

// 122 "weitere Dateien": the master file is chosen.
bool FurtherFilesEnabled(std::string_view sourceFile);
// 125 "Los!": the master file and the target directory are chosen.
bool RunEnabled(std::string_view sourceFile, std::string_view targetDir);
// 126 "Aufträge abarbeiten...": the master file is chosen (the directory is chosen for
// each batch).
bool OrdersEnabled(std::string_view sourceFile);

}  // namespace vlx
