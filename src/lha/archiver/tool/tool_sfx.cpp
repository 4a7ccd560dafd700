// s: the self-extracting program NAME.exe in the directory given, else beside the archive.
#include <sys/stat.h>

#include <filesystem>

#include "lha/archiver/tool/tool_context.h"

namespace vlx::lzh {

int RunSelfExtracting(ToolContext& context, const std::vector<std::string>& rest) {
  namespace fs = std::filesystem;
  if (rest.size() > 1) return context.Usage("ein Argument zu viel: „" + rest[1] + "“; s nimmt nur ein VERZEICHNIS/");
  const fs::path archive(context.archive);
  std::string directory =
      rest.empty() ? (archive.has_parent_path() ? archive.parent_path().string() : ".") : rest.front();
  if (directory.empty()) directory = ".";
  if (directory.back() != '/') directory += '/';
  const std::string target = directory + archive.stem().string() + ".exe";
  // Whatever path names it: the archive would be read while the program is written, in
  // place where the file has a further hard link.
  struct stat archiveFile {};
  struct stat targetFile {};
  if (::stat(context.archive.c_str(), &archiveFile) == 0 && ::lstat(target.c_str(), &targetFile) == 0 &&
      archiveFile.st_dev == targetFile.st_dev && archiveFile.st_ino == targetFile.st_ino)
    return context.Fail(target + " ist das Archiv selbst");
  return context.StatusOf(
      MakeSelfExtracting({context.archive, target, context.environment.sfxStub, context.shownName, target}, context));
}

}  // namespace vlx::lzh
