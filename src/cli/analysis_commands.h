#pragma once
// vendolux-cli commands of the revenue chart.
#include <ostream>
#include <string>
#include <vector>

namespace vlx::cli {

// revenue FILE.vlx: one line "DATE;DAY;TOTAL" per record, the day number empty when the
// date cannot be read, the running total in whole DM, as the chart uses them.
int RunRevenue(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// release-date FILE.vlx DATE: validates DATE as the release-date dialog does, stores it
// and saves the file.
int RunReleaseDate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vlx::cli
