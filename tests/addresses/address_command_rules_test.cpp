/*
 * Tables of customer counts, and of whether a chart is open, against whether the customer and
 * chart commands are enabled.
 */
#include "addresses/address_command_rules.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(AddressCommandRulesTest, ListAndChartNeedACustomer) {
  const struct {
    int count;
    bool enabled;
  } cases[] = {{0, false}, {1, true}, {880, true}};
  for (const auto& c : cases) EXPECT_EQ(CustomerCommandsEnabled(c.count), c.enabled) << c.count;
}

TEST(AddressCommandRulesTest, AnOpenChartGreysTheChartCommand) {
  const struct {
    int count;
    bool chartOpen;
    bool enabled;
  } cases[] = {{0, false, false}, {0, true, false}, {3, false, true}, {3, true, false}};
  // Only a non-zero count with no chart open enables it; a failure prints both inputs.
  for (const auto& c : cases)
    EXPECT_EQ(AnalysisCommandEnabled(c.count, c.chartOpen), c.enabled) << c.count << ' ' << c.chartOpen;
}

}  // namespace
}  // namespace vlx
