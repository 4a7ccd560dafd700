#pragma once
// Results of the file operations and the one way they are told to the user.
// Texts are CP1252.
#include <string>

#include "platform/user_feedback.h"

namespace vlx {

constexpr int kFileDone = 1;
constexpr int kFileCannotRead = -1;
constexpr int kFileCannotWrite = -2;
constexpr int kFileTargetIsSource = -3;

enum class FileResult : int {
  Done = kFileDone,
  CannotRead = kFileCannotRead,          // the file to be read cannot be opened or read
  CannotWrite = kFileCannotWrite,        // the file to be written cannot be created or written
  TargetIsSource = kFileTargetIsSource,  // the output would overwrite its own input
};

// The typed form of a result code; any code not listed counts as CannotRead.
FileResult ToFileResult(int code);

// The operating system's reason for error number `error`, in German (UTF-8): the words
// of the common errors, strerror for the rest; empty for 0.
std::string SystemReason(int error);

// The message text for code -1 or -2 naming `path`; empty for any other code. An error
// number other than 0 adds the system's reason on a line of its own.
std::string FileErrorText(const std::string& path, int code, int error = 0);
// Shows FileErrorText with `caption` through `feedback`; nothing for other codes.
void ShowFileError(UserFeedback& feedback, const std::string& caption, const std::string& path, int code,
                   int error = 0);

// The refusal to write a file onto itself, naming it.
std::string TargetIsSourceText(const std::string& path);

// The message for a result: CannotRead names `source`, CannotWrite and TargetIsSource
// name `target`; empty for Done. `error` as for FileErrorText.
std::string FileResultText(FileResult result, const std::string& source, const std::string& target, int error = 0);
// Shows FileResultText with `caption` as an error; nothing for Done. True for Done.
bool ReportFileResult(UserFeedback& feedback, const std::string& caption, FileResult result, const std::string& source,
                      const std::string& target, int error = 0);

}  // namespace vlx
