/*
 * Turns plain value arrays into a chart window that is ready to show. BuildChart takes the style
 * and series group of the chart type from a table, makes the window with its GL set-up and one
 * chart, has FillDataSource load the arrays through the builder, and hands the result to the
 * window. The series group is given only a source number, so the source gets its id and joins the
 * window before the group is added. A failure before the chart exists gives null; a later one
 * gives a chart with less in it.
 */
#include "chart/ChartBuilder.h"

#include <cfloat>
#include <new>

#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "model/DataSource.h"
#include "model/DataSourceBuilder.h"
#include "series/SeriesGroup.h"

namespace {

// Indexed by the ChartType number, so the rows must stay in the order of that enum: type 7 picks
// the eighth row, Pie with kStylePieChart.
const ChartTypeInfo kChartTypes[kChartTypeCount] = {
    {"Bar", kStyleFullChart, kClassBarSeriesGroup},
    {"Bubble", kStyleFullChart, kClassBubbleSeriesGroup},
    {"Point", kStyleFullChart, kClassPointSeriesGroup},
    {"Scattered", kStyleFullChart, kClassScatteredSeriesGroup},
    {"Line", kStyleFullChart, kClassLineSeriesGroup},
    {"Area", kStyleFullChart, kClassAreaSeriesGroup},
    {"Surface", kStyleSurfaceChart, kClassSurfaceSeriesGroup},
    {"Pie", kStylePieChart, kClassPieSeriesGroup},
    {"Sphere Pie", kStylePieChart, kClassSpherePieSeriesGroup},
    {"Stacked Bar", kStyleFullChart, kClassStackedBarSeriesGroup},
    {"Stock", kStyleFullChart, kClassStockSeriesGroup},
};

// Series per stock group: high, low and the middle series.
constexpr int kStockSeriesPerGroup = 3;

// The labels table, read in order; entries past its end count as null.
class LabelCursor {
 public:
  // A null table forces the count to 0, so both readers return null without touching the pointer.
  LabelCursor(const char* const* labels, int count) : Labels(labels), Count(labels ? count : 0) {}
  bool Given() const { return Labels != nullptr; }
  // A null entry uses up its place, which keeps names in step with series: with A, null, C the
  // third series is still C.
  const char* Next() { return Index < Count ? Labels[Index++] : nullptr; }
  // Skips null entries, so the categories close up: A, null, C gives A, then C, then null.
  const char* NextNonNull() {
    while (Index < Count) {
      if (const char* text = Labels[Index++]) return text;
    }
    return nullptr;
  }

 private:
  const char* const* Labels;
  int Count;
  int Index = 0;
};

// The minimum and maximum of an axis given as explicit values, widened by a fifth of the spread
// on each side (by half a unit first when all values are equal).
void SetMarginRange(CDataSourceBuilder& builder, double minimum, double maximum, int axis) {
  // Equal values would give a range of no width. With both at 5 the range becomes 4.5 to 5.5, and
  // the margin of 0.2 then makes it 4.3 to 5.7.
  if (minimum == maximum) {
    minimum -= 0.5;
    maximum += 0.5;
  }
  const double margin = 0.2 * (maximum - minimum);
  builder.SetDataRange(minimum - margin, maximum + margin, axis);
}

// Fills the data source; false when it could not be made.
bool FillDataSource(CDataSourceBuilder& builder, int chartType, const char* title, int seriesCount,
                    int pointCount, const double* zValues, const double* xValues,
                    const double* values, const double* sizes, LabelCursor& labels, int stackCount) {
  if (builder.Create() != 0) return false;
  const bool pie = IsPieChartType(chartType);
  if (title != nullptr) builder.SetTitle(title);

  // Runs on across the series, so point j of series i is read at i * pointCount + j; the wider
  // type holds products that an int cannot.
  long long k = 0;  // index into the value arrays
  for (int i = 0; i < seriesCount; ++i) {
    // Pies take no series names here, which leaves the whole label table for the categories below.
    const char* name = pie ? nullptr : labels.Next();
    builder.AddSeries(name != nullptr ? name : "");
    // Integer division puts the series of one stack at the same Z: with stackCount 3, series 0 to
    // 2 get 0 and series 3 to 5 get 1.
    const double seriesZ = chartType == kChartStackedBar ? static_cast<double>(i / stackCount) : i;
    for (int j = 0; j < pointCount; ++j, ++k) {
      const double z = zValues ? zValues[k] : seriesZ;
      const double x = xValues ? xValues[k] : static_cast<double>(j);
      const double size = sizes ? sizes[k] : 0.0;
      builder.AddPoint(z, x, values[k], size, nullptr);
      // Categories are shared by all series, so only the first one reads them; points beyond the
      // last label add none.
      if (pie && i == 0) {
        if (const char* category = labels.NextNonNull()) builder.AddCategoryLabel(category);
      }
    }
  }

  if (!pie) builder.NumberCategoryLabels();
  // The defaults go in first, so the ranges given below for single axes come after them.
  builder.SetDefaultRanges();
  if (chartType == kChartStackedBar)
    builder.SetDataRange(-1.0, seriesCount / stackCount, 2);
  else if (chartType == kChartStock)
    builder.SetDataRange(-1.0, seriesCount / kStockSeriesPerGroup, 2);
  builder.SetAxisName("X Axis", 0);
  builder.SetAxisName("Y Axis", 1);
  builder.SetAxisName("Z Axis", 2);

  // Ranges from the data; without points there is nothing to take them from.
  CDataSource* source = builder.GetDataSource();
  if (seriesCount > 0 && pointCount > 0) {
    const int stacked = chartType == kChartStackedBar ? 1 : 0;
    double maxSize = 0, maxX = 0, maxY = 0, maxZ = 0;
    double minSize = 0, minX = 0, minY = 0, minZ = 0;
    // The two calls differ only in the fifth argument: 1 fetches the maxima, 0 the minima.
    source->ComputeRanges(maxSize, maxX, maxY, maxZ, 1, stacked, stackCount);
    source->ComputeRanges(minSize, minX, minY, minZ, 0, stacked, stackCount);
    // The value axis starts at 0 and ends a tenth of the spread above the maximum: values from 20
    // to 120 give 0 to 130.
    builder.SetDataRange(0.0, maxY + 0.1 * (maxY - minY), 1);
    if (zValues != nullptr) SetMarginRange(builder, minZ, maxZ, 2);
    if (xValues != nullptr) SetMarginRange(builder, minX, maxX, 0);
  }
  return true;
}

}  // namespace

const ChartTypeInfo* FindChartType(int chartType) {
  if (chartType < 0 || chartType >= kChartTypeCount) return nullptr;
  return &kChartTypes[chartType];
}

std::unique_ptr<CChartWindow> BuildChart(IGLSurface* surface, IWindowHost* host, int chartType,
                                         const char* title, int seriesCount, int pointCount,
                                         const double* zValues, const double* xValues,
                                         const double* values, const double* sizes,
                                         const char* const* labels, int labelCount,
                                         int stackCount) {
  const ChartTypeInfo* type = FindChartType(chartType);
  if (type == nullptr || values == nullptr || seriesCount < 0 || pointCount < 0) return nullptr;
  // FillDataSource divides by stackCount, so it must be at least 1 before that call.
  if (stackCount < 1) stackCount = 1;

  std::unique_ptr<CChartWindow> window(new (std::nothrow) CChartWindow(surface, host));
  if (!window || !window->SetupGL(kDrawingModeGL)) return nullptr;

  CChart* chart = window->AddChart(type->StyleFlags, kWholeParent);
  if (chart == nullptr) return nullptr;
  chart->Initialize();

  CDataSourceBuilder builder;
  LabelCursor cursor(labels, labelCount);
  // Stays 0 when no source was added; real ids start at 1, so 0 cannot match one given out here.
  int sourceNumber = 0;
  if (FillDataSource(builder, chartType, title, seriesCount, pointCount, zValues, xValues, values,
                     sizes, cursor, stackCount)) {
    CDataSource* source = builder.GetDataSource();
    const int id = window->NextFreeSourceId();
    source->SetSourceId(id);
    // Once added, the source belongs to the window; if the list refuses it, it is still ours to
    // delete.
    if (window->AddDataSource(source))
      sourceNumber = id;
    else
      delete source;
  }

  CChart* current = window->GetCurrentChart();
  CSeriesGroup* group =
      current ? current->AddSeriesGroup(type->SeriesGroupType, sourceNumber, 0, 0, 0) : nullptr;
  if (group != nullptr) {
    group->SetStackSize(static_cast<uint32_t>(stackCount));
    group->ResetStyle();
  }
  return window;
}
