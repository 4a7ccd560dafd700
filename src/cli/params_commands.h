#pragma once
// vendolux-cli commands on parameter files.
#include <ostream>
#include <string>
#include <vector>

namespace vlx::cli {

// show FILE.vlx: the eight value lines of the overview.
int RunShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// customers FILE.vlx [--view K | --full]: header line and one line per record.
int RunCustomers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// export FILE.vlx [NUMBER...]: the clipboard text of the records with these numbers
// (all records when none is given).
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// resave IN.vlx [OUT.vlx]: read and write back (to IN when OUT is missing).
int RunResave(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vlx::cli
