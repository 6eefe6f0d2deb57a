// The groups that hold a chart's furniture: the frame group (flat furniture and the 3D group) and
// the 3D group (walls, axes, grids; origin and centre of the rotated scene).
#pragma once

#include <cstdint>

#include "core/ElementGroup.h"

class CStaticNotesElement;

class CFurnitureGroup : public CElementGroup {
 public:
  CFurnitureGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                  CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;

  // A new static notes element in this group's flat pass, initialized, with the given text in
  // blue; null when it cannot be made.
  CStaticNotesElement* AddStaticNotes(const RelativeRectangle& relRect, const char* text);
};

class CFrameGroup : public CFurnitureGroup {
 public:
  CFrameGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent, CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  // Creates the flat furniture and the 3D group the chart's style flags ask for.
  void Initialize() override;
};

// Box codes: the coordinates of the 3D box along one axis (GetBoxCoordinate).
constexpr int kBoxOuter = 0;       // minus the wall thickness
constexpr int kBoxOrigin = 1;      // 0.0
constexpr int kBoxExtent = 2;      // the box's extent along the axis
constexpr int kBoxFront = 3;       // just in front of the wall at 0
constexpr int kBoxBeyond = 4;      // just beyond the extent

class C3DGroup : public CFurnitureGroup {
 public:
  C3DGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent, CChartRoot* chart);

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // Creates axes (with their scroll buttons), walls and grids by the chart's style flags.
  void Initialize() override;
  // Moves the drawing origin to the box's lower left front corner (rotated pass) or squares the
  // scene rectangle (flat pass); leaves the model-view changed for everything drawn after it.
  void BeginRender() override;
  void EndRender() override;

  double GetWallThickness() const { return WallThickness; }
  void SetWallThickness(double value) { WallThickness = value; }
  // 0.0 for an axis outside 0..2.
  double GetBoxSize(int axis) const;
  void SetBoxSize(double value, int axis);
  double GetBoxCoordinate(int code, int axis) const;

  // Fractions of the box scale.
  double WallThickness = 0.025;
  double BoxSize[3] = {0.7, 0.4, 0.4};
};
