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

}  // namespace
}  // namespace vlx
