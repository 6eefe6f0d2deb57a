// A chart in a window object drawing into the off-screen surface, for the text elements' tests.
// Scene units are pixels with the origin at the bottom left of the surface.
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "series/SeriesGroup.h"
#include "render/GLRenderer.h"
#include "support/GLTest.h"

// Bounding box and count of the pixels that are not black.
struct LitBox {
  int MinX = 0, MinY = 0, MaxX = -1, MaxY = -1;
  int Count = 0;
  int Width() const { return Count ? MaxX - MinX + 1 : 0; }
  int Height() const { return Count ? MaxY - MinY + 1 : 0; }
};

class TextSceneTest : public GLSurfaceTest {
 protected:
  void SetUp() override {
    GLSurfaceTest::SetUp();
    if (HasFatalFailure()) return;
    Window = std::make_unique<CChartWindow>();
    Window->SetRenderer(&Renderer);
    Chart = Window->AddChart(0, kWholeParent);
    ASSERT_NE(Chart, nullptr);
    Chart->PixelRect = PixelRectangle{0, 0, kWidth, kHeight};
    Chart->GLRect = SceneRectangle{0.0, double(kWidth), 0.0, double(kHeight)};
  }

  void TearDown() override {
    Window.reset();  // the elements give their display lists back while the context lives
    GLSurfaceTest::TearDown();
  }

  // Pixel projection; eye depths -1 .. -10 are visible (the chart's flat layers lie there).
  void BeginScene() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, 1.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // A new element of class T owned by the chart and initialized.
  template <class T>
  T* AddElement(int32_t typeId) {
    T* element = new T(typeId, kWholeParent, Chart, Chart);
    EXPECT_TRUE(Chart->AddElement(element));
    element->Initialize();
    return element;
  }

  // Bounding box and count of the pixels inside x0 <= x < x1, y0 <= y < y1 (y from the bottom)
  // whose colour satisfies `wanted(r, g, b)`.
  template <class Predicate>
  LitBox PixelsWhere(Predicate wanted, int x0, int y0, int x1, int y1) {
    const std::vector<uint8_t> rgb = Picture();
    LitBox box;
    for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) {
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        if (!wanted(rgb[i], rgb[i + 1], rgb[i + 2])) continue;
        if (box.Count == 0) {
          box.MinX = box.MaxX = x;
          box.MinY = box.MaxY = y;
        }
        box.MinX = std::min(box.MinX, x);
        box.MaxX = std::max(box.MaxX, x);
        box.MinY = std::min(box.MinY, y);
        box.MaxY = std::max(box.MaxY, y);
        ++box.Count;
      }
    }
    return box;
  }

  // Lit (non-black) pixels inside the rectangle.
  LitBox Lit(int x0 = 0, int y0 = 0, int x1 = kWidth, int y1 = kHeight) {
    return PixelsWhere([](int r, int g, int b) { return r != 0 || g != 0 || b != 0; }, x0, y0, x1, y1);
  }

  // Rows (y from the bottom) that hold at least one lit pixel, bottom to top.
  std::vector<int> LitRows() {
    const std::vector<uint8_t> rgb = Picture();
    std::vector<int> rows;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        if (rgb[i] || rgb[i + 1] || rgb[i + 2]) {
          rows.push_back(y);
          break;
        }
      }
    }
    return rows;
  }

  CGLRenderer Renderer;
  std::unique_ptr<CChartWindow> Window;
  CChart* Chart = nullptr;
};

struct FakeSeries {
  std::string Name;
  int Points = 1;
  float Color[3] = {1.0f, 1.0f, 1.0f};
};

// A series group whose legend answers come from a list instead of a data source.
class FakeLegendGroup : public CSeriesGroup {
 public:
  FakeLegendGroup(CChart* chart, std::vector<FakeSeries> series)
      : CSeriesGroup(kClassSeriesGroup, kWholeParent, chart, chart), Series(std::move(series)) {}

  int GetLegendCount(int all) override {
    int n = 0;
    for (const FakeSeries& s : Series)
      if (all || s.Points > 0) ++n;
    return n;
  }
  bool IsLegendEntryEmpty(int entry) override {
    return entry < 0 || entry >= int(Series.size()) || Series[entry].Points == 0;
  }
  bool GetLegendText(int entry, char* buffer, size_t max, int all, int) override {
    if (buffer == nullptr) return true;
    buffer[0] = '\0';
    if (!all && IsLegendEntryEmpty(entry)) return false;
    if (entry < 0 || entry >= int(Series.size())) return false;
    CopyName(buffer, max, Series[entry].Name.c_str());
    return true;
  }
  bool SetLegendText(int entry, const char* text, int all) override {
    if (!all && IsLegendEntryEmpty(entry)) return false;
    Series[entry].Name = text ? text : "";
    return true;
  }
  bool GetLegendColor(int entry, float& r, float& g, float& b) override {
    if (entry < 0 || entry >= int(Series.size())) return false;
    r = Series[entry].Color[0];
    g = Series[entry].Color[1];
    b = Series[entry].Color[2];
    return true;
  }
  bool GetLegendTexture(int, int& texture) override {
    texture = 0;
    return true;
  }

  std::vector<FakeSeries> Series;
};

inline FakeSeries Named(const char* name, int points, float r, float g, float b) {
  FakeSeries s;
  s.Name = name;
  s.Points = points;
  s.Color[0] = r;
  s.Color[1] = g;
  s.Color[2] = b;
  return s;
}
