#pragma once
// The desktop's text editor: the application the XDG MIME settings (mimeapps.list) name as
// the default for text/plain, else the first of a few common desktop text editors found
// on PATH. Paths and words here are native (UTF-8) texts.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlx {

// The value of an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
// The variables of this process.
EnvironmentLookup ProcessEnvironment();

// A program that can be started on a file.
struct DesktopCommand {
  std::vector<std::string> exec;  // the Exec line split into words, field codes kept
  std::string name;               // Name of the desktop entry, for %c
  std::string icon;               // Icon of the desktop entry, for %i
  std::string entryPath;          // the desktop file, for %k; empty for a program on PATH
};

// Splits the value of an Exec key (after the desktop file's string escapes) into words:
// blanks separate, a double-quoted stretch is one word in which a backslash escapes
// '"', '`', '$' and '\'. nullopt when a quote is not closed.
std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec);

// The words that start `command` on `file` (none when `file` is empty): %f, %F, %u and
// %U become the file, %i, %c and %k what the entry says, %% a percent sign; the
// deprecated codes are dropped. A command without a file code gets the file appended.
std::vector<std::string> ExpandDesktopCommand(const DesktopCommand& command, const std::string& file);

// The editor for plain text, or nullopt when there is none. Entries that need a
// terminal, are hidden, or whose program cannot be found are passed over.
std::optional<DesktopCommand> FindTextEditor(const EnvironmentLookup& environment);

// The full path of `program` (a name looked up on PATH, or a path with "/"), when it is
// an executable regular file; relative PATH entries are not searched.
std::optional<std::string> FindProgram(const std::string& program, const EnvironmentLookup& environment);

}  // namespace vlx
