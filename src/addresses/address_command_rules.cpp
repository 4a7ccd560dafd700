/*
 * Enables menu commands: customer commands need at least one record, and the analysis command also
 * needs its chart closed.
 */
#include "addresses/address_command_rules.h"

namespace vlx {

bool CustomerCommandsEnabled(int customerCount) { return customerCount > 0; }

}  // namespace vlx

namespace vlx {

bool AnalysisCommandEnabled(int customerCount, bool chartOpen) {
  return CustomerCommandsEnabled(customerCount) && !chartOpen;
}

}  // namespace vlx
