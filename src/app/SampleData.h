// The built-in sample data that every default chart of the editor is made from, one table entry per
// chart type, and the default chart built from it.
#pragma once

#include <memory>

class CChartWindow;
class IGLSurface;
class IWindowHost;

struct SampleChartData {
  int ChartType;
  const char* TemplateName;
  int SeriesCount;
  int PointCount;
  const double* Values;   // SeriesCount x PointCount, series after series
  const double* Sizes;    // or null
  const double* XValues;  // or null
  const double* ZValues;  // or null
  // Initial orientation of the chart (degrees).
  float RotationX;
  float RotationY;
  float RotationZ;
};

// Capacity of the template-name buffer the builder is given (characters with the terminator).
constexpr int kTemplateNameCapacity = 256;
// Number of entries of the sample label table.
constexpr int kSampleLabelCount = 30;
// Pie parameters of the default pie and sphere-pie charts: small slices are collected by their
// absolute value below this limit.
constexpr int kSampleCollectAbsolute = 1;
constexpr float kSampleCollectLimit = 1.5f;

// The sample data of a chart type; null for a type without sample data.
const SampleChartData* FindSampleData(int chartType);
// kSampleLabelCount entries, all "Chart Template".
const char* const* SampleLabels();
// Series per stack of the default chart of a type (3 for the stacked bar, 1 otherwise).
int SampleStackCount(int chartType);

enum class SampleBuildResult { Built, NoSampleData, BuildFailed };

// The default chart of a type: the chart built from its sample data, with the pie parameters for
// the pies and its initial rotation. Null with why = NoSampleData for a type without sample data,
// BuildFailed when the builder fails.
std::unique_ptr<CChartWindow> BuildSampleChart(int chartType, IGLSurface* surface,
                                               IWindowHost* host, SampleBuildResult* why = nullptr);
