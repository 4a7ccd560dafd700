/*
 * Builds a fixed-size modal dialog with a framed prompt-and-edit row above a separator and the
 * standard button row; the caller runs it and reads the result through Text().
 */
#include "analysis/ui/line_input_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "platform/ui/cp1252_validator.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_text.h"

namespace vlx {

TLineInputDialog::TLineInputDialog(QWidget* owner, const std::string& caption, const std::string& prompt,
                                   const std::string& text, std::size_t maxLength)
    : QDialog(owner) {
  setWindowTitle(ToQt(caption));
  setModal(true);

  prompt_ = new QLabel(ToQt(prompt));
  prompt_->setObjectName(QStringLiteral("prompt"));
  prompt_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  prompt_->setTextFormat(Qt::PlainText);

  edit_ = new QLineEdit;
  edit_->setObjectName(QStringLiteral("edit"));
  // QLineEdit takes an int, so a larger size_t maximum is clamped to INT_MAX.
  edit_->setMaxLength(static_cast<int>(std::min<std::size_t>(maxLength, INT_MAX)));
  // The validator is parented to the edit and is deleted with it.
  edit_->setValidator(new Cp1252Validator(edit_));
  edit_->setText(ToQt(text));
  // The whole starting text is selected, so typing replaces it.
  edit_->selectAll();
  prompt_->setBuddy(edit_);
  // Room for the longest text in the edit's font.
  const int chars = static_cast<int>(std::min<std::size_t>(maxLength, 40)) + 2;
  edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars);

  auto* group = new QFrame;
  group->setFrameShape(QFrame::StyledPanel);
  group->setFrameShadow(QFrame::Sunken);
  auto* line = new QHBoxLayout(group);
  // The prompt takes the stretch, so extra width goes to the right-aligned label next to the edit.
  line->addWidget(prompt_, 1);
  line->addWidget(edit_);

  QHBoxLayout* buttons = MakeDialogButtonRow(this);

  auto* top = new QVBoxLayout(this);
  top->addWidget(group);
  top->addWidget(MakeDialogSeparator());
  top->addLayout(buttons);
  setSizeGripEnabled(false);
  // The dialog keeps the size its layout asks for and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// A text that cannot be converted back gives an empty string.
std::string TLineInputDialog::Text() const { return FromQt(edit_->text()).value_or(std::string()); }

}  // namespace vlx
