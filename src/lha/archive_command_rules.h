#pragma once
// Which archive commands (322 to 326) an archive type allows. Two rules: the master file
// detected when a parameter file is loaded or a master file is chosen, where a file that
// cannot be read is an error; and the archive manager's own table, where adding creates
// such a file.

namespace vlx {

struct ArchiveCommandStates {
  bool add = false;             // 322
  bool change = false;          // 323, 324, 325
  bool selfExtracting = false;  // 326

  friend bool operator==(const ArchiveCommandStates&, const ArchiveCommandStates&) = default;
};

// After loading a parameter file or choosing the master file.
ArchiveCommandStates ArchiveCommandsForMaster(int archiveType);
// In the archive manager (choosing an archive, adding to a new one).
ArchiveCommandStates ArchiveCommandsForArchive(int archiveType);

}  // namespace vlx
