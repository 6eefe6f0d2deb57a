/*
 * Turns raw data bounds into readable axis ranges, and places values, ticks and labels on a range.
 * The two range functions sort the bounds, pick a step or ratio of 1, 2, 5 or 10 times a power of
 * ten, snap both ends outward to whole multiples or powers of it, and turn a reversed range back
 * at the end. Nothing is kept between calls, but a logarithmic range with values that are not
 * positive also sets the last error code.
 */
#include "furniture/AxisTicks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Errors.h"

namespace {

// Data ranges reach the tick arithmetic as floats; NaN and infinities are replaced by values the
// arithmetic can work with.
double SaneBound(float value, double nanReplacement) {
  if (std::isnan(value)) return nanReplacement;
  return std::clamp(static_cast<double>(value), -static_cast<double>(FLT_MAX),
                    static_cast<double>(FLT_MAX));
}

struct LinearPass {
  double Minimum;
  double Maximum;
  double Step;
  int TickCount;
  int LabelDecimals;
};

// For 0 to 97 and a target of 7, the range becomes 100, 100 / 6 = 16.7 becomes a step of 20, and
// the ends snap to 0 and 100 with 6 ticks.
LinearPass RunLinearPass(double lo, double hi, double target) {
  const double range = NiceNumber(hi - lo, false);
  const double step = NiceNumber(range / (target - 1.0), true);
  LinearPass pass{};
  pass.Step = step;
  pass.Minimum = std::floor(lo / step) * step;
  pass.Maximum = std::ceil(hi / step) * step;
  // A step of 0.05 has the log10 -1.3, floored to -2, which gives 2 decimals; steps of 1 and more
  // give 0.
  pass.LabelDecimals = std::max(0, static_cast<int>(-std::floor(std::log10(step))));
  // Adding 0.5 before the floor rounds to the nearest count, since the quotient may come out as
  // 4.9999 instead of 5.
  pass.TickCount =
      static_cast<int>(std::floor((pass.Maximum - pass.Minimum) / step + 0.5)) + 1;
  if (pass.TickCount < 2) {
    pass.Maximum = pass.Minimum + step;
    pass.TickCount = 2;
  }
  return pass;
}

}  // namespace

double NiceNumber(double x, bool rounding) {
  if (!(x > 0.0) || !std::isfinite(x)) return 0.0;
  const double p = std::pow(10.0, std::floor(std::log10(x)));
  // Narrowing to float drops the noise of the division, so a quotient a hair above 2 counts as 2
  // and is not pushed up to 5.
  const float f = static_cast<float>(x / p);
  double nice;
  if (rounding)
    nice = f < 1.5f ? 1.0 : f < 3.0f ? 2.0 : f < 7.0f ? 5.0 : 10.0;
  else
    nice = f <= 1.0f ? 1.0 : f <= 2.0f ? 2.0 : f <= 5.0f ? 5.0 : 10.0;
  return nice * p;
}

double NiceLogRatio(double x) {
  if (!(x > 0.0) || !std::isfinite(x)) return 0.0;
  const double p = std::pow(10.0, std::floor(std::log10(x)));
  const double f = x / p;
  const double nice = f < 1.41 ? 1.0 : f < 3.16 ? 2.0 : f < 7.08 ? 5.0 : 10.0;
  return nice * p;
}

AxisTicks NiceLinearTicks(float minimum, float maximum) {
  double lo = SaneBound(minimum, 0.0);
  double hi = SaneBound(maximum, lo);
  const bool reversed = lo > hi;
  if (reversed) std::swap(lo, hi);
  // 10 to 10 becomes 5 to 15, and 0 to 0 becomes -1 to 1. A NaN maximum was replaced by the
  // minimum, so it ends up here too.
  if (!(hi - lo > 0.0)) {
    // An empty range: open it around its value.
    const double delta = lo != 0.0 ? std::fabs(lo) * 0.5 : 1.0;
    lo -= delta;
    hi += delta;
  }

  LinearPass pass = RunLinearPass(lo, hi, 7.0);
  // True for 4 ticks or fewer. 0 to 3 first gives a step of 1 with 4 ticks, then a step of 0.5
  // with 7.
  if (pass.TickCount * 1.5 <= 7.0) pass = RunLinearPass(lo, hi, 10.0);

  AxisTicks ticks;
  ticks.Minimum = reversed ? pass.Maximum : pass.Minimum;
  ticks.Maximum = reversed ? pass.Minimum : pass.Maximum;
  ticks.TickCount = pass.TickCount;
  ticks.TickStep = static_cast<float>(pass.Step);
  ticks.LabelDecimals = pass.LabelDecimals;
  return ticks;
}

AxisTicks NiceLogTicks(float minimum, float maximum) {
  AxisTicks ticks;
  ticks.TickCount = 4;
  double lo = SaneBound(minimum, 0.0);
  double hi = SaneBound(maximum, 0.0);
  const bool reversed = lo > hi;
  if (reversed) std::swap(lo, hi);
  // Logarithms need positive bounds, so the error is reported and the work goes on with a
  // substitute: -5 to 50 becomes 0.5 to 50.
  if (lo <= 0.0) {
    ticks.Error = ERR_LOG_NEGATIVE;
    SetLastErrorCode(ERR_LOG_NEGATIVE);
    if (hi <= 0.0) {
      lo = 1.0;
      hi = 10.0;
    } else {
      lo = hi * 0.01;
    }
  }

  const double logLo = std::log10(lo);
  const double logHi = std::log10(hi);
  // For 1 to 50 the raw ratio is 10^(1.7 / 3) = 3.7, which becomes 5; the ends snap to 1 and 125
  // with 4 ticks.
  double ratio = NiceLogRatio(std::pow(10.0, (logHi - logLo) / (ticks.TickCount - 1)));
  // A ratio of 1 has the logarithm 0, by which the lines below divide. 10 to 10 gets the ratio 2
  // and becomes 8 to 16.
  if (std::fabs(ratio - 1.0) < 0.001) ratio = 2.0;
  ticks.TickStep = static_cast<float>(ratio);
  const double logRatio = std::log10(ratio);

  double newMinimum = std::pow(10.0, std::floor(logLo / logRatio) * logRatio);
  double newMaximum = std::pow(10.0, std::ceil(logHi / logRatio) * logRatio);
  int count = static_cast<int>(
                  std::floor((std::log10(newMaximum) - std::log10(newMinimum)) / logRatio + 0.5)) +
              1;
  // Both ends fell on the same power, as with 1 to 1, which becomes 1 to 2.
  if (count < 2) {
    newMaximum = newMinimum * ratio;
    count = 2;
  }
  ticks.TickCount = count;
  ticks.LabelDecimals = std::max({static_cast<int>(-std::floor(std::log10(newMinimum))),
                                  static_cast<int>(-std::floor(logRatio)), 0});
  ticks.Minimum = reversed ? newMaximum : newMinimum;
  ticks.Maximum = reversed ? newMinimum : newMaximum;
  return ticks;
}

double NormalizeAxisValue(double value, double minimum, double maximum, bool logarithmic) {
  if (logarithmic) {
    const double logMinimum = std::log10(minimum);
    return (std::log10(value) - logMinimum) / (std::log10(maximum) - logMinimum);
  }
  return (value - minimum) / (maximum - minimum);
}

double AxisTickValue(int i, int count, double minimum, double maximum, bool logarithmic) {
  if (count <= 1) return minimum;
  const double fraction = static_cast<double>(i) / (count - 1);
  if (logarithmic) {
    const double logMinimum = std::log10(minimum);
    return std::pow(10.0, logMinimum + (std::log10(maximum) - logMinimum) * fraction);
  }
  return minimum + (maximum - minimum) * fraction;
}

std::vector<AxisLabelValue> AxisLabelValues(double minimum, double maximum, int tickCount,
                                            bool logarithmic) {
  std::vector<AxisLabelValue> labels;
  if (tickCount <= 1) {
    if (std::isfinite(minimum)) labels.push_back({minimum, minimum});
    return labels;
  }
  // The cap ends the loops even when a step is too small to change the running value.
  const size_t most = static_cast<size_t>(tickCount) + 1;
  if (logarithmic) {
    const double ratio =
        std::pow(10.0, (std::log10(maximum) - std::log10(minimum)) / (tickCount - 1));
    const double end = maximum * std::sqrt(ratio);
    const bool upward = ratio > 1.0;
    if (!(ratio > 1.0 || ratio < 1.0)) return labels;  // no progress, or NaN
    for (double v = minimum; (upward ? v < end : v > end) && labels.size() < most; v *= ratio)
      labels.push_back({v, v});
    return labels;
  }
  const double step = (maximum - minimum) / (tickCount - 1);
  // Half a step of slack keeps the last label when the running sum overshoots maximum slightly;
  // the logarithmic branch uses the square root of the ratio likewise.
  const double end = maximum + step * 0.5;
  if (!(step > 0.0 || step < 0.0)) return labels;
  const bool upward = step > 0.0;
  for (double v = minimum; (upward ? v < end : v > end) && labels.size() < most; v += step) {
    // A sum that should be 0 may end at -2.8e-17 and would print as "-0". Only the shown number is
    // replaced; the position stays.
    const bool nearZero = std::fabs(v) < 1e-6 && std::fabs(step * 0.3333333333333333) > v;
    labels.push_back({v, nearZero ? 0.0 : v});
  }
  return labels;
}

void FormatTickLabel(double value, int decimals, char* buffer, size_t max) {
  if (buffer == nullptr || max == 0) return;
  // Large enough for the longest double: a sign, 309 digits, the point and 100 decimals.
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 100), value);
  // Without a point the zeros are significant: "100" must not shrink to "1", while "2.50" becomes
  // "2.5".
  if (std::strchr(text, '.') != nullptr) {
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == '0') text[--length] = '\0';
    if (length > 0 && text[length - 1] == '.') text[--length] = '\0';
  }
  const size_t length = std::min(std::strlen(text), max - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}
