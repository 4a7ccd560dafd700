#include "params/para_set.h"

#include <cstdio>
#include <cstdlib>

namespace vlx {

void TParaSet::Reset() { Reset(CurrentClock()); }

void TParaSet::Reset(const Clock& clock) {
  CopyFiles = 1;
  RecordCustomer = 1;
  InsertName = 1;
  InsertFirm = 0;
  SourceFile = kUnchosenPath;
  TargetDir = kUnchosenPath;
  MoreFiles.Clear();
  NamePos = -1;
  FirmPos = -1;
  NextNumber = 1;
  CaesarKey1 = kDefaultCaesarKey1;
  CaesarKey2 = kDefaultCaesarKey2;
  CaesarKey3 = kDefaultCaesarKey3;
  ShiftStart = kDefaultShiftStart;
  ShiftFeedback1 = kDefaultShiftFeedback1;
  ShiftFeedback2 = kDefaultShiftFeedback2;
  DateFormat = 0;
  ReleaseDate = FormatDate(clock.Now());
  Addresses.Clear();
}

}  // namespace vlx
