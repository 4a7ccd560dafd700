#pragma once

namespace vlx {

// 220 (address list) and 230 (revenue chart) need at least one customer record.
bool CustomerCommandsEnabled(int customerCount);

}  // namespace vlx
