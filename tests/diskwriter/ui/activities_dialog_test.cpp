/*
 * Drives the activities dialog with Qt Test clicks and checks two things: which of its four boxes
 * are checked and enabled, and what it writes back into the TParaSet. Open builds a fresh dialog
 * over set_ each time it runs, so a test can change set_ or reopen between steps, and Shown reads
 * the boxes in a fixed order. The tests show three rules. Clearing the customer data clears and
 * greys the name and firm boxes but keeps their stored marks. OK with the customer data clear
 * stores both insertions off. Abbruch leaves set_ exactly as before.
 */
#include "diskwriter/ui/activities_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "platform/ui/help_opener.h"

namespace vlx {
namespace {

// Checked and enabled, per box.
using Boxes = std::vector<std::pair<bool, bool>>;

class ActivitiesDialogTest : public ::testing::Test {
 protected:
  void Open() {
    // Each Open makes a new dialog on set_ and destroys the previous one, so a test can change
    // set_ and reopen; after OK the later checks read the stored flags from set_.
    dialog_ = std::make_unique<TActivitiesDialog>(nullptr, set_);
    dialog_->show();
    // Clicks sent before the window is exposed could miss it, so opening fails the test if the
    // dialog never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
  }
  // The click lands 8 pixels from the left edge at half height, inside the box, so it toggles the
  // box as a user's click does.
  void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
  void Click(const char* button) { QTest::mouseClick(dialog_->findChild<QPushButton*>(button), Qt::LeftButton); }
  // Checked and enabled state of 1201, 1203, 1204, 1205.
  Boxes Shown() const {
    Boxes shown;
    for (QCheckBox* box :
         {dialog_->CopyFilesBox(), dialog_->RecordCustomerBox(), dialog_->InsertNameBox(), dialog_->InsertFirmBox()})
      shown.emplace_back(box->isChecked(), box->isEnabled());
    return shown;
  }

  TParaSet set_;
  std::unique_ptr<TActivitiesDialog> dialog_;
};

TEST_F(ActivitiesDialogTest, OpensWithTheStoredFlags) {
  Open();
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Aktivitäten"));
  EXPECT_EQ(dialog_->CopyFilesBox()->text(), QStringLiteral("Dateien kopieren"));
  EXPECT_EQ(dialog_->RecordCustomerBox()->text(), QStringLiteral("Kundendaten festhalten"));
  EXPECT_EQ(dialog_->InsertNameBox()->text(), QStringLiteral("Namen einfügen"));
  EXPECT_EQ(dialog_->InsertFirmBox()->text(), QStringLiteral("Firma einfügen"));
  EXPECT_EQ(Shown(), (Boxes{{true, true}, {true, true}, {true, true}, {false, true}}));

  // Without the customer data the dependent boxes are clear and greyed, whatever is stored.
  set_.CopyFiles = 0;
  set_.RecordCustomer = 0;
  set_.InsertName = 1;
  set_.InsertFirm = 1;
  Open();
  EXPECT_EQ(Shown(), (Boxes{{false, true}, {false, true}, {false, false}, {false, false}}));
}

TEST_F(ActivitiesDialogTest, RecheckingTheCustomerDataRestoresTheStoredMarks) {
  set_.InsertFirm = 1;
  set_.InsertName = 0;
  Open();
  Click(dialog_->InsertFirmBox());  // shown clear now, stored still set
  Click(dialog_->InsertNameBox());  // shown set now, stored still clear
  // Trace: the firm is stored 1 and the name 0, and the two clicks flip only what is shown.
  // Clearing the customer data greys both boxes; checking it again shows the stored flags, name
  // clear and firm set, and the two clicks are lost.
  Click(dialog_->RecordCustomerBox());
  EXPECT_EQ(Shown(), (Boxes{{true, true}, {false, true}, {false, false}, {false, false}}));
  Click(dialog_->RecordCustomerBox());
  EXPECT_EQ(Shown(), (Boxes{{true, true}, {true, true}, {false, true}, {true, true}}));
}

TEST_F(ActivitiesDialogTest, OkWithoutTheCustomerDataClearsBothInsertions) {
  set_.InsertFirm = 1;
  Open();
  Click(dialog_->CopyFilesBox());
  Click(dialog_->RecordCustomerBox());
  Click("okButton");
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  // OK with the customer data clear stores both insertions off although InsertFirm was 1; copying
  // is off from the first click.
  EXPECT_EQ(ActivitiesOf(set_), (WriteActivities{false, false, false, false}));

  // Checked again in a later opening: the two show clear.
  Open();
  Click(dialog_->RecordCustomerBox());
  // Rechecking now shows name and firm clear, because OK cleared their stored flags.
  EXPECT_EQ(Shown(), (Boxes{{false, true}, {true, true}, {false, true}, {false, true}}));
}

TEST_F(ActivitiesDialogTest, AbbruchStoresNothingAndHilfeStaysOpen) {
  RecordingHelpOpener help;
  ScopedHelpOpener useHelp(help);
  const TParaSet before = set_;
  Open();
  Click(dialog_->CopyFilesBox());
  Click(dialog_->InsertNameBox());
  Click("helpButton");
  ASSERT_EQ(help.requests.size(), 1u);
  // The help request carries this dialog's context number, and the dialog must stay open after it.
  EXPECT_EQ(help.requests[0].context, 1104);
  EXPECT_TRUE(dialog_->isVisible());
  Click("cancelButton");
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_EQ(set_, before);
}

}  // namespace
}  // namespace vlx
