/*
 * Creates a uniquely named directory with mkdtemp under TMPDIR when that is an absolute existing
 * directory, else under the fallback; a relative fallback or a failure gives empty.
 */
#include "platform/private_directory.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/path.h"

namespace vlx {

std::string MakePrivateDirectory(const char* tmpdir, const std::string& fallback) {
  std::string base = fallback;
  struct stat info {};
  if (tmpdir && tmpdir[0] == '/' && ::stat(tmpdir, &info) == 0 && S_ISDIR(info.st_mode)) base = tmpdir;
  if (base.empty() || base.front() != '/') return {};
  std::string pattern = WithTrailingSlash(base) + "vendolux-XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return pattern + "/";
}

}  // namespace vlx
