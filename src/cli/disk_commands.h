#pragma once
// vendolux-cli commands of the customer-disk run.
#include <ostream>
#include <string>
#include <vector>

namespace vlx::cli {

// Alternative forms of the arguments are separated by a line break.
inline constexpr const char kDiskUsage[] =
    "DATEI.vlx [--name T] [--firm T] [--street T] [--postal-code T] [--city T] [--phone T] "
    "[--payment T] [--remark T] [--no-input]\n"
    "DATEI.vlx --batch AUFTRÄGE.csv --into VERZEICHNIS [--as lzh|sfx]";

// disk FILE.vlx [options]: "Los!" without a window. The options stand in for the address
// dialog (--no-input: the dialog cancelled; without options: confirmed with empty fields).
// A completed run saves the file and prints the new customer's list line; a run that
// stops exits 1 and leaves the file as it was. With --batch: see RunDiskBatch.
int RunDisk(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vlx::cli
