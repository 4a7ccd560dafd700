#pragma once

namespace vlx {

// 220 (address list) and 230 (revenue chart) need at least one customer record.
bool CustomerCommandsEnabled(int customerCount);

}  // namespace vlx

namespace vlx {

// 230 while the chart window is open: greyed in both menus and on its button (and checked
// in the main menu), so there is only one chart window.
bool AnalysisCommandEnabled(int customerCount, bool chartOpen);

}  // namespace vlx
