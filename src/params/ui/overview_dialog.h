#pragma once
// "Übersicht über Vendolux-Parameter": the settings of the parameter set, one value per
// line beside their labels ("label0".."label7", "value0".."value7"). Paths too long for
// the window are shortened in the middle, whole in their tool tips; the window can be
// made wider. Shows and changes nothing else.
#include <QDialog>
#include <string>

#include "params/para_set.h"

namespace vlx {

inline constexpr int kHelpOverview = 1005;

class TOverviewDialog : public QDialog {
  Q_OBJECT

 public:
  // Takes a copy of the file name (CP1252) and builds the value text from `set`.
  TOverviewDialog(QWidget* owner, const TParaSet& set, const std::string& fileName);

  // The values, each followed by a line end (the text of the value column, 2202).
  const QString& ValueText() const { return valueText_; }

 private:
  std::string fileName_;
  QString valueText_;
};

}  // namespace vlx
