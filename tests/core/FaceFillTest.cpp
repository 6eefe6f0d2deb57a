#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "TestTree.h"
#include "chart/ChartWindow.h"
#include "core/FaceFill.h"
#include "render/GLRenderer.h"
#include "support/GLTest.h"

namespace {

// A size x size 24-bit bitmap in four quadrants: bottom left, bottom right, top left, top right.
void WriteQuadrantBmp(const std::string& path, int size, const Rgb quadrants[4]) {
  const int rowBytes = (size * 3 + 3) / 4 * 4;
  std::string bytes = "BM";
  auto put = [&bytes](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  put(54 + rowBytes * size, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(size, 4);
  put(size, 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int row = 0; row < size; ++row) {  // bottom row first
    for (int x = 0; x < size; ++x) {
      const Rgb& c = quadrants[(row < size / 2 ? 0 : 2) + (x < size / 2 ? 0 : 1)];
      bytes.push_back(static_cast<char>(c.b));
      bytes.push_back(static_cast<char>(c.g));
      bytes.push_back(static_cast<char>(c.r));
    }
    bytes.append(rowBytes - size * 3, '\0');
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};
const Rgb kQuadrants[4] = {kRed, kGreen, kBlue, kWhite};

int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

bool Near(const Rgb& a, const Rgb& b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

void SetColour(float target[3], float r, float g, float b) {
  target[0] = r;
  target[1] = g;
  target[2] = b;
}

// The surface (200 x 150 pixels) shows scene x 0..2 and y 0..1.5: 100 pixels per scene unit.
class FaceFillTest : public GLSurfaceTest {
 protected:
  void SetUp() override {
    GLSurfaceTest::SetUp();
    if (HasFatalFailure()) return;
    char pattern[] = "/tmp/velmar-face-fill-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Root = pattern;
    const std::string textures = Root + "/Textures";
    ASSERT_EQ(mkdir(textures.c_str(), 0755), 0);
    WriteQuadrantBmp(textures + "/quadrants256.bmp", 256, kQuadrants);
    WriteQuadrantBmp(textures + "/quadrants128.bmp", 128, kQuadrants);
    Window.SetRenderer(&Renderer);
    Window.TextureTable.SetTexturesDirectory(textures);

    Face = new TestElement(kClassAreaElement, &Chart, &Chart);
    Chart.AddElement(Face);
    Face->GLRect = {0.0, 2.0, 0.0, 1.5};

    Begin2D();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 2.0, 0.0, 1.5, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
  }
  void TearDown() override {
    Chart.DeleteElement(Face);
    if (!Root.empty()) std::filesystem::remove_all(Root);
    GLSurfaceTest::TearDown();
  }
  void UseTexture(const char* name, int tile) {
    Face->SetTextureByName(&Chart, Face->TextureId, name);
    ASSERT_NE(Face->TextureId, 0);
    Face->TextureMapping = tile;
    Face->FillWithColor = 0;
    glEnable(GL_TEXTURE_2D);
  }
  // Pixel of the surface at a scene point.
  Rgb At(double x, double y) {
    return PixelAt(static_cast<int>(x * 100), static_cast<int>(y * 100));
  }

  std::string Root;
  CGLRenderer Renderer;
  CChartWindow Window;
  TestChart Chart{&Window};
  TestElement* Face = nullptr;
  double Depth = 0.0;
};

TEST_F(FaceFillTest, ColourTableForTheDocumentedStyles) {
  SetColour(Face->FillColor1, 0.0f, 0.0f, 0.0f);  // A black
  SetColour(Face->FillColor2, 1.0f, 1.0f, 1.0f);  // B white
  // Grey levels of TL TM TR / LM C RM / BL BM BR.
  struct Case {
    int Code;
    float Grey[9];
  } cases[] = {
      {1, {0, 0, 0, .5f, .5f, .5f, 1, 1, 1}},
      {11, {1, 1, 1, .5f, .5f, .5f, 0, 0, 0}},
      {2, {0, .5f, 1, 0, .5f, 1, 0, .5f, 1}},
      {3, {0, .25f, .5f, .25f, .5f, .75f, .5f, .75f, 1}},
      {4, {.5f, .25f, 0, .75f, .5f, .25f, 1, .75f, .5f}},
      {15, {1, .5f, 0, 1, .5f, .5f, 1, 1, 1}},
      {26, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {36, {1, 1, 1, 1, 0, 1, 1, 1, 1}},
      {40, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {6, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Face->FillStyle = c.Code;
    float colours[kFacePointCount][3];
    ComputeFaceColours(*Face, colours);
    for (int i = 0; i < kFacePointCount; ++i)
      for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(colours[i][k], c.Grey[i]) << "code " << c.Code << " point " << i;
  }

  // Style 6 is black even with two bright colours; without colouring both colours are white.
  SetColour(Face->FillColor1, 1.0f, 0.0f, 0.0f);
  Face->FillStyle = 6;
  float colours[kFacePointCount][3];
  ComputeFaceColours(*Face, colours);
  EXPECT_FLOAT_EQ(colours[kFaceC][0], 0.0f);
  Face->FillWithColor = 0;
  Face->FillStyle = 1;
  ComputeFaceColours(*Face, colours);
  for (auto& point : colours)
    for (float channel : point) EXPECT_FLOAT_EQ(channel, 1.0f);
}

TEST_F(FaceFillTest, SolidFaceIsOneColourWhateverTheSecondColour) {
  SetColour(Face->FillColor1, 1.0f, 0.0f, 0.0f);
  SetColour(Face->FillColor2, 0.0f, 1.0f, 0.0f);
  Face->FillStyle = kFillSolid;
  DrawFlatFace(*Face, 0.0);
  for (auto [x, y] : {std::pair{0.02, 0.02}, {1.0, 0.75}, {1.98, 1.48}, {0.5, 1.2}})
    EXPECT_EQ(At(x, y), kRed) << x << ", " << y;
}

TEST_F(FaceFillTest, HorizontalGradientRunsFromTopToBottom) {
  SetColour(Face->FillColor1, 0.0f, 0.0f, 0.0f);
  SetColour(Face->FillColor2, 1.0f, 1.0f, 1.0f);
  Face->FillStyle = 1;
  DrawFlatFace(*Face, 0.0);
  const Rgb top = At(1.0, 1.49), middle = At(1.0, 0.75), bottom = At(1.0, 0.0);
  EXPECT_LT(Brightness(top), 3 * 10) << top;
  EXPECT_NEAR(middle.r, 128, 6) << middle;
  EXPECT_GT(Brightness(bottom), 3 * 245) << bottom;
  // The same across a row.
  EXPECT_TRUE(Near(At(0.05, 0.75), middle)) << At(0.05, 0.75);

  Face->FillStyle = 11;  // upside down
  DrawFlatFace(*Face, 0.0);
  EXPECT_GT(Brightness(At(1.0, 1.49)), 3 * 245);
  EXPECT_LT(Brightness(At(1.0, 0.0)), 3 * 10);
}

TEST_F(FaceFillTest, FromCentreIsBrightInTheMiddleAndDarkAtTheBorder) {
  SetColour(Face->FillColor1, 0.0f, 0.0f, 0.0f);
  SetColour(Face->FillColor2, 1.0f, 1.0f, 1.0f);
  Face->FillStyle = 26;
  DrawFlatFace(*Face, 0.0);
  EXPECT_GT(Brightness(At(1.0, 0.75)), 3 * 240);
  EXPECT_LT(Brightness(At(0.0, 0.0)), 3 * 10);
  EXPECT_LT(Brightness(At(1.99, 1.49)), 3 * 10);
}

TEST_F(FaceFillTest, TransparentFaceDrawsNothingButStillAnswersPicking) {
  SetColour(Face->FillColor1, 1.0f, 0.0f, 0.0f);
  Face->FillOption = 1;
  DrawFlatFace(*Face, 0.0);
  DrawQuadFace(*Face, {0, 0, 0}, {0, 1.5, 0}, {2, 1.5, 0}, {2, 0, 0});
  EXPECT_EQ(At(1.0, 0.75), kBlack);

  Window.SetRenderMode(kRenderPick);
  glColor3f(0.0f, 0.0f, 1.0f / 31.0f);
  DrawFlatFace(*Face, 0.0);
  EXPECT_EQ(At(1.0, 0.75), (Rgb{0, 0, 8}));
  glClear(GL_COLOR_BUFFER_BIT);
  DrawQuadFace(*Face, {0, 0, 0}, {0, 1.5, 0}, {2, 1.5, 0}, {2, 0, 0});
  EXPECT_EQ(At(1.0, 0.75), (Rgb{0, 0, 8}));
  Window.SetRenderMode(kRenderIdle);
}

TEST_F(FaceFillTest, StretchedTextureCoversTheFaceOnce) {
  UseTexture("quadrants256.bmp", 0);
  DrawFlatFace(*Face, 0.0);
  EXPECT_EQ(At(0.5, 0.4), kRed);
  EXPECT_EQ(At(1.5, 0.4), kGreen);
  EXPECT_EQ(At(0.5, 1.1), kBlue);
  EXPECT_EQ(At(1.5, 1.1), kWhite);

  // A picture of half the size repeats twice across the face.
  UseTexture("quadrants128.bmp", 0);
  DrawFlatFace(*Face, 0.0);
  EXPECT_EQ(At(0.25, 0.2), kRed);
  EXPECT_EQ(At(0.75, 0.2), kGreen);
  EXPECT_EQ(At(1.25, 0.2), kRed);
  EXPECT_EQ(At(1.75, 0.2), kGreen);
}

TEST_F(FaceFillTest, TiledTextureFollowsSceneUnitsAndIsTintedByTheColours) {
  UseTexture("quadrants256.bmp", 1);
  DrawFlatFace(*Face, 0.0);
  // One picture per scene unit, starting at the scene origin.
  EXPECT_EQ(At(0.25, 0.25), kRed);
  EXPECT_EQ(At(0.75, 0.25), kGreen);
  EXPECT_EQ(At(1.25, 0.25), kRed);
  EXPECT_EQ(At(1.75, 0.75), kWhite);
  EXPECT_EQ(At(1.25, 1.25), kRed);

  // A face starting at x = 0.5 continues the same pattern.
  Face->GLRect = {0.5, 2.0, 0.0, 1.5};
  glClear(GL_COLOR_BUFFER_BIT);
  DrawFlatFace(*Face, 0.0);
  EXPECT_EQ(At(0.75, 0.25), kGreen);
  EXPECT_EQ(At(1.25, 0.25), kRed);

  // Colours modulate the picture: a red solid fill keeps the red of white texels only.
  Face->FillWithColor = 1;
  SetColour(Face->FillColor1, 1.0f, 0.0f, 0.0f);
  DrawFlatFace(*Face, 0.0);
  EXPECT_EQ(At(1.75, 0.75), kRed);    // white texel
  EXPECT_EQ(At(0.75, 0.25), kBlack);  // green texel
}

TEST_F(FaceFillTest, QuadFaceMapsItsOwnCornersAndTilesFromP0) {
  // Without tiling: P0 (bottom left) gets the picture's bottom-left quadrant.
  UseTexture("quadrants256.bmp", 0);
  DrawQuadFace(*Face, {0, 0, 0}, {0, 1.5, 0}, {2, 1.5, 0}, {2, 0, 0});
  EXPECT_EQ(At(0.5, 0.4), kRed);
  EXPECT_EQ(At(1.5, 0.4), kGreen);
  EXPECT_EQ(At(0.5, 1.1), kBlue);
  EXPECT_EQ(At(1.5, 1.1), kWhite);

  // Tiled, a face 0.7 wide and 0.4 high starting at (1.0, 1.0) runs s 0..0.7 and t 0..0.4: the
  // bottom-left quadrant up to s = 0.5, the bottom-right beyond.
  glClear(GL_COLOR_BUFFER_BIT);
  Face->TextureMapping = 1;
  DrawQuadFace(*Face, {1.0, 1.0, 0}, {1.0, 1.4, 0}, {1.7, 1.4, 0}, {1.7, 1.0, 0});
  EXPECT_EQ(At(1.2, 1.2), kRed);
  EXPECT_EQ(At(1.6, 1.2), kGreen);
  EXPECT_EQ(At(1.8, 1.2), kBlack);  // outside the face
}

TEST_F(FaceFillTest, QuadFaceGradientFollowsItsCorners) {
  // A face turned upside down: P1 (top left of the gradient) sits at the bottom right.
  SetColour(Face->FillColor1, 0.0f, 0.0f, 0.0f);
  SetColour(Face->FillColor2, 1.0f, 1.0f, 1.0f);
  Face->FillStyle = 2;  // vertical: A on the left, B on the right
  DrawQuadFace(*Face, {2, 1.5, 0}, {2, 0, 0}, {0, 0, 0}, {0, 1.5, 0});
  EXPECT_LT(Brightness(At(1.99, 0.75)), 3 * 10);
  EXPECT_GT(Brightness(At(0.0, 0.75)), 3 * 245);
}

// Clearing in place of a plain face shows what drawing it shows, colours and depths alike; where
// it could not (a face that leaves pixels uncovered, shading, lighting, a test the face would
// fail), it declines and changes nothing.
TEST_F(FaceFillTest, ClearingForAPlainFaceShowsWhatDrawingItShows) {
  struct Case {
    const char* Name;
    bool Clears;
    std::function<void()> Set;
  } cases[] = {
      {"whole surface", true, [] {}},
      {"scissor box inside", true,
       [] {
         glEnable(GL_SCISSOR_TEST);
         glScissor(50, 40, 80, 60);
       }},
      {"no depth test", true, [] { glDisable(GL_DEPTH_TEST); }},
      {"far part of the depth range", true, [] { glDepthRange(0.25, 1.0); }},
      {"face on the left half", false, [this] { Face->GLRect = {0.0, 1.0, 0.0, 1.5}; }},
      {"gradient", false, [this] { Face->FillStyle = 1; }},
      {"lighting", false, [] { glEnable(GL_LIGHTING); }},
      {"depth test the face fails", false, [] { glDepthFunc(GL_GREATER); }},
      {"face beyond the far plane", false, [this] { Depth = -1.5; }},
      {"scissor box beyond the viewport", false,
       [] {
         glViewport(0, 0, 100, 150);
         glEnable(GL_SCISSOR_TEST);
         glScissor(50, 0, 100, 150);
       }},
  };
  const auto prepare = [this](const Case& c) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Face->GLRect = {0.0, 2.0, 0.0, 1.5};
    Face->FillStyle = kFillSolid;
    SetColour(Face->FillColor1, 0.8f, 0.2f, 0.4f);
    SetColour(Face->FillColor2, 0.1f, 0.9f, 0.1f);
    Depth = 0.25;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    c.Set();
  };
  const auto depths = [] {
    std::vector<float> values(kWidth * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    return values;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    prepare(c);
    DrawFlatFace(*Face, Depth);
    glPopAttrib();
    const std::vector<uint8_t> drawn = Picture();
    const std::vector<float> drawnDepths = depths();

    prepare(c);
    const bool cleared = ClearForFlatFace(*Face, Depth);
    glPopAttrib();
    EXPECT_EQ(cleared, c.Clears);
    if (!cleared) {
      EXPECT_EQ(PixelAt(100, 75), kBlack);
      continue;
    }
    EXPECT_EQ(Picture(), drawn);
    const std::vector<float> clearedDepths = depths();
    for (size_t i = 0; i < drawnDepths.size(); i += 97)
      ASSERT_NEAR(clearedDepths[i], drawnDepths[i], 1e-6) << "pixel " << i;
  }
}

}  // namespace
