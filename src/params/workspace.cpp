/*
 * Carries out the workspace's state changes. Each one sets the file name, the untitled and
 * modified flags, the remembered file stamp and customers, and the recovery copy, then tells the
 * listener one WorkspaceChange per aspect that moved. Command states are computed from the
 * parameter set by the rule functions, not stored. Without a listener Notify does nothing, so the
 * workspace works with no window.
 */
#include "params/workspace.h"

#include <cerrno>
#include <utility>

#include "addresses/address_command_rules.h"
#include "diskwriter/disk_command_rules.h"
#include "krypto/cipher_choice.h"
#include "lha/archive_scanner.h"
#include "lha/lha_add_mode.h"
#include "params/para_file.h"
#include "params/recovery_copies.h"

namespace vlx {

// For example, a loaded set after an edit (untitled false, modified true) enables save; an
// untitled set never does, since it has no file.
bool SaveEnabled(bool untitled, bool modified) { return !untitled && modified; }

TWorkspace::TWorkspace() {
  paraSet_.Reset();
  // CipherMethod and LhaAddMode have no initializers in the class, so this call gives them their
  // first values.
  ResetProgramState();
}

void TWorkspace::Notify(WorkspaceChange change) {
  if (listener_) listener_->WorkspaceChanged(change);
}

void TWorkspace::ResetProgramState() {
  FindText.clear();
  FindCaseSensitive = false;
  CipherMethod = kCipherShiftRegister;
  LhaAddMode = kLhaAddUpdate;
  archiveType_ = kArchiveTypeNone;
  archiveCommands_ = ArchiveCommandsForMaster(kArchiveTypeNone);
}

void TWorkspace::MarkModified() {
  modified_ = true;
  // Copies are kept only for a titled set, because they are keyed by the file name, which is
  // kUntitledFileName while the set is untitled.
  if (recovery_ && !untitled_) recovery_->Keep(fileName_, paraSet_);
  Notify(WorkspaceChange::Unsaved);
}

void TWorkspace::DiscardChanges() {
  if (recovery_ && !untitled_) recovery_->Remove(fileName_);
}

void TWorkspace::RememberFile(std::optional<FileStamp> stamp, TAddressArray customers) {
  fileStampSeen_ = stamp;
  customersSeen_ = std::move(customers);
}

void TWorkspace::InitNewParameters() {
  paraSet_.Reset();
  untitled_ = true;
  modified_ = false;
  ResetProgramState();
  fileName_ = kUntitledFileName;
  Notify(WorkspaceChange::SetReplaced);
  CloseChartWindow();
  KeptAddressInput.reset();
  RememberFile(std::nullopt, {});
}

void TWorkspace::ApplyLoadedParaSet(UserFeedback& feedback, std::optional<FileStamp> stamp) {
  modified_ = false;
  untitled_ = false;
  KeptAddressInput.reset();
  // The customers as just read become the baseline that CustomersSeen reports.
  RememberFile(stamp, paraSet_.Addresses);
  Notify(WorkspaceChange::Unsaved);
  Notify(WorkspaceChange::Titled);
  Notify(WorkspaceChange::Customers);
  if (FurtherFilesEnabled()) {
    // errno is cleared so the value shown comes from the detection, not from an earlier call.
    errno = 0;
    const int type = DetectArchiveType(paraSet_.SourceFile, &feedback);
    if (type == kArchiveTypeNew)
      ShowFileError(feedback, OpenParaFileCaption(), paraSet_.SourceFile, kFileCannotRead, errno);
    SetArchiveType(type, ArchiveCommandsForMaster(type));
  } else {
    // No master file yet: the archive type stays as it was, its commands are greyed.
    archiveCommands_ = ArchiveCommandsForMaster(kArchiveTypeNone);
    Notify(WorkspaceChange::ArchiveCommands);
  }
  Notify(WorkspaceChange::DiskSettings);
}

void TWorkspace::MarkSaved(std::optional<FileStamp> stamp) {
  modified_ = false;
  untitled_ = false;
  // The copy is removed whatever the set's earlier untitled state, under the name the set was just
  // saved as.
  if (recovery_) recovery_->Remove(fileName_);
  RememberFile(stamp, paraSet_.Addresses);
  Notify(WorkspaceChange::Unsaved);
}

void TWorkspace::MarkTitled() {
  untitled_ = false;
  Notify(WorkspaceChange::Unsaved);
  Notify(WorkspaceChange::Titled);
}

bool TWorkspace::FurtherFilesEnabled() const { return vlx::FurtherFilesEnabled(paraSet_.SourceFile); }

bool TWorkspace::RunEnabled() const { return vlx::RunEnabled(paraSet_.SourceFile, paraSet_.TargetDir); }

bool TWorkspace::OrdersEnabled() const { return vlx::OrdersEnabled(paraSet_.SourceFile); }

bool TWorkspace::CustomerCommandsEnabled() const { return vlx::CustomerCommandsEnabled(paraSet_.Addresses.Count()); }

void TWorkspace::DiskSettingsChanged() { Notify(WorkspaceChange::DiskSettings); }

void TWorkspace::CustomersChanged() { Notify(WorkspaceChange::Customers); }

void TWorkspace::SetArchiveType(int archiveType, ArchiveCommandStates commands) {
  archiveType_ = archiveType;
  archiveCommands_ = commands;
  Notify(WorkspaceChange::ArchiveCommands);
}

void TWorkspace::CloseChartWindow() {
  // Taken out first, so a closer that unregisters itself does no harm.
  std::function<void()> closer = std::exchange(chartCloser_, nullptr);
  if (closer) closer();
}

}  // namespace vlx
