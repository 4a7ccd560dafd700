#pragma once
// The steps of the address list's buttons without the window: the sum of the payments,
// deleting, the search and the clipboard export. The list identifies a record by its
// array index (page × 880 + line), so records that share a number are told apart.
// Texts are CP1252.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "addresses/address_record.h"
#include "params/workspace.h"
#include "platform/user_dialogs.h"

namespace vlx {

inline constexpr int kHelpContextAddressList = 1501;
// Longest search text.
inline constexpr std::size_t kFindTextLength = 255;

std::string AddressListCaption();  // "Adreßkartei"

// --- The sum of the payments, kept in whole pfennigs as each payment is shown ---
// The payment rounded to two decimals, in pfennigs (exact for every float payment).
double PaymentCents(float payment);
double TotalCents(const TAddressArray& addresses);
// "Summe DM:\n%6.2f"
std::string TotalText(double cents);

// --- "Ändern" ---
std::string ChangeAddressCaption();  // "Adresse ändern"
// The address input dialog on the eight values of the record at `index`; after OK they
// go into the record (number, date, time, serial number and ID stay), `totalCents`
// follows the payment and the set is marked modified. True when the record changed.
bool ChangeAddress(TWorkspace& workspace, UserDialogs& dialogs, int index, double& totalCents);

// --- "Löschen" ---
// The question for `count` selected lines: "Soll der markierte Eintrag gelöscht werden?"
// or "Sollen die %d markierten Einträge gelöscht werden?".
std::string DeleteQuestion(int count);
// Asks, then removes the records at `indexes` (array indexes), lowers `totalCents` by their
// payments, marks the set modified and tells the workspace that its customers changed
// (the list and chart commands grey when none is left). True when records were removed.
bool DeleteAddresses(TWorkspace& workspace, UserDialogs& dialogs, std::vector<int> indexes, double& totalCents);

// --- "Suchen" ---
// One search: keeps `text` (cut to kFindTextLength) and the case flag as the program-wide
// search state and returns the index of the first match from `start` on, or -1.
int FindNextAddress(TWorkspace& workspace, std::string_view text, bool caseSensitive, int start);
std::string FindCaption();  // "Suchen"
std::string FindEndText();  // "Suchtext nicht gefunden oder Ende der Daten erreicht!"
// No further match: the message, then the repaint.
void ReportFindEnd(UserDialogs& dialogs);

// --- "Ablage" ---
std::string CopyCaption();       // "Adressen kopieren"
std::string CopyNoMemoryText();  // "Nicht genügend Speicher zum Kopieren in die Zwischenablage!"
// The clipboard text of the records at `indexes` (in this order, at most 100) and its CSV
// form (UTF-8), handed to `put` while the busy window says what happens. When memory runs
// out the clipboard is left alone and the user is told. True when `put` got the texts.
using ClipboardPut = std::function<void(const std::string& text, const std::string& csvUtf8)>;
bool CopyAddresses(const TAddressArray& addresses, UserDialogs& dialogs, const std::vector<int>& indexes,
                   const ClipboardPut& put);

}  // namespace vlx
