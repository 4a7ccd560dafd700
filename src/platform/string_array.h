#pragma once
// An owned list of texts, as the parameter set, the selection dialogs and the archive
// scanner pass names around. Texts are CP1252.
#include <string>
#include <vector>

namespace vlx {

// A text owned by a TStringArray.
using TString = std::string;

// Owned texts in the order appended; indexes 0 to Count() - 1.
class TStringArray {
 public:
  void Add(TString text) { texts_.push_back(std::move(text)); }
  void Clear() { texts_.clear(); }
  int Count() const { return static_cast<int>(texts_.size()); }
  // The text at `index`; an index outside 0..Count()-1 is a programming error and ends
  // the program with a message.
  const TString& TextAt(int index) const;

  std::vector<TString>::const_iterator begin() const { return texts_.begin(); }
  std::vector<TString>::const_iterator end() const { return texts_.end(); }

  friend bool operator==(const TStringArray&, const TStringArray&) = default;

 private:
  std::vector<TString> texts_;
};

}  // namespace vlx
