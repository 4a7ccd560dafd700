#pragma once
// A one-line label for a path: shown whole where it fits, else shortened in the middle,
// so that its start and its file name stay in sight. text() and the tool tip hold the
// whole path.
#include <QLabel>

class QFontMetrics;

namespace vlx {

// `path` shortened to `width` pixels: an ellipsis in its middle, the last name kept whole
// where it fits beside a few characters of the start.
QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

class TPathLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TPathLabel(QWidget* parent = nullptr);

  // Text and tool tip.
  void SetPath(const QString& path);
  // What the label shows at its present width.
  QString ShownText() const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vlx
