#include "lha/archiver/lha_pack.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "lha/archiver/archiver.h"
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

// The failures of the library's operations, one line.
class Failures final : public Report {
 public:
  void Done(const std::string&) override {}
  void Failed(const Problem& problem) override { text_ += (text_.empty() ? "" : "; ") + problem.text; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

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
  Failures failures;
  // Messages name the customer's file, never the work directory.
  bool ok = AddFiles({archive.string(), target, AddMode::kAdd, files, directory}, failures).ok;
  fs::path made = archive;
  if (ok && form == PackedForm::kSelfExtracting) {
    made = fs::path(work) / (targetPath.stem().string() + ".exe");
    ok = MakeSelfExtracting({archive.string(), made.string(), stub, target, target}, failures).ok;
  }
  if (!ok) {
    error = failures.Text();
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
