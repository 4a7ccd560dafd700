#pragma once
// vendolux-cli commands on lists of orders: import them as customers, or make a customer
// disk for each.
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_support.h"

namespace vlx::cli {

inline constexpr const char kImportUsage[] = "DATEI.vlx AUFTRÄGE.csv [--dry-run]";

// import FILE.vlx ORDERS.csv [--dry-run]: one customer record per order, all or none;
// --dry-run prints the records that would be added and changes nothing.
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// disk FILE.vlx --batch ORDERS.csv --into DIR [--as lzh|sfx]: one customer disk per
// order (see RunBatch), the file saved after each; prints each new customer's list line
// and a summary. `options` are those of disk, `file` its operand.
int RunDiskBatch(const std::string& file, const std::vector<GivenOption>& options, const CommandUsage& usage,
                 std::ostream& out, std::ostream& err);

}  // namespace vlx::cli
