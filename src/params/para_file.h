#pragma once
// The parameter file (".vlx"): one value per line, CP1252, CR LF on disk (LF accepted).
// Results of file operations: 1 done, -1 cannot open for reading, -2 cannot create/write.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "params/para_set.h"
#include "platform/user_feedback.h"

namespace vlx {

constexpr int kFileDone = 1;
constexpr int kFileCannotRead = -1;
constexpr int kFileCannotWrite = -2;

// Marker line in front of the customer blocks.
inline constexpr const char kCustomerMarker[] = "---Kundendaten---";

// The message text for code -1 or -2 naming `path`; empty for any other code.
std::string FileErrorText(const std::string& path, int code);
// Shows FileErrorText with `caption` through `feedback`; nothing for other codes.
void ShowFileError(UserFeedback& feedback, const std::string& caption, const std::string& path, int code);

// Captions of the reader's and the writer's messages.
std::string OpenParaFileCaption();  // "Parameterdatei öffnen"
std::string SaveParaFileCaption();  // "Parameterdatei speichern"

// Replaces `set` by the contents of the file at `path` and returns 1. The file is read
// into a separate set first: when it cannot be opened (-1, file-error message) or is
// damaged (-1, one message naming the file and the line), `set` is left untouched.
// A further file that does not exist gives one file-error message each; reading goes on.
int ReadParaFile(const std::string& path, TParaSet& set, UserFeedback& feedback);

// Writes `set` to `path`, replacing the file only once it is written in full (see
// ReplaceFile: a failed save leaves the previous file intact except where the file has to
// be written in place). 1, or -2 after its message.
int WriteParaFile(const std::string& path, const TParaSet& set, UserFeedback& feedback);

// Where and why a parameter text could not be read.
struct ParaFileDamage {
  int line = 0;        // 1-based line of the file
  std::string what;    // the value that was expected there (CP1252)
  std::string reason;  // what is wrong with it (CP1252)
};

// Parses a whole parameter file held in memory into `out` (every member is set).
// On damage `out` is in an unspecified state and the damage is returned. The reader of
// a file gets its bytes in pieces; `chunkSize` (0: all at once) does the same here.
std::optional<ParaFileDamage> ParseParaText(std::string_view bytes, TParaSet& out, std::size_t chunkSize = 0);

// The complete file contents `set` is written as (CR LF line ends).
std::string ParaFileText(const TParaSet& set);

// A payment as the file writes it: "0", "1234.5", "12345.669922", exponent notation
// below 0.0001 (except 0) and from ten million on. Reads back to the same float.
std::string PaymentFileText(float payment);

}  // namespace vlx
