/*
 * Bounds-checked access to a TStringArray's texts; a bad index prints a message on stderr and ends
 * the program.
 */
#include "platform/string_array.h"

#include <cstdio>
#include <cstdlib>

namespace vlx {

const TString& TStringArray::TextAt(int index) const {
  if (index < 0 || index >= Count()) {
    std::fprintf(stderr, "TStringArray::TextAt: index %d outside 0..%d\n", index, Count() - 1);
    std::abort();
  }
  return texts_[static_cast<std::size_t>(index)];
}

}  // namespace vlx
