// Adding and deleting: each change is one rewrite of the archive, under its lock, into a
// new file that takes the archive's place when complete (ArchiveOutput). Untouched members
// are copied byte for byte.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "lha/archiver/archive_output.h"
#include "lha/archiver/archiver.h"
#include "lha/archiver/lha_archive.h"
#include "lha/archiver/lzh_header.h"
#include "lha/archiver/member_names.h"
#include "lha/archiver/member_writer.h"
#include "platform/file_lock.h"
#include "platform/file_result.h"
#include "platform/replace_file.h"
#include "platform/unique_fd.h"

namespace vlx::lzh {
namespace {

namespace fs = std::filesystem;

// What the rewrites share: the archive, its lock and the report, which it passes on,
// noting whether anything failed.
class Rewrite : public Report {
 public:
  // `shown` names the archive in messages ("": as its path).
  Rewrite(const std::string& archive, const std::string& shown, Report& report)
      : archive_(archive), shown_(shown.empty() ? archive : shown), report_(report) {}

  // Waits for another program that changes the archive; false (told) when it keeps the file
  // for the whole wait.
  bool Lock() {
    if (lock_.Lock(archive_) != FileChangeLock::Result::kBusy) return true;
    return Fail({shown_ + " wird gerade von einem anderen Programm geändert; nichts geändert, versuchen Sie es "
                          "gleich noch einmal"});
  }

  bool Exists() const {
    struct stat info {};
    existed_ = ::stat(archive_.c_str(), &info) == 0;
    return existed_;
  }

  // Reads the archive for a rewrite: false (told) when it cannot be rewritten safely.
  bool Read(ArchiveIndex& index) {
    std::string error;
    if (!WalkArchive(archive_, index, error)) return Fail({error});
    if (index.complete) return true;
    return Fail({index.members.empty()
                     ? shown_ + " ist kein LZH-Archiv; es bleibt unverändert"
                     : shown_ + " ist beschädigt oder enthält unbekannte Daten; es bleibt unverändert"});
  }

  // Opens the archive to copy from (-1 for a new one) and the output.
  bool Open(UniqueFd& source, int& from, ArchiveOutput& output) {
    if (existed_) {
      source = UniqueFd(OpenRegularFile(archive_, nullptr));
      if (source.get() < 0) return Fail({shown_ + " kann nicht gelesen werden: " + SystemReason(errno), errno});
    }
    from = source.get();
    std::string error;
    int reason = 0;
    output.ShowAs(shown_);
    if (!output.Open(archive_, from, NewFileMode(), error, reason)) return FailUnchanged(error, reason);
    return true;
  }

  // The end mark after the members, then what followed the old one (padding, a trailer of
  // another system: kept, as nothing is known to need it gone), or our trailer.
  bool End(const ArchiveIndex& index, int source, ArchiveOutput& output) {
    std::string error;
    if (!output.Write("\0", 1) || (index.ownSelfExtractor && !output.Write(BuildSfxTrailer(index.prefixSize))))
      return FailUnchanged(output.WriteError(), output.Errno());
    if (index.trailerSize > 0 && !output.CopyRange(source, index.trailerOffset, index.trailerSize, error))
      return FailUnchanged(error);
    if (!output.Commit(error)) return FailUnchanged(error, output.Errno());
    return true;
  }

  void Done(const std::string& line) override { report_.Done(line); }
  void Failed(const Problem& problem) override {
    report_.Failed(problem);
    failed_ = true;
  }
  void Start(std::uint64_t total) override { report_.Start(total); }
  void Advance(std::uint64_t bytes) override { report_.Advance(bytes); }

  bool Fail(const Problem& problem) {
    Failed(problem);
    return false;
  }
  // A rewrite that stopped before replacing the archive.
  bool FailUnchanged(const std::string& text, int reason = 0) {
    return Fail(
        {text + (existed_ ? "; das Archiv bleibt unverändert" : "; " + shown_ + " wird nicht angelegt"), reason});
  }
  void Complain(const std::string& text, int reason = 0) { Fail({text, reason}); }

  Outcome Result() const { return {!failed_}; }
  const std::string& Archive() const { return archive_; }
  const std::string& Shown() const { return shown_; }

 private:
  std::string archive_;
  std::string shown_;
  Report& report_;
  FileChangeLock lock_;
  mutable bool existed_ = false;
  bool failed_ = false;
};

// The files named (directories with everything in them), as they will be stored.
class InputCollector {
 public:
  InputCollector(Rewrite& rewrite, const std::string& namesFrom) : rewrite_(rewrite), namesFrom_(namesFrom) {
    haveArchive_ = ::stat(rewrite.Archive().c_str(), &archiveInfo_) == 0;
  }

  std::vector<Input> Collect(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const std::string path =
          namesFrom_.empty() || name.empty() || name.front() == '/' ? name : (fs::path(namesFrom_) / name).string();
      struct stat info {};
      if (::stat(path.c_str(), &info) != 0) {
        rewrite_.Complain(name + " nicht gefunden", errno);
      } else if (S_ISDIR(info.st_mode)) {
        AddDirectory(name, path);
      } else if (S_ISREG(info.st_mode)) {
        AddFile(name, path, info);
      } else {
        rewrite_.Complain(name + " ist keine normale Datei und wird nicht aufgenommen");
      }
    }
    return std::move(inputs_);
  }

 private:
  void AddDirectory(const std::string& name, const std::string& path) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) files.push_back(it->path().string());
    }
    if (ec) rewrite_.Complain(name + " kann nicht ganz gelesen werden: " + SystemReason(ec.value()), ec.value());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      struct stat fileInfo {};
      if (::stat(file.c_str(), &fileInfo) == 0) AddFile(name + file.substr(path.size()), file, fileInfo);
    }
  }

  // `native` names the file as given or found; `path` is where it lies.
  void AddFile(const std::string& native, const std::string& path, const struct stat& info) {
    if (haveArchive_ && info.st_dev == archiveInfo_.st_dev && info.st_ino == archiveInfo_.st_ino) {
      rewrite_.Complain(native + " ist das Archiv selbst und wird nicht aufgenommen");
      return;
    }
    std::string problem;
    auto stored = StoredName(native, problem);
    if (!stored) {
      rewrite_.Complain(problem);
      return;
    }
    if (seen_[*stored]) return;
    seen_[*stored] = true;
    inputs_.push_back({path, *stored, static_cast<std::int64_t>(info.st_mtime), info.st_mode & 0xFFFFu, false,
                       static_cast<std::uint64_t>(info.st_size)});
  }

  Rewrite& rewrite_;
  const std::string& namesFrom_;
  struct stat archiveInfo_ {};
  bool haveArchive_ = false;
  std::map<std::string, bool> seen_;
  std::vector<Input> inputs_;
};

// What each member becomes: kept (-1) or replaced by the input stored under its name: the
// name as stored, and for level 0 and 1 (DOS, whose names ignore case) in any case. An
// input found in the archive is marked used, so it is never appended.
std::vector<long> Replacements(const ArchiveIndex& index, std::vector<Input>& inputs, AddMode mode) {
  std::map<std::string, std::size_t> byName, byFoldedName;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    byName[Normalised(inputs[i].stored)] = i;
    byFoldedName[FoldedName(Normalised(inputs[i].stored))] = i;
  }
  std::vector<long> replacement(index.members.size(), -1);
  for (std::size_t m = 0; m < index.members.size(); ++m) {
    const ArchiveMember& member = index.members[m];
    // Compared as file names: a member stored in CP1252 is the file of its UTF-8 name.
    const std::string stored = Normalised(StoredNameToNative(member.storedCasePath));
    std::optional<std::size_t> found;
    if (const auto exact = byName.find(stored); exact != byName.end()) {
      found = exact->second;
    } else if (member.level < 2) {
      if (const auto folded = byFoldedName.find(FoldedName(stored)); folded != byFoldedName.end())
        found = folded->second;
    }
    if (!found || inputs[*found].used) continue;
    Input& input = inputs[*found];
    input.used = true;
    // Level 0 and 1 keep the time in steps of two seconds.
    const std::int64_t fileTime = member.level < 2 ? (input.time & ~std::int64_t{1}) : input.time;
    const bool newer = fileTime > member.time;
    if (mode == AddMode::kAdd || mode == AddMode::kMove || newer) replacement[m] = static_cast<long>(*found);
  }
  return replacement;
}

// Writes the new archive: the members in their order, each kept or replaced, then the
// files appended. False when the archive stays as it was.
class AddWriter {
 public:
  AddWriter(Rewrite& rewrite, std::vector<Input>& inputs, int level)
      : rewrite_(rewrite),
        inputs_(inputs),
        level_(level),
        writer_([&rewrite](std::uint64_t bytes) { rewrite.Advance(bytes); }) {}

  bool Write(const ArchiveIndex& index, const std::vector<long>& replacement, const std::vector<std::size_t>& appended,
             int source, ArchiveOutput& output) {
    std::string error;
    if (index.prefixSize > 0 && !output.CopyRange(source, 0, index.prefixSize, error))
      return rewrite_.FailUnchanged(error);
    for (std::size_t m = 0; m < index.members.size(); ++m) {
      const ArchiveMember& member = index.members[m];
      if (replacement[m] >= 0) {
        const auto result = WriteInput(static_cast<std::size_t>(replacement[m]), "Ersetzt:      ", output, error);
        if (result == MemberWriter::Result::OutputFailed) return rewrite_.FailUnchanged(error, output.Errno());
        if (result == MemberWriter::Result::Ok) continue;
        rewrite_.Complain(error + "; der alte Stand bleibt im Archiv");
      }
      if (!output.CopyRange(source, member.offset, member.headerSize + member.dataSize, error))
        return rewrite_.FailUnchanged(error);
    }
    for (std::size_t i : appended) {
      const auto result = WriteInput(i, "Hinzugefügt:  ", output, error);
      if (result == MemberWriter::Result::OutputFailed) return rewrite_.FailUnchanged(error, output.Errno());
      if (result == MemberWriter::Result::InputFailed) rewrite_.Complain(error);
    }
    return rewrite_.End(index, source, output);
  }

  const std::vector<std::size_t>& Written() const { return written_; }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  MemberWriter::Result WriteInput(std::size_t i, const char* verb, ArchiveOutput& output, std::string& error) {
    std::uint64_t packed = 0, original = 0;
    const auto result = writer_.Write(inputs_[i], level_, output, error, packed, original);
    if (result == MemberWriter::Result::Ok) {
      written_.push_back(i);
      lines_.push_back(std::string(verb) + Shown(inputs_[i].stored) + "  " + Ratio(packed, original));
    }
    return result;
  }

  Rewrite& rewrite_;
  std::vector<Input>& inputs_;
  int level_;
  MemberWriter writer_;
  std::vector<std::size_t> written_;
  std::vector<std::string> lines_;
};

// Every member is to go: an archive without members is no archive any reader knows, so
// the file goes, as other LHA archivers do it.
void RemoveEmptiedArchive(Rewrite& rewrite, const ArchiveIndex& index, const std::string& shownName) {
  const std::string& archive = rewrite.Archive();
  if (::unlink(archive.c_str()) != 0) {
    rewrite.FailUnchanged(archive + " kann nicht entfernt werden: " + SystemReason(errno), errno);
    return;
  }
  SyncDirectoryOf(archive);
  for (const ArchiveMember& member : index.members) rewrite.Done("Gelöscht:     " + Shown(member.path));
  rewrite.Done(shownName + " enthielt keine Dateien mehr und wurde entfernt.");
}

}  // namespace

Outcome AddFiles(const AddRequest& request, Report& report) {
  Rewrite rewrite(request.archive, request.shownName, report);
  if (!rewrite.Lock()) return rewrite.Result();
  if (request.names.empty()) {
    rewrite.Complain("keine Dateien angegeben");
    return rewrite.Result();
  }
  const bool exists = rewrite.Exists();
  if (!exists && request.mode == AddMode::kFreshen) {
    rewrite.Complain("Archiv " + rewrite.Shown() + " nicht gefunden", ENOENT);
    return rewrite.Result();
  }
  ArchiveIndex index;
  if (exists && !rewrite.Read(index)) return rewrite.Result();
  std::vector<Input> inputs = InputCollector(rewrite, request.namesFrom).Collect(request.names);
  const std::vector<long> replacement = Replacements(index, inputs, request.mode);
  std::vector<std::size_t> appended;
  for (std::size_t i = 0; i < inputs.size() && request.mode != AddMode::kFreshen; ++i)
    if (!inputs[i].used) appended.push_back(i);
  if (std::none_of(replacement.begin(), replacement.end(), [](long r) { return r >= 0; }) && appended.empty()) {
    rewrite.Done("Nichts zu tun: " + rewrite.Shown() + " bleibt unverändert.");
    return rewrite.Result();
  }

  UniqueFd source;
  int from = -1;
  ArchiveOutput output;
  if (!rewrite.Open(source, from, output)) return rewrite.Result();
  std::uint64_t toPack = 0;
  for (const long r : replacement)
    if (r >= 0) toPack += inputs[static_cast<std::size_t>(r)].size;
  for (const std::size_t i : appended) toPack += inputs[i].size;
  rewrite.Start(toPack);
  AddWriter writer(rewrite, inputs, index.ownSelfExtractor ? 0 : 2);
  if (!writer.Write(index, replacement, appended, from, output)) return rewrite.Result();
  for (const std::string& line : writer.Lines()) rewrite.Done(line);
  // The archive and its directory are synced: the sources can go.
  if (request.mode == AddMode::kMove) {
    for (std::size_t i : writer.Written()) {
      if (::unlink(inputs[i].nativePath.c_str()) != 0)
        rewrite.Complain(inputs[i].nativePath + " kann nicht gelöscht werden: " + SystemReason(errno), errno);
    }
  }
  return rewrite.Result();
}

Outcome DeleteMembers(const DeleteRequest& request, Report& report) {
  Rewrite rewrite(request.archive, request.shownName, report);
  if (!rewrite.Lock()) return rewrite.Result();
  if (request.names.empty()) {
    report.Done("Keine Namen angegeben: nichts gelöscht, " + request.archive + " bleibt unverändert.");
    return rewrite.Result();
  }
  rewrite.Exists();
  ArchiveIndex index;
  if (!rewrite.Read(index)) return rewrite.Result();
  const std::vector<bool> remove = SelectMembers(request.names, index, "gelöscht", rewrite);
  if (std::find(remove.begin(), remove.end(), true) == remove.end()) {
    rewrite.Done("Nichts gelöscht: " + request.archive + " bleibt unverändert.");
    return rewrite.Result();
  }
  struct stat named {};
  // Only a file with no further name goes; through a link or a further hard link every
  // name must see the change, so it is rewritten as usual.
  if (std::find(remove.begin(), remove.end(), false) == remove.end() && ::lstat(request.archive.c_str(), &named) == 0 &&
      S_ISREG(named.st_mode) && named.st_nlink == 1) {
    RemoveEmptiedArchive(rewrite, index, request.shownName);
    return rewrite.Result();
  }
  UniqueFd source;
  int from = -1;
  ArchiveOutput output;
  if (!rewrite.Open(source, from, output)) return rewrite.Result();
  std::string error;
  if (!output.CopyRange(from, 0, index.prefixSize, error)) {
    rewrite.FailUnchanged(error);
    return rewrite.Result();
  }
  for (std::size_t m = 0; m < index.members.size(); ++m) {
    const ArchiveMember& member = index.members[m];
    if (remove[m]) continue;
    if (!output.CopyRange(from, member.offset, member.headerSize + member.dataSize, error)) {
      rewrite.FailUnchanged(error);
      return rewrite.Result();
    }
  }
  if (!rewrite.End(index, from, output)) return rewrite.Result();
  for (std::size_t m = 0; m < index.members.size(); ++m)
    if (remove[m]) rewrite.Done("Gelöscht:     " + Shown(index.members[m].path));
  return rewrite.Result();
}

}  // namespace vlx::lzh
