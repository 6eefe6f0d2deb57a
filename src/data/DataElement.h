// The base of the per-point data elements that series groups lay out and draw: position and size
// of the last layout, the (series, point) pair the element shows, the point its pages edit, and
// the data label of the next draw.
#pragma once

#include <cstdint>
#include <string>

#include "core/Element.h"

class CDataElement : public CElement {
 public:
  CDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
               CChart* chart);
  // The texture id is the data source's (borrowed), never released here.
  ~CDataElement() override;

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;

  // Rebuilds derived geometry (display lists); the base only re-establishes its pages.
  virtual void BuildGeometry();
  virtual void SetGeometry(double height, double width, double x, double y, double z);

  void SetValue(double value) { Value = value; }
  double GetValue() const { return Value; }
  void SetIdentityPair(int series, int point) {
    SeriesIndex = series;
    PointIndex = point;
  }
  void GetIdentityPair(int& series, int& point) const {
    series = SeriesIndex;
    point = PointIndex;
  }
  bool IsShowing(int series, int point) const {
    return SeriesIndex == series && PointIndex == point;
  }
  void SetDataAddress(int series, int point) {
    DataSeries = series;
    DataPoint = point;
  }
  void GetDataAddress(int& series, int& point) const {
    series = DataSeries;
    point = DataPoint;
  }
  // The text is referenced, not copied; offset is taken only when above 0.
  void SetDataLabel(const char* text, double offset);
  // The same with a copy of the text that the element keeps until the next label (for texts
  // that do not outlive the call, such as a point read from the data source).
  void SetDataLabelCopy(const char* text, double offset);

  double Height = 1.0;
  double Width = 1.0;
  double PosX = 0.0;
  double PosY = 0.0;
  double PosZ = 0.0;
  const char* DataLabel = nullptr;
  double LabelOffset = 0.1;
  int32_t GeometryBuilt = 0;
  int32_t SeriesIndex = 0;
  int32_t PointIndex = 0;
  int32_t DataSeries = 0;
  int32_t DataPoint = 0;
  double Value = 0.0;
  int32_t SeriesLinePattern = 1;

 private:
  std::string LabelCopy;
};
