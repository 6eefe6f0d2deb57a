// What the nodes of a chart's tree need of the chart they belong to and of the window that shows
// it, so that elements and groups depend on nothing above core/: the chart layer implements these
// (CChart derives from CChartRoot, CChartWindow implements IChartWindow).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ClassIds.h"
#include "core/ElementGroup.h"
#include "model/TextureReferences.h"
#include "render/Colors.h"
#include "render/ExportFormat.h"
#include "render/GLRenderer.h"

class CDataSource;
class CGlyphAtlasCache;
class CElement;
class CPropertySheet;
class IGLSurface;
class IWindowHost;

// Style bits: the furniture of a chart.
constexpr int32_t kStyleWalls = 0x1;  // walls, and the 3D group
constexpr int32_t kStylePie = 0x2;    // 3D group without furniture
constexpr int32_t kStyleArea = 0x4;
constexpr int32_t kStyleTitle = 0x8;
constexpr int32_t kStyleLegend = 0x10;
constexpr int32_t kStyleAxes = 0x20;
constexpr int32_t kStyleSecondYAxis = 0x80;
constexpr int32_t kStyleGrids = 0x200;
constexpr int32_t kStyleScrollX = 0x400;
constexpr int32_t kStyleScrollY = 0x800;
constexpr int32_t kStyleScrollZ = 0x1000;
constexpr int32_t kStyle3DFurniture = 0x2000;

// Render modes of the window. Modes 2 and 4 count as picking.
constexpr int kRenderIdle = 0;
constexpr int kRenderPaint = 1;
constexpr int kRenderPick = 2;
constexpr int kRenderExport = 3;
constexpr int kRenderPickAlt = 4;
constexpr int kRenderPrint = 5;

// The window that shows a chart, as its elements use it: the renderer and the drawing mode, the
// texture table and display lists, the window host, the edit state, printing and export.
class IChartWindow : public ITextureReferences {
 public:
  virtual CGLRenderer* Renderer() const = 0;
  virtual int GetRenderMode() const = 0;
  virtual bool IsPicking() const = 0;
  // Draws every chart at once in painting mode (a sheet moved the chart).
  virtual void RepaintAll() = 0;
  virtual PixelRectangle GetClientRect() = 0;
  // The client rectangle in pixels of the chart as designed (a screen the toolkit scales has more).
  virtual PixelRectangle GetDesignRect() = 0;
  virtual IWindowHost* Host() const = 0;
  virtual IGLSurface* Surface() const = 0;
  // The surface drawn into now: the window's in painting and picking modes (or when asked for
  // explicitly), the export surface while exporting and printing, none at rest.
  virtual IGLSurface* DrawSurface(bool window = false) const = 0;
  // What line widths are multiplied by now: the export scale while exporting or printing, else
  // the screen's scale.
  virtual double LineScale() const = 0;
  virtual double GetExportScale() const = 0;
  virtual int GetPrintScale() const = 0;

  virtual int ReleaseTextureRef(int id, int count) = 0;
  virtual bool GetTextureSize(int id, int& width, int& height) const = 0;
  virtual const std::string& TexturesDirectory() const = 0;
  // The glyph atlases that text of one font and size shares in the current context.
  virtual CGlyphAtlasCache& GlyphAtlases() = 0;
  virtual int AllocateDisplayLists(int n) = 0;

  virtual void SetModified(int modified) = 0;
  // A change is complete: the edit history records it under this name.
  virtual void ChangeComplete(const char* name, int mergeKind = 0) = 0;
  virtual int GetMoveMode() const = 0;
  virtual void SetMoveMode(int mode) = 0;
  virtual CElement* GetSelectedElement() const = 0;
  virtual void SetSelectedElement(CElement* element) = 0;
  // A new property sheet for this window (deleted by the caller); null when it cannot be made.
  virtual CPropertySheet* CreatePropertySheet() = 0;

  // One off-screen pass each: the printer dialog and print, a picture file. 0 or an error code.
  virtual int PrintCharts(int scale) = 0;
  virtual int ExportPicture(const char* path, int width, int height, ExportFormat format,
                            int qualityLoss) = 0;
};

// A series group as the axes and the legend read it: the axes it is bound to, its data and its
// legend entries.
class ISeriesView {
 public:
  // The InstanceNo of the axis of this class (kClassXAxisElement ...) the group is bound to; -1
  // for none or another class.
  virtual int32_t AxisInstanceOf(int32_t axisClass) const = 0;
  // The axis element of this class the group is bound to, or null.
  virtual CElement* SeriesAxis(int32_t axisClass) = 0;
  virtual CDataSource* GetDataSource() const = 0;
  virtual bool IsInLegend() const = 0;
  virtual int GetLegendCount(int all) = 0;
  virtual bool GetExtraLegendEntry(int& entry) = 0;
  virtual bool GetLegendTexture(int entry, int& texture) = 0;
  virtual bool GetLegendColor(int entry, float& r, float& g, float& b) = 0;
  virtual bool GetLegendText(int entry, char* buffer, size_t max, int all, int forLegend) = 0;
  virtual bool SetLegendText(int entry, const char* text, int all) = 0;
  virtual bool IsLegendEntryEmpty(int entry) = 0;

 protected:
  ~ISeriesView() = default;
};

// The root of a chart's tree as its nodes see it: the scene settings they read and write (pass,
// light, rotation, projection, instance counters) and what the chart does for them.
class CChartRoot : public CElementGroup {
 public:
  static constexpr int32_t kDefaultLayerCount = 100;

  CChartRoot(int32_t typeId, const RelativeRectangle& relRect, IChartWindow* window,
             int32_t styleFlags);

  // The window that shows the chart, or null.
  IChartWindow* GetChartWindow() const { return WindowContext; }

  // The next InstanceNo for typeId, counted up; -1 (nothing counted) for a TypeId outside 0..46.
  int32_t NextInstanceNo(int32_t typeId);
  // How many InstanceNo were handed out for typeId; 0 outside 0..46.
  int32_t InstanceCount(int32_t typeId) const;
  // Sets the counter of typeId (series groups renumber their data elements on every draw).
  void SetInstanceCount(int32_t typeId, int32_t count);
  // Depth of flat layer k between the near and far planes.
  float DepthOfLayer(int k) const;

  // Draws the chart again at once on the window.
  virtual void Redraw() = 0;
  // add = 0 sets the three angles (degrees), otherwise adds them.
  virtual void SetRotation(float x, float y, float z, int add) = 0;
  // A scene rectangle in window pixels, y counted upward (left, top, right, bottom).
  virtual WindowRect SceneToWindowRect(const SceneRectangle& sceneRect) const = 0;
  // Name of a "*.bmp" file of the textures directory: file k + 1 in name order for k > 0 (the last
  // one when there are fewer), the last one for k <= 0. False when there is none.
  virtual bool FindBitmapFile(int k, char* name, size_t capacity) const = 0;
  // "Get another element": a popup menu of every furniture element at screen point (x, y).
  virtual CElement* ChooseElementMenu(int x, int y) = 0;
  // The series groups, in order; null after the last.
  virtual ISeriesView* FirstSeriesView() = 0;
  virtual ISeriesView* NextSeriesView() = 0;
  virtual CDataSource* FirstSeriesDataSource() = 0;
  // The window's data source with this SourceId; null for id < 0 or when there is none.
  virtual CDataSource* DataSourceById(int32_t id) const = 0;

  int32_t GetStyleFlags() const { return StyleFlags; }
  void SetStyleFlags(int32_t flags) { StyleFlags = flags; }
  int32_t GetCurrentPass() const { return CurrentPass; }
  void SetCurrentPass(int32_t pass) { CurrentPass = pass; }
  int32_t GetLightingOff() const { return LightingOff; }
  void SetLightingOff(int32_t off) { LightingOff = off; }
  int32_t GetTexturesOff() const { return TexturesOff; }
  void SetTexturesOff(int32_t off) { TexturesOff = off; }
  int32_t GetLightsApplied() const { return LightsApplied; }
  void SetLightsApplied(int32_t applied) { LightsApplied = applied; }
  void GetProjection(ProjectionParams& out) const { out = Projection; }
  void SetProjection(const ProjectionParams& params) { Projection = params; }

  // Which furniture the chart has (kStyle*).
  int32_t StyleFlags;
  ProjectionParams Projection;
  // How much deeper than Projection's near and far planes this drawing's view volume is: an
  // orthographic scene grows with the picture in x and y (256 pixels a unit), so a large picture
  // takes its depths, and the layers between them, as far apart to keep its front inside.
  double DepthScale = 1.0;
  int32_t LayerCount = kDefaultLayerCount;
  // 1 while the flat pass is drawn, 0 during the rotated pass and at rest.
  int32_t CurrentPass = 0;
  // True while the flat pass draws the annotations, after the rotated pass and over it.
  bool DrawingAnnotations = false;
  // Elements and groups drawn since the chart cleared its depth for this paint: the first one
  // may clear its colour as well where that shows the same pixels as drawing over it.
  int32_t DrawnSinceClear = 0;
  float RotationX = 0.0f;
  float RotationY = 0.0f;
  float RotationZ = 0.0f;
  int32_t LightId = 0;
  float LightAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
  float LightDiffuse[4] = {0.4f, 0.4f, 0.4f, 1.0f};
  float LightSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float LightPosition[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  float Shininess = 64.0f;
  float MaterialSpecular[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  int32_t LightsApplied = 1;
  int32_t LightingOff = 0;
  int32_t TexturesOff = 0;
  int32_t InstanceCounters[kTypeIdCount] = {};

 protected:
  IChartWindow* WindowContext;
};

// glLineWidth and glLineStipple for what the window draws now: widths and stipple repeats grow with
// a high-resolution export so the picture is the same, only finer. A null window draws as is.
void SetScaledLineWidth(const IChartWindow* window, float width);
void SetScaledLineStipple(const IChartWindow* window, int factor, uint16_t pattern);
