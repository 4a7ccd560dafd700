#include "params/ui/overview_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "params/overview.h"
#include "platform/cp1252.h"
#include "platform/ui/help_opener.h"

namespace vlx {

TOverviewDialog::TOverviewDialog(QWidget* owner, const TParaSet& set, const std::string& fileName)
    : QDialog(owner), fileName_(fileName) {
  setWindowTitle(QStringLiteral("Übersicht über Vendolux-Parameter"));
  setModal(true);

  for (const std::string& line : OverviewLines(set, fileName_))
    valueText_ += QString::fromStdString(Cp1252ToUtf8(line)) + QLatin1Char('\n');

  auto* labels = new QLabel(QStringLiteral(
      "Parameterdatei:\nFreigabedatum:\nQuelldatei:\nweitere Dateien:\nZielverzeichnis:\n"
      "Aktivitäten:\nSchlüssel für Cäsar:\nSchlüssel für Schieberegister:"));
  labels->setObjectName(QStringLiteral("labels"));
  labels->setAlignment(Qt::AlignRight | Qt::AlignTop);
  labels->setTextFormat(Qt::PlainText);

  values_ = new QLabel;
  values_->setObjectName(QStringLiteral("values"));
  values_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  values_->setTextFormat(Qt::PlainText);
  values_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // One line per value; the closing line end adds no line of its own.
  values_->setText(valueText_.chopped(1));

  auto* text = new QHBoxLayout;
  text->addWidget(labels);
  text->addSpacing(6);
  text->addWidget(values_, 1);

  auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  auto* help = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("Hilfe"));
  help->setObjectName(QStringLiteral("helpButton"));
  help->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(help, &QPushButton::clicked, this, [this] { OpenHelpTopic(this, kHelpOverview); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(help);
  buttons->addStretch(1);

  auto* top = new QVBoxLayout(this);
  top->addLayout(text);
  top->addSpacing(8);
  top->addLayout(buttons);
  setMinimumWidth(380);
}

}  // namespace vlx
