/*
 * Stores a window's help page number in a dynamic property and installs an event filter owned by
 * the application. The filter answers an unmodified F1 press on any widget by opening the page
 * stored for that widget's top-level window.
 */
#include "platform/ui/help_key.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/help_opener.h"

namespace vlx {
namespace {

constexpr char kHelpContextProperty[] = "vendoluxHelpContext";

// Sees F1 only where no shortcut took it: a Hilfe button's or the main window's.
class HelpKey final : public QObject {
 public:
  explicit HelpKey(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // F1 with any modifier, for example Shift+F1, passes on untouched.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    OpenHelpTopic(window, HelpContextOf(window));
    // Returning true consumes the key, so the focused widget does not also see it.
    return true;
  }
};

}  // namespace

void SetHelpContext(QWidget* window, int context) { window->setProperty(kHelpContextProperty, context); }

// A window without the property yields 0, which is kHelpContents, the contents page.
int HelpContextOf(const QWidget* window) { return window->property(kHelpContextProperty).toInt(); }

void InstallHelpKey(QObject* app) { app->installEventFilter(new HelpKey(app)); }

}  // namespace vlx
