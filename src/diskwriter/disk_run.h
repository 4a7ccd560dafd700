#pragma once
// "Los!" (125): one customer disk from the current set. Copies the master file and the
// further files into the target directory, asks for the customer, stamps name and firm
// into the copied master and records the customer, each step as the activities say.
// Texts are CP1252.
#include <cstdint>
#include <string>

#include "params/para_set.h"
#include "params/workspace.h"
#include "platform/user_dialogs.h"

namespace vlx {

enum class DiskRunResult {
  Completed,  // a record was appended
  Stopped,    // a file error stopped the run; what was done before stays
  Refused,    // nothing was done
};

std::string RunCaption();           // "Los!": the busy window and the run's own refusals
std::string AddressInputCaption();  // "Adresse eingeben"
std::string RunNotReadyText();      // master file or target directory not chosen
std::string CustomerNumbersExhaustedText();
// A file in the target directory cannot be written because the directory is not there
// (it is never created: it may be a drive not mounted).
std::string TargetDirMissingText(const std::string& targetDir);
// A further file whose name holds a directory part ("../x", "sub/y") is not copied.
std::string FurtherFileWithDirectoryText(const std::string& name);
// A placeholder offset kept in the set that lies beyond the end of the copy `target` of
// `size` bytes (-1: unknown): the cause, and how the placeholder is found again.
std::string StoredOffsetOutsideCopyText(std::int64_t offset, const std::string& target, std::int64_t size);

// Where the run copies from and to.
struct DiskCopy {
  std::string source;
  std::string target;
};
// The master: SourceFile into the target directory.
DiskCopy MasterCopy(const TParaSet& set);
// Further file `name`: from the master's directory into the target directory.
DiskCopy FurtherCopy(const TParaSet& set, const std::string& name);

// The run of command 125. The busy window shows while it works; every failure is
// reported once through the dialogs.
DiskRunResult RunCustomerDisk(TWorkspace& workspace, UserDialogs& dialogs);

}  // namespace vlx
