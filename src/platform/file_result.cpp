#include "platform/file_result.h"

#include "platform/ansi_text.h"
#include "platform/cp1252.h"

namespace vlx {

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

std::string FileErrorText(const std::string& path, int code) {
  // The path keeps its case: the file system distinguishes it.
  if (code == kFileCannotRead)
    return Ansi("Dateifehler!\nPrüfen Sie, ob die Datei ") + path + Ansi(" existiert.");
  if (code == kFileCannotWrite)
    return Ansi("Dateifehler!\nPrüfen Sie, ob der Datenträger voll oder er bzw. die Datei ") + path +
           Ansi(" schreibgeschützt ist.");
  return {};
}

void ShowFileError(UserFeedback& feedback, const std::string& caption, const std::string& path, int code) {
  const std::string text = FileErrorText(path, code);
  if (!text.empty()) feedback.ShowError(caption, text);
}

std::string TargetIsSourceText(const std::string& path) {
  return Ansi("Dateifehler!\nDie Ausgabedatei ") + path +
         Ansi(" ist die Eingabedatei selbst und wird nicht überschrieben.");
}

std::string FileResultText(FileResult result, const std::string& source, const std::string& target) {
  switch (result) {
    case FileResult::Done:
      return {};
    case FileResult::CannotRead:
      return FileErrorText(source, kFileCannotRead);
    case FileResult::CannotWrite:
      return FileErrorText(target, kFileCannotWrite);
    case FileResult::TargetIsSource:
      return TargetIsSourceText(target);
  }
  return {};
}

bool ReportFileResult(UserFeedback& feedback, const std::string& caption, FileResult result,
                      const std::string& source, const std::string& target) {
  if (result == FileResult::Done) return true;
  feedback.ShowError(caption, FileResultText(result, source, target));
  return false;
}

}  // namespace vlx
