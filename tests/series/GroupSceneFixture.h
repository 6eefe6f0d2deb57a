// A chart with its furniture in a window object drawing into an off-screen surface, for the tests
// of the frame, 3D and series groups and of the box elements. Helpers project scene points the way
// the rotated pass drew them and read the pixel there.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "series/DataElement.h"
#include "model/DataSource.h"
#include "model/DataSourceBuilder.h"
#include "furniture/FurnitureGroup.h"
#include "series/SeriesGroup.h"
#include "furniture/ActiveElements.h"
#include "furniture/AreaElements.h"
#include "furniture/AxisElements.h"
#include "platform/headless/OffscreenSurface.h"
#include "render/GLRenderer.h"
#include "render/Point3.h"
#include "support/GLTest.h"
#include "support/MatrixProbe.h"

// Named apart from the other fixtures linked into the same test programs.
namespace groups_test {

// StyleFlags of the bar chart: area, title, legend, walls, axes, grids, 3D furniture.
constexpr int32_t kBarStyle = 8765;


// A data element that remembers its draws.
class TestDataElement : public CDataElement {
 public:
  TestDataElement(int32_t typeId, CChartNode* parent, CChartRoot* chart)
      : CDataElement(typeId, kWholeParent, parent, chart) {}
  int Draw(CGLRenderer*) override {
    ++DrawCount;
    return 0;
  }
  int DrawCount = 0;
};

// The series group framework with the bar element type and a factory for test elements.
class TestSeriesGroup : public CSeriesGroup {
 public:
  TestSeriesGroup(int32_t typeId, CChartNode* parent, CChartRoot* chart)
      : CSeriesGroup(typeId, kWholeParent, parent, chart) {}
  int32_t GetDataElementType() const override { return ElementType; }
  CChartNode* CreateObject(int32_t typeId) override {
    if (typeId == ElementType) return new TestDataElement(typeId, this, Chart);
    return CSeriesGroup::CreateObject(typeId);
  }
  int GetWidthAxis(CAxisElement*& axis, double& factor, int k) override {
    if (WidthPairs.empty()) return CSeriesGroup::GetWidthAxis(axis, factor, k);
    axis = WidthPairs[k].first == 0 ? XAxis : WidthPairs[k].first == 1 ? YAxis : ZAxis;
    factor = WidthPairs[k].second;
    return k + 1 < static_cast<int>(WidthPairs.size()) ? 1 : 0;
  }
  int32_t ElementType = kClass3DBarDataElement;
  // (axis number, divisor) pairs replacing the base pair when not empty.
  std::vector<std::pair<int, double>> WidthPairs;
};

// One data point of a test data source.
struct PointSpec {
  double X = 0, Y = 0, Z = 0, Size = 0;
};

class GroupSceneTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  // A data source in the window with these points, series named "S0", "S1", ...; axis ranges
  // as given. Returns its SourceId.
  int AddPoints(const std::vector<std::vector<PointSpec>>& series, double xMin, double xMax,
                double yMin, double yMax, double zMin, double zMax) {
    CDataSourceBuilder builder;
    if (builder.Create() != 0) return -1;
    for (size_t s = 0; s < series.size(); ++s) {
      const std::string name = "S" + std::to_string(s);
      builder.AddSeries(name.c_str());
      for (const PointSpec& p : series[s]) builder.AddPoint(p.Z, p.X, p.Y, p.Size, nullptr);
    }
    CDataSource* source = builder.GetDataSource();
    source->SetAxisRange(xMin, xMax, 0);
    source->SetAxisRange(yMin, yMax, 1);
    source->SetAxisRange(zMin, zMax, 2);
    const int id = Window->NextFreeSourceId();
    source->SetSourceId(id);
    if (!Window->AddDataSource(source)) {
      delete source;
      return -1;
    }
    return id;
  }

  // Series of values: X = point index, Z = series index.
  int AddValues(const std::vector<std::vector<double>>& values, double xMax, double yMin,
                double yMax, double zMax) {
    std::vector<std::vector<PointSpec>> series;
    for (size_t s = 0; s < values.size(); ++s) {
      series.emplace_back();
      for (size_t p = 0; p < values[s].size(); ++p)
        series.back().push_back({static_cast<double>(p), values[s][p], static_cast<double>(s), 0});
    }
    return AddPoints(series, -1, xMax, yMin, yMax, -1, zMax);
  }

  void SetUp() override {
    // The window chooses the pixel format, which makes the context.
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Host->SetClientRect({0, 0, kWidth, kHeight});
    Window = std::make_unique<CChartWindow>(Surface.get(), &*Host);
    ASSERT_TRUE(Window->SetupGL(kDrawingModeGL)) << "no off-screen GL context";
  }

  void TearDown() override {
    Window.reset();
    Surface.reset();
  }

  CChart* MakeChart(int32_t style) {
    CChart* chart = Window->AddChart(style, kWholeParent);
    if (chart != nullptr) chart->Initialize();
    return chart;
  }

  static C3DGroup* BoxOf(CChart* chart) {
    CChartObject* found = nullptr;
    chart->FindInChart(kClass3DGroup, 0, found);
    return found != nullptr && found->IsKindOf(kClass3DGroup) ? static_cast<C3DGroup*>(found)
                                                              : nullptr;
  }

  static CFrameGroup* FrameOf(CChart* chart) {
    auto* group = static_cast<CElementGroup*>(chart->SubGroups.GetAt(chart->SubGroups.GetHead()));
    return group != nullptr && group->IsKindOf(kClassFrameGroup) ? static_cast<CFrameGroup*>(group)
                                                                 : nullptr;
  }

  // Elements of a group that answer IsKindOf(classId), in list order.
  template <class T>
  static std::vector<T*> ElementsOf(CElementGroup& group, int32_t classId) {
    std::vector<T*> out;
    for (CElement* element : group.ElementItems())
      if (element->IsKindOf(classId)) out.push_back(static_cast<T*>(element));
    return out;
  }

  // A probe at the end of the 3D group: it sees the model-view of the box's elements.
  MatrixProbe* AddProbe(C3DGroup* box) {
    auto* probe = new MatrixProbe(box, box->Chart);
    box->AddElement(probe);
    return probe;
  }

  // A data source in the window: one series per row of values (X = point index, Z = series
  // index), axis ranges as given. Returns its SourceId.
  int AddSource(const std::vector<std::vector<double>>& series, double xMin, double xMax,
                double yMin, double yMax, double zMin, double zMax) {
    CDataSourceBuilder builder;
    if (builder.Create() != 0) return -1;
    for (size_t s = 0; s < series.size(); ++s) {
      builder.AddSeries("Series");
      for (size_t p = 0; p < series[s].size(); ++p)
        builder.AddPoint(static_cast<double>(s), static_cast<double>(p), series[s][p], 0.0,
                         nullptr);
    }
    CDataSource* source = builder.GetDataSource();
    source->SetAxisRange(xMin, xMax, 0);
    source->SetAxisRange(yMin, yMax, 1);
    source->SetAxisRange(zMin, zMax, 2);
    const int id = Window->NextFreeSourceId();
    source->SetSourceId(id);
    if (!Window->AddDataSource(source)) {
      delete source;
      return -1;
    }
    return id;
  }

  TestSeriesGroup* AddSeriesGroup(CChart* chart, int sourceId, int32_t typeId = kClassBarSeriesGroup) {
    auto* group = new TestSeriesGroup(typeId, chart, chart);
    group->SetDataSourceId(sourceId);
    group->SetAxisInstances(0, 0, 0);
    chart->AddSubGroup(group);
    return group;
  }

  void Paint(CChart* chart) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    chart->DrawChart(Window->GetClientRect(), nullptr);
    glFinish();
  }

  // Window position (x from the left, y from the bottom) of a scene point of the probe's pass.
  static bool Project(const MatrixProbe& probe, const Point3& point, int& x, int& y) {
    double wx = 0, wy = 0, wz = 0;
    if (gluProject(point.GetX(), point.GetY(), point.GetZ(), probe.ModelView, probe.Projection,
                   probe.Viewport, &wx, &wy, &wz) != GL_TRUE)
      return false;
    x = static_cast<int>(wx);
    y = static_cast<int>(wy);
    return true;
  }

  // The mean of the four scaled corners of a box element.
  static Point3 CentreOf(const C3DAreaElement& element) {
    Point3 sum;
    for (int i = 0; i < 4; ++i) {
      Point3 corner;
      element.ScaledCornerPoint(i, corner);
      sum.Add(corner);
    }
    return Point3(sum.GetX() / 4, sum.GetY() / 4, sum.GetZ() / 4);
  }

  Rgb PixelAt(int x, int y) {
    std::vector<uint8_t> rgb;
    if (!Surface->ReadPixels(x, y, 1, 1, rgb)) return Rgb{-1, -1, -1};
    return Rgb{rgb[0], rgb[1], rgb[2]};
  }

  std::unique_ptr<COffscreenSurface> Surface;
  ScopedHeadlessHost Host;
  std::unique_ptr<CChartWindow> Window;
};

}  // namespace groups_test
