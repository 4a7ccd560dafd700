#pragma once
// The address list ("Adreßkartei", command 220): the customer records of the current set,
// 880 to a page, in one of twelve views of fixed-width columns; change, delete, find,
// copy to the clipboard and print the selected ones; the sum of all payments. Every
// change goes straight into the workspace's set and marks it modified.
#include <QAbstractListModel>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <map>
#include <vector>

#include "addresses/address_list_rules.h"
#include "params/workspace.h"
#include "platform/user_dialogs.h"

class QAbstractButton;
class QLabel;
class QListView;
class QToolButton;

namespace vlx {

class TFindDialog;

// The list's buttons, by their control ids.
namespace listbutton {
inline constexpr int ViewLeft = 1103;   // "<"
inline constexpr int ViewRight = 1104;  // ">"
inline constexpr int FirstView = 1105;  // "<<"
inline constexpr int LastView = 1106;   // ">>"
inline constexpr int PageUp = 1107;     // "^"
inline constexpr int PageDown = 1108;   // "v"
inline constexpr int FirstPage = 1109;  // "^^"
inline constexpr int LastPage = 1110;   // "vv"
inline constexpr int Change = 1111;     // "Ändern"
inline constexpr int Delete = 1112;     // "Löschen"
inline constexpr int Find = 1113;       // "Suchen"
inline constexpr int Copy = 1114;       // "Ablage"
inline constexpr int Print = 1115;      // "Drucken"
}  // namespace listbutton

// The lines of one page in one view, made when the view asks for them.
class TAddressListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  TAddressListModel(const TAddressArray& addresses, QObject* parent);
  void Show(AddressPageRange range, int view);
  void LineChanged(int row);
  int FirstIndex() const { return range_.first; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const TAddressArray& addresses_;
  AddressPageRange range_{0, 0};
  int view_ = 0;
};

// The fixed-pitch font of the list, its header and the sum.
QFont AddressListFont();

class TAddressListDialog final : public QDialog {
  Q_OBJECT

 public:
  TAddressListDialog(QWidget* owner, TWorkspace& workspace, UserDialogs& dialogs);
  ~TAddressListDialog() override;

  // --- What the dialog shows ---
  QListView* List() const { return list_; }
  QString HeaderText() const;
  QString TotalText() const;
  QAbstractButton* Button(int id) const;
  TFindDialog* FindDialog() const;
  const TAddressListState& State() const { return state_; }
  // The array indexes of the selected lines, in list order.
  std::vector<int> SelectedIndexes() const;

  // --- The buttons' work ---
  void MoveView(ViewMove move);
  void MovePage(PageMove move);
  void ChangeSelected();
  void DeleteSelected();
  void OpenFindDialog();
  void CopySelected();
  void PrintSelected();

  // --- For the find dialog ---
  // Nothing selected, nothing remembered.
  void ClearSelection();
  // A search from the first record: nothing selected, the first page from its top.
  void StartSearch();
  // Shows the page of array index `index` and selects its line.
  void ShowMatch(int index);
  void UpdateRecordButtons();
  void FindDialogClosed();

  void done(int result) override;

 private:
  QToolButton* MakeButton(int id, const QString& text, const QString& face, int style);
  TAddressArray& Addresses() { return workspace_.ParaSet().Addresses; }
  void ShowHeader();
  void ShowTotal();
  void Rebuild();
  void RememberSelection();
  void RestoreSelection();
  void UpdatePageButtons();

  TWorkspace& workspace_;
  UserDialogs& dialogs_;
  TAddressListState state_;
  double totalCents_ = 0;
  TAddressListModel* model_;
  QLabel* header_;
  QListView* list_;
  QLabel* total_;
  std::map<int, QToolButton*> buttons_;
  QPointer<TFindDialog> findDialog_;
};

}  // namespace vlx
