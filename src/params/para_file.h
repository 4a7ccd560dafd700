#pragma once
// The parameter file (".vlx"): one value per line, CP1252, CR LF on disk (LF accepted).
// Results of file operations: 1 done, -1 cannot open for reading, -2 cannot create/write.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "params/para_set.h"
#include "platform/file_result.h"
#include "platform/file_stamp.h"
#include "platform/user_feedback.h"

namespace vlx {

// Marker line in front of the customer blocks.
inline constexpr const char kCustomerMarker[] = "---Kundendaten---";

// Captions of the reader's and the writer's messages.
std::string OpenParaFileCaption();  // "Parameterdatei öffnen"
std::string SaveParaFileCaption();  // "Parameterdatei speichern"

// Replaces `set` by the contents of the file at `path` and returns 1. The file is read
// into a separate set first: when it cannot be opened (-1, file-error message) or is
// damaged (-1, one message naming the file and the line), `set` is left untouched.
// A further file that does not exist gives one file-error message each; reading goes on.
// Relative paths in the file are taken relative to the file's directory.
// Only blank lines (and a DOS end-of-file mark) may follow the last customer the file
// states. A date with a three-digit year, as the old program wrote after 1999
// ("17.12.126"), is read in its two-digit form ("17.12.26"). `stamp`, if given, receives
// the stamp of the version that was read.
int ReadParaFile(const std::string& path, TParaSet& set, UserFeedback& feedback, FileStamp* stamp = nullptr);

// Makes a relative master file or target directory of `set` absolute against the
// directory of the parameter file it was read from; the reader does this after a read.
void ResolveAgainstFile(TParaSet& set, const std::string& paraFile);

// Writes `set` to `path`, replacing the file only once it is written in full (see
// ReplaceFile: a failed save leaves the previous file intact except where the file has to
// be written in place). 1, or -2 after its message. A set with an UnwritableValue is
// refused with a message naming it; nothing is written. `stamp`, if given, receives the
// stamp of the version written.
int WriteParaFile(const std::string& path, const TParaSet& set, UserFeedback& feedback, FileStamp* stamp = nullptr);

// A value that the file cannot hold so that it reads back the same: a line break in a
// path or name, an empty name, blanks at a name's ends, a payment that is no number...
struct ParaValueProblem {
  std::string what;    // the value, named as the reader's messages name it (CP1252)
  std::string reason;  // what is wrong with it (CP1252)
};
// The first such value of `set`; nullopt when every value can be written. Whatever the
// reader accepts can be written.
std::optional<ParaValueProblem> UnwritableValue(const TParaSet& set);

// Where and why a parameter text could not be read.
struct ParaFileDamage {
  int line = 0;        // 1-based line of the file
  std::string what;    // the value that was expected there (CP1252)
  std::string reason;  // what is wrong with it (CP1252)
};

// ReadParaFile for a parameter file's bytes already read (standard input); `name` stands
// for the file in messages, relative paths count from the current directory.
int ReadParaBytes(std::string_view bytes, const std::string& name, TParaSet& set, UserFeedback& feedback);

// Parses a whole parameter file held in memory into `out` (every member is set).
// On damage `out` is in an unspecified state and the damage is returned. The reader of
// a file gets its bytes in pieces; `chunkSize` (0: all at once) does the same here.
std::optional<ParaFileDamage> ParseParaText(std::string_view bytes, TParaSet& out, std::size_t chunkSize = 0);

// The complete file contents `set` is written as (CR LF line ends); it reads back the
// same when `set` has no UnwritableValue.
std::string ParaFileText(const TParaSet& set);

// A payment as the file writes it: "0", "1234.5", "12345.669922", exponent notation
// below 0.0001 (except 0) and from ten million on. Reads back to the same float.
std::string PaymentFileText(float payment);

}  // namespace vlx
