// The frame the chart-type layouts that replace the shared one run in: only in the rotated pass
// of a GL drawing mode, in the 3D box's rectangles, with GL attributes and the model-view matrix
// saved, the group's BeginRender/EndRender around it, lighting and the three axes. Also the steps
// every layout repeats per point.
#pragma once

#include <cstdint>

class CDataElement;
class CDataSource;
class CSeriesGroup;

class CSeriesLayoutScope {
 public:
  // stretch: scale Y by 1.01 as the shared layout does.
  CSeriesLayoutScope(CSeriesGroup& group, bool stretch);
  // Clears the axis pointers, EndRender, restores matrix and attributes.
  ~CSeriesLayoutScope();
  CSeriesLayoutScope(const CSeriesLayoutScope&) = delete;
  CSeriesLayoutScope& operator=(const CSeriesLayoutScope&) = delete;

  // The data source when the scope is open and the three axes and the data source exist; then
  // FirstInstance and PlacedCount are reset for the draw.
  CDataSource* Source() const { return DataSource; }
  bool IsPicking() const { return Picking; }

 private:
  CSeriesGroup& Group;
  CDataSource* DataSource = nullptr;
  bool Open = false;
  bool Picking = false;
};

// The rotated pass of a GL drawing mode.
bool IsSceneLayoutPass(const CSeriesGroup& group);
// Copies the 3D group's scene and pixel rectangles into the group; false without a 3D group.
bool TakeBoxRectangles(CSeriesGroup& group);
// The element showing (series, point), or a new one of typeId added to the group; null (the
// layout stops) when it cannot be made or is not of requiredClass.
CDataElement* FindOrAddDataElement(CSeriesGroup& group, int series, int point, int32_t typeId,
                                   int32_t requiredClass);
// LabelHeight from the pixels per scene unit of the group's rectangles, and the label font.
void ScaleDataLabels(CSeriesGroup& group, double sceneHeight);
// The point's colours, fill style and texture into the element.
void ApplyPointFill(const CDataSource& source, int point, int series, CDataElement& element);
