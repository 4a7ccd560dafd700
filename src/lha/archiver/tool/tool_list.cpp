// l and v: the members, one line each (v adds a line with level, permissions and where the
// header lies), and their totals.
#include <cstdio>
#include <ctime>

#include "lha/archiver/lha_archive.h"
#include "lha/archiver/lzh_header.h"
#include "lha/archiver/member_names.h"
#include "lha/archiver/safe_extract.h"
#include "lha/archiver/stored_name.h"
#include "lha/archiver/tool/tool_context.h"

namespace vlx::lzh {
namespace {

// At least four octal digits, e.g. 420 gives "0644"; the caller masks the mode with 07777, so no
// more than four come out there.
std::string Octal(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", value);
  return text;
}

}  // namespace

// `verbose` adds a line with level, permissions and where the header lies.
int RunList(ToolContext& context, bool verbose) {
  // Lines are collected during the walk and written only after WalkArchive succeeded and found
  // members, so a failed or empty archive prints no table at all.
  ArchiveIndex index;
  std::string error;
  std::vector<std::string> lines;
  std::uint64_t totalOriginal = 0, totalPacked = 0;
  const MemberVisitor visit = [&](const ArchiveMember& member) {
    // Stays "-" also when localtime_r cannot convert the time.
    char date[32] = "-";  // a member without a time stamp
    const std::time_t t = static_cast<std::time_t>(member.time);
    std::tm local{};
    if (member.time != kNoTime && localtime_r(&t, &local))
      std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    char line[160];
    // snprintf cuts the fixed columns at 160 bytes; the name is appended outside this buffer, so
    // its length is not limited.
    std::snprintf(line, sizeof line, "%10llu %10llu %s %-19s %-7s %04X  ",
                  static_cast<unsigned long long>(member.originalSize),
                  static_cast<unsigned long long>(member.dataSize), Ratio(member.dataSize, member.originalSize).c_str(),
                  date, WithoutControls(member.method).c_str(), member.crc);
    std::string text = line + Shown(member.path);
    if (member.symlink) text += " -> " + Shown(member.symlinkTarget);
    lines.push_back(text);
    if (verbose) {
      char more[160];
      // "%22s" with an empty string indents the detail line by 22 spaces; the permissions show "-"
      // when the member has no mode.
      std::snprintf(more, sizeof more, "%22s Ebene %d, Rechte %s, Kopf bei %llu (%llu Bytes)", "", member.level,
                    member.hasMode ? Octal(member.mode & 07777).c_str() : "-",
                    static_cast<unsigned long long>(member.offset), static_cast<unsigned long long>(member.headerSize));
      lines.push_back(more);
    }
    totalOriginal += member.originalSize;
    totalPacked += member.dataSize;
    return true;
  };
  // A failed walk prints its error and nothing on out.
  if (!WalkArchive(context.archive, index, error, visit)) return context.Fail(error);
  if (index.members.empty()) return context.Fail(context.shownName + " enthält keine Dateien eines LZH-Archivs");
  context.out << "Archiv " << context.shownName << "\n";
  context.out << "  Original    Gepackt   Rate  Datum      Zeit     Methode CRC   Name\n";
  context.out << "---------- ---------- ------ ------------------- ------- ----  ----------------\n";
  for (const std::string& line : lines) context.out << line << "\n";
  context.out << "---------- ---------- ------\n";
  char line[96];
  std::snprintf(line, sizeof line, "%10llu %10llu %s  %zu %s\n", static_cast<unsigned long long>(totalOriginal),
                static_cast<unsigned long long>(totalPacked), Ratio(totalPacked, totalOriginal).c_str(),
                index.members.size(), index.members.size() == 1 ? "Datei" : "Dateien");
  context.out << line;
  // Checked after the table, so the members read so far stay listed: a last member flagged size64,
  // or unreadable data after the last member, marks the run failed through Failed and the exit
  // status becomes kToolFailed.
  if (index.members.back().size64)
    context.Failed({context.shownName + ": " + Shown(index.members.back().path) + ": " + Size64Text() +
                    "; die Dateien dahinter werden nicht gelesen"});
  else if (!index.complete)
    context.Failed({context.shownName + ": hinter den gelisteten Dateien folgen unlesbare Daten"});
  return context.Status();
}

}  // namespace vlx::lzh
