#pragma once
// The program's own file and directory selection dialogs. TFileSelectionDialog does what
// every one of them shares (path text, file list for the current pattern, directory list,
// name edit, OK/Abbruch/Hilfe); the template number decides which controls a dialog has.
// The caller's buffer (CP1252) is written only when a dialog ends with OK; listing a
// directory makes it the current directory, and the one listed last stays current.
// Names the program cannot keep (see NameProblem) are listed; choosing such a file or
// entering such a directory is refused with a message, and the dialog stays as it was.
// So is every other choice OK cannot take (a directory that does not exist or cannot be
// read, a name too long): a beep and a message box with the reason.
#include <QDialog>
#include <QStringList>
#include <string>
#include <vector>

#include "diskwriter/file_listing.h"
#include "params/para_set.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vlx {

class TPathLabel;

// Dialog templates and the controls each has.
enum SelectionTemplate : int {
  kSingleFileTemplate = 32507,  // name edit, path, files (single selection), directories
  kMultiFileTemplate = 32510,   // path, files (extended selection)
  kDirectoryTemplate = 32511,   // path, directories
  kLhaAddTemplate = 32512,      // path, files (extended selection), directories, room for more
};

class TFileSelectionDialog : public QDialog {
  Q_OBJECT

 public:
  // A listed name refused, as shown, and why.
  struct RefusedName {
    QString shown;
    NameProblem problem;
  };

  int TemplateId() const { return templateId_; }
  int HelpContext() const { return helpContext_; }
  const DirectoryListing& Listing() const { return listing_; }

 protected:
  // `pathBuffer` must outlive the dialog. The caption is CP1252.
  TFileSelectionDialog(QWidget* owner, int templateId, const std::string& caption, std::string& pathBuffer,
                       int helpContext);

  // Runs once, when the dialog is first shown: lists the starting pattern of the buffer.
  virtual void SetupWindow();
  // The OK button, Return, and a double-click on a file.
  virtual void Ok();

  // Lists the start point (or "*.*" in the current directory when it cannot be listed).
  void OpenAt(const StartPoint& start);
  // Lists `directory` with `pattern` and shows it; false (nothing changed) when it
  // cannot be listed.
  bool ListAndShow(const std::string& directory, const std::string& pattern);
  void SetPathText(const std::string& text);
  void ClearFileList();
  QListWidgetItem* AddFileItem(const FileEntry& entry);
  // The CP1252 name a file item stands for; empty when it is not usable.
  static std::string FileItemName(const QListWidgetItem* item);
  // Why the program cannot keep the item's name; false when it cannot.
  static NameProblem FileItemProblem(const QListWidgetItem* item);
  static bool FileItemUsable(const QListWidgetItem* item);
  // The directory-list entry selected, or null.
  const DirEntry* SelectedDirEntry() const;
  // Tells the user that these names cannot be used: a beep and one box, caption of the
  // dialog, exclamation icon, OK.
  void RefuseNames(const std::vector<RefusedName>& names, bool directory);
  // The same for any refused input, with its reason.
  void Refuse(const NameInput& input);
  // The same for a directory that could not be listed.
  void RefuseUnreadable(const std::string& directory);
  // Puts `name` into the name edit, selected, so that typing replaces it.
  void Propose(const QString& name);

  std::string& PathBuffer() { return buffer_; }
  const std::string& Caption() const { return caption_; }
  const StartPoint& Start() const { return start_; }

  QLineEdit* NameEdit() const { return nameEdit_; }        // 4095, or null
  TPathLabel* PathText() const { return pathText_; }       // 4094
  QListWidget* FileList() const { return fileList_; }      // 4093, or null
  QListWidget* DirectoryList() const { return dirList_; }  // 4092, or null
  QPushButton* OkButton() const { return okButton_; }
  // Below the lists: where a derived dialog puts controls of its own.
  QBoxLayout* ExtraControls() const { return extraControls_; }

  void showEvent(QShowEvent* event) override;

 private:
  void OnFileSelected();
  void OnFileActivated(QListWidgetItem* item);
  void OnDirectorySelected();
  void OnDirectoryActivated(QListWidgetItem* item);
  void UpdateOkButton();
  void Tell(const QString& text);

  int templateId_;
  int helpContext_;
  std::string caption_;
  std::string& buffer_;
  StartPoint start_;
  DirectoryListing listing_;
  bool setUp_ = false;

  QLineEdit* nameEdit_ = nullptr;
  TPathLabel* pathText_ = nullptr;
  QListWidget* fileList_ = nullptr;
  QListWidget* dirList_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QBoxLayout* extraControls_ = nullptr;
};

// One file. On OK the buffer holds the chosen file's full path (case kept); the file
// need not exist.
class TSingleFileDialog : public TFileSelectionDialog {
  Q_OBJECT

 public:
  TSingleFileDialog(QWidget* owner, int templateId, const std::string& caption, std::string& pathBuffer,
                    int helpContext);

 protected:
  void SetupWindow() override;
  void Ok() override;
};

// Several files of one directory. On OK the buffer holds the directory and `names` the
// selected names in list order, at most kMaxSelectedFiles.
class TMultiFileDialog : public TFileSelectionDialog {
  Q_OBJECT

 public:
  TMultiFileDialog(QWidget* owner, int templateId, const std::string& caption, std::string& pathBuffer, int helpContext,
                   TStringArray& names);

 protected:
  void SetupWindow() override;
  void Ok() override;
  TStringArray& Names() { return names_; }

 private:
  // Takes names that cannot be used out of the selection at once; the message follows
  // when control is back in the event loop (or at OK), once for all of them.
  void OnSelectionChanged();
  void TellRefused();

  TStringArray& names_;
  std::vector<RefusedName> refused_;
  bool tellPending_ = false;
};

// A directory. On OK the buffer holds it with one trailing "/".
class TDirectoryDialog : public TFileSelectionDialog {
  Q_OBJECT

 public:
  TDirectoryDialog(QWidget* owner, int templateId, const std::string& caption, std::string& directoryBuffer,
                   int helpContext);

 protected:
  void SetupWindow() override;
  void Ok() override;
};

}  // namespace vlx
