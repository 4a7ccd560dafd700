/*
 * Carries out the address list's commands on the workspace's address array and reaches the user
 * only through UserDialogs. The caller keeps the running payment total in pfennigs as a double and
 * gets its starting value from TotalCents. ChangeAddress and DeleteAddresses adjust that total by
 * each record's rounded payment instead of summing again. Edits and deletions mark the workspace
 * modified, and deletion also reports that the customers changed. The search text and case flag
 * are stored in the workspace, where later searches find them.
 */
#include "addresses/address_list_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

#include "addresses/address_export.h"
#include "addresses/address_input.h"
#include "addresses/address_list_rules.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"

namespace vlx {

std::string AddressListCaption() { return Ansi("Adreßkartei"); }

double PaymentCents(float payment) {
  // A float times 100 is exact in a double; ties round to even, as the printed text does.
  return std::nearbyint(static_cast<double>(payment) * 100.0);
}

double TotalCents(const TAddressArray& addresses) {
  double cents = 0;
  for (const TAddressRecord& record : addresses) cents += PaymentCents(record.Payment);
  return cents;
}

std::string TotalText(double cents) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, cents / 100.0, std::chars_format::fixed, 2);
  std::string number(buffer, result.ptr);
  // Padded on the left to six characters, like a printf width of 6, so 5 pfennigs give "  0.05".
  if (number.size() < 6) number.insert(0, 6 - number.size(), ' ');
  return "Summe DM:\n" + number;
}

std::string ChangeAddressCaption() { return Ansi("Adresse ändern"); }

bool ChangeAddress(TWorkspace& workspace, UserDialogs& dialogs, int index, double& totalCents) {
  TAddressArray& addresses = workspace.ParaSet().Addresses;
  if (index < 0 || index >= addresses.Count()) return false;
  TAddressRecord record = addresses.GetRecord(index);
  AddressInput values = AddressInputOf(record);
  if (!dialogs.AskAddress(ChangeAddressCaption(), values)) return false;
  // The total moves by the difference of the rounded values, so 10.00 changed to 12.50 adds 250.
  // This must happen before StoreAddressInput overwrites record.Payment.
  totalCents += PaymentCents(values.Payment) - PaymentCents(record.Payment);
  StoreAddressInput(values, record);
  // The dialog worked on a copy; SetRecord writes it back at the same index.
  addresses.SetRecord(index, record);
  workspace.MarkModified();
  return true;
}

std::string DeleteQuestion(int count) {
  if (count == 1) return Ansi("Soll der markierte Eintrag gelöscht werden?");
  return Format(Ansi("Sollen die %d markierten Einträge gelöscht werden?").c_str(), count);
}

bool DeleteAddresses(TWorkspace& workspace, UserDialogs& dialogs, std::vector<int> indexes, double& totalCents) {
  TAddressArray& addresses = workspace.ParaSet().Addresses;
  // Sorting and removing duplicates means a line listed twice is counted and subtracted once.
  // Indexes outside the array are dropped, and beyond kMaxDeleteSelection only the lowest indexes
  // are kept.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  std::erase_if(indexes, [&](int i) { return i < 0 || i >= addresses.Count(); });
  if (indexes.size() > static_cast<std::size_t>(kMaxDeleteSelection)) indexes.resize(kMaxDeleteSelection);
  if (indexes.empty()) return false;
  if (!dialogs.AskYesNo(Ansi("Adressen löschen"), DeleteQuestion(static_cast<int>(indexes.size())),
                        QuestionIcon::Question, true))
    return false;
  dialogs.RepaintNow();
  // Payments are subtracted before RemoveAt, while the indexes still name the selected records.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) totalCents -= PaymentCents(addresses.At(*it).Payment);
  addresses.RemoveAt(indexes);
  workspace.MarkModified();
  workspace.CustomersChanged();
  return true;
}

int FindNextAddress(TWorkspace& workspace, std::string_view text, bool caseSensitive, int start) {
  // The cut text is stored first, and the stored copy is what gets searched.
  workspace.FindText = std::string(text.substr(0, kFindTextLength));
  workspace.FindCaseSensitive = caseSensitive;
  return workspace.ParaSet().Addresses.FindText(workspace.FindText, caseSensitive, start);
}

std::string FindCaption() { return "Suchen"; }
std::string FindEndText() { return "Suchtext nicht gefunden oder Ende der Daten erreicht!"; }

void ReportFindEnd(UserDialogs& dialogs) {
  dialogs.ShowInformation(FindCaption(), FindEndText());
  dialogs.RepaintNow();
}

std::string CopyCaption() { return "Adressen kopieren"; }
std::string CopyNoMemoryText() { return Ansi("Nicht genügend Speicher zum Kopieren in die Zwischenablage!"); }

bool CopyAddresses(const TAddressArray& addresses, UserDialogs& dialogs, const std::vector<int>& indexes,
                   const ClipboardPut& put) {
  bool copied = false;
  try {
    auto busy = dialogs.OpenBusyWindow("Kundendaten", "Kopiere markierte Kundendaten in die Zwischenablage...");
    std::vector<TAddressRecord> records;
    // Only the first kMaxCopySelection indexes are copied, in the order given.
    const std::size_t count = std::min<std::size_t>(indexes.size(), kMaxCopySelection);
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) records.push_back(addresses.At(indexes[i]));
    put(ExportText(records), ExportCsv(records));
    copied = true;
  } catch (const std::bad_alloc&) {
  }
  if (!copied) {
    dialogs.ShowInformation(CopyCaption(), CopyNoMemoryText());
    dialogs.RepaintNow();
  }
  return copied;
}

}  // namespace vlx
