// The base of the series groups: turns the points of one data source into data elements on every
// draw (the layout shared by the bar, stacked bar, bubble, point, scattered, line, area and
// surface charts), keeps the map from element numbers to points, and answers the legend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/ChartContext.h"
#include "core/ElementGroup.h"
#include "core/PointerList.h"

class CAxisElement;
class CBarBatch;
class CDataElement;
class CDataSource;
class CStringElement;

// The point a data element showed in the last draw.
struct SeriesPointPair {
  int32_t Series = 0;
  int32_t Point = 0;
};

class CSeriesGroup : public CElementGroup, public ISeriesView {
 public:
  static constexpr int32_t kInitialRegistryCapacity = 256;
  static constexpr int32_t kRegistryGrowth = 128;

  CSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
               CChartRoot* chart);
  ~CSeriesGroup() override;

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // The group search, then: a data element number placed by the last draw yields an element that
  // addresses the point that number showed.
  bool FindObject(int32_t typeId, int32_t instanceNo, CChartObject*& out) override;
  void RecreateResources() override;
  // The data layout; the group's elements are drawn only here, in the rotated pass.
  void Render(const PixelRectangle& parentPixelRect, const SceneRectangle& parentSceneRect) override;

  // Every series gets a random light colour.
  virtual void ApplyDefaultStyle();
  virtual void ResetStyle();
  // TypeId of the data elements this group creates.
  virtual int32_t GetDataElementType() const;
  // k-th (axis, value-units divisor) pair for the unit width; 1 when a further pair exists.
  virtual int GetWidthAxis(CAxisElement*& axis, double& factor, int k);
  // The smallest scene length of 1/factor value units over the width pairs (1.0 without axis).
  virtual double GetUnitWidth();
  // Scene position of a point (stepping back over hidden points) for joining neighbours.
  virtual bool GetPointPosition(int point, int series, double& x, double& yBase, double& z,
                                double& y);
  int GetLegendCount(int all) override;
  // An entry shown after entries 0 .. GetLegendCount(1) - 1 that is not one of them (the pie's
  // collected slice); false when there is none.
  bool GetExtraLegendEntry(int& entry) override;
  bool GetLegendTexture(int entry, int& texture) override;
  bool GetLegendColor(int entry, float& r, float& g, float& b) override;
  bool GetLegendText(int entry, char* buffer, size_t max, int all, int forLegend) override;
  bool SetLegendText(int entry, const char* text, int all) override;
  bool IsLegendEntryEmpty(int entry) override;
  virtual float GetLabelHeight();
  // Pixels per scene unit across the 3D box as last laid out; 0 before any layout.
  double PixelsPerSceneUnit() const;
  // Axis ranges of the data source from its data; 4 without a data source.
  virtual int RecomputeRanges();
  // The n-th non-empty series (series := its index, result 0); the series count when none.
  virtual int GetLegendEntry(int n, int& series);

  CDataSource* GetDataSource() const override;
  void SetDataSourceId(int32_t id) { DataSourceId = id; }
  int32_t GetDataSourceId() const { return DataSourceId; }
  void SetAxisInstances(int32_t x, int32_t y, int32_t z);
  // 0 counts as 1; a change invalidates the elements' geometry.
  void SetStackSize(uint32_t n);
  uint32_t GetStackSize() const { return StackSize; }
  bool IsInLegend() const override { return InLegend != 0; }
  // The axis (TypeId 23, 24, 25) this group is drawn against; null otherwise.
  CAxisElement* FindAxis(int32_t typeId);
  int32_t AxisInstanceOf(int32_t axisClass) const override;
  CElement* SeriesAxis(int32_t axisClass) override;
  CDataElement* FirstDataElement();
  CDataElement* NextDataElement();
  CDataElement* FindDataElement(int series, int point);
  // While a layout pass runs, FindDataElement answers from an index of the data elements by their
  // (series, point), built once per pass, so a pass over n points costs O(n) and not O(n^2).
  // Elements created during the pass are added with IndexDataElement.
  void BeginElementLookup();
  void EndElementLookup();
  void IndexDataElement(CDataElement* element);
  // A data element made during a layout is numbered by the registry like every other one; the
  // number its constructor took from the chart's counter is given back, so the draw leaves no gap
  // and a chart numbers its elements the same before and after a save and reopen.
  void GiveBackConstructorNumber(CDataElement* element);
  CDataElement* FindSeriesElement(int series);
  // The series element, created on demand; null only when creation fails.
  CDataElement* GetSeriesElement(int series);
  void InvalidateElements();
  // Numbers the element with the next InstanceNo of the data element type and records the point.
  void RegisterElement(CDataElement* element, int series, int point);

  // The bars of a layout pass are collected into the group's arrays and drawn together when the
  // pass ends (groups whose elements are bars); null outside such a pass.
  CBarBatch* ActiveBarBatch() const { return BarBatchActive ? BarBatch.get() : nullptr; }
  void BeginBarBatch();
  void EndBarBatch();

  CStringElement* GetDataLabelElement() const { return DataLabelElement; }

  // Transparent elements wait while the group draws its opaque ones (DeferTransparent takes an
  // element; false while the waiting ones are being drawn) and are drawn at the end of the
  // group's drawing (EndRender): blended at half opacity, without writing depth, so that what
  // lies behind them shows through.
  bool DeferTransparent(CDataElement* element);
  bool IsDrawingTransparent() const { return DrawingTransparent; }
  void BeginRender() override;
  void EndRender() override;
  // The point a number of the last draw showed; false outside the registry.
  bool RegisteredPoint(int32_t instanceNo, SeriesPointPair& pair) const;

  CPointerList SeriesElements;
  CAxisElement* XAxis = nullptr;
  CAxisElement* YAxis = nullptr;
  CAxisElement* ZAxis = nullptr;
  CStringElement* DataLabelElement = nullptr;
  PointerListNode* ElementCursor = nullptr;
  int32_t XAxisInstance = -1;
  int32_t YAxisInstance = -1;
  int32_t ZAxisInstance = -1;
  std::vector<SeriesPointPair> ElementRegistry;
  int32_t FirstInstance = 0;
  int32_t PlacedCount = 0;
  int32_t RegistryCapacity = kInitialRegistryCapacity;
  int32_t InLegend = 1;
  int32_t DataSourceId = -1;
  uint32_t StackSize = 1;
  float LabelHeight = 10.0f;

 protected:
  // A random light colour for series s.
  static void ApplyDefaultColor(CDataSource& source, int s);
  // Picking or painting with a GL scene object in a GL drawing mode.
  bool CanDrawScene() const;
  bool IsPicking() const;
  // Axis coordinate of a value; false when the value lies outside the axis range.
  static bool AxisCoordinate(CAxisElement* axis, double value, double& coordinate);

 private:
  void DeleteSeriesElements();
  int LoadSeriesElements(CChartArchive& ar);
  int StoreSeriesElements(CChartArchive& ar);
  void LayOutPoints(CDataSource& source);

 private:
  static uint64_t PairKey(int series, int point) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(series)) << 32) | static_cast<uint32_t>(point);
  }
  // The pass's index of elements by (series, point): a grid over the pairs the elements carry,
  // kept across passes so that a redraw allocates nothing, and a map for pairs beyond it (elements
  // made during the pass, stray pairs of a file).
  CDataElement** GridCell(int series, int point);
  void IndexPair(CDataElement* element, int series, int point);
  std::vector<CDataElement*> ElementGrid;
  struct LookupEntry {
    CDataElement* Element;
    int Series, Point;
  };
  std::vector<LookupEntry> LookupScratch;  // the list's data elements, in order
  int GridSeries = 0, GridPoints = 0;
  std::unordered_map<uint64_t, CDataElement*> ElementIndex;
  bool ElementIndexActive = false;
  std::vector<CDataElement*> TransparentElements;
  bool DrawingTransparent = false;
  std::unique_ptr<CBarBatch> BarBatch;
  bool BarBatchActive = false;
};
// Keeps a series group's element index for the lifetime of one layout pass.
class CElementLookup {
 public:
  explicit CElementLookup(CSeriesGroup& group) : Group(group) { Group.BeginElementLookup(); }
  ~CElementLookup() { Group.EndElementLookup(); }
  CElementLookup(const CElementLookup&) = delete;
  CElementLookup& operator=(const CElementLookup&) = delete;

 private:
  CSeriesGroup& Group;
};

