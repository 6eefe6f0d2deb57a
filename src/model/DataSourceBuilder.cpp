/*
 * Builds a CDataSource in steps, passing the values on to it and handing back error codes. Create
 * comes first, as the other steps return ERR_NO_DATA_SOURCE until the pointer is set. AddSeries
 * opens a series and AddPoint fills the last one. NumberCategoryLabels and SetDefaultRanges read
 * the current counts, so they belong after the points.
 */
#include "model/DataSourceBuilder.h"

#include <cstdio>
#include <new>

#include "base/Errors.h"
#include "model/DataSource.h"

int CDataSourceBuilder::Create() {
  DataSource = new (std::nothrow) CDataSource();
  SeriesAdded = 0;
  PointsInSeries = 0;
  return DataSource != nullptr ? ERR_SUCCESS : ERR_NO_DATA_SOURCE;
}

int CDataSourceBuilder::SetTitle(const char* text) {
  if (DataSource == nullptr) return ERR_NO_DATA_SOURCE;
  return DataSource->SetTitle(text);
}

int CDataSourceBuilder::AddSeries(const char* name) {
  if (DataSource == nullptr) return ERR_NO_DATA_SOURCE;
  const int code = DataSource->AddSeries(0);
  if (code != ERR_SUCCESS) return code;
  ++SeriesAdded;
  PointsInSeries = 0;
  // The series name becomes a Z axis label. A null name still adds an empty one, so that later
  // names stay in step with their series.
  return DataSource->AppendLabel(2, name != nullptr ? name : "");
}

int CDataSourceBuilder::AddPoint(double z, double x, double y, double size, const char* label) {
  if (DataSource == nullptr) return ERR_NO_DATA_SOURCE;
  CDataPoint point;
  point.Z = z;
  point.X = x;
  point.Y = y;
  point.Size = size;
  if (label != nullptr && point.SetLabel(label) != 0) return ERR_STRING_COPY;
  int seriesCount = 0;
  DataSource->GetSeriesCount(seriesCount, 1);
  // Points go to the last series, whose index is the count less one.
  const int code = DataSource->AppendPoint(seriesCount - 1, point);
  if (code != ERR_SUCCESS) return code;
  ++PointsInSeries;
  return ERR_SUCCESS;
}

int CDataSourceBuilder::AddCategoryLabel(const char* text) {
  if (DataSource == nullptr) return ERR_NO_DATA_SOURCE;
  return DataSource->AppendLabel(0, text != nullptr ? text : "");
}

int CDataSourceBuilder::NumberCategoryLabels() {
  if (DataSource == nullptr) return ERR_NO_DATA_SOURCE;
  int count = 0;
  DataSource->GetMaxPointCount(count);
  for (int i = 0; i < count; ++i) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", i);
    const int code = DataSource->AppendLabel(0, text);
    if (code != ERR_SUCCESS) return code;
  }
  return ERR_SUCCESS;
}

int CDataSourceBuilder::SetDefaultRanges() {
  if (DataSource == nullptr) return ERR_NO_DATA_SOURCE;
  int points = 0;
  DataSource->GetMaxPointCount(points);
  // Leaves one unit of room around the indices: 5 points have indices 0 to 4 and give -1 to 5. Z
  // gets the same from the series count; Y is left alone.
  int code = DataSource->SetAxisRange(-1.0, points, 0);
  if (code != ERR_SUCCESS) return code;
  int series = 0;
  DataSource->GetSeriesCount(series, 1);
  return DataSource->SetAxisRange(-1.0, series, 2);
}

int CDataSourceBuilder::SetDataRange(double minimum, double maximum, int axis) {
  if (DataSource == nullptr) return ERR_NO_DATA_SOURCE;
  if (axis < 0 || axis > 2) return ERR_BAD_AXIS;
  return DataSource->SetAxisRange(minimum, maximum, axis);
}

int CDataSourceBuilder::SetAxisName(const char* text, int axis) {
  if (DataSource == nullptr) return ERR_NO_DATA_SOURCE;
  return DataSource->SetAxisName(text, axis);
}
