// Nice tick ranges, value normalization and tick label texts of the axes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "furniture/AxisTicks.h"

namespace {

// Produces the texts an axis would show by running the two production steps in turn:
// AxisLabelValues spreads the values over the tick range, then FormatTickLabel prints each one. It
// prints Shown, not Position, so rounding noise around zero does not reach the text. A range with
// Minimum above Maximum gives its labels in descending order.
std::vector<std::string> LabelTexts(const AxisTicks& ticks, bool logarithmic) {
  std::vector<std::string> texts;
  for (const AxisLabelValue& label :
       AxisLabelValues(ticks.Minimum, ticks.Maximum, ticks.TickCount, logarithmic)) {
    char buffer[256];
    FormatTickLabel(label.Shown, ticks.LabelDecimals, buffer, sizeof buffer);
    texts.push_back(buffer);
  }
  return texts;
}

// One row of the table: a data range as the chart holds it, in float, and the widened axis
// expected from it. On a logarithmic row Step is the ratio between neighbouring ticks, so 1 to
// 1000 with Step 10 has four ticks.
struct NiceCase {
  const char* Name;
  bool Logarithmic;
  float DataMinimum, DataMaximum;
  double Minimum, Maximum;
  int TickCount;
  double Step;
  int Decimals;
  std::vector<std::string> Labels;
};

// Shown by name in failure messages.
void PrintTo(const NiceCase& c, std::ostream* out) { *out << c.Name; }

class NiceTicksTable : public ::testing::TestWithParam<NiceCase> {};

TEST_P(NiceTicksTable, WidensRangeAndLabelsTicks) {
  const NiceCase& c = GetParam();
  // The last error code is global and outlives a test, so it is cleared here for the check below
  // to speak of this call alone.
  SetLastErrorCode(0);
  const AxisTicks ticks = c.Logarithmic ? NiceLogTicks(c.DataMinimum, c.DataMaximum)
                                        : NiceLinearTicks(c.DataMinimum, c.DataMaximum);
  // The relative part scales with the expected bound; the absolute part keeps some tolerance when
  // that bound is 0.
  EXPECT_NEAR(ticks.Minimum, c.Minimum, 1e-9 * std::fabs(c.Minimum) + 1e-12);
  EXPECT_NEAR(ticks.Maximum, c.Maximum, 1e-9 * std::fabs(c.Maximum) + 1e-12);
  EXPECT_EQ(ticks.TickCount, c.TickCount);
  EXPECT_FLOAT_EQ(ticks.TickStep, static_cast<float>(c.Step));
  EXPECT_EQ(ticks.LabelDecimals, c.Decimals);
  EXPECT_EQ(ticks.Error, 0);
  EXPECT_EQ(GetLastErrorCode(), 0);
  EXPECT_EQ(LabelTexts(ticks, c.Logarithmic), c.Labels);
}

// For example, 3 to 870 on a log axis takes ratio 5: 625 would not cover 870, so the axis runs
// from 1 to 3125 with six ticks. The lambda turns Name into the test's suffix, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Examples, NiceTicksTable,
    ::testing::Values(
        NiceCase{"Linear0To83", false, 0, 83, 0, 100, 6, 20, 0, {"0", "20", "40", "60", "80", "100"}},
        NiceCase{"Linear0To1", false, 0, 1, 0, 1, 6, 0.2, 1, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        // Four ticks on the first pass: the second pass aims at ten.
        NiceCase{"Linear0To3SecondPass", false, 0, 3, 0, 3, 7, 0.5, 1,
                 {"0", "0.5", "1", "1.5", "2", "2.5", "3"}},
        NiceCase{"LinearNegative", false, -7, 12, -10, 15, 6, 5, 0, {"-10", "-5", "0", "5", "10", "15"}},
        NiceCase{"LinearThroughZero", false, -0.3f, 0.4f, -0.4, 0.6, 6, 0.2, 1,
                 {"-0.4", "-0.2", "0", "0.2", "0.4", "0.6"}},
        NiceCase{"Log1To1000", true, 1, 1000, 1, 1000, 4, 10, 0, {"1", "10", "100", "1000"}},
        NiceCase{"Log3To870", true, 3, 870, 1, 3125, 6, 5, 0, {"1", "5", "25", "125", "625", "3125"}},
        NiceCase{"Log100To100000", true, 100, 100000, 100, 100000, 4, 10, 0,
                 {"100", "1000", "10000", "100000"}},
        NiceCase{"LogBelowOne", true, 0.001f, 1, 0.001, 1, 4, 10, 3, {"0.001", "0.01", "0.1", "1"}},
        NiceCase{"LogRatioTwo", true, 1, 10, 1, 16, 5, 2, 0, {"1", "2", "4", "8", "16"}}),
    [](const ::testing::TestParamInfo<NiceCase>& info) { return std::string(info.param.Name); });

// Without rounding, the result is the next 1, 2, 5 or 10 times a power of ten that is not below
// the value: 2 stays 2, but 2.1 becomes 5. With rounding, the leading digit switches at 1.5, 3 and
// 7, so 2.9 falls to 2 while 3 rises to 5.
TEST(NiceNumber, RoundsOrRaisesToOneTwoFive) {
  struct Case {
    double X;
    bool Rounding;
    double Nice;
  } cases[] = {{83, false, 100}, {16.67, true, 20}, {1, false, 1},    {1.4, true, 1},
               {1.5, true, 2},   {2.9, true, 2},    {3, true, 5},     {7, true, 10},
               {2, false, 2},    {2.1, false, 5},   {5.1, false, 10}, {0.0042, true, 0.005}};
  for (const Case& c : cases)
    EXPECT_NEAR(NiceNumber(c.X, c.Rounding), c.Nice, c.Nice * 1e-12) << c.X << " " << c.Rounding;
  // Zero, negative and NaN input has no power of ten to scale by; the answer is exactly 0.
  EXPECT_EQ(NiceNumber(0.0, true), 0.0);
  EXPECT_EQ(NiceNumber(-5.0, false), 0.0);
  EXPECT_EQ(NiceNumber(NAN, false), 0.0);
}

// The cutoffs lie midway on a logarithmic scale. Between 1 and 2 that is the root of 2, about
// 1.414, so 1.40 gives 1 and 1.42 gives 2; between 5 and 10 it is about 7.07, so 6.62 gives 5 and
// 7.1 gives 10.
TEST(NiceLogRatio, SplitsAtGeometricMeans) {
  EXPECT_DOUBLE_EQ(NiceLogRatio(1.40), 1.0);
  EXPECT_DOUBLE_EQ(NiceLogRatio(1.42), 2.0);
  EXPECT_DOUBLE_EQ(NiceLogRatio(3.17), 5.0);
  EXPECT_DOUBLE_EQ(NiceLogRatio(6.62), 5.0);
  EXPECT_DOUBLE_EQ(NiceLogRatio(7.1), 10.0);
  EXPECT_DOUBLE_EQ(NiceLogRatio(31.6), 50.0);
}

TEST(NiceLogTicks, NonPositiveValuesRecordError42AndUseAFallback) {
  SetLastErrorCode(0);
  AxisTicks ticks = NiceLogTicks(0.0f, 500.0f);  // minimum becomes a hundredth of the maximum
  EXPECT_EQ(ticks.Error, ERR_LOG_NEGATIVE);
  EXPECT_EQ(GetLastErrorCode(), ERR_LOG_NEGATIVE);
  EXPECT_GT(ticks.Minimum, 0.0);
  // Widening may only lower the substituted minimum of 5, never raise it.
  EXPECT_LE(ticks.Minimum, 5.0 + 1e-9);
  EXPECT_GE(ticks.Maximum, 500.0 - 1e-9);

  // Cleared again, or the code left by the first call would satisfy the next check.
  SetLastErrorCode(0);
  ticks = NiceLogTicks(-20.0f, -3.0f);  // nothing positive: the range of 1 to 10
  EXPECT_EQ(GetLastErrorCode(), ERR_LOG_NEGATIVE);
  EXPECT_NEAR(ticks.Minimum, 1.0, 1e-12);
  // The fallback range is widened like any other: with ratio 2, 8 does not reach 10, so the axis
  // ends at 16 with five ticks.
  EXPECT_NEAR(ticks.Maximum, 16.0, 1e-9);
  EXPECT_EQ(ticks.TickCount, 5);
  SetLastErrorCode(0);
}

// Ranges no built-in chart produces but a typed-in axis range or a damaged file can: every result
// must stay finite with at least two ticks.
TEST(NiceTicks, DegenerateRangesStayUsable) {
  const float inf = INFINITY;
  // Covers equal ends, NaN, infinities, a value so large that adding 1 to it changes nothing, and
  // a log range from a subnormal float to nearly the largest one.
  struct Case {
    bool Logarithmic;
    float Minimum, Maximum;
  } cases[] = {{false, 5, 5},   {false, 0, 0},       {false, NAN, 3},     {false, -inf, inf},
               {false, 1e30f, 1e30f}, {true, 4, 4}, {true, NAN, NAN},    {true, 1e-40f, 1e38f},
               {true, 7, inf}};
  for (const Case& c : cases) {
    SetLastErrorCode(0);
    const AxisTicks t = c.Logarithmic ? NiceLogTicks(c.Minimum, c.Maximum)
                                      : NiceLinearTicks(c.Minimum, c.Maximum);
    SCOPED_TRACE(testing::Message() << c.Minimum << ".." << c.Maximum << " log " << c.Logarithmic);
    EXPECT_TRUE(std::isfinite(t.Minimum));
    EXPECT_TRUE(std::isfinite(t.Maximum));
    // Strict order matters because equal ends would make normalization divide by zero.
    EXPECT_LT(t.Minimum, t.Maximum);
    EXPECT_GE(t.TickCount, 2);
    EXPECT_LE(t.TickCount, 12);
    EXPECT_LE(AxisLabelValues(t.Minimum, t.Maximum, t.TickCount, c.Logarithmic).size(),
              static_cast<size_t>(t.TickCount) + 1);
  }
  SetLastErrorCode(0);
}

// Minimum holds the larger end here: 83 to 0 widens to 100 to 0, and the labels run downwards with
// it.
TEST(NiceTicks, ReversedRangeStaysReversed) {
  const AxisTicks linear = NiceLinearTicks(83.0f, 0.0f);
  EXPECT_DOUBLE_EQ(linear.Minimum, 100.0);
  EXPECT_DOUBLE_EQ(linear.Maximum, 0.0);
  EXPECT_EQ(linear.TickCount, 6);
  EXPECT_EQ(LabelTexts(linear, false),
            (std::vector<std::string>{"100", "80", "60", "40", "20", "0"}));

  const AxisTicks log = NiceLogTicks(1000.0f, 1.0f);
  EXPECT_NEAR(log.Minimum, 1000.0, 1e-9);
  EXPECT_NEAR(log.Maximum, 1.0, 1e-12);
  EXPECT_EQ(LabelTexts(log, true), (std::vector<std::string>{"1000", "100", "10", "1"}));
}

TEST(AxisValues, NormalizeAndTickValues) {
  EXPECT_DOUBLE_EQ(NormalizeAxisValue(25, 0, 100, false), 0.25);
  EXPECT_DOUBLE_EQ(NormalizeAxisValue(25, 100, 0, false), 0.75);
  // Logarithmic positions compare exponents: 10 is one of the three decades from 1 to 1000, hence
  // a third.
  EXPECT_NEAR(NormalizeAxisValue(10, 1, 1000, true), 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(NormalizeAxisValue(10, 1000, 1, true), 2.0 / 3.0, 1e-15);
  // Equal ends give a non-finite result instead of an error, so callers have to check for it.
  EXPECT_FALSE(std::isfinite(NormalizeAxisValue(3, 2, 2, false)));

  // Index 2 of five ticks is two of four steps, so 50; on the log axis below, two of three steps
  // from 1 to 1000 make 100.
  EXPECT_DOUBLE_EQ(AxisTickValue(2, 5, 0, 100, false), 50.0);
  EXPECT_NEAR(AxisTickValue(2, 4, 1, 1000, true), 100.0, 1e-10);
  // A single tick has no steps to divide the range by, and sits at the minimum.
  EXPECT_DOUBLE_EQ(AxisTickValue(0, 1, 7, 9, false), 7.0);
}

TEST(AxisValues, RoundingNoiseNearZeroReadsZero) {
  // Seven steps summed from -0.3 miss zero by -2.8e-17, which "%.1f" would print as "-0.0".
  const std::vector<AxisLabelValue> labels = AxisLabelValues(-0.3, 0.4, 8, false);
  ASSERT_EQ(labels.size(), 8u);
  // Position keeps the raw sum; only Shown is snapped to zero.
  EXPECT_LT(labels[3].Position, 0.0);
  EXPECT_GT(labels[3].Position, -1e-6);
  // This comparison also accepts -0.0, so the text is checked as well.
  EXPECT_EQ(labels[3].Shown, 0.0);
  char text[16];
  FormatTickLabel(labels[3].Shown, 1, text, sizeof text);
  EXPECT_STREQ(text, "0");
  // A logarithmic axis never shows 0, however small its values.
  for (const AxisLabelValue& label : AxisLabelValues(1e-9, 1e-6, 4, true))
    EXPECT_EQ(label.Shown, label.Position);
}

TEST(AxisValues, LabelValuesNeverRunAway) {
  // A step too small to move the running sum, and a ratio that rounds to one.
  EXPECT_LE(AxisLabelValues(1e20, 1e20 + 1e5, 4, false).size(), 5u);
  EXPECT_LE(AxisLabelValues(1.0, 1.0 + 2.3e-16, 4, true).size(), 5u);
  // An empty or NaN range yields no labels at all, while a tick count of one still yields one.
  EXPECT_TRUE(AxisLabelValues(5.0, 5.0, 4, false).empty());
  EXPECT_TRUE(AxisLabelValues(NAN, 5.0, 4, false).empty());
  ASSERT_EQ(AxisLabelValues(2.0, 8.0, 1, false).size(), 1u);
}

// Zeros are stripped only after a decimal point: 100 with two decimals becomes "100", and 20 with
// none keeps its zero. 1234.5 is an exact tie and goes to the even 1234.
TEST(FormatTickLabel, StripsTrailingZerosAndPoint) {
  struct Case {
    double Value;
    int Decimals;
    const char* Text;
  } cases[] = {{20, 0, "20"},        {0.2, 1, "0.2"},   {1.0, 1, "1"},     {2.50, 2, "2.5"},
               {100, 2, "100"},      {-1.5, 3, "-1.5"}, {0.001, 3, "0.001"}, {1234.5, 0, "1234"}};
  for (const Case& c : cases) {
    char buffer[64];
    FormatTickLabel(c.Value, c.Decimals, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.Text);
  }
  // Four bytes hold three characters and the terminator, so a longer text is cut but still
  // terminated.
  char small[4];
  FormatTickLabel(123456.0, 0, small, sizeof small);
  EXPECT_STREQ(small, "123");
}

}  // namespace
