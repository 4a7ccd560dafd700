#include "lha/archiver/lha_pack.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "lha/archiver/lha_tool.h"
#include "platform/file_result.h"
#include "platform/replace_file.h"

namespace vlx::lzh {
namespace {

namespace fs = std::filesystem;

// Gives `from` the name `to` unless something has that name already.
bool MoveWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that kind of rename: a new link fails where the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// The archiver's messages, one line, for a message of ours.
std::string Reported(const std::ostringstream& err) {
  std::string text = err.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == '.')) text.pop_back();
  const std::string prefix = "vendolux-lha: ";
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace

bool PackDirectory(const std::string& directory, const std::string& target, PackedForm form, const std::string& stub,
                   std::string& error) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path().filename().string());
  if (ec) {
    error = directory + " kann nicht gelesen werden: " + SystemReason(ec.value());
    return false;
  }
  std::sort(files.begin(), files.end());

  // The archiver writes into a private directory beside the target; the result takes the
  // target's name only when complete, and never a name that is taken.
  const fs::path targetPath(target);
  std::string work = (targetPath.parent_path() / ".vendolux-pack.XXXXXX").string();
  if (::mkdtemp(work.data()) == nullptr) {
    error = target + " kann nicht geschrieben werden: " + SystemReason(errno);
    return false;
  }
  const fs::path archive = fs::path(work) / (targetPath.stem().string() + ".lzh");
  std::vector<std::string> add = {"-q", "a", "--", archive.string()};
  add.insert(add.end(), files.begin(), files.end());
  const ToolEnvironment environment{stub, {}, directory};
  std::ostringstream out;
  std::ostringstream err;
  bool ok = RunArchiver(add, environment, out, err) == kToolOk;
  fs::path made = archive;
  if (ok && form == PackedForm::kSelfExtracting) {
    ok = RunArchiver({"-q", "s", "--", archive.string()}, environment, out, err) == kToolOk;
    made = fs::path(work) / (targetPath.stem().string() + ".exe");
  }
  if (!ok) {
    error = Reported(err);
  } else if (!MoveWithoutReplacing(made, targetPath)) {
    ok = false;
    error = errno == EEXIST ? target + " gibt es schon; es wird nicht überschrieben"
                            : target + " kann nicht geschrieben werden: " + SystemReason(errno);
  } else {
    SyncDirectoryOf(targetPath);
  }
  fs::remove_all(work, ec);
  return ok;
}

}  // namespace vlx::lzh
