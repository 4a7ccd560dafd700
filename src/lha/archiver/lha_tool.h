#pragma once
// The archiver's command line: "COMMAND ARCHIVE [DIRECTORY/] [NAMES...]" or "@FILE" (the
// whole command line read from FILE). Commands: a (add), m (move), u (update),
// f (freshen), d (delete), e (extract), l (list), s (make a self-extracting program).
// "--help" alone prints the synopsis on the output stream, "--version" alone the version.
// Texts on the streams are UTF-8; names are native (UTF-8) paths.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vlx::lzh {

inline constexpr int kToolOk = 0;
inline constexpr int kToolFailed = 1;  // some or all of the work failed
inline constexpr int kToolUsage = 2;

struct ToolEnvironment {
  // The extractor program that "s" puts in front of the archive.
  std::string sfxStub;
  // What "--version" names.
  std::string version;
  // Where the names of files to add are found, as if it were the working directory
  // (empty: the working directory).
  std::string namesFrom;
};

// Runs one command line (the words after the program name). Exit status as above.
int RunArchiver(const std::vector<std::string>& args, const ToolEnvironment& environment, std::ostream& out,
                std::ostream& err);

// Where the extractor is installed relative to the archiver executable: beside it (in the
// build tree), or in `installedDirectory` (relative to the executable's directory, e.g.
// "../libexec/vendolux", or absolute). Beside it when neither holds one.
std::string FindSfxStub(const std::string& archiverExecutable, const std::string& installedDirectory);

}  // namespace vlx::lzh
