/*
 * Finds a program to edit plain text and builds its argument list for one file. FindTextEditor
 * first reads the mimeapps.list files in the order MimeAppsFiles gives, takes the desktop ids
 * listed as text/plain defaults, finds each id's desktop file in the application directories and
 * returns the first entry UsableEntry accepts. Failing that it searches PATH for a fixed list of
 * editors. Every environment read goes through the EnvironmentLookup passed in, so all lookups can
 * run against a made-up environment. ExpandDesktopCommand then turns the chosen command's Exec
 * words and field codes into the words that start it on a file.
 */
#include "platform/desktop_editor.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace vlx {
namespace {

namespace fs = std::filesystem;

// Desktop text editors tried in this order when no default is configured.
constexpr const char* kCommonEditors[] = {"gnome-text-editor", "gedit",   "kate",  "kwrite",
                                          "mousepad",          "pluma",   "xed",   "featherpad",
                                          "leafpad",           "l3afpad", "geany", "xedit"};

// Keeps empty parts: "a::b" gives "a", "" and "b", and an empty text gives one empty part; callers
// skip empty entries themselves.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Strips only blanks, tabs and carriage returns; an all-blank text becomes empty.
std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Lowers ASCII letters only; other bytes stay.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// An XDG base directory variable: its value when set to an absolute path, else the default.
std::string BaseDirectory(const EnvironmentLookup& environment, const char* variable, const char* homeRelative) {
  // An empty or relative value is ignored: with it unset and HOME=/home/u this gives
  // /home/u/.local/share; without HOME the result is empty, and callers skip it.
  if (const auto value = environment(variable); value && !value->empty() && value->front() == '/') return *value;
  const auto home = environment("HOME");
  if (!home || home->empty()) return {};
  return *home + "/" + homeRelative;
}

// A list variable: its absolute entries, or the defaults when it is unset or empty.
std::vector<std::string> DirectoryList(const EnvironmentLookup& environment, const char* variable,
                                       std::vector<std::string> defaults) {
  const auto value = environment(variable);
  // A set variable whose entries are all relative yields an empty list, not the defaults.
  if (!value || value->empty()) return defaults;
  std::vector<std::string> dirs;
  for (std::string& dir : Split(*value, ':'))
    if (!dir.empty() && dir.front() == '/') dirs.push_back(std::move(dir));
  return dirs;
}

// Groups of an ini-style file: group name -> key -> value (raw). Keys with a locale
// ("Name[de]") are skipped; the first of a repeated key counts.
using IniFile = std::map<std::string, std::map<std::string, std::string>>;

std::optional<IniFile> ReadIniFile(const fs::path& path) {
  std::error_code error;
  // A missing or unreadable file gives nullopt, and callers move on to the next one.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  IniFile file;
  std::map<std::string, std::string>* group = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    const std::string text = Trim(line);
    if (text.empty() || text.front() == '#') continue;
    if (text.front() == '[') {
      const std::size_t close = text.find(']');
      // A header without ']' clears the group, so its keys, like any keys before the first header,
      // are dropped until the next valid header.
      group = close == std::string::npos ? nullptr : &file[text.substr(1, close - 1)];
      continue;
    }
    const std::size_t equals = text.find('=');
    if (!group || equals == std::string::npos) continue;
    const std::string key = Trim(std::string_view(text).substr(0, equals));
    if (key.find('[') != std::string::npos) continue;
    // emplace leaves an existing key alone, which keeps the first value of a repeated key.
    group->emplace(key, Trim(std::string_view(text).substr(equals + 1)));
  }
  return file;
}

std::string Value(const std::map<std::string, std::string>& group, const std::string& key) {
  const auto it = group.find(key);
  return it == group.end() ? std::string() : it->second;
}

// The escapes of a desktop file's string values: \s \n \t \r \\.
std::string Unescape(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash as the last character is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case '\\':
        text += '\\';
        break;
      // An unknown escape keeps both the backslash and the character.
      default:
        text += '\\';
        text += value[i];
        break;
    }
  }
  return text;
}

bool IsExecutableFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::is_regular_file(status)) return false;
  // Any one of the owner, group or other execute bits counts.
  constexpr fs::perms kExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (status.permissions() & kExec) != fs::perms::none;
}

// The desktop file of a desktop file id below an applications directory: "a-b.desktop"
// is "a-b.desktop" or "a/b.desktop".
std::optional<fs::path> FindDesktopFile(const fs::path& dir, const std::string& id) {
  std::error_code error;
  // Tries the id as it stands, then reads each dash as a directory step and recurses:
  // "a-b-c.desktop" is tried as a-b-c.desktop, a/b-c.desktop, a/b/c.desktop and a-b/c.desktop.
  if (fs::is_regular_file(dir / id, error)) return dir / id;
  for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
    const fs::path sub = dir / id.substr(0, dash);
    if (fs::is_directory(sub, error))
      if (auto found = FindDesktopFile(sub, id.substr(dash + 1))) return found;
  }
  return std::nullopt;
}

// The entry of a desktop file when it can start a text editor here.
std::optional<DesktopCommand> UsableEntry(const fs::path& path, const EnvironmentLookup& environment) {
  const auto file = ReadIniFile(path);
  if (!file) return std::nullopt;
  const auto group = file->find("Desktop Entry");
  if (group == file->end()) return std::nullopt;
  const auto& entry = group->second;
  const std::string type = Value(entry, "Type");
  // A missing Type passes; Hidden and Terminal reject only the exact value "true".
  if ((!type.empty() && type != "Application") || Value(entry, "Hidden") == "true" ||
      Value(entry, "Terminal") == "true")
    return std::nullopt;
  if (const std::string tryExec = Unescape(Value(entry, "TryExec"));
      !tryExec.empty() && !FindProgram(tryExec, environment))
    return std::nullopt;
  auto exec = SplitExecLine(Unescape(Value(entry, "Exec")));
  if (!exec || exec->empty()) return std::nullopt;
  const auto program = FindProgram(exec->front(), environment);
  if (!program) return std::nullopt;
  // The first word becomes the full path found, so starting the command needs no second PATH
  // search.
  exec->front() = *program;
  return DesktopCommand{std::move(*exec), Unescape(Value(entry, "Name")), Unescape(Value(entry, "Icon")),
                        path.string()};
}

std::vector<fs::path> ApplicationDirectories(const EnvironmentLookup& environment) {
  std::vector<fs::path> dirs;
  const std::string dataHome = BaseDirectory(environment, "XDG_DATA_HOME", ".local/share");
  // The user's data directory comes first, so its applications win over the system ones.
  if (!dataHome.empty()) dirs.push_back(fs::path(dataHome) / "applications");
  for (const std::string& dir : DirectoryList(environment, "XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"}))
    dirs.push_back(fs::path(dir) / "applications");
  return dirs;
}

// The mimeapps.list files in the order they are consulted: the desktop's own before the
// general one in each directory; configuration directories before the application ones.
std::vector<fs::path> MimeAppsFiles(const EnvironmentLookup& environment) {
  std::vector<std::string> desktops;
  // A value such as "A:B" adds a-mimeapps.list and b-mimeapps.list, lowered, before mimeapps.list
  // in each directory.
  if (const auto current = environment("XDG_CURRENT_DESKTOP"))
    for (std::string& name : Split(*current, ':'))
      if (!name.empty()) desktops.push_back(Lower(std::move(name)));
  std::vector<fs::path> dirs;
  if (const std::string configHome = BaseDirectory(environment, "XDG_CONFIG_HOME", ".config"); !configHome.empty())
    dirs.push_back(configHome);
  for (const std::string& dir : DirectoryList(environment, "XDG_CONFIG_DIRS", {"/etc/xdg"})) dirs.push_back(dir);
  for (fs::path& dir : ApplicationDirectories(environment)) dirs.push_back(std::move(dir));
  std::vector<fs::path> files;
  for (const fs::path& dir : dirs) {
    for (const std::string& desktop : desktops) files.push_back(dir / (desktop + "-mimeapps.list"));
    files.push_back(dir / "mimeapps.list");
  }
  return files;
}

std::optional<DesktopCommand> DefaultApplication(const std::string& mimeType, const EnvironmentLookup& environment) {
  const std::vector<fs::path> applications = ApplicationDirectories(environment);
  for (const fs::path& list : MimeAppsFiles(environment)) {
    const auto file = ReadIniFile(list);
    if (!file) continue;
    const auto defaults = file->find("Default Applications");
    if (defaults == file->end()) continue;
    // A missing key gives an empty value, which splits into one empty id and is skipped.
    for (const std::string& listed : Split(Value(defaults->second, mimeType), ';')) {
      const std::string id = Trim(listed);
      if (id.empty()) continue;
      // The first directory that holds the id decides, usable or not.
      for (const fs::path& dir : applications) {
        if (const auto path = FindDesktopFile(dir, id)) {
          if (auto command = UsableEntry(*path, environment)) return command;
          // An unusable entry moves on to the next listed id, not to later directories.
          break;
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    // A variable set to an empty text yields an empty string, not nullopt.
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
  };
}

std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() &&
                 std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
        word += exec[++i];
      } else {
        word += c;
      }
    } else if (c == '"') {
      quoted = true;
      // Marks the word begun, so "" alone still yields an empty word.
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::vector<std::string> ExpandDesktopCommand(const DesktopCommand& command, const std::string& file) {
  std::vector<std::string> words;
  bool fileCode = false;
  for (std::size_t w = 0; w < command.exec.size(); ++w) {
    const std::string& word = command.exec[w];
    // Only a whole word after the program is replaced by the file, or dropped when the file is
    // empty.
    if (w > 0 && (word == "%f" || word == "%F" || word == "%u" || word == "%U")) {
      fileCode = true;
      if (!file.empty()) words.push_back(file);
      continue;
    }
    // A whole %i word becomes "--icon" and the icon, or nothing when the entry has no icon.
    if (w > 0 && word == "%i") {
      if (!command.icon.empty()) {
        words.push_back("--icon");
        words.push_back(command.icon);
      }
      continue;
    }
    std::string expanded;
    // Stays true while the word holds only codes, so a word such as "%c" that expands to nothing
    // is dropped, while "%%" yields "%".
    bool onlyCodes = true;
    for (std::size_t i = 0; i < word.size(); ++i) {
      // A '%' as the last character is kept literally.
      if (word[i] != '%' || i + 1 == word.size()) {
        expanded += word[i];
        onlyCodes = false;
        continue;
      }
      switch (word[++i]) {
        case '%':
          expanded += '%';
          onlyCodes = false;
          break;
        case 'f':
        case 'F':
        case 'u':
        case 'U':
          expanded += file;
          fileCode = true;
          break;
        case 'c':
          expanded += command.name;
          break;
        case 'k':
          expanded += command.entryPath;
          break;
        default:
          break;  // %i inside a word, the deprecated codes and unknown ones
      }
    }
    if (!expanded.empty() || !onlyCodes) words.push_back(std::move(expanded));
  }
  // E.g. exec {"/bin/x"} with file "/tmp/a.txt" gives {"/bin/x", "/tmp/a.txt"}.
  if (!fileCode && !file.empty()) words.push_back(file);
  return words;
}

std::optional<std::string> FindProgram(const std::string& program, const EnvironmentLookup& environment) {
  if (program.empty()) return std::nullopt;
  // A name with a slash must be absolute: "bin/x" gives nullopt without a search.
  if (program.find('/') != std::string::npos) {
    if (program.front() == '/' && IsExecutableFile(program)) return program;
    return std::nullopt;
  }
  const auto path = environment("PATH");
  // Without PATH no bare name can be found.
  if (!path) return std::nullopt;
  for (const std::string& dir : Split(*path, ':')) {
    if (dir.empty() || dir.front() != '/') continue;  // never the current directory
    const fs::path candidate = fs::path(dir) / program;
    if (IsExecutableFile(candidate)) return candidate.string();
  }
  return std::nullopt;
}

std::optional<DesktopCommand> FindTextEditor(const EnvironmentLookup& environment) {
  if (auto command = DefaultApplication("text/plain", environment)) return command;
  for (const char* name : kCommonEditors)
    if (const auto program = FindProgram(name, environment)) return DesktopCommand{{*program}, name, {}, {}};
  return std::nullopt;
}

}  // namespace vlx
