// A self-extracting program: the extractor, then every file member as a level-0 member the
// extractor reads (packed data copied where its decoder reads them as the table does,
// compressed anew otherwise), the end mark and the trailer that says where they begin.
// Never a program that holds only a part of the archive.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lha/archiver/archive_output.h"
#include "lha/archiver/archiver.h"
#include "lha/archiver/lh_decoder.h"
#include "lha/archiver/lha_archive.h"
#include "lha/archiver/lzh_header.h"
#include "lha/archiver/member_decoder.h"
#include "lha/archiver/member_names.h"
#include "lha/archiver/read_at.h"
#include "lha/archiver/safe_extract.h"
#include "platform/file_lock.h"
#include "platform/file_result.h"
#include "platform/replace_file.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

namespace vlx::lzh {
namespace {

// Whether the self-extractor's decoder reads the member's packed data to its length and
// CRC: then they are copied as they are.
bool ExtractorReads(int fd, const ArchiveMember& member) {
  const int bits = DecoderDictionaryBits(member.method.c_str());
  if (bits < 0 || member.osType == 'm') return false;  // MacBinary: the extractor would write its header
  const WriteFunction discard = [](const unsigned char*, std::size_t) { return true; };
  const DecodeResult result =
      DecodeLh(bits, ReaderAt(fd, member.offset + member.headerSize), member.dataSize, discard, member.originalSize);
  return result.ok && result.crc == member.crc;
}

class SelfExtractingWriter {
 public:
  SelfExtractingWriter(const SelfExtractingRequest& request, Report& report)
      : request_(request),
        report_(report),
        output_(ReplaceFile::AtLink::kReplace),
        shownArchive_(request.shownArchive.empty() ? request.archive : request.shownArchive),
        shownTarget_(request.shownTarget.empty() ? request.target : request.shownTarget) {}

  Outcome Run() {
    if (lock_.Lock(request_.target) == FileChangeLock::Result::kBusy)
      return Fail(shownTarget_ +
                  " wird gerade von einem anderen Programm geändert; nichts geändert, versuchen Sie es gleich noch "
                  "einmal");
    const UniqueFd stub(request_.stub.empty() ? -1 : ::open(request_.stub.c_str(), O_RDONLY | O_CLOEXEC));
    if (stub.get() < 0)
      return Fail("das Extrahierprogramm " + request_.stub + " fehlt; die Installation ist unvollständig");
    archive_ = UniqueFd(OpenRegularFile(request_.archive, nullptr));
    struct stat stubInfo {};
    ::fstat(stub.get(), &stubInfo);
    std::string error;
    int reason = 0;
    int noSource = -1;
    output_.ShowAs(shownTarget_);
    if (!output_.Open(request_.target, noSource, NewFileMode() | ((NewFileMode() & 0444) >> 2), error, reason))
      return Fail(error, reason);
    if (!output_.CopyRange(stub.get(), 0, static_cast<std::uint64_t>(stubInfo.st_size), error)) return Fail(error);
    const std::uint64_t prefix = output_.Position();
    struct stat archiveInfo {};
    if (::stat(request_.archive.c_str(), &archiveInfo) == 0)
      report_.Start(static_cast<std::uint64_t>(archiveInfo.st_size));
    ArchiveIndex index;
    if (!WalkArchive(request_.archive, index, error, [this](const ArchiveMember& member) { return Take(member); }))
      return Fail(error);
    const std::string notWritten = "; " + shownTarget_ + " wird nicht geschrieben";
    if (!fatal_.empty()) return Fail(fatal_ + notWritten, fatalReason_);
    if (!index.complete && !index.members.empty())
      return Fail(shownArchive_ + ": hinter den lesbaren Dateien folgen unlesbare Daten" + notWritten);
    if (taken_.empty()) return Fail(shownArchive_ + " enthält keine Dateien" + notWritten);
    if (!output_.Write("\0", 1) || !output_.Write(BuildSfxTrailer(prefix)))
      return Fail(output_.WriteError(), output_.Errno());
    if (!output_.Commit(error)) return Fail(error, output_.Errno());
    for (const std::string& name : taken_) report_.Done("Aufgenommen:  " + name);
    report_.Done("Selbstentpackendes Programm " + shownTarget_ + " geschrieben.");
    return {true};
  }

 private:
  Outcome Fail(const std::string& text, int reason = 0) {
    report_.Failed({text, reason});
    return {false};
  }
  // Ends the walk: no program is written.
  bool Stop(const std::string& text, int reason = 0) {
    fatal_ = text;
    fatalReason_ = reason;
    return false;
  }

  // One member of the archive; false ends the walk.
  bool Take(const ArchiveMember& member) {
    const std::string shown = Shown(member.path);
    if (member.size64) return Stop(shown + ": " + Size64Text());
    if (member.symlink) {
      report_.Warned(shown + ": symbolische Verweise nimmt das selbstentpackende Programm nicht auf");
      return true;
    }
    if (member.directory) return true;
    // As extracting says it: no method, no self-extracting program.
    if (!CanDecode(member.method)) return Stop(UnsupportedMethodText(shown, member.method));
    // Stored as the extractor will write it: below its directory, as extracting does.
    // A name it would not extract is left out, as extracting leaves it out.
    const auto path = SafeMemberPath(member.path);
    if (!path) {
      report_.Failed({shown + ": " + UnsafePathReason(member.path) +
                      ", das selbstentpackende Programm nimmt die Datei nicht auf"});
      return true;
    }
    MemberHeader header;
    header.path = StoredNameToNative(*path);  // stored as this archiver stores names
    header.time = member.time;
    header.crc = member.crc;
    header.originalSize = static_cast<std::uint32_t>(member.originalSize);
    header.hasMode = member.hasMode;
    header.mode = member.mode;
    if (!BuildLevel0Header(header)) return Stop(shown + ": der Name ist zu lang für ein selbstentpackendes Programm");
    const bool ok = ExtractorReads(archive_.get(), member) ? Copy(member, header) : Compress(member, header, shown);
    if (!ok) return false;
    report_.Advance(member.headerSize + member.dataSize);
    taken_.push_back(shown);
    return true;
  }

  bool Copy(const ArchiveMember& member, MemberHeader& header) {
    std::memcpy(header.method, member.method.c_str(), 5);
    header.packedSize = static_cast<std::uint32_t>(member.dataSize);
    std::string error;
    if (!output_.Write(*BuildLevel0Header(header))) return Stop(output_.WriteError(), output_.Errno());
    if (!output_.CopyRange(archive_.get(), member.offset + member.headerSize, member.dataSize, error))
      return Stop(error);
    return true;
  }

  // A method the extractor does not know, data it would not read as the table does, or a
  // MacBinary member: what extracting gives, compressed anew.
  bool Compress(const ArchiveMember& member, MemberHeader& header, const std::string& shown) {
    const UniqueFd decoded(MakeUnnamedFile());
    if (decoded.get() < 0) return Stop(shown + ": kein Platz zum Entpacken: " + SystemReason(errno), errno);
    const WriteFunction keep = [&](const unsigned char* data, std::size_t size) {
      return WriteAll(decoded.get(), data, size);
    };
    const auto restart = [&] { return ::ftruncate(decoded.get(), 0) == 0 && ::lseek(decoded.get(), 0, SEEK_SET) == 0; };
    const DecodeOutcome outcome = DecodeMember(archive_.get(), member, keep, restart);
    if (outcome.writeError) return Stop(shown + ": kein Platz zum Entpacken: " + SystemReason(errno), errno);
    if (!outcome.intact) return Stop(shown + ": CRC-Fehler, die Daten sind beschädigt");
    const std::uint64_t headerAt = output_.Position();
    if (!output_.Write(*BuildLevel0Header(header))) return Stop(output_.WriteError(), output_.Errno());
    const WriteFunction write = [&](const unsigned char* data, std::size_t size) { return output_.Write(data, size); };
    const EncodeResult result = EncodeLh5(ReaderAt(decoded.get(), 0), write);
    if (result.writeError) return Stop(output_.WriteError(), output_.Errno());
    if (result.readError || result.inputSize > 0xFFFFFFFFull)
      return Stop(shown + ": CRC-Fehler, die Daten sind beschädigt");
    header.crc = result.crc;
    header.originalSize = static_cast<std::uint32_t>(result.inputSize);
    header.packedSize = static_cast<std::uint32_t>(result.outputSize);
    if (!output_.WriteAt(headerAt, *BuildLevel0Header(header))) return Stop(output_.WriteError(), output_.Errno());
    return true;
  }

  const SelfExtractingRequest& request_;
  Report& report_;
  ArchiveOutput output_;
  std::string shownArchive_, shownTarget_;
  FileChangeLock lock_;
  UniqueFd archive_;
  std::vector<std::string> taken_;
  std::string fatal_;
  int fatalReason_ = 0;
};

}  // namespace

Outcome MakeSelfExtracting(const SelfExtractingRequest& request, Report& report) {
  return SelfExtractingWriter(request, report).Run();
}

}  // namespace vlx::lzh
