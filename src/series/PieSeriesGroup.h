// Pie charts: the first series laid out as slices around the centre of the 3D group, small
// values gathered into one "Collected Data" slice (series index -999) drawn last. The sphere pie
// is the same pie with fully rounded slices.
#pragma once

#include <vector>

#include <cstddef>
#include <cstdint>

#include "series/SeriesGroup.h"

// The series index that stands for the collected slice (element identity, registry, legend).
constexpr int kCollectedSeries = -999;
constexpr size_t kCollectedLabelCapacity = 256;

class CPieSeriesGroup : public CSeriesGroup {
 public:
  // Also sets the data label writer to neither auto size nor centre.
  CPieSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                  CChartRoot* chart);
  // Gives back the collected texture's reference.
  ~CPieSeriesGroup() override;

  // The pie's shape, collect settings and labels, then the series group level.
  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // The slices of series 0 around the 3D group's centre; no axes needed.
  void Render(const PixelRectangle& parentPixelRect, const SceneRectangle& parentSceneRect) override;
  // Every point of series 0 and the collected slice get a random light colour.
  void ApplyDefaultStyle() override;
  // Gives back the group's side texture, then the default style.
  void ResetStyle() override;
  int32_t GetDataElementType() const override;

  // Entries are the points of series 0; kCollectedSeries is the collected slice.
  int GetLegendCount(int all) override;
  // The collected slice, when any visible point of positive value is collected.
  bool GetExtraLegendEntry(int& entry) override;
  bool GetLegendTexture(int entry, int& texture) override;
  bool GetLegendColor(int entry, float& r, float& g, float& b) override;
  bool GetLegendText(int entry, char* buffer, size_t max, int all, int forLegend) override;
  bool SetLegendText(int entry, const char* text, int all) override;
  bool IsLegendEntryEmpty(int entry) override;
  // The n-th visible point that is not collected (point := its index, result 0); -1 and the
  // point count when there is none.
  int GetLegendEntry(int n, int& point) override;

  void GetPieShape(float& radius, float& thickness, float& bevelFraction, int& bevelSteps,
                   int& arcPoints) const;
  // Ints are taken only when above 0; the thickness never falls below the bevel's height.
  // Invalidates the elements when the shape changed noticeably.
  void SetPieShape(float radius, float thickness, float bevelFraction, int bevelSteps,
                   int arcPoints);
  // Whether point of series 0 falls below the collect limit (PieTotal must be current).
  bool IsCollected(int point);
  // PieTotal := sum of the positive values of the visible points of series 0.
  void ComputePieTotal();
  double GetPieTotal() const { return PieTotal; }
  void GetCollectMode(int& absolute, float& limit) const;
  void SetCollectMode(int absolute, float limit);
  void GetCollectedLabel(char* buffer, size_t max) const;
  // At most 254 characters; null changes nothing.
  void SetCollectedLabel(const char* text);
  // The label kept for the collected slice's data label (lives as long as the group).
  const char* CollectedLabelText() const { return CollectedLabel; }
  int32_t GetCollectedTexture() const { return CollectedTexture; }
  // The group holds one reference of its collected texture (given back when it goes): the caller
  // hands over one reference of the new id and gives back the replaced one itself, as with the
  // data source's textures.
  void SetCollectedTexture(int32_t texture) { CollectedTexture = texture; }
  void GetCollectedColor(float& r, float& g, float& b) const;
  void SetCollectedColor(float r, float g, float b);
  int32_t GetCollectedExploded() const { return CollectedExploded; }
  // kCollectedSeries: the collected slice; otherwise the point's Exploded in the data source.
  void SetSliceExploded(int point, int series, int exploded);
  void GetLabelShift(float& radiusShift, float& verticalShift) const;
  // The two shifts and whether the data labels are centred horizontally.
  void SetLabelShift(float radiusShift, float verticalShift, int horizontalCenter);

  float PieThickness = 0.5f;
  float PieRadius = 1.7f;
  float BevelFraction = 0.15f;
  int32_t BevelSteps = 12;
  int32_t ArcPoints = 48;
  int32_t CollectedTexture = 0;
  float CollectedColor[3] = {1.0f, 1.0f, 1.0f};
  char CollectedLabel[kCollectedLabelCapacity] = "Collected Data";
  int32_t CollectedExploded = 0;
  float CollectLimit = 0.0f;
  double PieTotal = 0.0;
  int32_t CollectAbsolute = 0;
  float LabelRadiusShift = 1.25f;
  float LabelVerticalShift = 0.75f;

  // Window rectangles (y upward, Top above Bottom) of the data labels placed in the current
  // drawing, in the order the slices drew them.
  const std::vector<PixelRectangle>& PlacedLabelRects() const { return PlacedLabels; }
  // Moves a label whose window rectangle is rect (anchor at the window point ax, ay) off the
  // window's edges, the legend, the title and the labels placed before it: outward along (ux, uy)
  // first, then up or down as well. dx, dy := the move in pixels; the moved rectangle is kept.
  void PlaceLabel(PixelRectangle rect, double ux, double uy, int& dx, int& dy);

 private:
  std::vector<PixelRectangle> PlacedLabels;
  void LayOutSlices(CDataSource& source, bool picking);
};

class CSpherePieSeriesGroup : public CPieSeriesGroup {
 public:
  // Fully rounded slices: BevelFraction 1.0.
  CSpherePieSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                        CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
};
