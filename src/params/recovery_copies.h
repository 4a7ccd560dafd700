#pragma once
// Recovery copies of parameter sets with unsaved changes. The window keeps one per file
// after every change, so that a crash or a kill loses nothing that was done (a customer
// recorded by a run above all); saving or discarding the changes removes it, and opening
// the file again offers a copy that is newer than the file. Texts are CP1252.
#include <filesystem>
#include <optional>
#include <string>

#include "params/para_set.h"
#include "platform/user_feedback.h"

namespace vlx {

class RecoveryCopies {
 public:
  // Copies go into `directory` (made with private permissions when needed).
  explicit RecoveryCopies(std::filesystem::path directory) : directory_(std::move(directory)) {}
  // $XDG_STATE_HOME/vendolux, else ~/.local/state/vendolux; empty when neither is known.
  static std::filesystem::path DefaultDirectory();

  // Writes the copy for `paraFile` (atomically, readable by its owner only); false when
  // it could not be written.
  bool Keep(const std::string& paraFile, const TParaSet& set) const;
  void Remove(const std::string& paraFile) const;

  struct Offer {
    std::string copyPath;  // the copy, a parameter file of its own
    std::string savedAt;   // when it was written: "17.12.26, 19:40"
  };
  // The copy for `paraFile` unless it is older than the file (compared to the nanosecond),
  // also when the file is gone. A copy older than the file is out of date and removed.
  std::optional<Offer> NewerCopy(const std::string& paraFile) const;

  // Where the copy for `paraFile` is kept.
  std::filesystem::path CopyPath(const std::string& paraFile) const;

 private:
  std::filesystem::path directory_;
};

}  // namespace vlx
