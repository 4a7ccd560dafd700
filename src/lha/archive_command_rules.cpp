/*
 * kArchiveTypeLevel12 enables all commands, kArchiveTypeLevel0 all but self-extracting, and other
 * types none; in the archive manager a new archive also enables adding.
 */
#include "lha/archive_command_rules.h"

#include "lha/archive_scanner.h"

namespace vlx {

ArchiveCommandStates ArchiveCommandsForMaster(int archiveType) {
  const bool archive = archiveType == kArchiveTypeLevel12 || archiveType == kArchiveTypeLevel0;
  return {archive, archive, archiveType == kArchiveTypeLevel12};
}

ArchiveCommandStates ArchiveCommandsForArchive(int archiveType) {
  ArchiveCommandStates states = ArchiveCommandsForMaster(archiveType);
  if (archiveType == kArchiveTypeNew) states.add = true;
  return states;
}

}  // namespace vlx
