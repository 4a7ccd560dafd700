#pragma once
// Byte-exact copy of one file.
#include <string>

#include "platform/replace_file.h"

namespace vlx {

// Result codes of FileCopy besides 1 (done), -1 (source cannot be read) and
// -2 (target cannot be created or written).
constexpr int kCopyTargetIsSource = -3;  // the target is the source file itself

// Copies the source into the target, which an existing file makes way for only once the
// copy is complete (see ReplaceFile). A symbolic link at the target's name is replaced by
// the copy, never written through (unless it leads to the source: refused as below). -1 when the source cannot be
// opened (nothing is created) or reading it fails; -2 when the target cannot be created or a write fails (a full disk
// is never reported as done); kCopyTargetIsSource when both paths name the same file (also through another path or a
// link): the file is left untouched. A source that is not a regular file (a directory, pipe or device) counts as one
// that cannot be opened. The copy has the source's permission bits masked by the umask, never set-ID bits (a target
// written in place keeps its own, see ReplaceFile).
int FileCopy(const std::string& source, const std::string& target);

// As FileCopy, but the complete copy is left in `out` (whose fd() may still be written
// to) and takes the target's place only with out.Commit().
int FileCopyUncommitted(const std::string& source, const std::string& target, ReplaceFile& out);

}  // namespace vlx
