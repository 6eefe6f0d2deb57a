// The chart builder: a chart window with one chart of a chart type and one data source filled from
// arrays of values.
#pragma once

#include <cstdint>
#include <memory>

class CChartWindow;
class IGLSurface;
class IWindowHost;

// Chart types (the numbers the application and the command-line renderer use).
enum ChartType : int {
  kChartBar = 0,
  kChartBubble = 1,
  kChartPoint = 2,
  kChartScattered = 3,
  kChartLine = 4,
  kChartArea = 5,
  kChartSurface = 6,
  kChartPie = 7,
  kChartSpherePie = 8,
  kChartStackedBar = 9,
  kChartStock = 10,
};
constexpr int kChartTypeCount = 11;

// Style words of the chart types: everything, without the legend for the surface; the pies have
// the pie style (no axes, grids or walls).
constexpr int32_t kStyleFullChart = 8765;     // 0x223D
constexpr int32_t kStyleSurfaceChart = 8749;  // 0x222D
constexpr int32_t kStylePieChart = 8222;      // 0x201E

struct ChartTypeInfo {
  const char* Name;
  int32_t StyleFlags;
  int32_t SeriesGroupType;  // TypeId of the series group
};

// Null outside 0..10.
const ChartTypeInfo* FindChartType(int chartType);
constexpr bool IsPieChartType(int chartType) {
  return chartType == kChartPie || chartType == kChartSpherePie;
}

// Builds a chart window drawing on surface (may be null for a window used only off screen) inside
// host (may be null) with one chart of chartType, initialised, and one data source made from the
// arrays; a series group of the type shows the data source.
//  - values: seriesCount x pointCount values, series after series (required).
//  - zValues, xValues, sizes: the same count each, or null (Z = series number, X = point number,
//    size 0).
//  - labels: labelCount texts (null entries allowed) naming the series in order, or for the pies
//    the categories; null for none.
//  - stackCount: series per stack of a stacked bar (values below 1 count as 1).
// Null when chartType is not 0..10, values is null, a count is negative, or the window, its GL
// set-up or its chart cannot be made. A data source that cannot be made leaves the chart without
// data (its series group is bound to source 0).
std::unique_ptr<CChartWindow> BuildChart(IGLSurface* surface, IWindowHost* host, int chartType,
                                         const char* title, int seriesCount, int pointCount,
                                         const double* zValues, const double* xValues,
                                         const double* values, const double* sizes,
                                         const char* const* labels, int labelCount,
                                         int stackCount);
