// Point charts and their two variants: every point is a sphere of the group's size. The point
// chart stands a point at its X value and its series' Z position; the scattered chart at its own
// X and Z values; the bubble chart scales each sphere by the point's size.
#pragma once

#include <cstdint>

#include "series/SeriesGroup.h"

struct GLUquadric;

class CPointSeriesGroup : public CSeriesGroup {
 public:
  static constexpr float kInitialSphereRadius = 0.05f;

  // Makes the quadric shared by the group's sphere elements.
  CPointSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                    CChartRoot* chart);
  ~CPointSeriesGroup() override;

  // SphereRadius, RadiusFactor, Slices, Stacks, then the series group level.
  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // SphereRadius := a sixteenth of the Y axis length.
  void BeginRender() override;
  int32_t GetDataElementType() const override;

  virtual void SetSphereParams(float radiusFactor, int slices, int stacks);
  virtual void GetSphereParams(float& sphereRadius, float& radiusFactor, int& slices,
                               int& stacks);

  // Null when GLU could not make one.
  GLUquadric* GetQuadric() const { return Quadric; }
  // Draws a sphere of radius about the origin as gluSphere does. Spheres of a positive radius
  // replay one unit sphere of these slices and stacks, recorded once, scaled (with normals
  // normalised): a chart's points then cost a matrix each instead of all their vertices again.
  void DrawSphere(double radius, int slices, int stacks);
  // The recorded sphere went with its context.
  void RecreateResources() override;

  float SphereRadius = kInitialSphereRadius;
  float RadiusFactor = 1.0f;
  int32_t Slices = 25;
  int32_t Stacks = 25;
  GLUquadric* Quadric = nullptr;

 private:
  uint32_t SphereList = 0;  // 0: none recorded
  int SphereListSlices = 0, SphereListStacks = 0;
};

class CScatteredSeriesGroup : public CPointSeriesGroup {
 public:
  CScatteredSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                        CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  // The shared layout, with every point at its own X and Z values.
  void Render(const PixelRectangle& parentPixelRect, const SceneRectangle& parentSceneRect) override;

 private:
  void LayOutPoints(CDataSource& source, bool picking);
};

class CBubbleSeriesGroup : public CPointSeriesGroup {
 public:
  CBubbleSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                     CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  // MeanSize from the data, then the point family's sphere radius.
  void BeginRender() override;
  int32_t GetDataElementType() const override;

  float GetMeanSize() const { return MeanSize; }
  // (smallest + largest point size) / 2 of the data source; false without one.
  bool ComputeMeanSize();

  float MeanSize = 1.0f;
};
