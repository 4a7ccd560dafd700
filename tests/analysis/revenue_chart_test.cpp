/*
 * Checks the chart geometry of the revenue analysis: how payments become a running total, which
 * totals become points, the day and value ranges, and the frame, axes, marks, labels and clipped
 * curve that DrawRevenueChart returns as plain lines and texts. Helpers build address records from
 * date and payment pairs. Other helpers pick marks and labels out of a ChartDrawing by where they
 * sit relative to its frame. Expectations are then stated through ChartMapping rather than raw
 * pixels. Nothing is painted here; every test works only on returned values.
 */
#include "analysis/revenue_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analysis/day_number.h"
#include "platform/cp1252.h"

namespace vlx {
namespace {

// Builds an address array in the given order with only Date and Payment set, so every other record
// field keeps its default.
TAddressArray Records(const std::vector<std::pair<std::string, float>>& entries) {
  TAddressArray records;
  for (const auto& [date, payment] : entries) {
    TAddressRecord record;
    record.Date = date;
    record.Payment = payment;
    records.Add(record);
  }
  return records;
}

// Dereferences the parsed day without a check, so it may only be given dates that RecordDayNumber
// can read.
int Day(const char* date) { return *RecordDayNumber(date); }

// Labels never overlap in these tests.
constexpr LabelMetrics kRoomy{0, 0};
// About the label font's sizes on a 96 dpi screen.
constexpr LabelMetrics kArial10{8, 15};

// The marks drawn below the x axis (length 12: years, 4: months) and left of the y axis.
struct Marks {
  // The x positions of year and month marks and the y positions of value marks, in the order the
  // drawing lists its axis lines.
  std::vector<int> yearX, monthX, valueY;
};
// Sorts axis lines by shape alone. A vertical line from one to twelve pixels below the frame
// bottom is a year mark, one to four pixels is a month mark, and a horizontal line from six to one
// pixel left of the frame's left edge is a value mark. The two axes match none of these.
Marks MarksOf(const ChartDrawing& d) {
  Marks marks;
  const ChartFrame& f = d.frame;
  for (const ChartLine& l : d.axes) {
    if (l.x1 == l.x2 && l.y1 == f.bottom + 1 && l.y2 == f.bottom + 12) marks.yearX.push_back(l.x1);
    if (l.x1 == l.x2 && l.y1 == f.bottom + 1 && l.y2 == f.bottom + 4) marks.monthX.push_back(l.x1);
    if (l.y1 == l.y2 && l.x1 == f.left - 6 && l.x2 == f.left - 1) marks.valueY.push_back(l.y1);
  }
  return marks;
}
// A negative y matches texts at any height, so only the anchor filters.
std::vector<std::string> Labels(const ChartDrawing& d, TextAnchor anchor, int y) {
  std::vector<std::string> labels;
  for (const ChartText& t : d.texts)
    if (t.anchor == anchor && (y < 0 || t.y == y)) labels.push_back(t.text);
  return labels;
}
// Value labels are the only texts anchored at the right end of their baseline, so no height filter
// is needed.
std::vector<std::string> ValueLabels(const ChartDrawing& d) { return Labels(d, TextAnchor::BaselineRight, -1); }

// Zero and negative values come back unchanged; anything else rises to the next 1, 2 or 5 times a
// power of ten. The int32 maximum rounds to five billion, so the result needs more than 32 bits.
TEST(RoundUpToScaleTest, OneTwoFiveTimesAPowerOfTen) {
  const struct {
    std::int64_t value, rounded;
  } cases[] = {{0, 0},
               {-5, -5},
               {1, 1},
               {2, 2},
               {3, 5},
               {5, 5},
               {6, 10},
               {9, 10},
               {10, 10},
               {11, 20},
               {21, 50},
               {99, 100},
               {200, 200},
               {201, 500},
               {450, 500},
               {1234, 2000},
               {1500, 2000},
               {5000, 5000},
               {5001, 10000},
               {2000000000, 2000000000},
               {std::numeric_limits<std::int32_t>::max(), 5000000000LL}};
  for (const auto& c : cases) EXPECT_EQ(RoundUpToScale(c.value), c.rounded) << c.value;
}

// Every record adds to the total, even one with an empty or unreadable date, but such a step has
// no day and gives no chart point. Here 250 and 1 enter the totals 350 and 451, while ChartPoints
// keeps three of the five steps.
TEST(RevenueStepsTest, RunningTotalOverEveryRecordPointsOnlyForReadableDates) {
  const TAddressArray records =
      Records({{"02.01.95", 100.0f}, {"", 250.0f}, {"05.01.95", 100.0f}, {"7.1", 1.0f}, {"17.12.26", 0.75f}});
  const std::vector<RevenueStep> steps = RevenueSteps(records);
  ASSERT_EQ(steps.size(), 5u);
  const std::optional<std::int32_t> days[] = {367, std::nullopt, 370, std::nullopt, 12039};
  const std::int32_t totals[] = {100, 350, 450, 451, 451};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].day, days[i]) << i;
    EXPECT_EQ(steps[i].total, totals[i]) << i;
  }
  EXPECT_EQ(ChartPoints(records), (std::vector<TPoint>{{367, 100}, {370, 450}, {12039, 451}}));
}

// The expected totals show the sum is kept in float and cut only afterwards. 16777216 plus 1 stays
// 16777216 in single precision. 0.6 + 0.6 = 1.2 gives 1, where cutting each payment first would
// give 0. −1.75 gives −1, values past either int32 end stick at that end, and NaN gives 0.
TEST(RevenueStepsTest, SinglePrecisionCutTowardZeroAndHeldTo32Bits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<float> payments;
    std::int32_t last;
  } cases[] = {
      {"single precision", {16777216.0f, 1.0f, 1.0f}, 16777216},
      {"cut toward zero", {-1.75f}, -1},
      {"fraction", {0.6f, 0.6f}, 1},
      {"above 32 bits", {3e9f}, std::numeric_limits<std::int32_t>::max()},
      {"below 32 bits", {-3e9f}, std::numeric_limits<std::int32_t>::min()},
      {"not a number", {nan}, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, float>> entries;
    for (float p : c.payments) entries.emplace_back("01.01.95", p);
    EXPECT_EQ(RevenueSteps(Records(entries)).back().total, c.last) << c.name;
  }
}

// xMin is the readable release day, xMax the last point's day, yMin zero, and yMax the last total
// rounded by RoundUpToScale: 1234 becomes 2000, and 3 becomes 5.
TEST(ChartRangesTest, FromTheReleaseDayToTheLastPoint) {
  const std::vector<TPoint> points = {{300, 10}, {897, 1234}};
  EXPECT_EQ(RangesOf(points, 425), (ChartRanges{425, 897, 0, 2000}));
  // A release date that cannot be read: from the earliest point.
  EXPECT_EQ(RangesOf({{500, 1}, {300, 2}, {897, 3}}, std::nullopt), (ChartRanges{300, 897, 0, 5}));
}

// Three payments of 100, 250 and 100 DM after the release date.
TEST(DrawRevenueChartTest, PaymentsOf100And250And100) {
  // The last total, 450, rounds up to a y range of 500, marked in steps of 50.
  const auto points = ChartPoints(Records({{"02.01.95", 100.0f}, {"10.01.95", 250.0f}, {"20.01.95", 100.0f}}));
  EXPECT_EQ(points, (std::vector<TPoint>{{367, 100}, {375, 350}, {385, 450}}));
  const ChartDrawing d = DrawRevenueChart(points, Day("01.01.95"), 400, 300, kRoomy);
  ASSERT_FALSE(d.message);
  EXPECT_EQ(d.ranges.yMax, 500);
  EXPECT_EQ(ValueLabels(d),
            (std::vector<std::string>{"0", "50", "100", "150", "200", "250", "300", "350", "400", "450", "500"}));
  // ChartMapping turns days and totals into pixels for the same frame and ranges, so the
  // expectations hold whatever the pixel arithmetic.
  const ChartMapping map(d.frame, d.ranges);
  const Marks marks = MarksOf(d);
  ASSERT_EQ(marks.valueY.size(), 11u);
  EXPECT_EQ(marks.valueY.front(), map.Y(0));
  EXPECT_EQ(marks.valueY.front(), d.frame.bottom);
  EXPECT_EQ(marks.valueY.back(), d.frame.top);
  // The values' labels end 8 pixels left of the axis with their baseline 4 below the mark.
  for (const ChartText& t : d.texts) {
    if (t.anchor == TextAnchor::BaselineRight) {
      EXPECT_EQ(t.x, d.frame.left - 8);
    }
  }
  // The last text is the top value label, whose mark lies on the frame top.
  EXPECT_EQ(d.texts.back().y, d.frame.top + 4);
}

TEST(DrawRevenueChartTest, TotalOf1234MarkedEvery200UpTo2000) {
  // A yMax of 2000 gives ten steps of 200.
  const ChartDrawing d = DrawRevenueChart({{10, 1000}, {40, 1234}}, 1, 400, 300, kRoomy);
  EXPECT_EQ(d.ranges.yMax, 2000);
  EXPECT_EQ(ValueLabels(d), (std::vector<std::string>{"0", "200", "400", "600", "800", "1000", "1200", "1400", "1600",
                                                      "1800", "2000"}));
}

// Release 01.03.95, last record 15.06.96: the year mark 1996 only, months 04-12 of 1995
// and 02-06 of 1996.
TEST(DrawRevenueChartTest, YearAndMonthMarksOfTheRange) {
  const ChartDrawing d =
      DrawRevenueChart({{Day("10.03.95"), 100}, {Day("15.06.96"), 300}}, Day("01.03.95"), 400, 300, kRoomy);
  EXPECT_EQ(d.ranges.xMin, 425);
  EXPECT_EQ(d.ranges.xMax, 897);
  const ChartMapping map(d.frame, d.ranges);
  const Marks marks = MarksOf(d);
  // Only one year start, at day 730, falls inside the range, so there is one long mark and one
  // year label.
  EXPECT_EQ(marks.yearX, std::vector<int>{map.X(730)});
  EXPECT_EQ(Labels(d, TextAnchor::TopCentre, d.frame.bottom + 12), std::vector<std::string>{"1996"});
  std::vector<int> monthX;
  for (int month = 4; month <= 12; ++month) monthX.push_back(map.X(MonthMarkDay(month, 1995)));
  for (int month = 2; month <= 6; ++month) monthX.push_back(map.X(MonthMarkDay(month, 1996)));
  EXPECT_EQ(marks.monthX, monthX);
  // Month labels are two digits without a year, and January marks are year marks instead, so 01
  // never appears here.
  EXPECT_EQ(
      Labels(d, TextAnchor::TopCentre, d.frame.bottom + 4),
      (std::vector<std::string>{"04", "05", "06", "07", "08", "09", "10", "11", "12", "02", "03", "04", "05", "06"}));
  // 1996 is a leap year: its marks from March on stand one day later than in 1995.
  EXPECT_EQ(MonthMarkDay(3, 1996) - MonthMarkDay(1, 1996), 60);
}

TEST(DrawRevenueChartTest, RisingLineEndsAtTheTopRightOfThePlot) {
  // Records before the release date count in the total but are not drawn.
  const auto points = ChartPoints(Records({{"01.06.94", 50.0f}, {"01.02.95", 150.0f}, {"01.07.95", 300.0f}}));
  // At 400 by 300 the frame runs from 40 to 379 across and from 20 to 269 down, leaving 21 pixels
  // on the right and 31 below.
  const ChartDrawing d = DrawRevenueChart(points, Day("01.01.95"), 400, 300, kRoomy);
  const ChartFrame& f = d.frame;
  EXPECT_EQ(f.left, 40);
  EXPECT_EQ(f.right, 379);
  EXPECT_EQ(f.top, 20);
  EXPECT_EQ(f.bottom, 269);
  EXPECT_EQ(d.ranges.yMax, 500);
  const ChartMapping map(f, d.ranges);
  ASSERT_EQ(d.curve.size(), 1u);
  // With the 1994 record left out, one segment runs from the 01.02.95 total of 200 to the last
  // total, 500. That equals yMax, so the segment ends on the top right corner.
  EXPECT_EQ(d.curve[0], (ChartLine{map.X(Day("01.02.95")), map.Y(200), f.right, f.top}));
  ASSERT_GE(d.axes.size(), 2u);
  // The first two axis lines are the y axis and the x axis along the frame edges; the marks follow
  // them.
  EXPECT_EQ(d.axes[0], (ChartLine{f.left, f.top, f.left, f.bottom}));
  EXPECT_EQ(d.axes[1], (ChartLine{f.left, f.bottom, f.right, f.bottom}));
}

// With nothing to plot, the drawing holds no lines, only five converted text lines. They are
// centred at half the width, the first 40 pixels above half the height and each next one 16 lower:
// for 300 by 200 that is x 150 at y 60, 76, 92, 108 and 124. A last point on or before the release
// day gets the release-date text; a single day, a total of zero or less, or no point at all gets
// the payments text.
TEST(DrawRevenueChartTest, FiveLinesInsteadOfAChartNamingTheCause) {
  const std::vector<std::string> payments = {"Ihre Einnahmen sind", "alle vom selben Tag",
                                             "oder summieren sich zu Null.", "Sie können daher nicht",
                                             "dargestellt werden!"};
  const std::vector<std::string> lateRelease = {"Das Freigabedatum liegt", "nicht vor dem Tag", "der letzten Zahlung.",
                                                "Die Einnahmen können daher", "nicht dargestellt werden!"};
  const struct {
    const char* name;
    std::vector<TPoint> points;
    std::optional<std::int32_t> release;
    const std::vector<std::string>& lines;
  } cases[] = {
      {"all on the release day", {{400, 100}, {400, 200}}, 400, payments},
      {"all on one day without a release day", {{400, 100}, {400, 200}}, std::nullopt, payments},
      {"last on the release day", {{500, 100}, {400, 200}}, 400, lateRelease},
      {"last before the release day", {{300, 100}}, 400, lateRelease},
      {"all before the release day", {{300, 100}, {350, 200}}, 400, lateRelease},
      {"sum of zero", {{500, 100}, {600, 0}}, 400, payments},
      {"sum below zero", {{500, -1}}, 400, payments},
      {"no point", {}, 400, payments},
  };
  for (const auto& c : cases) {
    const ChartDrawing d = DrawRevenueChart(c.points, c.release, 300, 200, kRoomy);
    ASSERT_TRUE(d.message) << c.name;
    EXPECT_TRUE(d.curve.empty()) << c.name;
    EXPECT_TRUE(d.axes.empty()) << c.name;
    std::vector<ChartText> lines;
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      lines.push_back({150, 60 + 16 * static_cast<int>(i), Utf8ToCp1252(c.lines[i]).value(), TextAnchor::TopCentre});
    EXPECT_EQ(d.texts, lines) << c.name;
  }
}

// When a tenth of yMax is below one, the step becomes one. A total of 3 (yMax 5) therefore gets
// six labels and six marks instead of fractional steps.
TEST(DrawRevenueChartTest, StepOfOneWhereATenthIsBelowOne) {
  const struct {
    std::int32_t total;
    std::vector<std::string> labels;
  } cases[] = {{1, {"0", "1"}},
               {3, {"0", "1", "2", "3", "4", "5"}},
               {9, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}}};
  for (const auto& c : cases) {
    const ChartDrawing d = DrawRevenueChart({{20, c.total}}, 10, 400, 300, kRoomy);
    EXPECT_EQ(ValueLabels(d), c.labels) << c.total;
    EXPECT_EQ(MarksOf(d).valueY.size(), c.labels.size()) << c.total;
  }
}

TEST(DrawRevenueChartTest, LargestTotalWithoutOverflow) {
  const std::int32_t most = std::numeric_limits<std::int32_t>::max();
  const ChartDrawing d = DrawRevenueChart({{20, most / 2}, {30, most}}, 10, 400, 300, kRoomy);
  // Five billion exceeds the int32 range. The labels step by 500000000, and the curve's end at the
  // int32 maximum lies strictly inside the frame because it is below yMax.
  EXPECT_EQ(d.ranges.yMax, 5000000000LL);
  const auto labels = ValueLabels(d);
  ASSERT_EQ(labels.size(), 11u);
  EXPECT_EQ(labels[1], "500000000");
  EXPECT_EQ(labels.back(), "5000000000");
  const ChartMapping map(d.frame, d.ranges);
  ASSERT_EQ(d.curve.size(), 1u);
  EXPECT_EQ(d.curve[0].y2, map.Y(most));
  EXPECT_GT(d.curve[0].y2, d.frame.top);
  EXPECT_LT(d.curve[0].y2, d.frame.bottom);
}

// A total far above the last one (payments taken back) and a record dated long before
// the release day after the first drawn point: the line is cut far outside the window,
// and its visible part keeps its direction.
TEST(DrawRevenueChartTest, LinesFarOutsideAreCutNotOverflowed) {
  const std::int32_t huge = 2000000000;
  // yMax comes from the last total, 500, so the 2 billion total maps far above the frame, and day
  // 1 lies far left of release day 100. Every point after the first drawn one is joined, including
  // the one dated before the release.
  const std::vector<TPoint> points = {{100, 10}, {200, huge}, {300, 500}, {1, 400}, {400, 500}};
  const ChartDrawing d = DrawRevenueChart(points, 100, 400, 300, kRoomy);
  ASSERT_EQ(d.ranges.yMax, 500);
  const ChartMapping map(d.frame, d.ranges);
  ASSERT_EQ(d.curve.size(), 4u);
  for (const ChartLine& l : d.curve)
    for (int v : {l.x1, l.y1, l.x2, l.y2}) EXPECT_LE(std::abs(v), 32000);
  // Up to the huge total and back down: the points inside stay exact.
  EXPECT_EQ(d.curve[0].x1, map.X(100));
  EXPECT_EQ(d.curve[0].y1, map.Y(10));
  EXPECT_EQ(d.curve[1].x2, map.X(300));
  EXPECT_EQ(d.curve[1].y2, map.Y(500));
  // The cut end sits exactly at the −32000 limit.
  EXPECT_EQ(d.curve[0].y2, -32000);
  EXPECT_EQ(d.curve[1].y1, -32000);
  // Where the cut line crosses the top of the plot, it is where the uncut line would be.
  const double exactX0 = map.ExactX(100), exactY0 = map.ExactY(10);
  const double exactX1 = map.ExactX(200), exactY1 = map.ExactY(huge);
  // The exact crossing of the uncut line with the frame top, found by interpolating linearly
  // between its two exact ends.
  const double crossing = exactX0 + (exactX1 - exactX0) * (exactY0 - d.frame.top) / (exactY0 - exactY1);
  const ChartLine& up = d.curve[0];
  const double cutCrossing = up.x1 + static_cast<double>(up.x2 - up.x1) * (up.y1 - d.frame.top) / (up.y1 - up.y2);
  // Cutting moves ends to whole pixels, so one pixel of difference is allowed.
  EXPECT_NEAR(cutCrossing, crossing, 1.0);
  // Back to day 1, left of the axis, then on to the last point.
  EXPECT_EQ(d.curve[2].x2, map.X(1));
  EXPECT_LT(d.curve[2].x2, d.frame.left);
  // The last segment ends at the top right, since the last total equals yMax.
  EXPECT_EQ(d.curve[3], (ChartLine{map.X(1), map.Y(400), d.frame.right, d.frame.top}));
}

// Every year and month in the range gets its mark; labels only where they fit beside each other.
TEST(DrawRevenueChartTest, LabelsThatWouldOverlapAreLeftOut) {
  const struct {
    const char* from;
    const char* to;
    int width;
  } cases[] = {{"01.01.95", "31.12.95", 400}, {"01.01.95", "31.12.97", 400},  {"15.03.94", "01.01.26", 400},
               {"01.01.94", "31.12.93", 210}, {"01.01.94", "31.12.93", 1600}, {"01.01.20", "01.07.26", 1200},
               {"01.01.20", "01.07.26", 210}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " - " + c.to + " at " + std::to_string(c.width));
    // One point at the end of the range with a total of 1000. kArial10 gives labels real widths,
    // so leaving labels out is exercised at each window width.
    const ChartDrawing d = DrawRevenueChart({{Day(c.to), 1000}}, Day(c.from), c.width, 300, kArial10);
    ASSERT_FALSE(d.message);
    const ChartMapping map(d.frame, d.ranges);
    // Marks: every year start and every month start inside the range.
    std::vector<int> yearX, monthX;
    // Expected marks are the month starts within [xMin, xMax] over every year a window can show,
    // with January ones counted as year marks.
    for (int year = kFirstWindowYear; year <= kLastWindowYear; ++year)
      for (int month = 1; month <= 12; ++month) {
        const int day = MonthMarkDay(month, year);
        if (day < d.ranges.xMin || day > d.ranges.xMax) continue;
        (month == 1 ? yearX : monthX).push_back(map.X(day));
      }
    const Marks marks = MarksOf(d);
    EXPECT_EQ(marks.yearX, yearX);
    EXPECT_EQ(marks.monthX, monthX);

    // Labels: no two closer than their half widths and the gap.
    struct Placed {
      int x, halfWidth;
    };
    std::vector<Placed> placed;
    int years = 0;
    for (const ChartText& t : d.texts) {
      if (t.anchor != TextAnchor::TopCentre) continue;
      const bool year = t.y == d.frame.bottom + 12;
      years += year;
      // Each label's half width comes from the metrics for its kind, told apart by its height.
      placed.push_back({t.x, (year ? kArial10.YearWidth() : kArial10.MonthWidth()) / 2});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
    for (std::size_t i = 1; i < placed.size(); ++i)
      EXPECT_GE(placed[i].x - placed[i - 1].x, placed[i].halfWidth + placed[i - 1].halfWidth + kLabelGap - 1)
          << "at x " << placed[i].x;
    // Some years are named whenever the range holds several year marks.
    if (yearX.size() >= 3) {
      EXPECT_GE(years, 1);
    }
  }
}

TEST(DrawRevenueChartTest, AllLabelsWhereThereIsRoom) {
  // At 1600 wide every label fits. The 1996 to 1998 year marks all fall between 01.01.95 and
  // 31.12.97 while the 1995 one falls before it, and the 33 month labels are eleven non-January
  // months in each of three years.
  const ChartDrawing d = DrawRevenueChart({{Day("31.12.97"), 1000}}, Day("01.01.95"), 1600, 600, kArial10);
  EXPECT_EQ(Labels(d, TextAnchor::TopCentre, d.frame.bottom + 12), (std::vector<std::string>{"1996", "1997", "1998"}));
  EXPECT_EQ(Labels(d, TextAnchor::TopCentre, d.frame.bottom + 4).size(), 33u);
  EXPECT_EQ(ValueLabels(d).size(), 11u);
}

// The plot starts 40 pixels from the left while the value labels fit into that room.
TEST(DrawRevenueChartTest, PlotMovesRightForWideValueLabels) {
  const struct {
    std::int32_t total;
    int left;
  } cases[] = {{500, 40}, {5000, 40}, {9999, 45}, {41114, 45}, {std::numeric_limits<std::int32_t>::max(), 80}};
  for (const auto& c : cases) {
    const ChartDrawing d = DrawRevenueChart({{20, c.total}}, 10, 400, 300, {7, 15});
    EXPECT_EQ(d.frame.left, c.left) << c.total;
    // The y axis follows the frame's left edge, while its top and bottom stay at 20 and 269.
    EXPECT_EQ(d.axes[0], (ChartLine{c.left, 20, c.left, 269})) << c.total;
    for (const ChartText& t : d.texts) {
      if (t.anchor == TextAnchor::BaselineRight) {
        EXPECT_GE(t.x - static_cast<int>(t.text.size()) * 7, 2) << t.text;
      }
    }
  }
}

TEST(DrawRevenueChartTest, ValueLabelsThinnedOnALowPlot) {
  // 99 pixels for ten steps: every second label, the top one included.
  const ChartDrawing d = DrawRevenueChart({{20, 500}}, 10, 210, 150, kArial10);
  // All eleven value marks remain; only their labels are thinned.
  EXPECT_EQ(MarksOf(d).valueY.size(), 11u);
  EXPECT_EQ(ValueLabels(d), (std::vector<std::string>{"0", "100", "200", "300", "400", "500"}));
}

}  // namespace
}  // namespace vlx
