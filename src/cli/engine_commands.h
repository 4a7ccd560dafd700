#pragma once
// vendolux-cli commands of the file engines: archive scanner, file copy and placeholders.
#include <ostream>
#include <string>
#include <vector>

namespace vlx::cli {

// detect FILE: the archive type code (5 when the file cannot be read).
int RunDetect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// members FILE: one member name per line in file order; control bytes as \xNN.
int RunMembers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// copy SOURCE TARGET
int RunCopy(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// find-placeholder name|firm MASTER: the offset, or -1 with the not-found message on err.
int RunFindPlaceholder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// stamp name|firm TARGET OFFSET TEXT
int RunStamp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vlx::cli
