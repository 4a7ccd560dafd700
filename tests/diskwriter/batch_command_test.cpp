// "Aufträge abarbeiten...": the summary names the first failed orders and counts the rest.
// The command's run through the window is tested with the main window (ui/).
#include "diskwriter/batch_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp1252.h"

namespace vlx {
namespace {

TEST(OrdersSummaryText, NamesTenFailedOrdersAndCountsTheRest) {
  std::vector<std::string> failures;
  std::string named;
  for (int line = 2; line <= 13; ++line) {
    failures.push_back("Zeile " + std::to_string(line) + ": kaputt");
    if (line <= 11) named += "\nZeile " + std::to_string(line) + ": kaputt";
  }
  const std::string summary = "0 Kundendisketten erstellt.";
  EXPECT_EQ(Cp1252ToUtf8(OrdersSummaryText(summary, failures)), summary + named + "\n... und 2 weitere Meldungen.");
  failures.resize(10);
  EXPECT_EQ(OrdersSummaryText(summary, failures), summary + named);
}

}  // namespace
}  // namespace vlx
