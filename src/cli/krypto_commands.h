#pragma once
// vendolux-cli commands of Krypto: encrypt and decrypt one file.
#include <ostream>
#include <string>
#include <vector>

namespace vlx::cli {

inline constexpr const char kKryptoUsage[] =
    "--cipher caesar|shift --mode continuous|lines --key A,B,C EINGABE [AUSGABE]";

// encrypt|decrypt --cipher caesar|shift --mode continuous|lines --key A,B,C INPUT [OUTPUT]
// Keys in decimal or with a 0x prefix, each within -32768..32767: k1,k2,k3 for the Caesar
// cipher, start value,feedback 1,feedback 2 for the shift register. Without OUTPUT the
// output is the input's directory and name with ".enc" / ".dec". Prints the output path.
int RunEncrypt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunDecrypt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vlx::cli
