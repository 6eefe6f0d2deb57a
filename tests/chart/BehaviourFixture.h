// The editor as a person uses it: a bar-style chart (StyleFlags 8765) in a chart window on an
// off-screen surface, driven only by the window messages the real window sends, with a scripted
// window host (menus, message boxes) and a scripted property-sheet host. Helpers project points
// of the 3D box the way the last paint drew them and read what the person sees.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "model/DataSource.h"
#include "model/DataSourceBuilder.h"
#include "furniture/FurnitureGroup.h"
#include "series/SeriesGroup.h"
#include "furniture/AreaElements.h"
#include "furniture/AxisElements.h"
#include "platform/PropertySheetHost.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessSheetHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "render/Point3.h"
#include "support/GLTest.h"
#include "support/MatrixProbe.h"

namespace behaviour_test {

// The bar template's furniture: area, title, legend, walls, axes, grids, 3D furniture.
constexpr int32_t kBarStyle = 8765;
// The orientation the bar template starts with.
constexpr float kSampleRotation[3] = {15.50409984588623f, -14.477499961853027f,
                                      -3.967099905014038f};

using MenuChoice = CHeadlessHost::MenuChoice;

// The pick colour of id n as the RGBA8 surface stores it.
inline Rgb PickRgb(int n) { return Rgb{(n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF}; }


// The matrices the rotated pass drew the box with.
struct BoxView {
  double ModelView[16] = {};
  double Projection[16] = {};
  GLint Viewport[4] = {};
};

class BehaviourTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  void SetUp() override {
    SetFocusHost(&Host);
    SetSheetHost(&Sheets);
    SetCopiedElement(kTypeNone, -1);
    Host.SetClientRect({0, 0, kWidth, kHeight});
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Window = std::make_unique<CChartWindow>(Surface.get(), &Host);
    ASSERT_TRUE(Window->SetupGL(kDrawingModeGL)) << "no off-screen GL context";
    Chart = AddBarChart(kWholeParent);
    ASSERT_NE(Chart, nullptr);
  }

  void TearDown() override {
    Window.reset();
    Surface.reset();
    SetCopiedElement(kTypeNone, -1);
    SetSheetHost(nullptr);
    SetFocusHost(nullptr);
  }

  CChart* AddBarChart(const RelativeRectangle& rel) {
    CChart* chart = Window->AddChart(kBarStyle, rel);
    if (chart == nullptr) return nullptr;
    chart->Initialize();
    chart->SetRotation(kSampleRotation[0], kSampleRotation[1], kSampleRotation[2], 0);
    return chart;
  }

  // A series group on a data source without series: the axes get their names and ranges from
  // it, the grids their ticks, the title its text. Returns the data source.
  CDataSource* AddEmptySeriesGroup(CChart* chart, const char* title = "Empty Template") {
    CDataSourceBuilder builder;
    EXPECT_EQ(builder.Create(), 0);
    builder.SetTitle(title);
    builder.SetDefaultRanges();
    builder.SetDataRange(0.0, 10.0, 1);
    builder.SetAxisName("X Axis", 0);
    builder.SetAxisName("Y Axis", 1);
    builder.SetAxisName("Z Axis", 2);
    CDataSource* source = builder.GetDataSource();
    source->SetSourceId(Window->NextFreeSourceId());
    EXPECT_TRUE(Window->AddDataSource(source));
    auto* group = new CSeriesGroup(kClassSeriesGroup, kWholeParent, chart, chart);
    group->SetDataSourceId(source->GetSourceId());
    group->SetAxisInstances(0, 0, 0);
    EXPECT_TRUE(chart->AddSubGroup(group));
    return source;
  }

  // ---- messages ------------------------------------------------------------------------------

  int Send(const WindowMessage& m) { return Window->HandleWindowMessage(m); }
  static WindowMessage Mouse(MessageKind kind, int x, int y, uint32_t buttons = 0) {
    WindowMessage m;
    m.Kind = kind;
    m.X = x;
    m.Y = y;
    m.Buttons = buttons;
    return m;
  }
  int Paint() {
    WindowMessage m;
    m.Kind = MessageKind::Paint;
    m.PaintRect = {0, 0, kWidth, kHeight};
    const int handled = Send(m);
    glFinish();
    return handled;
  }
  int Key(int code) {
    WindowMessage m;
    m.Kind = MessageKind::KeyDown;
    m.KeyCode = code;
    const int handled = Send(m);
    glFinish();
    return handled;
  }
  // Left button down and up at one point: what was selected in between.
  CElement* Click(int x, int y) {
    Send(Mouse(MessageKind::LeftButtonDown, x, y, MK_LBUTTON));
    CElement* selected = Window->GetSelectedElement();
    Send(Mouse(MessageKind::LeftButtonUp, x, y));
    return selected;
  }
  // A drag with the left button through the given points.
  void Drag(int x0, int y0, const std::vector<std::pair<int, int>>& path) {
    Send(Mouse(MessageKind::LeftButtonDown, x0, y0, MK_LBUTTON));
    int x = x0, y = y0;
    for (auto [px, py] : path) {
      x = px;
      y = py;
      Send(Mouse(MessageKind::MouseMove, x, y, MK_LBUTTON));
    }
    Send(Mouse(MessageKind::LeftButtonUp, x, y));
    glFinish();
  }
  // Right click answered by choosing the menu item with this text ("" cancels). The menu shown.
  CHeadlessHost::ShownMenu RightClick(int x, int y, const std::string& choice = "") {
    Host.ScriptMenuChoices({choice.empty() ? MenuChoice::Cancel() : MenuChoice::ItemText(choice)});
    const size_t before = Host.Menus().size();
    Send(Mouse(MessageKind::RightButtonDown, x, y, MK_RBUTTON));
    Send(Mouse(MessageKind::RightButtonUp, x, y));
    glFinish();
    if (Host.Menus().size() == before) return {};
    return Host.Menus().back();
  }
  void DoubleClick(int x, int y) {
    Send(Mouse(MessageKind::LeftButtonDown, x, y, MK_LBUTTON));
    Send(Mouse(MessageKind::LeftButtonUp, x, y));
    Send(Mouse(MessageKind::LeftButtonDoubleClick, x, y, MK_LBUTTON));
    Send(Mouse(MessageKind::LeftButtonUp, x, y));
    glFinish();
  }

  // ---- what the person sees -----------------------------------------------------------------

  // Client pixel (y downward).
  Rgb ClientPixel(int x, int y) {
    std::vector<uint8_t> rgb;
    if (!Surface->ReadPixels(x, kHeight - 1 - y, 1, 1, rgb)) return Rgb{-1, -1, -1};
    return Rgb{rgb[0], rgb[1], rgb[2]};
  }
  // The whole picture, rows top first (client order), 3 bytes a pixel.
  std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgb;
    Surface->ReadPixels(0, 0, kWidth, kHeight, rgb);
    std::vector<uint8_t> rows(rgb.size());
    const size_t row = static_cast<size_t>(kWidth) * 3;
    for (int y = 0; y < kHeight; ++y)
      std::copy(rgb.begin() + (kHeight - 1 - y) * row, rgb.begin() + (kHeight - y) * row,
                rows.begin() + y * row);
    return rows;
  }
  static Rgb At(const std::vector<uint8_t>& picture, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
    return Rgb{picture[i], picture[i + 1], picture[i + 2]};
  }
  // Text is blended into what lies behind it by its coverage: a pixel shows the text's colour
  // when each channel is within a quarter of the range of it (mostly covered).
  static bool Inked(Rgb pixel, Rgb ink) {
    return std::abs(pixel.r - ink.r) <= 64 && std::abs(pixel.g - ink.g) <= 64 &&
           std::abs(pixel.b - ink.b) <= 64;
  }
  // Over a known background: at least half covered (nearer the text's colour than the paper's).
  static bool Inked(Rgb pixel, Rgb ink, Rgb paper) {
    auto distance = [](Rgb a, Rgb b) {
      return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    return distance(pixel, ink) <= distance(pixel, paper);
  }
  // Pixels showing this text colour inside the client rectangle, and (optionally) everywhere.
  int CountInk(Rgb ink, const PixelRectangle& rect, int* everywhere = nullptr) {
    const std::vector<uint8_t> picture = Picture();
    int inside = 0, all = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (!Inked(At(picture, x, y), ink)) continue;
        ++all;
        if (x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom) ++inside;
      }
    if (everywhere != nullptr) *everywhere = all;
    return inside;
  }
  // Pixels of this colour inside the client rectangle, and (optionally) in the whole picture.
  int Count(Rgb colour, const PixelRectangle& rect, int* everywhere = nullptr) {
    const std::vector<uint8_t> picture = Picture();
    int inside = 0, all = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (At(picture, x, y) != colour) continue;
        ++all;
        if (x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom) ++inside;
      }
    if (everywhere != nullptr) *everywhere = all;
    return inside;
  }

  // ---- the tree -----------------------------------------------------------------------------

  template <class T = CElement>
  T* Find(int32_t typeId, int32_t instance = 0, CChart* chart = nullptr) {
    CChartObject* found = nullptr;
    if (!(chart ? chart : Chart)->FindInChart(typeId, instance, found) || found == nullptr)
      return nullptr;
    return static_cast<T*>(found);
  }
  C3DGroup* Box(CChart* chart = nullptr) { return Find<C3DGroup>(kClass3DGroup, 0, chart); }
  std::vector<C3DAreaElement*> Walls(CChart* chart = nullptr) {
    std::vector<C3DAreaElement*> walls;
    for (CElement* e : Box(chart)->ElementItems())
      if (e->TypeId == kClass3DAreaElement) walls.push_back(static_cast<C3DAreaElement*>(e));
    return walls;
  }
  // The wall with these corner codes (x y z of corners 0 to 3), or null.
  C3DAreaElement* WallWithCorners(const std::vector<int>& codes, CChart* chart = nullptr) {
    for (C3DAreaElement* wall : Walls(chart)) {
      bool same = true;
      for (int i = 0; i < 4 && same; ++i) {
        int x = 0, y = 0, z = 0;
        wall->GetCorner(i, x, y, z);
        same = x == codes[3 * i] && y == codes[3 * i + 1] && z == codes[3 * i + 2];
      }
      if (same) return wall;
    }
    return nullptr;
  }
  C3DAreaElement* InnerBackWall() { return WallWithCorners({1, 1, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1}); }
  C3DAreaElement* InnerFloor() { return WallWithCorners({1, 1, 2, 1, 1, 1, 2, 1, 1, 2, 1, 2}); }
  C3DAreaElement* InnerLeftWall() { return WallWithCorners({1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 1, 1}); }

  // The matrices of the rotated pass as the chart draws it now (one paint with a probe that is
  // taken out again).
  BoxView CaptureBoxView(CChart* chart = nullptr) {
    C3DGroup* box = Box(chart);
    auto* probe = new MatrixProbe(box, box->Chart);
    box->AddElement(probe);
    Paint();
    BoxView view;
    EXPECT_TRUE(probe->Captured);
    std::copy(std::begin(probe->ModelView), std::end(probe->ModelView), view.ModelView);
    std::copy(std::begin(probe->Projection), std::end(probe->Projection), view.Projection);
    std::copy(std::begin(probe->Viewport), std::end(probe->Viewport), view.Viewport);
    box->DeleteElement(probe);
    Paint();
    return view;
  }
  // Client pixel (y downward) of a point of the box.
  static bool Project(const BoxView& view, const Point3& p, int& x, int& y) {
    double wx = 0, wy = 0, wz = 0;
    if (gluProject(p.GetX(), p.GetY(), p.GetZ(), view.ModelView, view.Projection, view.Viewport,
                   &wx, &wy, &wz) != GL_TRUE)
      return false;
    x = static_cast<int>(wx);
    y = kHeight - 1 - static_cast<int>(wy);
    return true;
  }
  static Point3 CentreOf(const C3DAreaElement& element) {
    Point3 sum;
    for (int i = 0; i < 4; ++i) {
      Point3 corner;
      element.ScaledCornerPoint(i, corner);
      sum.Add(corner);
    }
    return Point3(sum.GetX() / 4, sum.GetY() / 4, sum.GetZ() / 4);
  }
  // Whether client pixel (x, y) lies inside the projected face, or within margin pixels of it.
  static bool InsideProjectedFace(const BoxView& view, const C3DAreaElement& face, int x, int y,
                                  int margin) {
    double px[4], py[4];
    for (int i = 0; i < 4; ++i) {
      Point3 corner;
      int cx = 0, cy = 0;
      if (!face.ScaledCornerPoint(i, corner) || !Project(view, corner, cx, cy)) return false;
      px[i] = cx;
      py[i] = cy;
    }
    // Inside a convex quad: on the same side of all four edges; near: within margin of an edge.
    int sign = 0;
    bool near = false;
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      const double ex = px[j] - px[i], ey = py[j] - py[i];
      const double length = std::sqrt(ex * ex + ey * ey);
      const double cross = ex * (y - py[i]) - ey * (x - px[i]);
      if (length > 0 && std::fabs(cross) / length <= margin) {
        const double t = ((x - px[i]) * ex + (y - py[i]) * ey) / (length * length);
        if (t >= -0.1 && t <= 1.1) near = true;
      }
      const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
      if (s == 0) continue;
      if (sign == 0) sign = s;
      if (s != sign) return near;
    }
    return true;
  }
  static void Centre(const PixelRectangle& r, int& x, int& y) {
    x = (r.Left + r.Right) / 2;
    y = (r.Top + r.Bottom) / 2;
  }
  static void SetFill(CChartNode* node, float r, float g, float b) {
    node->FillColor1[0] = r;
    node->FillColor1[1] = g;
    node->FillColor1[2] = b;
  }

  CHeadlessHost Host;
  CHeadlessSheetHost Sheets;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
  CChart* Chart = nullptr;
};

}  // namespace behaviour_test
