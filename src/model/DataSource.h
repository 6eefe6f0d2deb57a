// The numbers behind one chart: series of data points, three axes with names, value ranges and
// label lists, a title and a secondary text. Every operation returns an error code (0 = success).
// Axes: 0 = X, 1 = Y, 2 = Z. Indices are 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/DataSeries.h"

class CChartArchive;
class ITextureReferences;

constexpr int kAxisCount = 3;

class CDataSource {
 public:
  // The smallest record a data source can have: its markers, id, series count, reserved field,
  // two empty texts and each axis's empty name, range and label counts.
  static constexpr uint64_t kMinRecordBytes = 4 + 4 + 4 + 4 + 4 + 4 + kAxisCount * (4 + 8 + 8 + 4 + 4) + 4;

  CDataSource() = default;
  CDataSource(const CDataSource&) = delete;
  CDataSource& operator=(const CDataSource&) = delete;

  virtual ~CDataSource();

  // Labels.
  virtual int AppendLabel(int axis, const char* text);
  virtual int InsertLabel(int position, int axis);
  virtual int DeleteLabel(int position, int axis);
  virtual int SetLabel(const char* text, int position, int axis);
  virtual int GetLabelPtr(const char*& text, int position, int axis) const;
  virtual int GetLabel(char* buffer, size_t max, int position, int axis) const;
  virtual int CreateLabels(int count, int axis);
  virtual int DeleteLabels(int axis);

  // Textures (numbers of the chart window's texture table; 0 = none).
  virtual int GetPointTexture(int p, int s, int& texture) const;
  virtual int GetSeriesTexture(int s, int& texture) const;
  virtual int SetPointTexture(int p, int s, int texture, int& oldTexture, int& oldInherit);
  virtual int SetSeriesTexture(int s, int texture, int& oldTexture);

  // Colours: packed, as floats 0..1 and as bytes.
  virtual int GetPointColor(int p, int s, PackedColor& color) const;
  virtual int GetPointColorF(int p, int s, float& r, float& g, float& b) const;
  virtual int GetPointColorB(int p, int s, uint8_t& r, uint8_t& g, uint8_t& b) const;
  virtual int GetSeriesColor(int s, PackedColor& color) const;
  virtual int GetSeriesColorF(int s, float& r, float& g, float& b) const;
  virtual int GetSeriesColorB(int s, uint8_t& r, uint8_t& g, uint8_t& b) const;
  virtual int SetPointColor(int p, int s, PackedColor color);
  virtual int SetPointColorF(int p, int s, float r, float g, float b);
  virtual int SetPointColorB(int p, int s, uint8_t r, uint8_t g, uint8_t b);
  virtual int SetSeriesColor(int s, PackedColor color);
  virtual int SetSeriesColorF(int s, float r, float g, float b);
  virtual int SetSeriesColorB(int s, uint8_t r, uint8_t g, uint8_t b);

  // Series and points.
  virtual int GetPointCount(int s, int& count, int all) const;
  virtual int DeleteSeries(int s);
  virtual int AddSeries(int pointCount);
  virtual int InheritSeriesStyle(int s);
  virtual int SetPointFill(int p, int s, PackedColor color1, PackedColor color2, int fillStyle);
  virtual int SetSeriesFill(int s, PackedColor color1, PackedColor color2, int fillStyle);
  virtual int GetPointFill(int p, int s, PackedColor& color1, PackedColor& color2,
                           int& fillStyle) const;
  virtual int GetSeriesFill(int s, PackedColor& color1, PackedColor& color2,
                            int& fillStyle) const;
  virtual int AppendPoint(int s, const CDataPoint& point);
  virtual int GetPoint(int p, int s, CDataPoint& point) const;
  // The stored point itself (no copy; valid until the series changes), or null.
  const CDataPoint* PointAt(int p, int s) const { return FindPoint(p, s); }
  // Whether series s has a point that is not hidden (false for a bad series).
  bool HasShownPoint(int s) const;
  virtual int SetPoint(int p, int s, const CDataPoint& point);
  virtual int DeletePoint(int p, int s);
  virtual int InsertPoint(int p, int s, const CDataPoint& point);
  virtual int InheritPointTexture(int p, int s);
  virtual int InheritPointFill(int p, int s);
  virtual int SetPointExploded(int p, int s, int exploded);
  virtual int SetPointLabel(int p, int s, const char* text);

  // Axes and texts.
  virtual int GetAxisRange(double& minimum, double& maximum, int axis) const;
  virtual int SetAxisRange(double minimum, double maximum, int axis);
  virtual int SetAxisName(const char* text, int axis);
  virtual int GetAxisName(char* buffer, size_t max, int axis) const;
  virtual int GetSeriesCount(int& count, int all) const;
  virtual int GetTitle(char* buffer, size_t max) const;
  virtual int SetTitle(const char* text);
  virtual int SetSecondaryText(const char* text);
  virtual int GetSecondaryText(char* buffer, size_t max) const;

  // A deep copy; newSource is set only on success.
  virtual int Clone(std::unique_ptr<CDataSource>& newSource) const;
  // Stores or loads the whole data source. Texture numbers are written as picture names and loaded
  // names acquired through textures (null: textures are written without a name and load as 0). A
  // load that fails leaves this data source as it was.
  virtual int Serialize(CChartArchive& archive, ITextureReferences* textures);

  // Minimum or maximum of Size, X, Y and Z over all points; with stacked != 0 the Y result is that
  // of the stacks of groupSize consecutive series.
  int ComputeRanges(double& size, double& x, double& y, double& z, int wantMaximum, int stacked,
                    int groupSize) const;
  int GetMaxPointCount(int& count) const;
  // Number of labels of an axis (code 10 for a bad axis).
  int GetLabelCount(int axis, int& count) const;

  int GetSourceId() const { return SourceId; }
  void SetSourceId(int id) { SourceId = id; }
  bool CompareSourceId(int id) const { return SourceId == id; }

 private:
  using Text = std::optional<std::string>;

  static bool IsAxis(int axis) { return axis >= 0 && axis < kAxisCount; }
  CDataSeries* FindSeries(int s);
  const CDataSeries* FindSeries(int s) const;
  CDataPoint* FindPoint(int p, int s);
  const CDataPoint* FindPoint(int p, int s) const;
  int ComputeStackedRanges(double& size, double& x, double& y, double& z, int wantMaximum,
                           int groupSize) const;
  void ComputePlainRanges(double& size, double& x, double& y, double& z, int wantMaximum) const;
  int Store(CChartArchive& archive, ITextureReferences* textures);
  int Load(CChartArchive& archive, ITextureReferences* textures,
           std::vector<int>& acquiredTextures);
  void Swap(CDataSource& other) noexcept;

  Text Title;
  Text SecondaryText;
  Text AxisNames[kAxisCount];
  std::vector<std::unique_ptr<CDataSeries>> Series;
  double Minimum[kAxisCount] = {0.0, 0.0, 0.0};
  double Maximum[kAxisCount] = {0.0, 0.0, 0.0};
  std::vector<CAxisLabel> Labels[kAxisCount];
  int Reserved = 0;
  int SourceId = 0;
};
