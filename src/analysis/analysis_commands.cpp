#include "analysis/analysis_commands.h"

#include <system_error>

#include "analysis/day_number.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"

namespace vlx {

std::string ReleaseDateCaption() { return "Freigabedatum"; }

std::string ReleaseDatePrompt(int dateFormat) {
  return dateFormat == 0 ? "Datum (TT.MM.JJ):" : "Datum (MM/TT/JJ):";
}

std::string InvalidReleaseDateText() {
  return Ansi("Das eingegebene Datum ist ungültig.\nDie Jahresangabe muß im Bereich 1994 bis 2093 liegen.");
}

std::string ReleaseDateTooLongText() { return Ansi("Das Datum darf höchstens 8 Zeichen lang sein."); }

bool IsValidReleaseDate(std::string_view text, int dateFormat) {
  return ReadReleaseDate(text, dateFormat).has_value();
}

bool ChangeReleaseDate(TWorkspace& workspace, UserDialogs& dialogs) {
  const int dateFormat = workspace.ParaSet().DateFormat;
  std::string buffer = workspace.ParaSet().ReleaseDate;
  if (!dialogs.AskLine(ReleaseDateCaption(), ReleaseDatePrompt(dateFormat), buffer, kReleaseDateInputLength))
    return false;
  dialogs.RepaintNow();
  if (buffer.size() > kReleaseDateInputLength || !IsValidReleaseDate(buffer, dateFormat)) {
    dialogs.ShowInformation(ReleaseDateCaption(), InvalidReleaseDateText());
    dialogs.RepaintNow();
    return false;
  }
  workspace.ParaSet().ReleaseDate = buffer;
  workspace.MarkModified();
  return true;
}

std::string SaveChartImageCaption() { return "Bild speichern"; }

std::string ChartImageFileName(const std::string& chosen) {
  const PathParts parts = SplitPath(chosen);
  return AbsolutePath(parts.extension.empty() ? chosen + ".png" : chosen);
}

bool SaveChartImage(UserDialogs& dialogs, const std::function<bool(const std::string& path)>& write) {
  const std::string caption = SaveChartImageCaption();
  std::string buffer = "*.png";
  if (!dialogs.ChooseFile(caption, kHelpContextAnalysis, buffer)) return false;
  dialogs.RepaintNow();
  const std::string path = ChartImageFileName(buffer);
  std::error_code error;
  if (std::filesystem::exists(ToNativePath(path), error)) {
    const bool replace = dialogs.AskYesNo(
        caption, Ansi("Die Datei ") + path + Ansi(" gibt es schon.\nSoll sie ersetzt werden?"),
        QuestionIcon::Exclamation, true);
    dialogs.RepaintNow();
    if (!replace) return false;
  }
  const bool written = write(path);
  ReportFileResult(dialogs, caption, written ? FileResult::Done : FileResult::CannotWrite, path, path);
  return written;
}

}  // namespace vlx
