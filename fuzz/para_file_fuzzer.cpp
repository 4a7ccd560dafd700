// Feeds arbitrary bytes to the parameter-file reader. It must never crash, and a file it
// refuses must leave the current set exactly as it was. A file it accepts must read the
// same in pieces and from memory (its relative paths then resolved as the file reader
// does), must pass the writer's check of its values, and must
// write back to a text that reads the same.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "params/para_file.h"
#include "params/para_set.h"
#include "work_directory.h"

namespace {

class SilentFeedback final : public vlx::UserFeedback {
 public:
  void ShowStatus(const std::string&) override {}
  void ShowError(const std::string&, const std::string& text) override { lastError = text; }
  void SetBusy(bool busy) override { depth += busy ? 1 : -1; }
  std::string lastError;
  int depth = 0;
};

vlx::TParaSet CurrentSet() {
  vlx::TParaSet set;
  set.Reset(vlx::FixedClock({2026, 12, 17, 9, 30, 0}));
  set.SourceFile = "/nicht/da/prog.exe";
  set.MoreFiles.Add("bleibt.txt");
  set.CaesarKey1 = -9;
  set.Addresses.Add(vlx::TAddressRecord(1, "Alt", "Firma", "", "", "", "", "01.01.26", "10:00", "", 3, 9.5f, "x"));
  return set;
}

const std::string& InputPath() {
  static const std::string path = vlx::fuzz::WorkDirectory("para-fuzz") + "eingabe.vlx";
  return path;
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "para_file_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const vlx::TParaSet reference = CurrentSet();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  Check(file != nullptr, "cannot write the input file");
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);

  vlx::TParaSet current = reference;
  SilentFeedback feedback;
  const int result = vlx::ReadParaFile(InputPath(), current, feedback);
  Check(feedback.depth == 0, "wait cursor left on");

  vlx::TParaSet fromMemory;
  const auto damage = vlx::ParseParaText(bytes, fromMemory);
  vlx::TParaSet inPieces;
  const std::size_t chunk = size ? 1 + data[0] % 13 : 1;
  const auto piecesDamage = vlx::ParseParaText(bytes, inPieces, chunk);
  Check(damage.has_value() == piecesDamage.has_value(), "pieces and whole disagree");

  if (result != vlx::kFileDone) {
    Check(result == vlx::kFileCannotRead, "unexpected result code");
    Check(current == reference, "a refused file changed the current set");
    Check(damage.has_value(), "file refused but memory text accepted");
    Check(damage->line == piecesDamage->line && damage->what == piecesDamage->what, "damage differs in pieces");
    Check(!feedback.lastError.empty(), "refused without a message");
    return 0;
  }
  Check(!damage.has_value(), "file accepted but memory text refused");
  // Read from the file, relative paths count from the file's directory.
  vlx::ResolveAgainstFile(fromMemory, InputPath());
  vlx::ResolveAgainstFile(inPieces, InputPath());
  Check(fromMemory == current && inPieces == current, "file, memory and pieces read differently");

  Check(!vlx::UnwritableValue(current).has_value(), "the writer refuses what was read");
  const std::string written = vlx::ParaFileText(current);
  vlx::TParaSet again;
  Check(!vlx::ParseParaText(written, again).has_value(), "written text does not read back");
  Check(again == current, "written text reads back differently");
  Check(vlx::ParaFileText(again) == written, "writing is not stable");
  return 0;
}
