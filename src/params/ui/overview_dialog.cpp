/*
 * Shows a modal overview of a parameter set. Each line that OverviewLines returns for the set and
 * file name becomes the value beside one of eight fixed labels, matched by position. Rows 0, 2 and
 * 4 hold paths and use a label that shortens them; the other rows are plain, selectable text. The
 * constructor also joins all the lines into valueText_.
 */
#include "params/ui/overview_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "params/overview.h"
#include "platform/cp1252.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/path_label.h"

namespace vlx {

TOverviewDialog::TOverviewDialog(QWidget* owner, const TParaSet& set, const std::string& fileName)
    : QDialog(owner), fileName_(fileName) {
  setWindowTitle(QStringLiteral("Übersicht über Vendolux-Parameter"));
  setModal(true);

  QStringList values;
  // Each CP1252 line is converted to UTF-8 for Qt, and valueText_ gets every line followed by a
  // newline.
  for (const std::string& line : OverviewLines(set, fileName_)) {
    values << QString::fromStdString(Cp1252ToUtf8(line));
    valueText_ += values.back() + QLatin1Char('\n');
  }

  static const char* const kLabels[] = {
      "Parameterdatei:",  "Freigabedatum:", "Quelldatei:",          "weitere Dateien:",
      "Zielverzeichnis:", "Aktivitäten:",   "Schlüssel für Cäsar:", "Schlüssel für Schieberegister:"};
  // The rows that hold paths: shortened in the middle where they do not fit.
  constexpr int kPathRows[] = {0, 2, 4};

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  for (int row = 0; row < static_cast<int>(std::size(kLabels)); ++row) {
    auto* label = new QLabel(QString::fromUtf8(kLabels[row]));
    label->setObjectName(QStringLiteral("label%1").arg(row));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* value;
    if (std::find(std::begin(kPathRows), std::end(kPathRows), row) != std::end(kPathRows)) {
      auto* path = new TPathLabel;
      // QStringList::value returns an empty string past the end, so a row without a line shows
      // blank instead of failing.
      path->SetPath(values.value(row));
      value = path;
    } else {
      value = new QLabel(values.value(row));
      value->setTextFormat(Qt::PlainText);
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    value->setObjectName(QStringLiteral("value%1").arg(row));
    value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
  }
  // Only the value column stretches, so the labels keep their width and the values take whatever
  // width the dialog gains.
  grid->setColumnStretch(1, 1);

  QPushButton* ok = MakeDialogButton(DialogButton::Ok);
  ok->setDefault(true);
  QPushButton* help = MakeDialogButton(DialogButton::Help);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(help, &QPushButton::clicked, this, [this] { OpenHelpTopic(this, kHelpOverview); });

  auto* buttons = new QHBoxLayout;
  // Equal stretches on both sides center the two buttons.
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(help);
  buttons->addStretch(1);

  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addStretch(1);
  top->addSpacing(8);
  top->addLayout(buttons);
  setMinimumWidth(380);
  setSizeGripEnabled(true);
}

}  // namespace vlx
