#pragma once
// Repaint at once: after a modal dialog or message box, before long work that does not
// return to the event loop, so no trace of the dialog stays on the screen.
#include <initializer_list>

class QWidget;

namespace vlx {

// Paints the widget and its children synchronously; null or hidden widgets are skipped.
void RepaintNow(QWidget* widget);
void RepaintNow(std::initializer_list<QWidget*> widgets);

}  // namespace vlx
