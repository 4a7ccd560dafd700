#include "platform/ui/path_label.h"

#include <QPainter>
#include <QStyle>

namespace vlx {

TPathLabel::TPathLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

void TPathLabel::SetPath(const QString& path) {
  setText(path);
  setToolTip(path);
}

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  // The last name whole where it fits beside a start of the path; the cut falls before it.
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), path.size() - 2);
  if (slash > 0) {
    const QString tail = path.mid(slash);
    const int room = width - metrics.horizontalAdvance(tail);
    const QString head = metrics.elidedText(path.left(slash), Qt::ElideRight, room);
    // Enough of the start to see where the path begins: more than the ellipsis alone.
    if (head.size() > 3) return head + tail;
  }
  return metrics.elidedText(path, Qt::ElideMiddle, width);
}

QString TPathLabel::ShownText() const { return ElidePath(text(), fontMetrics(), contentsRect().width()); }

QSize TPathLabel::minimumSizeHint() const {
  // Room for a few characters around the ellipsis; the rest is up to the layout.
  return {fontMetrics().horizontalAdvance(QStringLiteral("/abc…xyz")), QLabel::minimumSizeHint().height()};
}

void TPathLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

}  // namespace vlx
