#pragma once
// The revenue chart without a window: the running total of the customers' payments over
// their day numbers, the ranges, the mapping to pixels, and everything the window draws
// (lines, marks and texts) for a client area of a given size.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addresses/address_record.h"

namespace vlx {

// One point of the chart: a day number and the running total in whole DM.
struct TPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// The running total after one record, summed in single precision over every record so
// far, cut toward zero to whole DM (held to the 32-bit range); `day` is empty when the
// record's date cannot be read.
struct RevenueStep {
  std::optional<std::int32_t> day;
  std::int32_t total = 0;
};
std::vector<RevenueStep> RevenueSteps(const TAddressArray& records);
// The points of the records whose date can be read, in record order. The payments of the
// others still count in the totals.
std::vector<TPoint> ChartPoints(const TAddressArray& records);

// The smallest of 1, 2, 5 or 10 times a power of ten that is not below `value`;
// values below 1 stay as they are.
std::int64_t RoundUpToScale(std::int64_t value);

struct ChartRanges {
  std::int32_t xMin = 0;  // the release day
  std::int32_t xMax = 0;  // the last point's day
  std::int64_t yMin = 0;
  std::int64_t yMax = 0;  // the last point's total, rounded up to the scale
  friend bool operator==(const ChartRanges&, const ChartRanges&) = default;
};
// The ranges for `points` (at least one) starting at `releaseDay`; without a readable
// release day the chart starts at the earliest point.
ChartRanges RangesOf(const std::vector<TPoint>& points, std::optional<std::int32_t> releaseDay);
// Nothing to draw: all on one day, or a total of zero or less.
bool RangesEmpty(const ChartRanges& ranges);

// The client area and the plot rectangle inside it.
struct ChartFrame {
  int width = 0, height = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
};
inline constexpr int kPlotLeft = 40;
// The plot rectangle: `left`, width - 21, 20, height - 31.
ChartFrame FrameOf(int width, int height, int left = kPlotLeft);

// Days and DM to pixels; the ranges must not be empty.
class ChartMapping {
 public:
  ChartMapping(const ChartFrame& frame, const ChartRanges& ranges);
  // Before the cut to whole pixels.
  double ExactX(double day) const;
  double ExactY(double value) const;
  int X(std::int32_t day) const;
  int Y(std::int64_t value) const;

 private:
  ChartFrame frame_;
  ChartRanges ranges_;
  double xScale_, yScale_;
};

// A line with both end pixels drawn.
struct ChartLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const ChartLine&, const ChartLine&) = default;
};
enum class TextAnchor {
  TopCentre,      // centred on x, top edge at y
  BaselineRight,  // ending at x, baseline at y
};
struct ChartText {
  int x = 0, y = 0;
  std::string text;  // CP1252
  TextAnchor anchor = TextAnchor::TopCentre;
  friend bool operator==(const ChartText&, const ChartText&) = default;
};
// Sizes of the label font in pixels: the widest digit and the line height. Labels that
// would overlap are left out; their marks stay. The plot moves right as far as the
// widest value label needs (it is 40 pixels from the left while they fit).
struct LabelMetrics {
  int digitWidth = 0;
  int height = 0;
  int YearWidth() const { return 4 * digitWidth; }
  int MonthWidth() const { return 2 * digitWidth; }
};
// Free room between two labels side by side.
inline constexpr int kLabelGap = 4;

struct ChartDrawing {
  ChartFrame frame;
  ChartRanges ranges;
  bool message = false;          // the five lines instead of a chart
  std::vector<ChartLine> curve;  // the green line
  std::vector<ChartLine> axes;   // the axes and their marks, black
  std::vector<ChartText> texts;  // labels, or the five lines of the message
};

// The five lines shown instead of a chart (CP1252).
const std::vector<std::string>& ChartMessageLines();
// The lines instead when the release day is not before the last point's day while not
// every point lies on the release day: then the release date, not the payments, leaves
// nothing to draw.
const std::vector<std::string>& LateReleaseMessageLines();
bool ReleaseNotBeforeLastPayment(const std::vector<TPoint>& points, std::optional<std::int32_t> releaseDay);

// Everything to draw for `points` in a client area of `width` x `height` pixels.
ChartDrawing DrawRevenueChart(const std::vector<TPoint>& points, std::optional<std::int32_t> releaseDay, int width,
                              int height, const LabelMetrics& metrics);

}  // namespace vlx
