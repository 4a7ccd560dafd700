#include "lha/archiver/member_names.h"

#include <algorithm>
#include <cstdio>

#include "lha/archiver/lzh_header.h"
#include "lha/archiver/member_path.h"
#include "lha/archiver/safe_extract.h"
#include "lha/archiver/stored_name.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"

namespace vlx::lzh {
namespace {

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The forms of a member's path that a given name is compared with: as read, in the case
// it is stored in (as the archive manager lists it), and, for a name the manager cannot
// hold in CP1252, its stored bytes taken as CP1252.
std::vector<std::string> ComparedPaths(const ArchiveMember& member) {
  return {Normalised(StoredNameToNative(member.path)), Normalised(StoredNameToNative(member.storedCasePath)),
          Normalised(Cp1252ToUtf8(member.storedCasePath))};
}

}  // namespace

std::string Shown(const std::string& stored) { return WithoutControls(StoredNameToNative(stored)); }

std::string Ratio(std::uint64_t packed, std::uint64_t original) {
  char text[16];
  std::snprintf(text, sizeof text, "%5.1f%%",
                original ? 100.0 * static_cast<double>(packed) / static_cast<double>(original) : 100.0);
  return text;
}

std::string Size64Text() { return "größer als 4 GiB (64-Bit-Größenangabe), das liest vendolux-lha nicht"; }

std::string UnsupportedMethodText(const std::string& shown, const std::string& method) {
  return shown + ": Methode " + method + " wird nicht unterstützt";
}

std::string Normalised(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  while (name.rfind("./", 0) == 0) name.erase(0, 2);
  while (!name.empty() && name.back() == '/') name.pop_back();
  return name;
}

std::string FoldedName(const std::string& native) { return AnsiLowerCase(Utf8ToCp1252(native).value_or(native)); }

std::vector<bool> SelectMembers(const std::vector<std::string>& names, const ArchiveIndex& index, const char* verb,
                                Report& report) {
  std::vector<bool> selected(index.members.size(), false);
  for (const std::string& given : names) {
    const std::string name = Normalised(given);
    std::vector<std::size_t> whole, bare;
    for (std::size_t m = 0; m < index.members.size() && !name.empty(); ++m) {
      const std::vector<std::string> paths = ComparedPaths(index.members[m]);
      if (std::find(paths.begin(), paths.end(), name) != paths.end()) {
        whole.push_back(m);
      } else if (name.find('/') == std::string::npos &&
                 std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return BaseName(p) == name; })) {
        bare.push_back(m);
      }
    }
    const std::vector<std::size_t>& chosen = whole.empty() ? bare : whole;
    if (chosen.empty()) {
      report.Failed({given + " ist nicht im Archiv"});
    } else if (whole.empty() && bare.size() > 1) {
      std::string candidates;
      for (std::size_t m : bare) candidates += (candidates.empty() ? "" : ", ") + Shown(index.members[m].path);
      report.Failed(
          {given + " ist nicht eindeutig (" + candidates + "); nichts davon wird " + verb + ", geben Sie den Pfad an"});
    } else {
      for (std::size_t m : chosen) selected[m] = true;
    }
  }
  return selected;
}

// Stored as UTF-8, the file name's own bytes, in both header kinds written here: level 2
// marked as Unix, whose readers (lhasa, LHa for Unix) make file names of the bytes as they
// are, and level 0 of the self-extracting program, which only readers on Linux see. Level 2
// separates directories by byte 0xFF, which UTF-8 never holds.
std::optional<std::string> StoredName(const std::string& native, std::string& problem) {
  std::string path = native;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  auto safe = SafeMemberPath(path);
  if (!safe) {
    const std::string reason = UnsafePathReason(path);
    problem = reason == lzh_unsafe_path_reason(LZH_PATH_PARENT)
                  ? native + ": ein Name mit \"..\" wird nicht aufgenommen"
                  : native + ": " + reason + ", wird nicht aufgenommen";
    return std::nullopt;
  }
  if (!IsValidUtf8(*safe)) {
    problem = native + ": der Name enthält Zeichen, die im Archiv nicht gespeichert werden können";
    return std::nullopt;
  }
  return safe;
}

}  // namespace vlx::lzh
