#pragma once
// "Aufträge abarbeiten..." (126): the order list and the directory chosen, one customer disk
// made per order (RunBatch) while the busy window counts, the set saved to its file after
// each disk, and a summary at the end. Texts are CP1252.
#include <string>
#include <vector>

#include "params/workspace.h"
#include "platform/user_dialogs.h"

namespace vlx {

inline constexpr int kHelpContextOrders = 1105;
// The name buffer the order list's selection starts from.
inline constexpr const char kOrderListPattern[] = "*.csv";

std::string ChooseOrderListCaption();    // "Auftragsliste wählen"
std::string ChooseOrderTargetCaption();  // "Verzeichnis für die Kundendisketten"
// A set without a file cannot keep each disk's record at once.
std::string OrdersNeedFileText();
// "Auftrag N von M..." in the busy window.
std::string OrderCountText(int order, int orders);
// The summary, with the first failed orders named.
std::string OrdersSummaryText(const std::string& summary, const std::vector<std::string>& failures);

void WorkOffOrders(TWorkspace& workspace, UserDialogs& dialogs);

}  // namespace vlx
