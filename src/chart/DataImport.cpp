/*
 * Moves table data between CSV text and the first series group of a chart, in both directions. On
 * import the text is parsed into a ChartData, checked against the group's type, and then written
 * over the group's data source series by series and point by point, with labels and ranges brought
 * up to date last. Textures of series and points that have to go are given back to the window
 * before their entries are deleted, because the handles are read from those entries. Export
 * follows the same chain of chart, group and data source and turns the result into text.
 */
#include "chart/DataImport.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Errors.h"
#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "model/CsvData.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
#include "render/BmpWriter.h"

namespace {

constexpr int kStockSeriesPerItem = 3;

bool IsPieGroup(int32_t typeId) {
  return typeId == kClassPieSeriesGroup || typeId == kClassSpherePieSeriesGroup;
}

// The remainder is 0 to 127, so the result runs from 127 to 254 and the colour channels stay in
// the upper half.
uint8_t RandomLightByte() { return static_cast<uint8_t>(127 + std::rand() % 128); }

// Why the data cannot be shown by the group as it is; empty when it can.
std::string Misfit(const CSeriesGroup& group, const ChartData& data) {
  const size_t count = data.Series.size();
  if (count == 0) return "The data holds no series.";
  if (group.TypeId == kClassStockSeriesGroup && count % kStockSeriesPerItem != 0) {
    return "A stock chart takes its series in threes (high, middle and low values); the data has " +
           std::to_string(count) + " series.";
  }
  // Raising a stack size of 0 to 1 keeps the remainder below from dividing by zero.
  const size_t stack = std::max<uint32_t>(group.GetStackSize(), 1);
  if (group.TypeId == kClassStackedBarSeriesGroup && stack > 1) {
    if (count % stack != 0) {
      return "This stacked bar chart stacks " + std::to_string(stack) +
             " series: the data needs a multiple of " + std::to_string(stack) + " series and has " +
             std::to_string(count) + ".";
    }
    // Steps from stack to stack: with 6 series in stacks of 3, first is 0 and then 3. The check
    // above ensures first + k stays inside the list. Series longer than the first of their stack
    // are accepted; only shorter ones are refused.
    for (size_t first = 0; first < count; first += stack)
      for (size_t k = 1; k < stack; ++k)
        if (data.Series[first + k].Points.size() < data.Series[first].Points.size())
          return "The series of one stack need as many points as the first series of the stack (\"" +
                 data.Series[first].Name + "\").";
  }
  return {};
}

// Gives back the textures of the points from index from to the end of series s. Points that
// inherit their texture or have none (0) are skipped, since they hold nothing of their own to
// release.
void ReleasePointTextures(CChartWindow* window, const CDataSource& source, int s, int from) {
  if (window == nullptr) return;
  int count = 0;
  source.GetPointCount(s, count, 1);
  for (int p = from; p < count; ++p) {
    CDataPoint point;
    if (source.GetPoint(p, s, point) == ERR_SUCCESS && point.InheritTexture == 0 && point.Texture != 0)
      window->ReleaseTexture(point.Texture);
  }
}

// The group's default look for a series the chart did not have: a random light colour, and for a
// surface the chart's default picture.
void ApplyNewSeriesStyle(CChart& chart, CSeriesGroup& group, CDataSource& source, int s) {
  const uint8_t r = RandomLightByte(), g = RandomLightByte(), b = RandomLightByte();
  source.SetSeriesColorB(s, r, g, b);
  if (group.TypeId != kClassSurfaceSeriesGroup) return;
  char name[1024] = "";
  if (!chart.FindBitmapFile(0, name, sizeof name)) return;
  int32_t texture = 0;
  group.SetTextureByName(&chart, texture, name);
  int oldTexture = 0;
  // If the series does not take the texture, nothing else would refer to it, so it is released
  // here.
  if (source.SetSeriesTexture(s, texture, oldTexture) != ERR_SUCCESS) group.ReleaseTexture(texture);
}

}  // namespace

bool ApplyChartData(CChart& chart, const ChartData& data, std::string& message) {
  message.clear();
  CSeriesGroup* group = chart.FirstSeriesGroup();
  CDataSource* source = group != nullptr ? group->GetDataSource() : nullptr;
  if (source == nullptr) {
    message = "The chart has no data series to take the data.";
    return false;
  }
  // Runs before the first change to the data source, so data refused here leaves the chart
  // untouched.
  message = Misfit(*group, data);
  if (!message.empty()) return false;

  const bool pie = IsPieGroup(group->TypeId);
  const bool stacked = group->TypeId == kClassStackedBarSeriesGroup;
  const int stack = static_cast<int>(std::max<uint32_t>(group->GetStackSize(), 1));
  int seriesCount = static_cast<int>(data.Series.size());
  // This is a note and not a failure: the import goes on and can return true with the message set.
  // Cutting seriesCount to 1 also makes the loop below remove surplus series the pie already had.
  if (pie && seriesCount > 1) {
    message = "A pie chart shows one series: it shows \"" + data.Series[0].Name + "\", the other " +
              std::to_string(seriesCount - 1) + " series of the data are left out.";
    seriesCount = 1;
  }
  CChartWindow* window = chart.Window;

  int oldCount = 0;
  source->GetSeriesCount(oldCount, 1);
  // Goes from the last series down, so a deletion cannot move an index still to be visited. With 5
  // old series and 3 wanted, it removes 4 and then 3.
  for (int s = oldCount - 1; s >= seriesCount; --s) {
    ReleasePointTextures(window, *source, s, 0);
    int texture = 0;
    if (window != nullptr && source->GetSeriesTexture(s, texture) == ERR_SUCCESS && texture != 0)
      window->ReleaseTexture(texture);
    source->DeleteSeries(s);
  }

  for (int s = 0; s < seriesCount; ++s) {
    if (s >= oldCount) {
      if (source->AddSeries(0) != ERR_SUCCESS) {
        message = GetErrorString(ERR_NO_MEMORY);
        return false;
      }
      ApplyNewSeriesStyle(chart, *group, *source, s);
    }
    const ChartDataSeries& series = data.Series[static_cast<size_t>(s)];
    const int wanted = static_cast<int>(series.Points.size());
    int have = 0;
    source->GetPointCount(s, have, 1);
    // Must come before the deletion, while the points can still be read. Starting at wanted spares
    // the textures of the points that remain.
    ReleasePointTextures(window, *source, s, wanted);
    for (int p = have - 1; p >= wanted; --p) source->DeletePoint(p, s);

    // Integer division gives the series of one stack the same depth: with a stack of 3, series 0
    // to 2 get Z 0 and series 3 to 5 get Z 1.
    const double seriesZ = stacked ? static_cast<double>(s / stack) : static_cast<double>(s);
    for (int p = 0; p < wanted; ++p) {
      const ChartDataPoint& value = series.Points[static_cast<size_t>(p)];
      CDataPoint point;
      if (p < have) {
        // Loads the existing point first, so the fields not assigned below, such as its colour and
        // texture, go back unchanged with SetPoint.
        source->GetPoint(p, s, point);
      } else if (pie) {
        // Slices carry their own colours.
        point.InheritFill = 0;
        point.InheritTexture = 0;
        const PackedColor r = RandomLightByte(), g = RandomLightByte(), b = RandomLightByte();
        // Red sits in the lowest byte: r 200, g 150 and b 130 pack to 0x8296C8.
        point.Color1 = r | (g << 8) | (b << 16);
      }
      // Columns the data lacks get substitutes: the point's index for X, the series or stack
      // number for Z, and the Y value for the size.
      point.X = data.HasX ? value.X : static_cast<double>(p);
      point.Y = value.Y;
      point.Z = data.HasZ ? value.Z : seriesZ;
      point.Size = data.HasSize ? value.Size : value.Y;
      point.Hidden = value.Hidden ? 1 : 0;
      const int code = p < have ? source->SetPoint(p, s, point) : source->AppendPoint(s, point);
      if (code != ERR_SUCCESS) {
        message = GetErrorString(code);
        return false;
      }
    }
  }

  // Both label lists are emptied before they are refilled, or a second import would add its labels
  // after those of the first.
  source->DeleteLabels(0);
  for (const std::string& label : data.Categories) source->AppendLabel(0, label.c_str());
  source->DeleteLabels(2);
  for (int s = 0; s < seriesCount; ++s)
    source->AppendLabel(2, data.Series[static_cast<size_t>(s)].Name.c_str());

  // Comes after the last point is written, so that the ranges are worked out from the complete new
  // data.
  group->InvalidateElements();
  group->RecomputeRanges();
  return true;
}

bool ApplyChartData(CChartWindow& window, const ChartData& data, std::string& message) {
  CChart* chart = window.FirstChart();
  if (chart == nullptr) {
    message = "There is no chart to take the data.";
    return false;
  }
  return ApplyChartData(*chart, data, message);
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& message) {
  text.clear();
  const bool standardInput = path == "-";
  FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    message = path + ": " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  // A result of 0 means either the end of the file or a read error; ferror tells them apart
  // afterwards.
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may overwrite errno.
  const int error = errno;
  if (!standardInput) std::fclose(file);
  if (failed) {
    message = (standardInput ? std::string("standard input") : path) + ": " + std::strerror(error);
    return false;
  }
  return true;
}

bool ImportCsvText(CChartWindow& window, std::string_view text, std::string& message) {
  ChartData data;
  CsvProblem problem;
  // Parsing fills a local ChartData, so a fault anywhere in the text is reported before the chart
  // is touched.
  if (!ReadCsvData(text, data, problem)) {
    message = problem.Message();
    return false;
  }
  return ApplyChartData(window, data, message);
}

bool ImportCsvFile(CChartWindow& window, const std::string& path, std::string& message) {
  std::string text;
  if (!ReadWholeFile(path, text, message)) return false;
  return ImportCsvText(window, text, message);
}

std::string ExportCsvText(CChartWindow& window) {
  CChart* chart = window.FirstChart();
  CSeriesGroup* group = chart != nullptr ? chart->FirstSeriesGroup() : nullptr;
  CDataSource* source = group != nullptr ? group->GetDataSource() : nullptr;
  return source != nullptr ? WriteCsvData(ChartDataFromSource(*source)) : std::string();
}

bool ExportCsvFile(CChartWindow& window, const std::string& path, std::string& message) {
  const std::string text = ExportCsvText(window);
  // Empty text stands for a missing chart, group or data source; returning here leaves a file
  // already at path alone.
  if (text.empty()) {
    message = "The chart has no data to write.";
    return false;
  }
  if (!WriteFileReplacing(path.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
    message = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
