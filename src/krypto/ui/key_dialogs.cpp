#include "krypto/ui/key_dialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

#include "krypto/cipher_choice.h"
#include "krypto/krypto_commands.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/help_opener.h"

namespace vlx {
namespace {

constexpr std::array<KeyBarSpec, 3> kCaesarBars{{
    {1801, 1802, "Schlüssel 1:", -16, 16, 1, 4, "%+d"},
    {1803, 1804, "Schlüssel 2:", -16, 16, 1, 4, "%+d"},
    {2201, 2202, "Schlüssel 3:", -16, 16, 1, 4, "%+d"},
}};

constexpr std::array<KeyBarSpec, 3> kShiftBars{{
    {1801, 1802, "Anfangswert:", 0, 255, 1, 16, "%2X"},
    {1803, 1804, "Rückführung 1:", 0, 7, 1, 2, "%2d"},
    {2201, 2202, "Rückführung 2:", 0, 7, 1, 2, "%2d"},
}};

// The frame that marks the focused bar, in pixels.
constexpr int kFocusFrameWidth = 2;

// The bars are 112 dialog units wide.
constexpr int kBarWidth = 170;

// The keys of a horizontal scroll bar control: left and up one step back, right and down
// one forward, the page keys a page, Home and End to the ends. (Qt's own bars turn the
// arrow keys round.)
class KeyScrollBar : public QScrollBar {
 public:
  KeyScrollBar() : QScrollBar(Qt::Horizontal) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        triggerAction(SliderSingleStepSub);
        break;
      case Qt::Key_Right:
      case Qt::Key_Down:
        triggerAction(SliderSingleStepAdd);
        break;
      case Qt::Key_PageUp:
        triggerAction(SliderPageStepSub);
        break;
      case Qt::Key_PageDown:
        triggerAction(SliderPageStepAdd);
        break;
      case Qt::Key_Home:
        triggerAction(SliderToMinimum);
        break;
      case Qt::Key_End:
        triggerAction(SliderToMaximum);
        break;
      default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    event->accept();
  }

  // The style draws no focus on a scroll bar; the arrow keys move the one that has it,
  // so it gets a frame in the highlight colour.
  void paintEvent(QPaintEvent* event) override {
    QScrollBar::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Highlight);
    const QRect r = rect();
    const int w = kFocusFrameWidth;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), w), colour);
    painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), colour);
    painter.fillRect(QRect(r.left(), r.top(), w, r.height()), colour);
    painter.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), colour);
  }
};

}  // namespace

QString KeyValueText(const char* format, int value) {
  char text[16];
  if (std::strchr(format, 'X'))
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(static_cast<std::uint16_t>(value)));
  else
    std::snprintf(text, sizeof text, format, value);
  return QString::fromLatin1(text);
}

TCipherKeyDialog::TCipherKeyDialog(QWidget* owner, const QString& caption, int helpContext,
                                   const std::array<KeyBarSpec, 3>& specs, std::array<std::int16_t, 3>& keys)
    : QDialog(owner), helpContext_(helpContext), specs_(specs), keys_(keys) {
  setWindowTitle(caption);
  setModal(true);

  auto* frame = new QGroupBox;
  auto* grid = new QGridLayout(frame);
  const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("+000")) + 8;
  for (int i = 0; i < 3; ++i) {
    const KeyBarSpec& spec = specs_[i];
    auto* label = new QLabel(QString::fromUtf8(spec.label));
    auto* bar = new KeyScrollBar;
    bar->setObjectName(QStringLiteral("bar%1").arg(spec.barId));
    bar->setRange(spec.minimum, spec.maximum);
    bar->setSingleStep(spec.lineStep);
    bar->setPageStep(spec.pageStep);
    // A value outside the range puts the thumb at the nearer end.
    bar->setValue(keys_[i]);
    bar->setFixedWidth(kBarWidth);
    // Reachable with Tab; the arrow and page keys move the thumb.
    bar->setFocusPolicy(Qt::StrongFocus);
    label->setBuddy(bar);
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("value%1").arg(spec.textId));
    text->setAlignment(Qt::AlignCenter);
    text->setFixedWidth(valueWidth);
    bars_[i] = bar;
    texts_[i] = text;
    // The stored value, also when the thumb could not follow it.
    ShowValue(i, keys_[i]);
    // The position a scroll action leads to, before the value takes it.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, i](int) { ShowValue(i, bars_[i]->sliderPosition()); });
    connect(bar, &QAbstractSlider::valueChanged, this, [this, i](int value) { ShowValue(i, value); });
    grid->addWidget(label, i, 0, Qt::AlignLeft);
    grid->addWidget(bar, i, 1);
    grid->addWidget(text, i, 2);
  }

  QHBoxLayout* buttons = MakeDialogButtonRow(this, helpContext_, [this] { Ok(); });

  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addWidget(MakeDialogSeparator());
  top->addLayout(buttons);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  bars_[0]->setFocus();
}

void TCipherKeyDialog::ShowValue(int index, int value) {
  texts_[index]->setText(KeyValueText(specs_[index].format, value));
}

void TCipherKeyDialog::Ok() {
  for (int i = 0; i < 3; ++i) keys_[i] = static_cast<std::int16_t>(bars_[i]->value());
  accept();
}

TCaesarDialog::TCaesarDialog(QWidget* owner, std::array<std::int16_t, 3>& keys)
    : TCipherKeyDialog(owner, QStringLiteral("Parameter für Cäsar"), kHelpContextCaesarKeys, kCaesarBars, keys) {}

TShiftDialog::TShiftDialog(QWidget* owner, std::array<std::int16_t, 3>& keys)
    : TCipherKeyDialog(owner, QStringLiteral("Parameter für Schieberegister"), kHelpContextShiftKeys, kShiftBars,
                       keys) {}

bool RunCipherKeyDialog(QWidget* owner, int cipher, std::array<std::int16_t, 3>& keys) {
  if (cipher == kCipherCaesar) {
    TCaesarDialog dialog(owner, keys);
    return dialog.exec() == QDialog::Accepted;
  }
  TShiftDialog dialog(owner, keys);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace vlx
