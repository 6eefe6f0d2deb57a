/*
 * Draws elements on a GL surface and checks the outcome through pixels read back, GL switches and
 * the ids used for picking. The fixture builds a window with one chart over the surface. Tests add
 * flat coloured faces to it and then draw either the whole chart or one element directly; a direct
 * draw needs the chart's current pass set by hand to the element's own. Pick ids come from a
 * counter shared between elements, so tests reset it first, and they switch the window to pick
 * mode just for the draw.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/Element.h"
#include "core/FaceFill.h"
#include "render/GLRenderer.h"
#include "support/GLTest.h"

namespace {

// A flat face of one colour that records the chart pass of every draw.
class FaceElement : public CElement {
 public:
  // The chart is passed twice, as the parent node and as the root, so the element sits directly
  // below it.
  FaceElement(CChart* chart, const RelativeRectangle& relRect, float r, float g, float b, int pass)
      : CElement(kClassStaticNotesElement, relRect, chart, chart) {
    FillColor1[0] = r;
    FillColor1[1] = g;
    FillColor1[2] = b;
    DrawPass = pass;
  }
  int Draw(CGLRenderer*) override {
    // Recorded before the face is drawn, so a test can tell that Draw was reached without looking
    // at pixels.
    Passes.push_back(Chart->CurrentPass);
    // Flat faces lie between the near and far planes; the rotated pass is already 6 units deep.
    DrawFlatFace(*this, Chart->CurrentPass == 1 ? Chart->DepthOfLayer(1) : 0.0);
    return 0;
  }
  std::vector<int> Passes;
};

// The values run left, right, bottom, top as fractions of the parent, with y growing downwards.
// Bottom 1.0 and top 0.0 therefore span the full height, and on 200 pixels this third ends near x
// 67.
constexpr RelativeRectangle kLeftThird{0.0, 1.0 / 3, 1.0, 0.0};
constexpr RelativeRectangle kMiddleThird{1.0 / 3, 2.0 / 3, 1.0, 0.0};
constexpr RelativeRectangle kRightThird{2.0 / 3, 1.0, 1.0, 0.0};

// A chart over the whole 200 x 150 surface.
class ElementDrawTest : public GLSurfaceTest {
 protected:
  void SetUp() override {
    GLSurfaceTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone; without this check the
    // code below would go on with no surface.
    if (HasFatalFailure()) return;
    Renderer.InitScene();
    Window = std::make_unique<CChartWindow>(Surface.get(), &*Host);
    Window->SetRenderer(&Renderer);
    Window->SetMaxLights(8);
    Chart = Window->AddChart(0, kWholeParent);
    ASSERT_NE(Chart, nullptr);
    Chart->LightId = GL_LIGHT1;
    // A black start with a fresh depth buffer means a face that was not drawn leaves 0, 0, 0, and
    // no older depth value can hide one that was.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override {
    // The window holds a plain pointer to the surface, so it goes before the base class tears
    // down.
    Window.reset();
    GLSurfaceTest::TearDown();
  }
  FaceElement* Add(const RelativeRectangle& rel, float r, float g, float b, int pass) {
    // The chart keeps the element from here on. Callers use the returned pointer to inspect it and
    // do not delete it.
    auto* element = new FaceElement(Chart, rel, r, g, b, pass);
    Chart->AddElement(element);
    return element;
  }
  void DrawChart() { Chart->DrawChart(Window->GetClientRect(), nullptr); }

  CGLRenderer Renderer;
  std::unique_ptr<CChartWindow> Window;
  CChart* Chart = nullptr;
};

TEST_F(ElementDrawTest, EachElementDrawsOnlyInItsOwnPass) {
  FaceElement* flat = Add({0.0, 0.5, 1.0, 0.0}, 1, 0, 0, 1);
  FaceElement* scene = Add({0.5, 1.0, 1.0, 0.0}, 0, 1, 0, 0);
  DrawChart();
  // Comparing with a one-entry list also shows that the element was drawn once, not once per pass.
  EXPECT_EQ(flat->Passes, std::vector<int>{1});
  EXPECT_EQ(scene->Passes, std::vector<int>{0});
  // On 200 pixels the halves meet at x 100, so x 50 and x 150 are their middles.
  EXPECT_EQ(PixelAt(50, 75), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(150, 75), (Rgb{0, 255, 0}));
}

TEST_F(ElementDrawTest, PickPassGivesEachElementTheNextIdAsItsColour) {
  FaceElement* first = Add(kLeftThird, 1, 1, 1, 1);
  FaceElement* second = Add(kMiddleThird, 1, 1, 1, 1);
  FaceElement* third = Add(kRightThird, 1, 1, 1, 1);
  // The count restarts at 0 and is raised before it is handed out, so the first element drawn gets
  // id 1.
  ResetPickCounter();
  Window->SetRenderMode(kRenderPick);
  DrawChart();
  Window->SetRenderMode(kRenderIdle);

  EXPECT_EQ(GetPickCounter(), 3);
  const FaceElement* elements[] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(elements[i]->PickColor[0], 0);
    EXPECT_EQ(elements[i]->PickColor[1], 0);
    // The id is split into three bytes, high byte first. Ids 1 to 3 fit in the last byte, which
    // leaves the other two at 0.
    EXPECT_EQ(elements[i]->PickColor[2], i + 1);
  }
  // Id 1 is drawn as (0, 0, 1) exactly.
  EXPECT_EQ(PixelAt(30, 75), (Rgb{0, 0, 1}));

  // The pixel read back over the second element picks it.
  uint8_t rgb[4] = {};
  // x 100 lies in the middle third, which runs from about 67 to 133.
  glReadPixels(100, 75, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  // Starts far above the expected distance of 0, so a match can replace it.
  float best = 1000.0f;
  CElement* picked = nullptr;
  Chart->PickNearest(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, best, picked);
  EXPECT_EQ(picked, second);
  EXPECT_EQ(best, 0.0f);
  // The ids are back at 0 after a pick, so another pick needs another draw in pick mode.
  for (const FaceElement* element : elements) EXPECT_EQ(element->PickId, 0);
}

TEST_F(ElementDrawTest, PickIdsAreTwentyFourBitsHighByteFirstAndWrap) {
  FaceElement* element = Add(kLeftThird, 1, 1, 1, 1);
  ResetPickCounter();
  // Each call moves the counter on by one, so 0x10203 calls from 0 end at that id, whose bytes are
  // 1, 2 and 3.
  for (int i = 0; i < 0x10203; ++i) element->NextPickId();
  element->AssignPickColor();
  EXPECT_EQ(element->PickId, 0x10203);
  EXPECT_EQ(element->PickColor[0], 1);
  EXPECT_EQ(element->PickColor[1], 2);
  EXPECT_EQ(element->PickColor[2], 3);
  for (int i = 0x10203; i < 0xFFFFFF; ++i) element->NextPickId();
  element->AssignPickColor();
  EXPECT_EQ(element->PickColor[0], 255);
  EXPECT_EQ(element->PickColor[1], 255);
  EXPECT_EQ(element->PickColor[2], 255);
  // One step past 0xFFFFFF gives 0, because a larger id would not fit into three colour bytes.
  element->NextPickId();
  EXPECT_EQ(GetPickCounter(), 0);
}

TEST_F(ElementDrawTest, PickCompareKeepsTheExactIdAndIgnoresElementsNotDrawn) {
  FaceElement* a = Add(kLeftThird, 1, 1, 1, 1);
  FaceElement* b = Add(kMiddleThird, 1, 1, 1, 1);
  FaceElement* c = Add(kRightThird, 1, 1, 1, 1);
  FaceElement* notDrawn = Add(kRightThird, 1, 1, 1, 1);
  // Ids 0x8003 and 0x0003 share their low 15 bits; only the exact one is picked.
  const int32_t ids[] = {0x0003, 0x8003, 0x8004};
  FaceElement* elements[] = {a, b, c};
  ResetPickCounter();
  // The counter runs on between elements: a stops at 0x0003, b continues to 0x8003 and c takes one
  // more step to 0x8004.
  for (int i = 0; i < 3; ++i) {
    while (GetPickCounter() != ids[i]) elements[i]->NextPickId();
    elements[i]->AssignPickColor();
  }
  float best = 1000.0f;
  CElement* picked = nullptr;
  // The colour is id 0x8003 split into the bytes 0, 0x80, 0x03 and scaled to 0..1, as a pixel read
  // back would be. c is off by one in the low byte and a by 0x80 in the middle one.
  for (FaceElement* element : {notDrawn, a, b, c})
    element->PickCompare(0, 0x80 / 255.0f, 0x03 / 255.0f, best, picked);
  EXPECT_EQ(picked, b);
  EXPECT_EQ(best, 0.0f);
}

TEST_F(ElementDrawTest, PickPassSwitchesOffWhatWouldChangeThePickColour) {
  // Lighting without lights, blending to black and a black texture would all hide the id.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const uint8_t black[3] = {0, 0, 0};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, black);
  // GL's default minifying filter expects mipmaps. With a single level the texture would be
  // incomplete, and GL would draw as if texturing were off.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ZERO);

  // DrawElement is called without DrawChart here, so the test sets the matrices itself: a unit
  // square that matches the GLRect given below and fills the surface.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  FaceElement* element = Add(kWholeParent, 1, 1, 1, 0);
  element->GLRect = {0.0, 1.0, 0.0, 1.0};
  // Must equal the element's DrawPass of 0, or DrawElement would skip it.
  Chart->CurrentPass = 0;
  ResetPickCounter();
  Window->SetRenderMode(kRenderPick);
  element->DrawElement(Chart->PixelRect, Chart->GLRect);
  Window->SetRenderMode(kRenderIdle);

  EXPECT_EQ(PixelAt(100, 75), (Rgb{0, 0, 1}));
  // The element's changes end with its draw.
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glDeleteTextures(1, &texture);
}

TEST_F(ElementDrawTest, UnsupportedDrawingModesDrawNothing) {
  FaceElement* element = Add(kWholeParent, 1, 0, 0, 1);
  Chart->CurrentPass = 1;
  Renderer.DrawingMode = 4;
  element->DrawElement(Chart->PixelRect, Chart->GLRect);
  ASSERT_EQ(Host->Messages().size(), 1u);
  EXPECT_EQ(Host->Messages()[0].Text, "This drawing mode isn't supported.");
  EXPECT_EQ(Host->Messages()[0].Caption, "Error!");

  Renderer.DrawingMode = 2;  // drawing without GL: nothing to draw, nothing to say
  element->DrawElement(Chart->PixelRect, Chart->GLRect);
  // Still the one message from mode 4: mode 2 added none.
  EXPECT_EQ(Host->Messages().size(), 1u);
  EXPECT_TRUE(element->Passes.empty());
  Renderer.DrawingMode = kDrawingModeGL;
}

TEST_F(ElementDrawTest, TextureIsSwitchedOnUnlessTexturesAreOffOrPicking) {
  FaceElement* element = Add(kWholeParent, 1, 1, 1, 1);
  element->TextureId = 12345;  // a name GL has not seen: binding it is harmless
  struct Case {
    int TexturesOff, RenderMode;
    bool Enabled;
  } cases[] = {{0, kRenderIdle, true}, {1, kRenderIdle, false}, {0, kRenderPick, false}};
  for (const Case& c : cases) {
    // Switched off before each case, so a switch found on was set by BindTexture.
    glDisable(GL_TEXTURE_2D);
    Chart->TexturesOff = c.TexturesOff;
    Window->SetRenderMode(c.RenderMode);
    element->BindTexture(&Renderer);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, c.Enabled)
        << c.TexturesOff << "/" << c.RenderMode;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The name is bound in all three cases; they differ only in whether texturing is switched on.
    EXPECT_EQ(bound, 12345);
  }
  Window->SetRenderMode(kRenderIdle);
  glBindTexture(GL_TEXTURE_2D, 0);
  element->TextureId = 0;  // not the table's: nothing to release
}

}  // namespace
