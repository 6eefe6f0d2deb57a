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
  FaceElement(CChart* chart, const RelativeRectangle& relRect, float r, float g, float b, int pass)
      : CElement(kClassStaticNotesElement, relRect, chart, chart) {
    FillColor1[0] = r;
    FillColor1[1] = g;
    FillColor1[2] = b;
    DrawPass = pass;
  }
  int Draw(CGLRenderer*) override {
    Passes.push_back(Chart->CurrentPass);
    // Flat faces lie between the near and far planes; the rotated pass is already 6 units deep.
    DrawFlatFace(*this, Chart->CurrentPass == 1 ? Chart->DepthOfLayer(1) : 0.0);
    return 0;
  }
  std::vector<int> Passes;
};

constexpr RelativeRectangle kLeftThird{0.0, 1.0 / 3, 1.0, 0.0};
constexpr RelativeRectangle kMiddleThird{1.0 / 3, 2.0 / 3, 1.0, 0.0};
constexpr RelativeRectangle kRightThird{2.0 / 3, 1.0, 1.0, 0.0};

// A chart over the whole 200 x 150 surface.
class ElementDrawTest : public GLSurfaceTest {
 protected:
  void SetUp() override {
    GLSurfaceTest::SetUp();
    if (HasFatalFailure()) return;
    Renderer.InitScene();
    Window = std::make_unique<CChartWindow>(Surface.get(), &*Host);
    Window->SetRenderer(&Renderer);
    Window->SetMaxLights(8);
    Chart = Window->AddChart(0, kWholeParent);
    ASSERT_NE(Chart, nullptr);
    Chart->LightId = GL_LIGHT1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override {
    Window.reset();
    GLSurfaceTest::TearDown();
  }
  FaceElement* Add(const RelativeRectangle& rel, float r, float g, float b, int pass) {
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
  EXPECT_EQ(flat->Passes, std::vector<int>{1});
  EXPECT_EQ(scene->Passes, std::vector<int>{0});
  EXPECT_EQ(PixelAt(50, 75), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(150, 75), (Rgb{0, 255, 0}));
}

TEST_F(ElementDrawTest, PickPassGivesEachElementTheNextIdAsItsColour) {
  FaceElement* first = Add(kLeftThird, 1, 1, 1, 1);
  FaceElement* second = Add(kMiddleThird, 1, 1, 1, 1);
  FaceElement* third = Add(kRightThird, 1, 1, 1, 1);
  ResetPickCounter();
  Window->SetRenderMode(kRenderPick);
  DrawChart();
  Window->SetRenderMode(kRenderIdle);

  EXPECT_EQ(GetPickCounter(), 3);
  const FaceElement* elements[] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(elements[i]->PickColor[0], 0);
    EXPECT_EQ(elements[i]->PickColor[1], 0);
    EXPECT_EQ(elements[i]->PickColor[2], i + 1);
  }
  // Id 1 is (0, 0, 1/31), which an 8-bit buffer holds as 8/255.
  EXPECT_EQ(PixelAt(30, 75), (Rgb{0, 0, 8}));

  // The pixel read back over the second element picks it.
  float rgb[3] = {};
  glReadPixels(100, 75, 1, 1, GL_RGB, GL_FLOAT, rgb);
  float best = 1000.0f;
  CElement* picked = nullptr;
  Chart->PickNearest(rgb[0], rgb[1], rgb[2], best, picked);
  EXPECT_EQ(picked, second);
  for (const FaceElement* element : elements) EXPECT_EQ(element->PickColor[2], 255);
}

TEST_F(ElementDrawTest, PickIdsAreFifteenBitsAndWrap) {
  FaceElement* element = Add(kLeftThird, 1, 1, 1, 1);
  ResetPickCounter();
  for (int i = 0; i < 0x7FFF; ++i) element->NextPickId();
  element->AssignPickColor();
  EXPECT_EQ(element->PickColor[0], 31);
  EXPECT_EQ(element->PickColor[1], 31);
  EXPECT_EQ(element->PickColor[2], 31);
  element->NextPickId();
  EXPECT_EQ(GetPickCounter(), 0);
  for (int i = 0; i < 1 + 32 + 1024; ++i) element->NextPickId();
  element->AssignPickColor();
  EXPECT_EQ(element->PickColor[0], 1);
  EXPECT_EQ(element->PickColor[1], 1);
  EXPECT_EQ(element->PickColor[2], 1);
}

TEST_F(ElementDrawTest, PickCompareKeepsTheNearestAndTheFirstOfEqualOnes) {
  FaceElement* a = Add(kLeftThird, 1, 1, 1, 1);
  FaceElement* b = Add(kMiddleThird, 1, 1, 1, 1);
  FaceElement* c = Add(kRightThird, 1, 1, 1, 1);
  const uint8_t ids[] = {1, 3, 3};
  FaceElement* elements[] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    elements[i]->PickColor[0] = elements[i]->PickColor[1] = 0;
    elements[i]->PickColor[2] = ids[i];
  }
  float best = 1000.0f;
  CElement* picked = nullptr;
  // 24/255 lies nearer to 3/31 than to 1/31.
  for (FaceElement* element : elements) element->PickCompare(0, 0, 24.0f / 255, best, picked);
  EXPECT_EQ(picked, b);
  EXPECT_NEAR(best, 3.0f / 31 - 24.0f / 255, 1e-6);
}

TEST_F(ElementDrawTest, PickPassSwitchesOffWhatWouldChangeThePickColour) {
  // Lighting without lights, blending to black and a black texture would all hide the id.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const uint8_t black[3] = {0, 0, 0};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, black);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ZERO);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  FaceElement* element = Add(kWholeParent, 1, 1, 1, 0);
  element->GLRect = {0.0, 1.0, 0.0, 1.0};
  Chart->CurrentPass = 0;
  ResetPickCounter();
  Window->SetRenderMode(kRenderPick);
  element->DrawElement(Chart->PixelRect, Chart->GLRect);
  Window->SetRenderMode(kRenderIdle);

  EXPECT_EQ(PixelAt(100, 75), (Rgb{0, 0, 8}));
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
    glDisable(GL_TEXTURE_2D);
    Chart->TexturesOff = c.TexturesOff;
    Window->SetRenderMode(c.RenderMode);
    element->BindTexture(&Renderer);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, c.Enabled)
        << c.TexturesOff << "/" << c.RenderMode;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 12345);
  }
  Window->SetRenderMode(kRenderIdle);
  glBindTexture(GL_TEXTURE_2D, 0);
  element->TextureId = 0;  // not the table's: nothing to release
}

}  // namespace
