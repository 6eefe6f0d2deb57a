// A chart window on an off-screen surface with a recording host, and small elements that draw a
// plain coloured quad in one of the two passes.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/Element.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "support/GLTest.h"

struct Colour3 {
  float r = 0, g = 0, b = 0;
};

// A quad over the element's scene rectangle: flat (first pass, at a depth layer) or in the rotated
// pass (at depth Z of the scene, facing the viewer before rotation).
class BoxElement : public CElement {
 public:
  BoxElement(CElementGroup* parent, const RelativeRectangle& rel, Colour3 colour, int pass,
             std::string name, int32_t typeId = kClassTitleElement)
      : CElement(typeId, rel, parent, parent->Chart), Colour(colour), Name(std::move(name)) {
    SetDrawPass(pass);
  }

  int Draw(CGLRenderer*) override {
    if (!GetWindow()->IsPicking()) glColor3f(Colour.r, Colour.g, Colour.b);
    const double z = GetDrawPass() == 1 ? Chart->DepthOfLayer(Layer) : Z;
    glBegin(GL_QUADS);
    glVertex3d(GLRect.XLeft, GLRect.YBottom, z);
    glVertex3d(GLRect.XRight, GLRect.YBottom, z);
    glVertex3d(GLRect.XRight, GLRect.YTop, z);
    glVertex3d(GLRect.XLeft, GLRect.YTop, z);
    glEnd();
    ++DrawCount;
    return 0;
  }
  void GetName(char* buffer, size_t max) const override { CopyName(buffer, max, Name.c_str()); }
  void RecreateResources() override { ++RecreateCount; }
  void GetToolTipText(char* buffer, size_t max) const override {
    CopyName(buffer, max, ToolTip.c_str());
  }

  Colour3 Colour;
  std::string Name;
  std::string ToolTip;
  int Layer = 0;  // flat pass: depth layer
  double Z = 0.0;  // rotated pass: depth in the scene
  int DrawCount = 0;
  int RecreateCount = 0;
};

inline BoxElement* AddBox(CElementGroup* group, const RelativeRectangle& rel, Colour3 colour,
                          int pass, const std::string& name, int layer = 0) {
  auto* box = new BoxElement(group, rel, colour, pass, name);
  box->Layer = layer;
  group->AddElement(box);
  return box;
}

// 8-bit value of a colour component as the RGBA8 surface stores it.
inline int Byte(float c) { return static_cast<int>(c * 255.0f + 0.5f); }
inline Rgb RgbOf(Colour3 c) { return Rgb{Byte(c.r), Byte(c.g), Byte(c.b)}; }
// The pick colour of id n as the surface stores it.
inline Rgb PickRgb(int n) { return Rgb{(n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF}; }

class ChartWindowFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 200;

  void SetUp() override {
    SetFocusHost(&Host);
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Window = std::make_unique<CChartWindow>(Surface.get(), &Host);
    ASSERT_TRUE(Window->SetupGL(3)) << "no off-screen GL context";
  }
  void TearDown() override {
    Window.reset();
    Surface.reset();
    SetFocusHost(nullptr);
  }

  // Client pixel (y downward).
  Rgb ClientPixel(int x, int y) {
    std::vector<uint8_t> rgb;
    if (!Surface->ReadPixels(x, kHeight - 1 - y, 1, 1, rgb)) return Rgb{-1, -1, -1};
    return Rgb{rgb[0], rgb[1], rgb[2]};
  }
  std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgb;
    Surface->ReadPixels(0, 0, kWidth, kHeight, rgb);
    return rgb;
  }
  void ClearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
  }

  static WindowMessage Message(MessageKind kind, int x = 0, int y = 0, uint32_t buttons = 0) {
    WindowMessage m;
    m.Kind = kind;
    m.X = x;
    m.Y = y;
    m.Buttons = buttons;
    return m;
  }
  static WindowMessage Paint(ClientRect rect = {0, 0, kWidth, kHeight}) {
    WindowMessage m;
    m.Kind = MessageKind::Paint;
    m.PaintRect = rect;
    return m;
  }
  static WindowMessage Key(int code) {
    WindowMessage m;
    m.Kind = MessageKind::KeyDown;
    m.KeyCode = code;
    return m;
  }
  int Send(const WindowMessage& m) { return Window->HandleWindowMessage(m); }

  CHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
};
