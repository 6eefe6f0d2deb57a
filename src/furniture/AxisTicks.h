// Tick arithmetic of the value axes: nice linear and logarithmic tick ranges, value
// normalization and tick label texts. Pure functions, no drawing.
#pragma once

#include <cstddef>
#include <vector>

// The widened range of a nice-tick computation and what it sets besides.
struct AxisTicks {
  double Minimum = 0.0;
  double Maximum = 1.0;
  int TickCount = 4;
  // Step (linear) or ratio (logarithmic).
  float TickStep = 0.0f;
  int LabelDecimals = 0;
  // 42 when a logarithmic range held values that are not positive and was replaced.
  int Error = 0;
};

// 1, 2, 5 or 10 times the power of ten of x (x > 0); with rounding to the nearest of them,
// otherwise the next one up. 0 for an x that is not a positive finite number.
double NiceNumber(double x, bool rounding);
// 1, 2, 5 or 10 times the power of ten of x, split at the geometric means (1.41, 3.16, 7.08).
double NiceLogRatio(double x);

// Widens (minimum, maximum) to whole steps of a nice step, aiming at about seven ticks (ten when
// the first attempt gives four or fewer). A reversed range stays reversed; an empty or
// non-finite one is widened or kept so that the result is always usable.
AxisTicks NiceLinearTicks(float minimum, float maximum);
// Widens a positive range to whole powers of a nice ratio, starting from four ticks. Values that
// are not positive give Error 42 and a replacement range.
AxisTicks NiceLogTicks(float minimum, float maximum);

// Position of value between the ends of the range, 0 at minimum and 1 at maximum (log10 scale
// when logarithmic). NaN or infinite for an empty range.
double NormalizeAxisValue(double value, double minimum, double maximum, bool logarithmic);
// Value of tick i of count ticks spread evenly (linear) or geometrically (logarithmic) from
// minimum to maximum; minimum itself for a single tick.
double AxisTickValue(int i, int count, double minimum, double maximum, bool logarithmic);

// One label of the value axis: where it goes and the number it shows.
struct AxisLabelValue {
  double Position = 0.0;
  double Shown = 0.0;
};

// The labels of the value axis, from minimum in tickCount - 1 equal steps (ratios when
// logarithmic) up to maximum, as a running sum (or product). A linear value within 1e-6 of zero
// and below a third of the step is shown as 0, so rounding noise prints "0". A reversed range
// counts downward. Never more than tickCount + 1 labels.
std::vector<AxisLabelValue> AxisLabelValues(double minimum, double maximum, int tickCount,
                                            bool logarithmic);
// "%.<decimals>f" of value with trailing zeros, and then a trailing point, removed.
void FormatTickLabel(double value, int decimals, char* buffer, size_t max);
