// The axes of the 3D box: a row of tick marks along one box edge with tick labels and an axis
// name. An axis takes its value range from the data sources of the series groups drawn against
// it every time it is drawn; the value (Y) axis widens it to nice ticks.
//
// Corners (inherited box codes): the axis runs from corner 3 (the Minimum end) to corner 0 (the
// Maximum end); corner 1 - corner 0 is the tick mark. Points are box points scaled by the box
// scale (x by w, y by the mean, z by h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "furniture/AreaElements.h"
#include "render/Point3.h"

class CChartArchive;
class CDataSource;
class CGLRenderer;
class CPropertyPage;
class CPropertySheet;
class ISeriesView;
class CStringElement;

// An axis's two ends taken once, to place many values on it while it stays where it is (a
// series layout places every point of the chart): the same coordinates as
// CAxisElement::ValueCoordinate, without working out the ends again for each value. A placement
// not taken from an axis (an empty range) places nothing.
struct AxisPlacement {
  double Minimum = 0.0, Maximum = 0.0;
  bool Logarithmic = false;
  // The axis's own coordinate (x, y or z) at its two ends.
  double MaximumEnd = 0.0, MinimumEnd = 0.0;
  bool Coordinate(double value, double& coordinate) const;
};

class CAxisElement : public C3DAreaElement {
 public:
  // Labels, names and the tick arrays are bounded so that a wild range cannot exhaust memory.
  static constexpr int kMaxLabelIndices = 1024;
  static constexpr int kMaxTickPoints = 1000000;
  static constexpr size_t kTextCapacity = 256;

  CAxisElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent, CChartRoot* chart);
  ~CAxisElement() override;

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // Also switches off the pages of the name and label strings.
  int DisablePages() override;
  void EnablePages() override;
  void RecreateResources() override;
  // Line stipple and width (three and a half times wider while picking); no texture.
  void BindTexture(CGLRenderer* renderer) override;
  // Ticks, labels and name; 23 when the tick points cannot be had.
  int Draw(CGLRenderer* renderer) override;
  // "Axis", "Label Font" and "Name Font", then the base pages.
  void AddPropertyPages(CPropertySheet* sheet) override;
  int ApplyPropertyPage(CPropertyPage* page, int apply) override;
  void ReleasePropertyPages() override;
  // The base axis has no name (empty text).
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;

  // t = 1 at the Maximum end (corner 0), t = 0 at the Minimum end (corner 3).
  virtual void PointAt(double t, Point3& point) const;
  // coordinate := the component along this axis of the point of value (written whenever the
  // range is not empty and the value has a place on the axis); true when
  // Minimum <= value <= Maximum, so a reversed range maps mirrored but accepts nothing.
  virtual bool ValueCoordinate(double value, double& coordinate) const;
  AxisPlacement Placement() const;
  // A new array of the tick points (null and 0 when there are none or they cannot be had).
  virtual void GetTickPoints(std::unique_ptr<Point3[]>& points, int& count) const;
  virtual void DrawLabels(CGLRenderer* scene);
  virtual void DrawName(CGLRenderer* scene);
  // The coordinate of point along this axis (x, y or z).
  virtual double AxisComponent(const Point3& point) const;
  // The data source's range for this axis (widened to nice ticks on the value axis).
  virtual void GetSourceRange(CDataSource* source, double& minimum, double& maximum);
  // Length of the tick mark in window pixels at the chart's vertical scale.
  virtual double TickPixelLength() const;
  // 0 = X, 1 = Y, 2 = Z.
  virtual int AxisIndex() const;

  // corner 1 - corner 0, scaled.
  Point3 TickVector() const;
  // 0 at Minimum, 1 at Maximum (log10 scale when Logarithmic).
  double NormalizeValue(double value) const;
  // The midpoint of the axis moved s tick-vector lengths off it (turned horizontal on the value
  // axis); where labels (and, further out, the name) are written.
  Point3 LabelPosition(double s) const;

  // Stores the range; the scroll step becomes a fifth of it.
  void SetRange(double minimum, double maximum);
  // Shifts the range by ScrollStep up (1) or down (0) when CanScroll; answers up, or 0 when the
  // axis cannot scroll.
  int ScrollRange(int up);
  // The range over every data source of the axis (an inverted float-limits range without any).
  void AutoRange();

  // The series groups drawn against this axis, in the chart's order.
  std::vector<ISeriesView*> SeriesGroupsOfAxis() const;
  // Their data sources, in the same order (groups without one are left out).
  std::vector<CDataSource*> DataSourcesOfAxis() const;
  CDataSource* FirstDataSource() const;

  CStringElement* GetNameElement() const { return NameElement.get(); }
  CStringElement* GetLabelElement() const { return LabelElement.get(); }
  CPropertyPage* GetAxisPage() const { return AxisPage; }

  double Minimum = 0.0;
  double Maximum = 1.0;
  double ScrollStep = 0.2;
  int32_t CanScroll = 0;
  int32_t ShowGrid = 1;
  int32_t AxisPageOn = 0;
  CPropertyPage* AxisPage = nullptr;
  int32_t FontPagesOn = 0;
  std::unique_ptr<CStringElement> NameElement;
  std::unique_ptr<CStringElement> LabelElement;
  int32_t TickCount = 4;
  int32_t NiceRange = 0;
  float TickStep = 0.0f;
  int32_t LabelDecimals = 0;
  float LabelShift = 0.75f;
  float NameShift = 0.75f;
  int32_t Logarithmic = 0;

 protected:
  // Labels at their values along the axis, thinned regularly where they would run into each
  // other (every k-th for the smallest k that keeps them apart, the first and the last kept).
  struct ValueLabel {
    std::string Text;
    double Value = 0.0;
  };
  // Labels that would run into a label of an axis drawn before this one in its group (this
  // pass) are left out first.
  void DrawThinnedLabels(CGLRenderer* scene, const std::vector<ValueLabel>& labels);
  std::vector<PixelRectangle> DrawnLabels;
  PixelRectangle DrawnName;
  // The labels the axes before this one in its group drew in this pass.
  std::vector<PixelRectangle> LabelsDrawnBefore() const;

 public:
  // Window rectangles (y upward, Top above Bottom) of the labels the last drawing wrote (the value
  // axis's labels too, which are not thinned).
  const std::vector<PixelRectangle>& DrawnLabelRects() const { return DrawnLabels; }
  // The window rectangle of the name the last drawing wrote (empty when none).
  const PixelRectangle& DrawnNameRect() const { return DrawnName; }

 protected:
  // The axis's name at value along the axis, at the name's spacing; false (nothing drawn) when
  // value lies outside the range. A name that would run into the labels drawn steps outward.
  bool DrawNameAtValue(CGLRenderer* scene, const char* text, double value);
  // Moves point (the name's anchor) on the screen, away from `from` (where the labels stand), by
  // the fewest pixels that keep the name clear of the labels drawn; name := the name's window
  // rectangle there (empty when the point does not project).
  void StepClearOfLabels(CGLRenderer* scene, const char* text, const Point3& from, Point3& point,
                         PixelRectangle& name);
  // Labels and names keep their size relative to the chart.
  double LabelSpacing() const;
  double NameSpacing() const;
  // The first data source's name of this axis; false when there is none.
  bool GetAxisNameText(char* buffer, size_t max) const;
  // The own level of the persisted form, without the 3D area level below it.
  int SerializeAxisLevel(CChartArchive& ar);
  // A string's text page: disable bits and, for the name, the axis name as its text.
  void AddStringPages(CStringElement& string, CPropertySheet* sheet, const char* title,
                      int disableBits, bool withName);
  // The "Axis" page, the label font page, the name font page (when asked for), the base pages.
  void AddAxisPages(CPropertySheet* sheet, bool withNamePage);
  int ApplyAxisPage(CPropertyPage* page, int apply);
  bool IsPicking() const;
  void Redraw();
};

class CXAxisElement : public CAxisElement {
 public:
  CXAxisElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  // One tick per whole unit of the range.
  void GetTickPoints(std::unique_ptr<Point3[]>& points, int& count) const override;
  // The category labels; the first data source with a label for an index wins. Labels that
  // would run into each other are thinned regularly: every k-th, the first and the last kept.
  void DrawLabels(CGLRenderer* scene) override;
  void DrawName(CGLRenderer* scene) override;
  double AxisComponent(const Point3& point) const override;
  void GetSourceRange(CDataSource* source, double& minimum, double& maximum) override;
  int AxisIndex() const override;
};

class CYAxisElement : public CAxisElement {
 public:
  CYAxisElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  // TickCount ticks, evenly or geometrically spaced.
  void GetTickPoints(std::unique_ptr<Point3[]>& points, int& count) const override;
  // The numbers at the ticks.
  void DrawLabels(CGLRenderer* scene) override;
  // Written top to bottom beside the middle of the axis.
  void DrawName(CGLRenderer* scene) override;
  double AxisComponent(const Point3& point) const override;
  // With NiceRange, widened to nice ticks (sets TickCount, TickStep and LabelDecimals).
  void GetSourceRange(CDataSource* source, double& minimum, double& maximum) override;
  int AxisIndex() const override;
};

class CZAxisElement : public CAxisElement {
 public:
  CZAxisElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  // No name font page: the Z axis draws no name.
  void AddPropertyPages(CPropertySheet* sheet) override;
  void GetTickPoints(std::unique_ptr<Point3[]>& points, int& count) const override;
  // The series names of the groups drawn against the axis.
  void DrawLabels(CGLRenderer* scene) override;
  double AxisComponent(const Point3& point) const override;
  void GetSourceRange(CDataSource* source, double& minimum, double& maximum) override;
  int AxisIndex() const override;
};
