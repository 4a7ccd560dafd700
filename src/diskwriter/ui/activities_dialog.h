#pragma once
// "Aktivitäten": which steps "Los!" does. "Namen einfügen" and "Firma einfügen" need
// "Kundendaten festhalten"; the dialog stores the four flags into the set on OK.
#include <QDialog>

#include "diskwriter/disk_settings.h"
#include "params/para_set.h"

class QCheckBox;

namespace vlx {

class TActivitiesDialog : public QDialog {
  Q_OBJECT

 public:
  // `set` must outlive the dialog.
  TActivitiesDialog(QWidget* owner, TParaSet& set);

  QCheckBox* CopyFilesBox() const { return copyFiles_; }            // 1201
  QCheckBox* RecordCustomerBox() const { return recordCustomer_; }  // 1203
  QCheckBox* InsertNameBox() const { return insertName_; }          // 1204
  QCheckBox* InsertFirmBox() const { return insertFirm_; }          // 1205

 public slots:
  void accept() override;

 private:
  // With "Kundendaten festhalten" the two dependent boxes show the stored flags again;
  // without it they are cleared and greyed.
  void ShowDependentBoxes(bool recordCustomer);

  TParaSet& set_;
  const WriteActivities stored_;
  QCheckBox* copyFiles_;
  QCheckBox* recordCustomer_;
  QCheckBox* insertName_;
  QCheckBox* insertFirm_;
};

}  // namespace vlx
