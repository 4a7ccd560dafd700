/*
 * Builds the refusal shown when a chosen master file or target directory contains a star, and
 * resets every member of a parameter set to its default, with the release date formatted from a
 * clock's current time.
 */
#include "params/para_set.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp1252.h"

namespace vlx {

std::string StarInChosenPathText(const std::string& path, bool directory) {
  return Ansi(directory ? "Das Verzeichnis " : "Die Datei ") + path +
         Ansi(
             " kann nicht gewählt werden:\nIhr Pfad enthält einen Stern (*), und ein Stern bedeutet hier "
             "\xE2\x80\x9Enoch nicht gewählt\xE2\x80\x9C.\nBenennen Sie ") +
         Ansi(directory ? "das Verzeichnis" : "die Datei") + Ansi(" um oder wählen Sie ") +
         Ansi(directory ? "ein anderes." : "eine andere.");
}

void TParaSet::Reset() { Reset(CurrentClock()); }

// Passing a clock lets the caller fix the release date; Reset() without an argument uses the
// current clock.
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
