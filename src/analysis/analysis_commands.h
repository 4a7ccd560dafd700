#pragma once
// The chart window's commands without the window: the release date (510) and saving the
// chart as an image. Texts are CP1252.
#include <functional>
#include <string>
#include <string_view>

#include "params/workspace.h"
#include "platform/user_dialogs.h"

namespace vlx {

inline constexpr int kHelpContextAnalysis = 1502;
// A release date holds at most this many characters.
inline constexpr std::size_t kReleaseDateLength = 8;
// Its field takes more, so that a four-digit year or blanks at the ends are typed whole
// and then refused or dropped, never cut by the field.
inline constexpr std::size_t kReleaseDateFieldLength = 10;

std::string ReleaseDateCaption();               // "Freigabedatum"
std::string ReleaseDatePrompt(int dateFormat);  // "Datum (TT.MM.JJ):" or "Datum (MM/TT/JJ):"
std::string InvalidReleaseDateText();           // names the years 1994 to 2093
std::string ReleaseDateTooLongText();           // more than kReleaseDateLength characters

// What becomes of a typed release date: blanks and tabs at its ends are dropped; the rest
// is stored as typed when it is a date that can be saved, otherwise `refusal` says what
// is wrong with it (the form, a blank inside, the year, the month or the day).
struct ReleaseDateEntry {
  std::string date;     // what is stored
  std::string refusal;  // empty when accepted
};
ReleaseDateEntry ExamineReleaseDate(std::string_view typed, int dateFormat);

// 510: asks for the date starting from the current one, in a field of
// kReleaseDateFieldLength characters (F1 shows the chart's page). A valid date is stored
// as ExamineReleaseDate takes it and marks the set modified; an invalid one is told with
// its reason and changes nothing. True when a date was stored (the chart then paints from
// it).
bool ChangeReleaseDate(TWorkspace& workspace, UserDialogs& dialogs);

std::string SaveChartImageCaption();  // "Bild speichern"
// The name the image is written to: the chosen one made absolute, ".png" added when it
// has no extension.
std::string ChartImageFileName(const std::string& chosen);
// Saves the chart: the name through the single-file dialog, a question before an existing
// file is replaced, then `write` (true when the image was written completely) and the
// file error when it failed. True when the image was written.
bool SaveChartImage(UserDialogs& dialogs, const std::function<bool(const std::string& path)>& write);

}  // namespace vlx
