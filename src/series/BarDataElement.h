// The bevelled bar of the bar, stacked-bar and stock charts: its series' shape, laid out for one
// reference height and placed scaled to the bar's value. In a group's layout pass the bar only
// places its shape into the group's arrays (CBarBatch), which the group draws at the end of the
// pass; drawn alone, it uses two display lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "series/DataElement.h"

class CBarBatch;

class C3DBarDataElement : public CDataElement {
 public:
  // The top rounding starts at 0.2 in stacked-bar and stock groups, 0.5 elsewhere.
  C3DBarDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                    CChartRoot* chart);
  // Deletes the display lists.
  ~C3DBarDataElement() override;

  // The bevel (BuiltHeight, BarWidth, BarCornerRadius, BarTopRadius, BarBevelSteps, ForAllBars),
  // then the data element level.
  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  int DisablePages() override;
  void EnablePages() override;
  void RecreateResources() override;
  // In a layout pass that batches bars: the element's part of the common draw (placing, pick id,
  // its shape into the arrays, the data label) without saving GL state per element.
  void DrawElement(const PixelRectangle& parentPixelRect,
                   const SceneRectangle& parentSceneRect) override;
  int Draw(CGLRenderer* renderer) override;
  // Adds the "Bar element" page when BarPageOn.
  void AddPropertyPages(CPropertySheet* sheet) override;
  int ApplyPropertyPage(CPropertyPage* page, int apply) override;
  void ReleasePropertyPages() override;
  // New display lists for the current height and bevel (GL renderers only).
  void BuildGeometry() override;

  // The bevel values, from the series element when ForAllBars.
  void GetBevel(float& cornerRadius, float& topRadius, int& bevelSteps) const;

  int32_t BarSideList = 0;
  int32_t BarCapList = 0;
  float BuiltHeight = 1.0f;
  float BuiltCapHeight = 0.0f;  // cap height of the built lists
  float BarWidth = 0.5f;
  float BarCornerRadius = 0.3f;
  float BarTopRadius = 0.5f;
  int32_t BarBevelSteps = 7;
  int32_t BarPageOn = 0;
  CPropertyPage* BarPage = nullptr;
  int32_t ForAllBars = 1;
  // The lists were built as a plain box (the bar was drawn only a few pixels wide).
  bool BuiltPlain = false;
  // The bevel steps the shape was built with (fewer than BarBevelSteps on a narrow bar).
  int32_t BuiltSteps = 0;

 private:
  void DeleteLists();
  // The bar's width on screen in pixels; 0 when it is not known (no group, nothing laid out).
  // Taken once per draw and handed to the choices below.
  double PixelWidth() const;
  // Whether a bar that many pixels wide is drawn so small that its rounding cannot be seen.
  static bool DrawnTiny(double pixels);
  // The bevel steps (of the element's own) worth drawing at that width on screen: all from
  // kFullBevelPixels wide, fewer below.
  int DrawnSteps(double pixels) const;
  // The rounding of the cross-section's corners worth drawing below kFullBevelPixels: none when
  // its radius on screen is under a pixel (the corners then cost a dozen sliver triangles that
  // cover nothing new), else the fewest of the bevel's steps that keep each corner within a
  // quarter of a pixel of its arc.
  void DrawnCorners(double pixels, float& radius, int& steps) const;
  // The shape's width in its own units (series a little narrower each, so that bars of
  // neighbouring series never share a face).
  float ShapeWidth() const;
  // The rounding of the top: none on lower bars of a stack.
  float EffectiveTopRadius() const;
  // Places this bar, pixels wide on screen, into the group's arrays.
  void AddToBatch(CBarBatch& batch, double width, double pixels);
  // The series element's bevel into this element (nothing without one).
  void TakeSeriesBevel();
  // This element's bevel into the series element and every element rebuilt.
  // invalidateGroup: the group's other bars rebuild their geometry (not needed while a whole
  // template loads: every bar is new then).
  void ShareBevelWithSeries(bool invalidateGroup = true);
};
