/*
 * Holds the German texts and checks of the chart window's release-date command and of saving the
 * chart as an image, apart from any window. ExamineReleaseDate trims the typed text, refuses it
 * when too long or holding a blank, then lets ExamineDate read it in the set's date format and
 * turns its problem into a message. ChangeReleaseDate asks through UserDialogs, examines the
 * answer, and either stores it and marks the workspace modified or shows the refusal.
 * SaveChartImage runs the file choice, the overwrite question, the caller's writer and the result
 * report in that order.
 */
#include "analysis/analysis_commands.h"

#include <algorithm>
#include <system_error>

#include "analysis/day_number.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"

namespace vlx {

std::string ReleaseDateCaption() { return "Freigabedatum"; }

// Format 0 is day-first with dots; every other value means month-first with slashes, the same
// split ExamineReleaseDate uses.
std::string ReleaseDatePrompt(int dateFormat) { return dateFormat == 0 ? "Datum (TT.MM.JJ):" : "Datum (MM/TT/JJ):"; }

std::string InvalidReleaseDateText() {
  return Ansi("Das eingegebene Datum ist ungültig.\nDie Jahresangabe muß im Bereich 1994 bis 2093 liegen.");
}

std::string ReleaseDateTooLongText() { return Ansi("Das Datum darf höchstens 8 Zeichen lang sein."); }

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* const kMonthNames[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

}  // namespace

ReleaseDateEntry ExamineReleaseDate(std::string_view typed, int dateFormat) {
  while (!typed.empty() && IsBlank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && IsBlank(typed.back())) typed.remove_suffix(1);
  // The trimmed text is kept even in a refused entry, so callers must look at refusal first.
  ReleaseDateEntry entry{std::string(typed), {}};
  // Length is checked after trimming, so blanks around an 8-character date in the 10-character
  // field pass. "01.01.1995" (10 characters) is refused here; "1.1.1995" (8) passes and is refused
  // later for its year.
  if (typed.size() > kReleaseDateLength) {
    entry.refusal = ReleaseDateTooLongText();
    return entry;
  }
  const std::string invalid = Ansi("Das eingegebene Datum ist ungültig.\n");
  // The file keeps the date as one word.
  if (std::any_of(typed.begin(), typed.end(), [](char c) { return IsBlank(c) || c == '\r' || c == '\n'; })) {
    entry.refusal = invalid + Ansi("Es darf kein Leerzeichen enthalten.");
    return entry;
  }
  // ExamineDate treats a run of separators as one, so "1..2.95" is accepted and stored exactly as
  // typed, not rewritten.
  const DateReading reading = dateFormat == 0 ? ExamineDate(typed, '.', false) : ExamineDate(typed, '/', true);
  switch (reading.problem) {
    case DateReading::None:
      break;
    case DateReading::Form:
      entry.refusal = invalid + Ansi("Es muß die Form ") + (dateFormat == 0 ? "TT.MM.JJ" : "MM/TT/JJ") + " haben.";
      break;
    case DateReading::Year:
      entry.refusal = InvalidReleaseDateText() +
                      Ansi(
                          "\nSie wird zweistellig geschrieben: 94 bis 99 für 1994 bis 1999, 00 bis 93 für 2000 "
                          "bis 2093.");
      break;
    case DateReading::Month:
      // The month as read: "1.13.95" gives "Einen Monat 13 gibt es nicht."
      entry.refusal = invalid + Format("Einen Monat %ld gibt es nicht.", reading.month);
      break;
    case DateReading::Day: {
      // The month is 1 to 12 here, since ExamineDate checks it before the day, so
      // kMonthNames[month - 1] stays in range. "29.02.95" gives year 1995 with 28 days; "0.3.95"
      // gives the message for day 0.
      const int year = WindowYear(static_cast<int>(reading.year));
      const int days = DaysInMonth(static_cast<int>(reading.month), year);
      entry.refusal = invalid + (reading.day < 1 ? Format("Einen Tag %ld gibt es nicht.", reading.day)
                                                 : Format(Ansi("Der %s %d hat nur %d Tage.").c_str(),
                                                          Ansi(kMonthNames[reading.month - 1]).c_str(), year, days));
      break;
    }
  }
  return entry;
}

bool ChangeReleaseDate(TWorkspace& workspace, UserDialogs& dialogs) {
  const int dateFormat = workspace.ParaSet().DateFormat;
  // The question starts from the stored date; when AskLine returns false nothing is changed.
  std::string buffer = workspace.ParaSet().ReleaseDate;
  if (!dialogs.AskLine(ReleaseDateCaption(), ReleaseDatePrompt(dateFormat), buffer, kReleaseDateFieldLength,
                       kHelpContextAnalysis))
    return false;
  dialogs.RepaintNow();
  const ReleaseDateEntry entry = ExamineReleaseDate(buffer, dateFormat);
  if (!entry.refusal.empty()) {
    dialogs.ShowInformation(ReleaseDateCaption(), entry.refusal);
    dialogs.RepaintNow();
    return false;
  }
  // Stored as trimmed, not reformatted.
  workspace.ParaSet().ReleaseDate = entry.date;
  workspace.MarkModified();
  return true;
}

std::string SaveChartImageCaption() { return "Bild speichern"; }

std::string ChartImageFileName(const std::string& chosen) {
  const PathParts parts = SplitPath(chosen);
  // "chart" becomes "chart.png" made absolute; "chart.bmp" keeps its name.
  return AbsolutePath(parts.extension.empty() ? chosen + ".png" : chosen);
}

bool SaveChartImage(UserDialogs& dialogs, const std::function<bool(const std::string& path)>& write) {
  const std::string caption = SaveChartImageCaption();
  std::string buffer = "*.png";
  if (!dialogs.ChooseFile(caption, kHelpContextAnalysis, buffer)) return false;
  dialogs.RepaintNow();
  const std::string path = ChartImageFileName(buffer);
  std::error_code error;
  // The error_code overload does not throw; a path whose state cannot be read counts as not
  // existing and is written without the question.
  if (std::filesystem::exists(ToNativePath(path), error)) {
    const bool replace =
        dialogs.AskYesNo(caption, Ansi("Die Datei ") + path + Ansi(" gibt es schon.\nSoll sie ersetzt werden?"),
                         QuestionIcon::Exclamation, true);
    dialogs.RepaintNow();
    if (!replace) return false;
  }
  const bool written = write(path);
  // The result is reported either way, as Done or CannotWrite for the same path.
  ReportFileResult(dialogs, caption, written ? FileResult::Done : FileResult::CannotWrite, path, path);
  return written;
}

}  // namespace vlx
