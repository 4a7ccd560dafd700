/*
 * Synchronous repaint of one or several widgets, skipping null and hidden ones.
 */
#include "platform/ui/repaint.h"

#include <QWidget>

namespace vlx {

void RepaintNow(QWidget* widget) {
  if (widget && widget->isVisible()) widget->repaint();
}

void RepaintNow(std::initializer_list<QWidget*> widgets) {
  for (QWidget* widget : widgets) RepaintNow(widget);
}

}  // namespace vlx
