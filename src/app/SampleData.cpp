/*
 * Turns a chart type into a ready chart window using constant tables. BuildSampleChart finds the
 * type's entry through FindSampleData, passes its arrays, the shared labels and the stack count to
 * BuildChart, and then sets the pie parameters and the rotation on the window's first chart. The
 * tables have static storage, so pointers handed out from here stay valid for the whole run and
 * are not freed by callers.
 */
#include "app/SampleData.h"

#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "series/PieSeriesGroup.h"
#include "series/SeriesGroup.h"

#include <cstring>

namespace {

// Three series of five values, series after series.
constexpr double kSeriesValues[15] = {5, 6, 4, 7, 4, 11, 10, 9, 11, 12, 16, 14, 15, 13, 15};
// The scattered chart: one series of fifteen points at these X and Z positions.
constexpr double kScatteredX[15] = {1.0, 4.8, 1.5, 2.7, 1.7, 4.0, 3.5, 2.2,
                                    3.7, 1.1, 1.6, 3.4, 2.5, 3.0, 1.5};
// Paired by index with kScatteredX and the values: point 0 has X 1.0, Z 1.5 and value 5.
constexpr double kScatteredZ[15] = {1.5, 1.8, 2.7, 3.7, 1.7, 4.0, 3.5, 1.0,
                                    1.5, 1.1, 4.6, 1.4, 2.2, 2.5, 3.0};
// Seven pie slices, the last one small enough to be collected.
constexpr double kPieValues[7] = {2, 2, 2, 2, 2, 2, 1};

// Shared by the nine entries that are not pies; the two pies carry their own angles.
constexpr float kRotX = 15.50409984588623f;
constexpr float kRotY = -14.477499961853027f;
constexpr float kRotZ = -3.967099905014038f;

// FindSampleData indexes this table directly by chart type, so an entry's position must equal its
// ChartType. SeriesCount x PointCount must match the arrays: 3 x 5 and 1 x 15 both use up the
// fifteen series values, 1 x 7 the seven pie values.
const SampleChartData kSamples[kChartTypeCount] = {
    {kChartBar, "Velmar Bar Template", 3, 5, kSeriesValues, nullptr, nullptr, nullptr, kRotX, kRotY, kRotZ},
    {kChartBubble, "Velmar Bubble Template", 3, 5, kSeriesValues, kSeriesValues, nullptr, nullptr, kRotX, kRotY, kRotZ},
    {kChartPoint, "Velmar Point Template", 3, 5, kSeriesValues, nullptr, nullptr, nullptr, kRotX, kRotY, kRotZ},
    {kChartScattered, "Velmar Scattered Template", 1, 15, kSeriesValues, nullptr, kScatteredX, kScatteredZ, kRotX, kRotY, kRotZ},
    {kChartLine, "Velmar Line Template", 3, 5, kSeriesValues, nullptr, nullptr, nullptr, kRotX, kRotY, kRotZ},
    {kChartArea, "Velmar Area Template", 3, 5, kSeriesValues, nullptr, nullptr, nullptr, kRotX, kRotY, kRotZ},
    {kChartSurface, "Velmar Surface Template", 3, 5, kSeriesValues, nullptr, nullptr, nullptr, kRotX, kRotY, kRotZ},
    {kChartPie, "Velmar Pie Template", 1, 7, kPieValues, nullptr, nullptr, nullptr, 45.0f, 0.0f, 15.0f},
    {kChartSpherePie, "Velmar Sphere Pie Template", 1, 7, kPieValues, nullptr, nullptr, nullptr, 45.0f, 0.0f, 15.0f},
    {kChartStackedBar, "Velmar Stacked Bar Template", 3, 5, kSeriesValues, nullptr, nullptr, nullptr, kRotX, kRotY, kRotZ},
    {kChartStock, "Velmar Stock Template", 3, 5, kSeriesValues, nullptr, nullptr, nullptr, kRotX, kRotY, kRotZ},
};

constexpr const char* kSampleLabel = "Chart Template";

// The initializers must number kSampleLabelCount (five rows of six): with fewer, the remaining
// entries would be null pointers.
const char* const kLabels[kSampleLabelCount] = {
    kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel,
    kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel,
    kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel,
    kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel,
    kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel, kSampleLabel,
};

// The kind is checked before the cast, so a chart without a pie group is left as it is. With the
// limit 1.5, the slices of value 2 stay separate and the one of value 1 is collected.
void SetPieParameters(CChart& chart) {
  CSeriesGroup* group = chart.FirstSeriesGroup();
  if (group == nullptr || !group->IsKindOf(kClassPieSeriesGroup)) return;
  static_cast<CPieSeriesGroup*>(group)->SetCollectMode(kSampleCollectAbsolute, kSampleCollectLimit);
}

}  // namespace

const SampleChartData* FindSampleData(int chartType) {
  if (chartType < 0 || chartType >= kChartTypeCount) return nullptr;
  return &kSamples[chartType];
}

const char* const* SampleLabels() { return kLabels; }

// The stacked bar has three series, so 3 puts them all in a single stack.
int SampleStackCount(int chartType) { return chartType == kChartStackedBar ? 3 : 1; }

std::unique_ptr<CChartWindow> BuildSampleChart(int chartType, IGLSurface* surface,
                                               IWindowHost* host, SampleBuildResult* why) {
  if (why != nullptr) *why = SampleBuildResult::Built;
  const SampleChartData* data = FindSampleData(chartType);
  if (data == nullptr) {
    if (why != nullptr) *why = SampleBuildResult::NoSampleData;
    return nullptr;
  }
  // strncpy writes no terminator when the source fills the count; the zeroed buffer and the count
  // of one less than its size guarantee one.
  char templateName[kTemplateNameCapacity] = "";
  std::strncpy(templateName, data->TemplateName, sizeof templateName - 1);

  // Z values go before X values here, the reverse of their order in SampleChartData. They share a
  // type, so the compiler would not notice a swap.
  std::unique_ptr<CChartWindow> window =
      BuildChart(surface, host, chartType, templateName, data->SeriesCount, data->PointCount,
                 data->ZValues, data->XValues, data->Values, data->Sizes, SampleLabels(),
                 kSampleLabelCount, SampleStackCount(chartType));
  if (!window) {
    if (why != nullptr) *why = SampleBuildResult::BuildFailed;
    return nullptr;
  }
  // A window that has no chart is still returned and still reported as Built.
  if (CChart* chart = window->FirstChart()) {
    if (IsPieChartType(chartType)) SetPieParameters(*chart);
    chart->SetRotation(data->RotationX, data->RotationY, data->RotationZ, 0);
  }
  return window;
}
