#pragma once
// The archiver as a library: list an archive's members (lha_archive.h), extract or test
// them, rewrite an archive (add, update, freshen, move, delete) and make a self-extracting
// program. The command line vendolux-lha (lha_tool.h), the batch of customer disks
// (lha_pack.h) and the archive manager use it. Nothing here prints: what is done and what
// fails is told to a Report, failures as values with the German text and the errno reason.
// Names are native (UTF-8) paths; texts are UTF-8.
#include <cstdint>
#include <string>
#include <vector>

namespace vlx::lzh {

// What went wrong: the whole German message, and the operating system's reason where one is
// known (0: none).
struct Problem {
  std::string text;
  int error = 0;
};

// Where an operation tells what it does, as it goes.
class Report {
 public:
  virtual ~Report() = default;
  // One line of what was done ("Extrahiert:   a.txt").
  virtual void Done(const std::string& line) = 0;
  // A failure; the operation goes on with the rest where it can.
  virtual void Failed(const Problem& problem) = 0;
  // Something the user should know that is no failure (a member left out).
  virtual void Warned(const std::string& /*text*/) {}
  // Work of `total` bytes begins; Advance tells how much of it is done.
  virtual void Start(std::uint64_t /*total*/) {}
  virtual void Advance(std::uint64_t /*bytes*/) {}
};

// Every operation's result: false when anything failed (told to the Report).
struct Outcome {
  bool ok = true;
};

struct ExtractRequest {
  std::string archive;
  std::string shownName;           // the archive as messages name it
  std::string directory;           // where to ("": the working directory)
  std::vector<std::string> names;  // the members (literal names, see SelectMembers); empty: all
  bool testOnly = false;           // decode and check only, write nothing
  bool wantTotal = false;          // read the whole list first and Start the report with the total
};
Outcome ExtractMembers(const ExtractRequest& request, Report& report);

enum class AddMode { kAdd, kMove, kUpdate, kFreshen };

struct AddRequest {
  std::string archive;
  std::string shownName;  // the archive as messages name it ("": its path)
  AddMode mode = AddMode::kAdd;
  std::vector<std::string> names;  // files and directories, as given
  std::string namesFrom;           // where relative names are found ("": the working directory)
};
// Adds in one rewrite of the archive; "Nichts zu tun" is told as done.
Outcome AddFiles(const AddRequest& request, Report& report);

struct DeleteRequest {
  std::string archive;
  std::string shownName;
  std::vector<std::string> names;
};
// Deleting the last member removes the archive file.
Outcome DeleteMembers(const DeleteRequest& request, Report& report);

struct SelfExtractingRequest {
  std::string archive;
  std::string target;                     // the program to write
  std::string stub;                       // the extractor put in front (FindSfxStub)
  std::string shownArchive, shownTarget;  // as messages name them ("": their paths)
};
Outcome MakeSelfExtracting(const SelfExtractingRequest& request, Report& report);

}  // namespace vlx::lzh
