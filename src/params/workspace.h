#pragma once
// The one workspace of the program: the parameter set with its file name and
// unsaved-changes state, and the program-wide state beside it. It knows nothing of
// windows; one listener (the main window) is told what changed and keeps caption,
// menus, tool bar and status bar in step. Texts are CP1252.
#include <functional>
#include <optional>
#include <string>

#include "addresses/address_input.h"
#include "lha/archive_command_rules.h"
#include "params/para_set.h"
#include "platform/file_stamp.h"
#include "platform/user_feedback.h"

namespace vlx {

inline constexpr int kStartNormal = 0;
inline constexpr int kStartLha = 2;
inline constexpr int kStartKrypto = 3;

// The file name of a set that has no file yet.
inline constexpr const char kUntitledFileName[] = "*.vlx";

enum class WorkspaceChange {
  SetReplaced,      // a new untitled set: menus back to their initial states
  Titled,           // the set has a file name now: caption
  Unsaved,          // Modified or Untitled changed: "SPEICHERN" and 113
  DiskSettings,     // master file or target directory changed: 122 and 125
  ArchiveCommands,  // the states of 322 to 326 changed
  Customers,        // customer records were added or removed: 220 and 230
  ChartWindow,      // the chart window opened or closed: 230
};

class WorkspaceListener {
 public:
  virtual ~WorkspaceListener() = default;
  virtual void WorkspaceChanged(WorkspaceChange change) = 0;
};

// 113 "speichern": a set that has a file and changes that are not in it.
bool SaveEnabled(bool untitled, bool modified);

class RecoveryCopies;

class TWorkspace {
 public:
  TWorkspace();

  // The one listener; nullptr for none.
  void SetListener(WorkspaceListener* listener) { listener_ = listener; }

  // --- The parameter set and its file ---
  TParaSet& ParaSet() { return paraSet_; }
  const TParaSet& ParaSet() const { return paraSet_; }
  // Path of the current parameter file; kUntitledFileName while untitled.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  bool Untitled() const { return untitled_; }
  bool Modified() const { return modified_; }

  // After every change made for the user.
  void MarkModified();
  // A new untitled set with default parameters; the program-wide state that belongs to
  // a set is reset and the chart window closed.
  void InitNewParameters();
  // After ReadParaFile filled the set from FileName(): titled and unmodified; the master
  // file is detected as an archive (a master that cannot be read is reported). `stamp` is
  // that of the version read (see RememberFile); the kept address input is cleared.
  void ApplyLoadedParaSet(UserFeedback& feedback, std::optional<FileStamp> stamp = std::nullopt);
  // After WriteParaFile returned 1; `stamp` is that of the version written.
  void MarkSaved(std::optional<FileStamp> stamp = std::nullopt);
  // The changes are thrown away (the user said so): the recovery copy goes.
  void DiscardChanges();
  // The set has FileName() as its file from now on, saved or not (save as).
  void MarkTitled();

  // --- The file as this set last read or wrote it ---
  // Its stamp then; nullopt when not known. A file whose stamp differs was changed by
  // another program since.
  const std::optional<FileStamp>& FileStampSeen() const { return fileStampSeen_; }
  // The customers it held then: records the file holds beyond these came from elsewhere.
  const TAddressArray& CustomersSeen() const { return customersSeen_; }
  void RememberFile(std::optional<FileStamp> stamp, TAddressArray customers);

  // Where the set is kept after every change until it is saved or discarded; nullptr
  // (the default) keeps no copies.
  void SetRecoveryCopies(const RecoveryCopies* copies) { recovery_ = copies; }
  const RecoveryCopies* Recovery() const { return recovery_; }

  // --- States of the commands that follow the workspace ---
  bool SaveEnabled() const { return vlx::SaveEnabled(untitled_, modified_); }
  bool FurtherFilesEnabled() const;
  bool RunEnabled() const;
  bool OrdersEnabled() const;
  bool CustomerCommandsEnabled() const;
  ArchiveCommandStates ArchiveCommands() const { return archiveCommands_; }

  // Tell the listener what a command changed.
  void DiskSettingsChanged();
  void CustomersChanged();
  // The archive type last determined, and the commands it allows.
  void SetArchiveType(int archiveType, ArchiveCommandStates commands);
  int ArchiveType() const { return archiveType_; }

  // --- Program-wide state ---
  // Fixed at start-up.
  int StartMode = kStartNormal;
  std::string StartDirectory;
  // The file the Krypto commands last worked on; kept across new parameter sets.
  std::string KryptoFile;
  // Reset for every new parameter set.
  std::string FindText;            // search text of the address find dialog
  bool FindCaseSensitive = false;  // its case flag
  int CipherMethod;
  int LhaAddMode;

  // The revenue chart window registers how to close it while it is open (at most one).
  void SetChartWindowCloser(std::function<void()> closer) { chartCloser_ = std::move(closer); }
  bool ChartWindowOpen() const { return static_cast<bool>(chartCloser_); }
  // Closes the chart window if one is open; it is no longer registered afterwards.
  void CloseChartWindow();
  // The chart window tells this when it has opened or closed.
  void ChartWindowChanged() { Notify(WorkspaceChange::ChartWindow); }

  // --- Customer-disk run ---
  // The address input of a run that stopped after its dialog was confirmed: the next
  // run's dialog opens with it, so nothing typed is lost. A completed run and a new
  // parameter set clear it.
  std::optional<AddressInput> KeptAddressInput;

 private:
  void Notify(WorkspaceChange change);
  void ResetProgramState();

  WorkspaceListener* listener_ = nullptr;
  TParaSet paraSet_;
  std::string fileName_ = kUntitledFileName;
  bool untitled_ = true;
  bool modified_ = false;
  int archiveType_ = 0;
  ArchiveCommandStates archiveCommands_;
  std::function<void()> chartCloser_;
  std::optional<FileStamp> fileStampSeen_;
  TAddressArray customersSeen_;
  const RecoveryCopies* recovery_ = nullptr;
};

}  // namespace vlx
