// The root of one chart's object tree. It is its own parent and chart, hands out the InstanceNo of
// every object created in it, and knows the window that shows it. It owns the scene: the style
// word (which furniture the chart has), view and projection, the orientation of the rotated pass,
// one light with its material, and it draws itself in two passes and finds the element under a
// pixel by colour picking.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "core/PointerList.h"
#include "render/Colors.h"
#include "render/GLRenderer.h"

class CAxisElement;
class CChartArchive;
class CChartWindow;
class CDataSource;
class CElement;
class CSeriesGroup;
class IGLSurface;

// What FindElementAt does with the element it found.
enum PickAction : int {
  kPickSelect = 0,
  kPickPropertySheet = 1,
  kPickContextMenu = 2,
  kPickToolTip = 3,
};

// Where a paint goes: the surface to present on and the part of the client area to repaint
// (client pixels, y downward).
struct DrawTarget {
  IGLSurface* Surface = nullptr;
  PixelRectangle Clip;
};

class CChart : public CChartRoot {
 public:
  CChart(CChartWindow* window, int32_t styleFlags, int32_t chartNumber,
         const RelativeRectangle& relRect);
  ~CChart() override;

  // The chart level, then the group level. A load without the save-all flag leaves only the
  // frame group (series groups are not part of such a stream).
  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // Default light and material, then the frame group with the furniture the style asks for.
  void Initialize() override;
  // out := null, then FindObject over the whole tree.
  bool FindInChart(int32_t typeId, int32_t instanceNo, CChartObject*& out) override;
  // Light and material again, then every child.
  void RecreateResources() override;

  // Light. Null groups of 4 floats leave the stored values alone.
  void SetChartLight(int32_t lightId, const float* ambient, const float* diffuse,
                     const float* specular, const float* position);
  // Null specular keeps the stored material specular.
  void SetMaterial(float shininess, const float* specular);
  void GetChartLight(int32_t& lightId, float ambient[4], float diffuse[4], float specular[4],
                     float position[4]) const;
  // The light through the renderer, then the front material; LightsApplied := 1.
  void ApplyLights();

  // add = 0 sets the three angles (degrees), otherwise adds them.
  void SetRotation(float x, float y, float z, int add) override;
  void GetRotation(float& x, float& y, float& z) const;
  // Turns the scene by step degrees about the viewer's X, Y or Z axis (0, 1, 2) and expresses
  // the result as the three angles again. Marks the window modified.
  void RotateAboutViewAxis(float step, int axis);

  // Draws the chart into the window's GL context: the flat pass, then the rotated pass. windowRect
  // is the client rectangle; band, when given, clips to its rectangle and is presented on. 0.
  int DrawChart(const PixelRectangle& windowRect, const DrawTarget* band);
  // Draws the chart again at once on the window (painting mode unless another mode is running).
  void Redraw() override;
  // One pick pass inside a 7 x 7 box around (x, y) (client pixels, y downward): the element whose
  // pick colour is nearest to the pixel read back, or null when nothing was drawn there.
  CElement* PickAt(int x, int y, const PixelRectangle& windowRect);
  // Picks the element at (x, y) and acts on it (PickAction). Null outside the chart, while the
  // window is rendering, or without a GL drawing mode.
  CElement* FindElementAt(int x, int y, int action, const PixelRectangle& windowRect);
  // "Get another element": a popup menu of every furniture element at screen point (x, y); the
  // chosen element or null.
  CElement* ChooseElementMenu(int x, int y) override;

  // Series groups: every sub-group after the first (the frame group).
  CSeriesGroup* FirstSeriesGroup();
  CSeriesGroup* NextSeriesGroup();
  ISeriesView* FirstSeriesView() override;
  ISeriesView* NextSeriesView() override;
  CDataSource* FirstSeriesDataSource() override;
  // A new series group of typeId bound to data source sourceId and the axes with instances
  // (x, y, z), appended to the chart; null when typeId makes no series group.
  CSeriesGroup* AddSeriesGroup(int32_t typeId, int32_t sourceId, int32_t xAxis, int32_t yAxis,
                               int32_t zAxis);
  // The window's data source with this SourceId; null for id < 0 or when there is none.
  CDataSource* DataSourceById(int32_t id) const override;
  // The first series group's answer for the axis of typeId, or null.
  CAxisElement* FindSeriesAxis(int32_t typeId);

  // A scene rectangle in window pixels, y counted upward (left, top, right, bottom).
  WindowRect SceneToWindowRect(const SceneRectangle& sceneRect) const override;
  // Name of a "*.bmp" file of the textures directory: file k + 1 in name order for k > 0 (the last
  // one when there are fewer), the last one for k <= 0. False when there is none.
  bool FindBitmapFile(int k, char* name, size_t capacity) const override;

  void SetWindow(CChartWindow* window);

  CChartWindow* Window;
  PointerListNode* SeriesCursor = nullptr;
  int32_t IgnoreBand = 0;

 protected:
  // The frame group and the furniture the style asks for (run by Initialize after the light).
  void CreateFurniture();

 private:
  CSeriesGroup* SeriesGroupAt(PointerListNode* node) const;
  void DeleteSeriesGroups();
};
