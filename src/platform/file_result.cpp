/*
 * Turns the integer result codes of the file operations into their typed form and into CP1252
 * message texts, and shows those texts through a UserFeedback. FileResultText picks which path and
 * which text belong to a result. FileErrorText builds the read and write texts and adds the
 * system's reason for a nonzero error number. ReportFileResult and ShowFileError pass the text on
 * as an error.
 */
#include "platform/file_result.h"

#include <cerrno>
#include <cstring>

#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/system_reason.h"

namespace vlx {

std::string SystemReason(int error) { return vlx_system_reason(error); }

// Codes outside the four constants, such as 0 or -7, fall to CannotRead, as kFileCannotRead itself
// does.
FileResult ToFileResult(int code) {
  switch (code) {
    case kFileDone:
      return FileResult::Done;
    case kFileCannotWrite:
      return FileResult::CannotWrite;
    case kFileTargetIsSource:
      return FileResult::TargetIsSource;
    default:
      return FileResult::CannotRead;
  }
}

std::string FileErrorText(const std::string& path, int code, int error) {
  // The path keeps its case: the file system distinguishes it.
  std::string text;
  if (code == kFileCannotRead)
    text = Ansi("Dateifehler!\nPrüfen Sie, ob die Datei ") + path + Ansi(" existiert.");
  else if (code == kFileCannotWrite)
    text = Ansi("Dateifehler!\nPrüfen Sie, ob der Datenträger voll oder er bzw. die Datei ") + path +
           Ansi(" schreibgeschützt ist.");
  else
    return {};
  // The system's message stays; the reason the operating system gave stands below it.
  if (error != 0) {
    const std::string reason = SystemReason(error);
    // The reason comes as UTF-8; where CP1252 cannot hold it, it is appended unconverted rather
    // than dropped.
    text += Ansi("\nSystemmeldung: ") + Utf8ToCp1252(reason).value_or(reason) + '.';
  }
  return text;
}

void ShowFileError(UserFeedback& feedback, const std::string& caption, const std::string& path, int code, int error) {
  const std::string text = FileErrorText(path, code, error);
  if (!text.empty()) feedback.ShowError(caption, text);
}

std::string TargetIsSourceText(const std::string& path) {
  return Ansi("Dateifehler!\nDie Ausgabedatei ") + path +
         Ansi(" ist die Eingabedatei selbst und wird nicht überschrieben.");
}

std::string FileResultText(FileResult result, const std::string& source, const std::string& target, int error) {
  switch (result) {
    case FileResult::Done:
      return {};
    case FileResult::CannotRead:
      return FileErrorText(source, kFileCannotRead, error);
    case FileResult::CannotWrite:
      return FileErrorText(target, kFileCannotWrite, error);
    case FileResult::TargetIsSource:
      return TargetIsSourceText(target);
  }
  // Reached only for a value outside the four enumerators, such as one cast from an unlisted
  // integer.
  return {};
}

bool ReportFileResult(UserFeedback& feedback, const std::string& caption, FileResult result, const std::string& source,
                      const std::string& target, int error) {
  // Done shows nothing and gives true; each other enumerator shows a nonempty text and gives
  // false.
  if (result == FileResult::Done) return true;
  feedback.ShowError(caption, FileResultText(result, source, target, error));
  return false;
}

}  // namespace vlx
