#pragma once
// Runs a program with its error stream on a terminal (a pseudo-terminal), its standard
// output going to /dev/null. A program that hangs is ended by an alarm.
#include <filesystem>
#include <string>
#include <vector>

namespace vlx::test {

// Whether this machine can make a pseudo-terminal (a chroot or container without
// /dev/pts cannot); a test that needs one skips without it.
bool PseudoTerminalsAvailable();

// What the program wrote to the terminal; `status` receives its exit status (-1 when a
// signal ended it).
std::string RunWithTerminalError(const std::string& program, const std::filesystem::path& cwd,
                                 const std::vector<std::string>& args, int& status);

}  // namespace vlx::test
