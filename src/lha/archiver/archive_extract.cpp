// Extracting (or testing) members: each member's path made safe (never outside the target
// directory), its data decoded through the one decoder table, and the file given its name
// only once complete and its CRC right.
#include <memory>
#include <optional>

#include "lha/archiver/archiver.h"
#include "lha/archiver/lha_archive.h"
#include "lha/archiver/lzh_header.h"
#include "lha/archiver/member_decoder.h"
#include "lha/archiver/member_names.h"
#include "lha/archiver/safe_extract.h"
#include "platform/file_result.h"
#include "platform/replace_file.h"
#include "platform/unique_fd.h"

namespace vlx::lzh {
namespace {

// Runs one request: opens the target directory unless testing, optionally walks the archive first
// to select members and total their sizes, then walks it again, handling each member in Visit.
// Every problem goes through failures_, so the outcome shows whether anything failed.
class Extractor {
 public:
  Extractor(const ExtractRequest& request, Report& report) : request_(request), report_(report) {}

  Outcome Run() {
    std::string error;
    // A test-only run opens no target directory and never writes a file.
    if (!request_.testOnly && !target_.Open(request_.directory, error)) return Fail(error);
    // The whole list first where a name must be unique, or where the total is wanted;
    // otherwise the archive is walked once.
    ArchiveIndex index;
    if (!request_.names.empty() || request_.wantTotal) {
      if (!WalkArchive(request_.archive, index, error)) return Fail(error);
      // With no names given, every member is selected. SelectMembers gets failures_ as its report,
      // so anything it reports as failed makes the outcome false.
      selected_ = request_.names.empty() ? std::vector<bool>(index.members.size(), true)
                                         : SelectMembers(request_.names, index, Verb(), failures_);
      std::uint64_t total = 0;
      // Bounded by both lengths, so a selection shorter or longer than the member list cannot
      // index past either.
      for (std::size_t m = 0; m < selected_.size() && m < index.members.size(); ++m)
        if (selected_[m]) total += index.members[m].originalSize;
      report_.Start(total);
    }
    // Member data is decoded from this descriptor; the second walk itself is given the archive's
    // path.
    archive_ = UniqueFd(OpenRegularFile(request_.archive, nullptr));
    if (!WalkArchive(request_.archive, index, error, [this](const ArchiveMember& member) { return Visit(member); }))
      return Fail(error);
    // These complaints also go through failures_, so an archive without members or with unreadable
    // trailing data ends in a false outcome. No trailing-data complaint is made when the last
    // member read has 64-bit sizes, since Visit has already complained and stopped there.
    if (index.members.empty()) {
      Complain(request_.shownName + " enthält keine Dateien eines LZH-Archivs");
    } else if (!index.complete && !index.members.back().size64) {
      Complain(request_.shownName + (request_.testOnly ? ": hinter den gelesenen Dateien folgen unlesbare Daten"
                                                       : ": hinter den gelesenen Dateien folgen unlesbare Daten; was "
                                                         "dort steht, wird nicht extrahiert"));
    }
    // True only when no failure was reported during the whole run.
    return {!failures_.any};
  }

 private:
  // Passes failures on, noting them.
  struct Failures : Report {
    explicit Failures(Report& to) : to(to) {}
    void Done(const std::string& line) override { to.Done(line); }
    // Done lines pass straight through; any failure is passed on and also flagged.
    void Failed(const Problem& problem) override {
      any = true;
      to.Failed(problem);
    }
    Report& to;
    bool any = false;
  };

  const char* Verb() const { return request_.testOnly ? "geprüft" : "extrahiert"; }
  const char* DoneText() const { return request_.testOnly ? "In Ordnung:   " : "Extrahiert:   "; }
  Outcome Fail(const std::string& text) {
    Complain(text);
    return {false};
  }
  void Complain(const std::string& text, int reason = 0) { failures_.Failed({text, reason}); }

  // One member in the walk; false ends the walk.
  bool Visit(const ArchiveMember& member) {
    // visited_ counts every walked member, selected or not, so m is the member's position in the
    // first walk and indexes selected_. The filter applies only when names were given.
    const std::size_t m = visited_++;
    if (!request_.names.empty() && (m >= selected_.size() || !selected_[m])) return true;
    const std::string shown = Shown(member.path);
    // Returning false ends the walk, so no member after this one is tested or extracted.
    if (member.size64) {
      Complain(shown + ": " + Size64Text() +
               (request_.testOnly ? "; nicht geprüft, die Dateien dahinter auch nicht"
                                  : "; nicht extrahiert, die Dateien dahinter auch nicht"));
      return false;
    }
    const std::string native = StoredNameToNative(member.path);
    const auto path = SafeMemberPath(native);
    // An unsafe path is only complained about; the walk goes on with the next member.
    if (!path) {
      Complain(shown + ": " + UnsafePathReason(native) + ", wird nicht extrahiert");
    } else if (request_.testOnly && (member.symlink || member.directory)) {
      report_.Done(DoneText() + Shown(*path) + (member.directory ? "/" : ""));
    } else if (member.symlink) {
      MakeLink(member, *path);
    } else if (member.directory) {
      std::string problem;
      if (target_.MakeDirectory(*path, problem))
        report_.Done(DoneText() + Shown(*path) + "/");
      else
        Complain(problem);
    } else {
      ExtractFile(member, *path, shown);
    }
    return true;
  }

  void MakeLink(const ArchiveMember& member, const std::string& path) {
    std::string problem;
    if (target_.MakeSymlink(path, member.symlinkTarget, problem))
      report_.Done(DoneText() + Shown(path) + " -> " + Shown(member.symlinkTarget));
    else
      Complain(problem);
  }

  void ExtractFile(const ArchiveMember& member, const std::string& path, const std::string& shown) {
    if (!CanDecode(member.method)) {
      Complain(UnsupportedMethodText(shown, member.method));
      return;
    }
    std::string problem;
    std::unique_ptr<ExtractDirectory::File> file;
    // Handed to DecodeMember as well, which may call it again; each call first drops any earlier
    // file. While testing it never creates one.
    const auto create = [&] {
      file.reset();
      if (request_.testOnly) return true;
      file = target_.CreateFile(path, problem);
      return file != nullptr;
    };
    if (!create()) {
      Complain(problem);
      return;
    }
    const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
      report_.Advance(size);
      // Without a file, as when testing, a write always succeeds and only advances the progress.
      return !file || file->Write(data, size);
    };
    const DecodeOutcome outcome = DecodeMember(archive_.get(), member, write, create);
    // With a file, the reason comes from its errno; without one, create failed and problem already
    // holds the text.
    if (outcome.writeError) {
      Complain(file ? path + " kann nicht geschrieben werden: " + SystemReason(file->Errno()) : problem,
               file ? file->Errno() : 0);
    } else if (!outcome.intact) {
      Complain(shown + (request_.testOnly ? ": CRC-Fehler, die Daten sind beschädigt"
                                          : ": CRC-Fehler, die Daten sind beschädigt; nicht extrahiert"));
    } else if (file && !file->Commit(member.time == kNoTime ? -1 : member.time,
                                     member.hasMode ? static_cast<int>(member.mode) : -1, problem)) {
      // A member without a time stamp keeps the time of its extraction.
      Complain(problem);
    } else {
      report_.Done(DoneText() + Shown(path));
    }
  }

  const ExtractRequest& request_;
  Report& report_;
  // Declared after report_, so it is built from a report_ that is already bound.
  Failures failures_{report_};
  ExtractDirectory target_;
  UniqueFd archive_;
  std::vector<bool> selected_;
  std::size_t visited_ = 0;
};

}  // namespace

Outcome ExtractMembers(const ExtractRequest& request, Report& report) { return Extractor(request, report).Run(); }

}  // namespace vlx::lzh
