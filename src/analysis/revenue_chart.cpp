/*
 * Turns address records into a cumulative revenue curve and computes everything the chart window
 * paints, in pixel coordinates, without painting it. RevenueSteps sums payments record by record,
 * ChartPoints keeps the steps with a readable date, and RangesOf spans the days from the release
 * day or earliest point to the last point and the values from 0 to the final total rounded up.
 * ChartMapping turns days and values into pixels inside a ChartFrame. DrawRevenueChart either
 * returns the explanatory message lines when there is nothing to span, or fills in the clipped
 * curve, the axes with their marks and the labels that fit.
 */
#include "analysis/revenue_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "analysis/day_number.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"

namespace vlx {
namespace {

// Truncates toward zero: 1234.9 gives 1234, -0.5 gives 0; NaN gives 0, and values outside int32
// saturate instead of being cast.
std::int32_t WholeDm(float total) {
  if (std::isnan(total)) return 0;
  // 2^31 - 1 has no float of its own; everything from 2^31 on is the maximum.
  if (total >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (total <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(total);
}

// Pixel coordinates stay well inside what a painter takes; a line reaching further out
// is cut at this box (it is far outside any window).
constexpr double kFar = 32000.0;

// Cuts the line between two exact points (before the cut to whole pixels) to the box.
std::optional<ChartLine> ClipToBox(double x1, double y1, double x2, double y2) {
  // t0 and t1 bound the part of the segment inside the box, as fractions from the first point. For
  // each box edge p is the segment's change across it and q the start's distance inside it: p of 0
  // means parallel, outside when q is negative; p below 0 means entering, raising t0; above 0
  // leaving, lowering t1. The segment misses the box once t0 would pass t1.
  double t0 = 0.0, t1 = 1.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const std::array<double, 4> p = {-dx, dx, -dy, dy};
  const std::array<double, 4> q = {x1 + kFar, kFar - x1, y1 + kFar, kFar - y1};
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return std::nullopt;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return std::nullopt;
      t1 = std::min(t1, t);
    }
  }
  // The far end is cut before the near one because both use the original x1 and y1. Example: x1 0,
  // x2 64000, y fixed: the right edge gives t1 0.5 and x2 becomes 32000.
  if (t1 < 1.0) {
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
  }
  if (t0 > 0.0) {
    x1 = x1 + t0 * dx;
    y1 = y1 + t0 * dy;
  }
  // Truncated only after cutting, from coordinates that already carry the mapping's 0.5.
  return ChartLine{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)};
}

// The smallest step of `steps` that keeps labels `room` pixels apart when marks stand
// `spacing` pixels apart; 0 when none does.
template <std::size_t N>
int LabelStep(const std::array<int, N>& steps, double spacing, double room) {
  // The first step whose distance fits wins, so steps are passed in ascending order; 0 when even
  // the largest is too close.
  for (int step : steps)
    if (step * spacing >= room) return step;
  return 0;
}

// Month labels: every month (1), or March, May, ... (2), April, July, October (3), July (6).
bool MonthLabelled(int month, int step) { return step > 0 && (month - 1) % step == 0; }

// Tries steps 1, 2, 3 and 6 and returns the first for which neighbouring labelled months stay
// MonthWidth plus kLabelGap apart and the outer labelled months keep half a year label, half a
// month label and kLabelGap from the year marks. Example step 6: only July, 181 days after 1
// January 1995 and 184 before the next, so toYear is 181 and closest stays 365.
int MonthLabelStep(double pixelsPerDay, const LabelMetrics& metrics) {
  for (int step : {1, 2, 3, 6}) {
    // Distances in a common year; a leap day only widens them.
    int previous = 0;   // January: the year's mark
    // Starts at a full year so a step with a single labelled month is limited only by the year
    // marks.
    int closest = 365;  // between two month labels
    int first = -1;
    for (int month = 2; month <= 12; ++month) {
      if (!MonthLabelled(month, step)) continue;
      const int offset = MonthMarkDay(month, 1995) - MonthMarkDay(1, 1995);
      if (first < 0) {
        first = offset;
      } else {
        closest = std::min(closest, offset - previous);
      }
      previous = offset;
    }
    // The distance from the labelled month nearest a year mark, before or after it.
    const int toYear = std::min(first, 365 - previous);
    if (closest * pixelsPerDay >= metrics.MonthWidth() + kLabelGap &&
        toYear * pixelsPerDay >= (metrics.YearWidth() + metrics.MonthWidth()) / 2.0 + kLabelGap)
      return step;
  }
  return 0;
}

}  // namespace

// The running total is kept in float and each record's step carries the total after its payment; a
// record whose date cannot be read keeps a step with no day, and its payment still counts in later
// totals.
std::vector<RevenueStep> RevenueSteps(const TAddressArray& records) {
  std::vector<RevenueStep> steps;
  steps.reserve(static_cast<std::size_t>(records.Count()));
  float total = 0.0f;
  for (const TAddressRecord& record : records) {
    total += record.Payment;
    steps.push_back({RecordDayNumber(record.Date.view()), WholeDm(total)});
  }
  return steps;
}

std::vector<TPoint> ChartPoints(const TAddressArray& records) {
  std::vector<TPoint> points;
  // Dropping steps without a day keeps the totals they added, so the curve does not fall back.
  for (const RevenueStep& step : RevenueSteps(records))
    if (step.day) points.push_back({*step.day, step.total});
  return points;
}

// The next value of the form 1, 2 or 5 times a power of ten at or above value: 3 gives 5, 12 gives
// 20, 60 gives 100. Values below 1 come back unchanged.
std::int64_t RoundUpToScale(std::int64_t value) {
  if (value < 1) return value;
  std::int64_t power = 1;
  while (power <= value / 10) power *= 10;
  for (std::int64_t factor : {1, 2, 5})
    if (factor * power >= value) return factor * power;
  return 10 * power;
}

// Needs at least one point, since back() and the min_element result are dereferenced;
// DrawRevenueChart checks this first.
ChartRanges RangesOf(const std::vector<TPoint>& points, std::optional<std::int32_t> releaseDay) {
  ChartRanges ranges;
  if (releaseDay) {
    ranges.xMin = *releaseDay;
  } else {
    ranges.xMin =
        std::min_element(points.begin(), points.end(), [](const TPoint& a, const TPoint& b) { return a.x < b.x; })->x;
  }
  // The last point in record order ends the range, and its total is the final one.
  ranges.xMax = points.back().x;
  ranges.yMin = 0;
  ranges.yMax = RoundUpToScale(points.back().y);
  return ranges;
}

// Empty when all points share a day, when the release day is not before the last point, or when
// the final total rounds to 0 or less.
bool RangesEmpty(const ChartRanges& ranges) { return ranges.xMax - ranges.xMin <= 0 || ranges.yMax - ranges.yMin <= 0; }

ChartFrame FrameOf(int width, int height, int left) { return {width, height, left, width - 21, 20, height - 31}; }

// Divides by the ranges' widths, so it must be built only for ranges that are not empty.
ChartMapping::ChartMapping(const ChartFrame& frame, const ChartRanges& ranges)
    : frame_(frame),
      ranges_(ranges),
      xScale_(static_cast<double>(frame.right - frame.left) / (ranges.xMax - ranges.xMin)),
      yScale_(static_cast<double>(frame.bottom - frame.top) / static_cast<double>(ranges.yMax - ranges.yMin)) {}

// Adding 0.5 makes the later truncation to int round non-negative pixels to the nearest.
double ChartMapping::ExactX(double day) const { return (day - ranges_.xMin) * xScale_ + frame_.left + 0.5; }

// Screen y grows downward: yMin lands on the bottom, yMax on the top.
double ChartMapping::ExactY(double value) const {
  return frame_.bottom - (value - static_cast<double>(ranges_.yMin)) * yScale_ + 0.5;
}

// Clamped to ±kFar before the cast, so days far outside the range cannot overflow int.
int ChartMapping::X(std::int32_t day) const { return static_cast<int>(std::clamp(ExactX(day), -kFar, kFar)); }

int ChartMapping::Y(std::int64_t value) const {
  return static_cast<int>(std::clamp(ExactY(static_cast<double>(value)), -kFar, kFar));
}

const std::vector<std::string>& ChartMessageLines() {
  static const std::vector<std::string> lines = {Ansi("Ihre Einnahmen sind"), Ansi("alle vom selben Tag"),
                                                 Ansi("oder summieren sich zu Null."), Ansi("Sie können daher nicht"),
                                                 Ansi("dargestellt werden!")};
  return lines;
}

const std::vector<std::string>& LateReleaseMessageLines() {
  static const std::vector<std::string> lines = {Ansi("Das Freigabedatum liegt"), Ansi("nicht vor dem Tag"),
                                                 Ansi("der letzten Zahlung."), Ansi("Die Einnahmen können daher"),
                                                 Ansi("nicht dargestellt werden!")};
  return lines;
}

bool ReleaseNotBeforeLastPayment(const std::vector<TPoint>& points, std::optional<std::int32_t> releaseDay) {
  // True only when the release day is on or after the last point and some point lies on another
  // day; points all on the release day get the general message.
  if (!releaseDay || points.empty() || *releaseDay < points.back().x) return false;
  return std::any_of(points.begin(), points.end(), [&](const TPoint& p) { return p.x != *releaseDay; });
}

ChartDrawing DrawRevenueChart(const std::vector<TPoint>& points, std::optional<std::int32_t> releaseDay, int width,
                              int height, const LabelMetrics& metrics) {
  ChartDrawing drawing;
  // A first frame with the default left edge, so the message branch also returns one.
  drawing.frame = FrameOf(width, height);
  const ChartFrame& f = drawing.frame;
  if (!points.empty()) drawing.ranges = RangesOf(points, releaseDay);
  if (points.empty() || RangesEmpty(drawing.ranges)) {
    drawing.message = true;
    int offset = -40;
    const bool lateRelease = ReleaseNotBeforeLastPayment(points, releaseDay);
    for (const std::string& line : lateRelease ? LateReleaseMessageLines() : ChartMessageLines()) {
      drawing.texts.push_back({width / 2, height / 2 + offset, line, TextAnchor::TopCentre});
      offset += 16;
    }
    return drawing;
  }
  const ChartRanges& r = drawing.ranges;
  // Room for the widest value label, 8 pixels left of the axis, and 2 more to the window's edge.
  const std::string widest = Format("%lld", static_cast<long long>(r.yMax));
  const int valueLabelWidth = static_cast<int>(widest.size()) * metrics.digitWidth;
  // f refers to drawing.frame, so it and the mapping built next use this left edge. Example: yMax
  // 20000 has 5 digits; at a digit width of 7 the edge is the larger of kPlotLeft and 45.
  drawing.frame = FrameOf(width, height, std::max(kPlotLeft, valueLabelWidth + 8 + 2));
  const ChartMapping map(f, r);

  // The line, from the first point on or after the release day.
  const auto first = std::find_if(points.begin(), points.end(), [&](const TPoint& p) { return p.x >= r.xMin; });
  if (first != points.end()) {
    for (auto from = first, to = std::next(first); to != points.end(); ++from, ++to) {
      const auto line = ClipToBox(map.ExactX(from->x), map.ExactY(from->y), map.ExactX(to->x), map.ExactY(to->y));
      // Segments that lie outside the box or collapse to one pixel are dropped.
      if (line && (line->x1 != line->x2 || line->y1 != line->y2)) drawing.curve.push_back(*line);
    }
  }

  drawing.axes.push_back({f.left, f.top, f.left, f.bottom});
  drawing.axes.push_back({f.left, f.bottom, f.right, f.bottom});

  // x axis: a mark for every year and month in the range; labels as far as they fit.
  const double pixelsPerDay = static_cast<double>(f.right - f.left) / (r.xMax - r.xMin);
  // Example: at 0.1 pixels per day a year is 36.5 pixels; if a year label needs 40 with its gap,
  // step 2 (73 pixels) is chosen and even years get labels.
  const int yearStep =
      LabelStep(std::array{1, 2, 5, 10, 20, 50, 100}, 365 * pixelsPerDay, metrics.YearWidth() + kLabelGap);
  const int monthStep = MonthLabelStep(pixelsPerDay, metrics);
  for (int year = kFirstWindowYear; year <= kLastWindowYear; ++year) {
    const int start = MonthMarkDay(1, year);
    // Years are visited in order, so the first one starting after the range ends the loop; months
    // break the same way.
    if (start > r.xMax) break;
    if (start >= r.xMin) {
      const int x = map.X(start);
      // Year marks are 12 pixels long, month marks 4; each label hangs from the end of its mark.
      drawing.axes.push_back({x, f.bottom + 1, x, f.bottom + 12});
      if (yearStep > 0 && year % yearStep == 0)
        drawing.texts.push_back({x, f.bottom + 12, Format("%d", year), TextAnchor::TopCentre});
    }
    for (int month = 2; month <= 12; ++month) {
      const int day = MonthMarkDay(month, year);
      if (day > r.xMax) break;
      if (day < r.xMin) continue;
      const int x = map.X(day);
      drawing.axes.push_back({x, f.bottom + 1, x, f.bottom + 4});
      if (MonthLabelled(month, monthStep))
        drawing.texts.push_back({x, f.bottom + 4, Format("%02d", month), TextAnchor::TopCentre});
    }
  }

  // y axis: ten steps, or steps of 1 where a tenth is below 1.
  const std::int64_t step = std::max<std::int64_t>((r.yMax - r.yMin) / 10, 1);
  const double pixelsPerStep =
      static_cast<double>(f.bottom - f.top) * static_cast<double>(step) / static_cast<double>(r.yMax - r.yMin);
  const int fitting = LabelStep(std::array{1, 2, 5, 10}, pixelsPerStep, metrics.height);
  // If even every tenth mark cannot fit a label, only every tenth mark from the first gets one.
  const int labelEvery = fitting > 0 ? fitting : 10;
  int index = 0;
  for (std::int64_t v = r.yMin; v <= r.yMax; v += step, ++index) {
    const int y = map.Y(v);
    drawing.axes.push_back({f.left - 6, y, f.left - 1, y});
    if (index % labelEvery == 0)
      drawing.texts.push_back(
          {f.left - 8, y + 4, Format("%lld", static_cast<long long>(v)), TextAnchor::BaselineRight});
  }
  return drawing;
}

}  // namespace vlx
