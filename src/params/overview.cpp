/*
 * Builds the eight overview lines from a parameter set and file name, showing any path that still
 * holds a wildcard as the unnamed text.
 */
#include "params/overview.h"

#include <cstdint>

#include "platform/ansi_text.h"

namespace vlx {

std::string UnnamedText() { return "(unbenannt)"; }

namespace {

std::string ChosenOrUnnamed(const std::string& path) { return ContainsWildcard(path) ? UnnamedText() : path; }

}  // namespace

std::vector<std::string> OverviewLines(const TParaSet& set, const std::string& fileName) {
  // Each set flag adds its word after a blank, so CopyFiles and InsertName give " Kopie Name";
  // with no flag set the line is empty.
  std::string activities;
  if (set.CopyFiles) activities += " Kopie";
  if (set.RecordCustomer) activities += " Kunde";
  if (set.InsertName) activities += " Name";
  if (set.InsertFirm) activities += " Firma";
  // ShiftStart passes through 16 bits before widening, so -1 shows as FFFF, not FFFFFFFF.
  return {
      ChosenOrUnnamed(fileName),
      set.ReleaseDate,
      ChosenOrUnnamed(set.SourceFile),
      Format("%d", set.MoreFiles.Count()),
      ChosenOrUnnamed(set.TargetDir),
      activities,
      Format("%+d   %+d   %+d", set.CaesarKey1, set.CaesarKey2, set.CaesarKey3),
      Format("%X   %d   %d", static_cast<unsigned>(static_cast<std::uint16_t>(set.ShiftStart)), set.ShiftFeedback1,
             set.ShiftFeedback2),
  };
}

}  // namespace vlx
