#pragma once
// The names of an archive's members: how they are shown, how a given name selects members
// (literally, never as a pattern), and under which name a file is stored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lha/archiver/archiver.h"
#include "lha/archiver/lha_archive.h"

namespace vlx::lzh {

// A stored name for messages: control characters (which could steer a terminal) as "?".
std::string Shown(const std::string& stored);

// How far a member shrank: "  45.2%".
std::string Ratio(std::uint64_t packed, std::uint64_t original);

// Why a member with 64-bit sizes is not read.
std::string Size64Text();
// A member whose method neither we nor liblhasa can decode.
std::string UnsupportedMethodText(const std::string& shown, const std::string& method);

// A given or stored name with "/" between its parts, without "./" in front or "/" at its end.
std::string Normalised(std::string name);

// A native name compared without case, as DOS names are: letters CP1252 holds fold.
std::string FoldedName(const std::string& native);

// The members the given names select: a name selects the members stored under that whole
// path; a name without a directory part otherwise the one member of that file name, and
// none when several have it (they are named). Names that select nothing are told to the
// report; `verb` says what would have happened ("gelöscht").
std::vector<bool> SelectMembers(const std::vector<std::string>& names, const ArchiveIndex& index, const char* verb,
                                Report& report);

// The name under which a file is stored: relative, without "." parts and leading "/", as
// UTF-8 (the file name's own bytes); nullopt with the reason in `problem` when it cannot
// be stored.
std::optional<std::string> StoredName(const std::string& native, std::string& problem);

}  // namespace vlx::lzh
