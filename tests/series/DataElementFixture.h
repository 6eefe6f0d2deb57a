// Charts whose series groups make the program's own data elements, wrapped so that each element
// remembers the matrices it was last drawn with: a test can project a point of the element's
// scene to the window and read the pixel there or pick at it.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "series/BarDataElement.h"
#include "series/BarSeriesGroup.h"
#include "series/GroupSceneFixture.h"
#include "series/LineDataElement.h"
#include "series/LineSeriesGroup.h"
#include "series/PieDataElement.h"
#include "series/PieSeriesGroup.h"
#include "series/PointDataElement.h"
#include "series/PointSeriesGroup.h"

namespace elements_test {

using groups_test::GroupSceneTest;
using groups_test::kBarStyle;
using groups_test::PointSpec;

// A data element that keeps the matrices of its last painted (not picked) draw and the result
// of its last draw.
template <class Element>
class Probed : public Element {
 public:
  Probed(int32_t typeId, CChartNode* parent, CChartRoot* chart)
      : Element(typeId, kWholeParent, parent, chart) {}
  int Draw(CGLRenderer* renderer) override {
    if (!this->IsWindowPicking()) {
      glGetDoublev(GL_MODELVIEW_MATRIX, ModelView);
      glGetDoublev(GL_PROJECTION_MATRIX, Projection);
      glGetIntegerv(GL_VIEWPORT, Viewport);
      Captured = true;
    }
    ++Draws;
    LastResult = Element::Draw(renderer);
    return LastResult;
  }
  // Window position (x from the left, y from the bottom) of a point of the element's scene.
  bool Project(double x, double y, double z, int& wx, int& wy) const {
    double px = 0, py = 0, pz = 0;
    if (!Captured || gluProject(x, y, z, ModelView, Projection, Viewport, &px, &py, &pz) != GL_TRUE)
      return false;
    wx = static_cast<int>(px);
    wy = static_cast<int>(py);
    return true;
  }
  using Element::IsWindowPicking;

  double ModelView[16] = {};
  double Projection[16] = {};
  GLint Viewport[4] = {};
  bool Captured = false;
  int Draws = 0;
  int LastResult = 0;
};

using ProbedBar = Probed<C3DBarDataElement>;
using ProbedPoint = Probed<C3DPointDataElement>;
using ProbedBubble = Probed<C3DBubbleDataElement>;
using ProbedLine = Probed<C3DLineDataElement>;
using ProbedArea = Probed<C3DAreaDataElement>;
using ProbedSurface = Probed<C3DSurfaceDataElement>;
using ProbedPie = Probed<C3DPieDataElement>;

// A chart-type group that makes probed elements of the program's classes.
template <class Group>
class WithElements : public Group {
 public:
  WithElements(int32_t typeId, CChartNode* parent, CChartRoot* chart)
      : Group(typeId, kWholeParent, parent, chart) {}
  CChartNode* CreateObject(int32_t typeId) override {
    switch (typeId) {
      case kClass3DBarDataElement:
        return new ProbedBar(typeId, this, this->Chart);
      case kClass3DBubbleDataElement:
        return new ProbedBubble(typeId, this, this->Chart);
      case kClass3DPointDataElement:
        return new ProbedPoint(typeId, this, this->Chart);
      case kClass3DLineDataElement:
        return new ProbedLine(typeId, this, this->Chart);
      case kClass3DAreaDataElement:
        return new ProbedArea(typeId, this, this->Chart);
      case kClass3DSurfaceDataElement:
        return new ProbedSurface(typeId, this, this->Chart);
      case kClass3DPieDataElement:
        return new ProbedPie(typeId, this, this->Chart);
      default:
        return Group::CreateObject(typeId);
    }
  }
};

// A 2 x 2 24-bit bitmap of one colour.
inline void WritePicture(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
  std::string bytes = "BM";
  auto put = [&bytes](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  for (auto [value, size] : {std::pair{70u, 4}, {0u, 4}, {54u, 4}, {40u, 4}, {2u, 4}, {2u, 4},
                              {1u, 2}, {24u, 2}})
    put(value, size);
  for (int i = 0; i < 6; ++i) put(0, 4);
  const char pixel[3] = {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 2; ++x) bytes.append(pixel, 3);
    put(0, 2);  // rows padded to 4 bytes
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

class DataElementTest : public GroupSceneTest {
 protected:
  void TearDown() override {
    Window.reset();
    Surface.reset();
    if (!SavedDirectory.empty()) (void)chdir(SavedDirectory.c_str());
    if (!TextureRoot.empty()) {
      std::string command = "rm -rf '" + TextureRoot + "'";
      (void)std::system(command.c_str());
    }
  }

  // A textures directory with the named one-colour pictures, known to the window's table.
  void MakeTextures(const std::vector<std::pair<std::string, uint32_t>>& pictures) {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) != nullptr) SavedDirectory = buffer;
    char pattern[] = "/tmp/velmar-elements-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    TextureRoot = pattern;
    const std::string textures = TextureRoot + "/Textures";
    ASSERT_EQ(mkdir(textures.c_str(), 0755), 0);
    for (const auto& [name, rgb] : pictures)
      WritePicture(textures + "/" + name, rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    Window->TextureTable.SetTexturesDirectory(textures);
  }


  // A new group of the chart type on the source, in the chart (made with style when needed).
  template <class Group>
  Group* AddGroup(int32_t typeId, int sourceId, int32_t style = kBarStyle) {
    if (Chart == nullptr) Chart = MakeChart(style);
    auto* group = new WithElements<Group>(typeId, Chart, Chart);
    group->SetDataSourceId(sourceId);
    group->SetAxisInstances(0, 0, 0);
    Chart->AddSubGroup(group);
    return group;
  }

  template <class Element>
  static Element* ElementOf(CSeriesGroup& group, int series, int point) {
    return static_cast<Element*>(group.FindDataElement(series, point));
  }

  // Picks at a window position given from the bottom (as the probes project).
  CElement* PickAt(int x, int yFromBottom) {
    return Window->FindElementAt(x, kHeight - 1 - yFromBottom, kPickSelect);
  }

  CChart* Chart = nullptr;
  std::string SavedDirectory;
  std::string TextureRoot;
};

}  // namespace elements_test
