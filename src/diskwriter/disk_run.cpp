#include "diskwriter/disk_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "addresses/address_input.h"
#include "addresses/address_record.h"
#include "diskwriter/file_copy.h"
#include "diskwriter/placeholder.h"
#include "platform/ansi_text.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"

namespace vlx {
namespace {

constexpr const char kCopyMasterCaption[] = "Quelldatei kopieren";
constexpr const char kCopyFurtherCaption[] = "weitere Dateien kopieren";
constexpr const char kCopyStatus[] = " kopiere %s nach %s...";

// The texts of the name step and of the firm step.
struct StampStep {
  PlaceholderKind kind;
  const char* searchStatus;
  const char* searchCaption;
  const char* writeStatus;
  const char* writeCaption;
};
constexpr StampStep kNameStep = {PlaceholderKind::kName, " suche Kundennamen in %s...", "Kundennamen suchen",
                                 " schreibe Kundennamen in %s...", "Kundennamen schreiben"};
constexpr StampStep kFirmStep = {PlaceholderKind::kFirm, " suche Kundenfirma in %s...", "Kundenfirma suchen",
                                 " schreibe Kundenfirma in %s...", "Kundenfirma schreiben"};

// Both paths name one existing file (also through links or another spelling).
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(ToNativePath(a), ToNativePath(b), error);
  return same && !error;
}

// A further file is a name in the master's directory: no directory part of its own, so
// its copy cannot land outside the target directory.
bool IsBareName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

class CustomerDiskRun {
 public:
  CustomerDiskRun(TWorkspace& workspace, UserDialogs& dialogs)
      : workspace_(workspace), set_(workspace.ParaSet()), dialogs_(dialogs), master_(MasterCopy(set_)) {}

  DiskRunResult Execute() {
    // The command is greyed then; the command-line tool reaches the run all the same.
    if (!workspace_.RunEnabled()) {
      dialogs_.ShowError(RunCaption(), RunNotReadyText());
      return DiskRunResult::Refused;
    }
    if (set_.NextNumber >= kLastCustomerNumber) {
      dialogs_.ShowError(RunCaption(), CustomerNumbersExhaustedText());
      return DiskRunResult::Refused;
    }
    busy_ = dialogs_.OpenBusyWindow(RunCaption(), "Arbeite...");
    AddressInput values;  // the working values: empty unless the address dialog is confirmed

    if (!RefuseWritingOntoSources()) return DiskRunResult::Stopped;
    if (set_.CopyFiles && !CopyFiles()) return DiskRunResult::Stopped;
    if (set_.RecordCustomer) AskForCustomer(values);
    if (set_.InsertName && !Stamp(kNameStep, set_.NamePos, values.Name)) return DiskRunResult::Stopped;
    if (set_.InsertFirm && !Stamp(kFirmStep, set_.FirmPos, values.Firm)) return DiskRunResult::Stopped;
    if (!CommitMaster()) return DiskRunResult::Stopped;
    Record(values);
    busy_.reset();
    dialogs_.ShowIdleText();
    return DiskRunResult::Completed;
  }

 private:
  // Closes the busy window and reports; the run goes no further.
  bool Stop(const char* caption, FileResult result, const std::string& source, const std::string& target,
            int error = 0) {
    busy_.reset();
    Report(caption, result, source, target, error);
    dialogs_.ShowIdleText();
    return false;
  }

  // Closes the busy window and tells why the run goes no further.
  bool StopWith(const char* caption, const std::string& text) {
    busy_.reset();
    dialogs_.ShowError(caption, text);
    dialogs_.ShowIdleText();
    return false;
  }

  // The size of the copy of the master being stamped; -1 when unknown.
  std::int64_t CopySize() const {
    struct stat info {};
    const int got =
        masterCopy_ ? ::fstat(masterCopy_->fd(), &info) : ::stat(ToNativePath(master_.target).c_str(), &info);
    return got == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
  }

  // The file error, or for a target that cannot be written for want of the target
  // directory, that cause. True for Done. `error`: the system's reason, 0 when unknown.
  bool Report(const char* caption, FileResult result, const std::string& source, const std::string& target,
              int error = 0) {
    if (result == FileResult::CannotWrite && !IsDirectory(set_.TargetDir)) {
      dialogs_.ShowError(caption, TargetDirMissingText(WithTrailingSlash(set_.TargetDir)));
      return false;
    }
    return ReportFileResult(dialogs_, caption, result, source, target, error);
  }

  // A copy onto its own source would empty it, a stamp into the master itself would
  // destroy its placeholder: refused before anything is changed.
  bool RefuseWritingOntoSources() {
    if (set_.CopyFiles) {
      if (SameFile(master_.source, master_.target))
        return Stop(kCopyMasterCaption, FileResult::TargetIsSource, master_.source, master_.target);
      for (const TString& name : set_.MoreFiles) {
        const DiskCopy copy = FurtherCopy(set_, name);
        if (IsBareName(name) && SameFile(copy.source, copy.target))
          return Stop(kCopyFurtherCaption, FileResult::TargetIsSource, copy.source, copy.target);
      }
    }
    if ((set_.InsertName || set_.InsertFirm) && SameFile(master_.target, set_.SourceFile)) {
      const StampStep& step = set_.InsertName ? kNameStep : kFirmStep;
      return Stop(step.writeCaption, FileResult::TargetIsSource, set_.SourceFile, master_.target);
    }
    return true;
  }

  bool CopyFiles() {
    dialogs_.ShowStatus(Format(kCopyStatus, master_.source.c_str(), master_.target.c_str()));
    // A master still to be stamped takes its name only once stamped (see Execute).
    masterCopy_.emplace(ReplaceFile::AtLink::kReplace);
    errno = 0;
    const FileResult master = ToFileResult(FileCopyUncommitted(master_.source, master_.target, *masterCopy_));
    if (master != FileResult::Done) return Stop(kCopyMasterCaption, master, master_.source, master_.target, errno);
    if (!set_.InsertName && !set_.InsertFirm && !CommitMaster()) return false;
    // A further file that fails is reported, and the run goes on.
    for (const TString& name : set_.MoreFiles) {
      const DiskCopy copy = FurtherCopy(set_, name);
      if (!IsBareName(name)) {
        dialogs_.ShowError(kCopyFurtherCaption, FurtherFileWithDirectoryText(name));
        busy_->ShowText();
        continue;
      }
      dialogs_.ShowStatus(Format(kCopyStatus, copy.source.c_str(), copy.target.c_str()));
      errno = 0;
      const FileResult result = ToFileResult(FileCopy(copy.source, copy.target));
      if (!Report(kCopyFurtherCaption, result, copy.source, copy.target, errno)) busy_->ShowText();
    }
    dialogs_.ShowIdleText();
    return true;
  }

  // The copied master takes its name.
  bool CommitMaster() {
    if (!masterCopy_) return true;
    errno = 0;
    const bool committed = masterCopy_->Commit();
    const int error = errno;
    masterCopy_.reset();
    return committed || Stop(kCopyMasterCaption, FileResult::CannotWrite, master_.source, master_.target, error);
  }

  void AskForCustomer(AddressInput& values) {
    dialogs_.ShowStatus(" erfrage Kundendaten");
    // What was typed for a run that then stopped is offered again.
    AddressInput typed = workspace_.KeptAddressInput.value_or(AddressInput{});
    const bool confirmed = dialogs_.AskAddress(AddressInputCaption(), typed);
    dialogs_.RepaintNow();
    busy_->ShowText();
    if (confirmed) {
      values = typed;
      workspace_.KeptAddressInput = typed;  // until the run completes
      workspace_.CloseChartWindow();
      workspace_.MarkModified();
    }
    dialogs_.ShowIdleText();
    busy_->TakeFocus();
  }

  bool Stamp(const StampStep& step, std::int32_t& position, const std::string& text) {
    // Any negative offset counts as not yet found.
    if (position < 0) {
      dialogs_.ShowStatus(Format(step.searchStatus, set_.SourceFile.c_str()));
      const Search search = SearchMaster(step.kind);
      if (search.result != kFileDone) return Stop(step.searchCaption, FileResult::CannotRead, set_.SourceFile, {});
      // An offset beyond what the parameter file holds counts as not found.
      if (search.offset < 0 || search.offset > INT32_MAX) {
        dialogs_.ShowError(PlaceholderNotFoundCaption(step.kind),
                           PlaceholderNotFoundMessage(step.kind, set_.SourceFile));
        busy_->ShowText();
      } else {
        position = static_cast<std::int32_t>(search.offset);
        workspace_.MarkModified();
      }
      dialogs_.ShowIdleText();
    }
    if (position >= 0) {
      dialogs_.ShowStatus(Format(step.writeStatus, master_.target.c_str()));
      errno = 0;
      const int written = masterCopy_ ? WritePlaceholderAt(masterCopy_->fd(), position, text)
                                      : WritePlaceholder(master_.target, position, text);
      if (written == kStampOutsideFile)
        return StopWith(step.writeCaption, StoredOffsetOutsideCopyText(position, master_.target, CopySize()));
      if (written != kFileDone)
        return Stop(step.writeCaption, FileResult::CannotWrite, {}, master_.target, written == -2 ? errno : 0);
      dialogs_.ShowIdleText();
    }
    return true;
  }

  struct Search {
    int result;
    std::int64_t offset;
  };
  // The master is searched once for both placeholders when both are still to be found;
  // the firm's offset then waits for its step.
  Search SearchMaster(PlaceholderKind kind) {
    if (kind == PlaceholderKind::kFirm && firmSearched_) return *std::exchange(firmSearched_, std::nullopt);
    Search name{}, firm{};
    if (kind == PlaceholderKind::kName && set_.InsertFirm && set_.FirmPos < 0) {
      name.result = firm.result = LocateBothPlaceholders(set_.SourceFile, name.offset, firm.offset, INT32_MAX);
      firmSearched_ = firm;
      return name;
    }
    Search search{};
    search.result = LocatePlaceholder(kind, set_.SourceFile, search.offset, INT32_MAX);
    return search;
  }

  void Record(const AddressInput& values) {
    const DateTime now = CurrentClock().Now();
    TAddressRecord record(set_.NextNumber, values.Name, values.Firm, values.Street, values.PostalCode, values.City,
                          values.Phone, FormatDate(now), FormatTime(now), "", 0, values.Payment, values.Remark);
    workspace_.CloseChartWindow();  // it shows the records as they were
    set_.Addresses.Add(record);
    ++set_.NextNumber;
    workspace_.KeptAddressInput.reset();
    workspace_.MarkModified();
    workspace_.CustomersChanged();
  }

  TWorkspace& workspace_;
  TParaSet& set_;
  UserDialogs& dialogs_;
  const DiskCopy master_;
  std::optional<ReplaceFile> masterCopy_;  // the copied master until it takes its name
  std::unique_ptr<BusyWindow> busy_;
  std::optional<Search> firmSearched_;
};

}  // namespace

std::string RunCaption() { return "Los!"; }

std::string AddressInputCaption() { return "Adresse eingeben"; }

std::string RunNotReadyText() {
  return Ansi("Quelldatei und Zielverzeichnis sind noch nicht gewählt.\nEs wird keine Kundendiskette erstellt.");
}

std::string CustomerNumbersExhaustedText() {
  return Format(Ansi("Die Kundennummer %d ist erreicht: Mehr Kunden kann diese Parameterdatei nicht "
                     "aufnehmen.\nEs wird keine Kundendiskette erstellt.")
                    .c_str(),
                static_cast<int>(kLastCustomerNumber));
}

std::string TargetDirMissingText(const std::string& targetDir) {
  return Ansi("Dateifehler!\nDas Zielverzeichnis ") + targetDir +
         Ansi(
             " gibt es nicht.\nPrüfen Sie, ob der Datenträger eingehängt ist, oder wählen Sie ein anderes "
             "Zielverzeichnis.");
}

std::string FurtherFileWithDirectoryText(const std::string& name) {
  return Ansi("Die weitere Datei ") + name +
         Ansi(
             " wird nicht kopiert: Ihr Name enthält ein Verzeichnis.\nWeitere Dateien liegen im Verzeichnis der "
             "Quelldatei und werden nur unter ihrem Namen ins Zielverzeichnis kopiert.");
}

std::string StoredOffsetOutsideCopyText(std::int64_t offset, const std::string& target, std::int64_t size) {
  return StampOutsideFileText(offset, target, size) +
         Ansi(
             "\nDie in der Parameterdatei gespeicherte Stelle des Platzhalters paßt nicht zur Quelldatei. Wählen "
             "Sie die Quelldatei neu; der nächste Lauf sucht den Platzhalter dann wieder.");
}

DiskCopy MasterCopy(const TParaSet& set) {
  return {set.SourceFile, WithTrailingSlash(set.TargetDir) + FileNameOf(set.SourceFile)};
}

DiskCopy FurtherCopy(const TParaSet& set, const std::string& name) {
  return {DirectoryOf(set.SourceFile) + name, WithTrailingSlash(set.TargetDir) + name};
}

DiskRunResult RunCustomerDisk(TWorkspace& workspace, UserDialogs& dialogs) {
  return CustomerDiskRun(workspace, dialogs).Execute();
}

}  // namespace vlx
