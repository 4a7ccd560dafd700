#pragma once
// The settings of the customer-disk run: choosing the master file (121), the further
// files (122) and the target directory (123), and storing the activities (124). Each
// command changes the set only when its dialog ends with OK. Texts are CP1252.
#include <string>

#include "params/para_set.h"
#include "params/workspace.h"
#include "platform/user_dialogs.h"

namespace vlx {

inline constexpr int kHelpSourceFile = 1101;
inline constexpr int kHelpFurtherFiles = 1102;
inline constexpr int kHelpTargetDir = 1103;
inline constexpr int kHelpActivities = 1104;

std::string SourceFileCaption();    // "Quelldatei"
std::string FurtherFilesCaption();  // "weitere Dateien"
std::string TargetDirCaption();     // "Zielverzeichnis"
std::string ActivitiesCaption();    // "Aktivitäten"

// 121: the master file. After OK the placeholder offsets are reset, the further files
// emptied and the master detected as an archive. A master that cannot be read is
// reported and refused: nothing changes. True when a master was taken.
bool ChooseSourceFile(TWorkspace& workspace, UserDialogs& dialogs);
// 122: the further files, from the master's directory. True on OK.
bool ChooseFurtherFiles(TWorkspace& workspace, UserDialogs& dialogs);
// 123: the target directory. True on OK.
bool ChooseTargetDir(TWorkspace& workspace, UserDialogs& dialogs);

// The four activities as the activities dialog shows and stores them.
struct WriteActivities {
  bool copyFiles = false;       // "Dateien kopieren"
  bool recordCustomer = false;  // "Kundendaten festhalten"
  bool insertName = false;      // "Namen einfügen"
  bool insertFirm = false;      // "Firma einfügen"

  friend bool operator==(const WriteActivities&, const WriteActivities&) = default;
};

// The flags of the set (any non-zero value counts as set).
WriteActivities ActivitiesOf(const TParaSet& set);
// Stores the flags as 1 or 0; without "Kundendaten festhalten" neither name nor firm is
// inserted.
void StoreActivities(const WriteActivities& activities, TParaSet& set);
// 124 after its dialog ended with OK (the dialog has stored the flags).
void ActivitiesConfirmed(TWorkspace& workspace, UserDialogs& dialogs);

}  // namespace vlx
