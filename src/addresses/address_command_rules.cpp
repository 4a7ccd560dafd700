#include "addresses/address_command_rules.h"

namespace vlx {

bool CustomerCommandsEnabled(int customerCount) { return customerCount > 0; }

}  // namespace vlx
