/*
 * Drives the renderer against an offscreen GL surface and checks what it leaves behind: GL state,
 * matrices and actual pixels. Pixel format tests create their own surfaces; the rest share a
 * fixture with a renderer, and further fixtures add a view with simple arithmetic or a block of
 * display lists for glyphs. Scene coordinates pass through the current GL matrices to window
 * pixels, which count from the lower left. Glyph tests build lists from a font first, then draw
 * text and measure the lit area.
 */
#include "render/GLRenderer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/FontRasterizer.h"
#include "platform/LogFont.h"
#include "support/GLTest.h"

namespace {

// ---- Pixel format ---------------------------------------------------------------------------

TEST(GLRendererPixelFormat, NullSurfaceIsRefusedSilently) {
  ScopedHeadlessHost host;
  CGLRenderer renderer;
  EXPECT_FALSE(renderer.SetupPixelFormat(nullptr, false, PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL));
  EXPECT_TRUE(host->Messages().empty());
}

TEST(GLRendererPixelFormat, ShallowDevicesAreRaisedTo16BitsUnlessKept) {
  ScopedHeadlessHost host;
  struct Case {
    int deviceBits;
    bool keep;
    int requested;
  };
  const Case cases[] = {{8, false, 16}, {8, true, 8}, {24, false, 24}, {32, true, 32}};
  for (const Case& c : cases) {
    CGLRenderer renderer;
    COffscreenSurface surface(16, 16, c.deviceBits);
    ASSERT_TRUE(renderer.SetupPixelFormat(&surface, c.keep, 37)) << c.deviceBits;
    EXPECT_EQ(surface.LastRequest().ColorBits, c.requested) << c.deviceBits << " " << c.keep;
    EXPECT_EQ(surface.LastRequest().DepthBits, 16);
    EXPECT_EQ(surface.LastRequest().Flags, 37u);
    EXPECT_TRUE(surface.IsCurrent());
  }
  EXPECT_TRUE(host->Messages().empty());
}

TEST(GLRendererPixelFormat, FailuresAreShownAndReported) {
  ScopedHeadlessHost host;
  CGLRenderer renderer;

  // No format has 48 colour bits; the kept device depth is asked for as it is.
  COffscreenSurface deep(16, 16, 48);
  EXPECT_FALSE(renderer.SetupPixelFormat(&deep, true, 40));
  ASSERT_EQ(host->Messages().size(), 1u);
  EXPECT_EQ(host->Messages()[0].Text, "ChoosePixelFormat failed");
  EXPECT_EQ(host->Messages()[0].Caption, "Error");
  EXPECT_EQ(host->Messages()[0].Buttons, MessageButtons::Ok);

  // A surface whose format is already set refuses a second one.
  host->ClearRecords();
  COffscreenSurface surface(16, 16);
  ASSERT_TRUE(renderer.SetupPixelFormat(&surface, false, 40));
  EXPECT_FALSE(renderer.SetupPixelFormat(&surface, false, 40));
  ASSERT_EQ(host->Messages().size(), 1u);
  EXPECT_EQ(host->Messages()[0].Text, "SetPixelFormat failed");
  EXPECT_EQ(host->Messages()[0].Caption, "Error");
}

// ---- Scene, light, view ---------------------------------------------------------------------

class GLRendererTest : public GLSurfaceTest {
 protected:
  void Quad(float x0, float y0, float x1, float y1, float z) {
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
  }

  CGLRenderer Renderer;
};

TEST_F(GLRendererTest, IsAGLRendererWithDefaultState) {
  EXPECT_EQ(Renderer.DrawingMode, 3);
  EXPECT_TRUE(Renderer.IsGLCapable());
  EXPECT_EQ(Renderer.Aspect, 1.0f);
  CRenderer other(2);
  EXPECT_FALSE(other.IsGLCapable());
}

TEST_F(GLRendererTest, InitSceneClearsToBlackAndHidesFartherFaces) {
  // White first, so that the black pixel below can only come from InitScene.
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(Renderer.InitScene(), 1);
  EXPECT_EQ(PixelAt(100, 75), (Rgb{0, 0, 0}));

  Renderer.SetupView({0, 0, kWidth, kHeight}, ProjectionParams{});
  glDisable(GL_LIGHTING);
  glColor3f(0, 1, 0);
  Quad(-1, -1, 1, 1, -2);  // near
  glColor3f(1, 0, 0);
  Quad(-2, -2, 2, 2, -5);  // farther, drawn later
  EXPECT_EQ(PixelAt(100, 75), (Rgb{0, 255, 0}));
  EXPECT_EQ(PixelAt(100, 115), (Rgb{255, 0, 0}));
}

TEST_F(GLRendererTest, SetLightFillsDefaultsAndTakesGivenValuesWhole) {
  glMatrixMode(GL_MODELVIEW);
  // GL returns a light position in eye coordinates, so the default reads back unchanged only under
  // an identity model-view matrix.
  glLoadIdentity();
  glDisable(GL_LIGHT0);
  Renderer.SetLight(GL_LIGHT0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));

  struct Expect {
    GLenum pname;
    float v[4];
  };
  const Expect defaults[] = {{GL_AMBIENT, {0.3f, 0.3f, 0.3f, 1.0f}},
                             {GL_DIFFUSE, {0.4f, 0.4f, 0.4f, 1.0f}},
                             {GL_SPECULAR, {1.0f, 1.0f, 1.0f, 1.0f}},
                             {GL_POSITION, {-0.3f, 0.0f, 1.0f, 0.0f}}};
  for (const Expect& e : defaults) {
    float got[4] = {9, 9, 9, 9};
    glGetLightfv(GL_LIGHT0, e.pname, got);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], e.v[i]) << e.pname << "[" << i << "]";
  }

  const float diffuse[4] = {0.9f, 0.1f, 0.2f, 0.5f};
  const float position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  glTranslatef(10, 0, 0);  // the position goes through the current model-view matrix
  Renderer.SetLight(GL_LIGHT2, nullptr, diffuse, nullptr, position);
  float got[4];
  glGetLightfv(GL_LIGHT2, GL_DIFFUSE, got);
  EXPECT_FLOAT_EQ(got[0], 0.9f);
  EXPECT_FLOAT_EQ(got[3], 0.5f);
  glGetLightfv(GL_LIGHT2, GL_AMBIENT, got);
  EXPECT_FLOAT_EQ(got[0], 0.3f);
  glGetLightfv(GL_LIGHT2, GL_POSITION, got);
  // w is 1 here, so the translation counts and 1 + 10 = 11 comes back. A position with w = 0, such
  // as the default, is a direction and would not move.
  EXPECT_FLOAT_EQ(got[0], 11.0f);
  EXPECT_FLOAT_EQ(got[2], 3.0f);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
}

TEST_F(GLRendererTest, OrthographicViewIsWidenedByTheAspect) {
  ProjectionParams p;  // left -3, right 3, bottom -3, top 3, near 1, far 10
  // The viewport is twice as wide as high, so the horizontal range -3 to 3 is stretched by the
  // aspect 2 to -6 to 6 while the vertical one stays.
  Renderer.SetupView({0, 0, kWidth, kWidth / 2}, p);
  EXPECT_FLOAT_EQ(Renderer.Aspect, 2.0f);

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kWidth);
  EXPECT_EQ(viewport[3], kWidth / 2);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);

  Renderer.CaptureMatrices();
  // Column-major: m[0] and m[5] are 2 / (right - left) and 2 / (top - bottom), m[10] is -2 / (far
  // - near) = -2 / 9, and m[12] is 0 because the range is symmetric.
  const double* m = Renderer.ProjectionMatrix;  // GL keeps it in floats
  EXPECT_NEAR(m[0], 2.0 / 12.0, 1e-7);  // x from -6 to 6
  EXPECT_NEAR(m[5], 2.0 / 6.0, 1e-7);
  EXPECT_NEAR(m[12], 0.0, 1e-7);
  EXPECT_NEAR(m[10], -2.0 / 9.0, 1e-7);
  EXPECT_DOUBLE_EQ(Renderer.ModelViewMatrix[0], 1.0);

  // The scene's x = 6 is the right edge of the window, x = -6 the left one.
  int wx = 0, wy = 0;
  double wz = 0;
  ASSERT_TRUE(Renderer.Project(6, 3, -1, wx, wy, wz));
  EXPECT_EQ(wx, kWidth);
  EXPECT_EQ(wy, kWidth / 2);
  ASSERT_TRUE(Renderer.Project(-6, -3, -1, wx, wy, wz));
  EXPECT_EQ(wx, 0);
  EXPECT_EQ(wy, 0);

  // The projection multiplies onto whatever matrix is current.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glScaled(2, 1, 1);
  // SetProjection loads no identity of its own, so the scale by 2 stays: 2 x 2 / 12 = 4 / 12. The
  // aspect from SetupView above is still in effect. A caller that wants a plain projection has to
  // load the identity first.
  Renderer.SetProjection(p);
  Renderer.CaptureMatrices();
  EXPECT_NEAR(Renderer.ProjectionMatrix[0], 4.0 / 12.0, 1e-7);
}

TEST_F(GLRendererTest, PerspectiveViewUsesFovyAndAspect) {
  ProjectionParams p;
  p.Perspective = 1;
  p.Fovy = 90.0f;
  Renderer.SetupView({0, 0, 200, 100}, p);
  Renderer.CaptureMatrices();
  EXPECT_NEAR(Renderer.ProjectionMatrix[5], 1.0, 1e-9);  // 1 / tan(45 degrees)
  EXPECT_NEAR(Renderer.ProjectionMatrix[0], 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(Renderer.ProjectionMatrix[11], -1.0);
}

TEST_F(GLRendererTest, ViewportKeepsItsOffsetAndAnEmptyRectangleKeepsAFiniteAspect) {
  Renderer.SetViewport({10, 20, 110, 70});
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 10);
  EXPECT_EQ(viewport[1], 20);
  EXPECT_EQ(viewport[2], 100);
  EXPECT_EQ(viewport[3], 50);
  EXPECT_FLOAT_EQ(Renderer.Aspect, 2.0f);

  // Top equals bottom, so the height is zero and width / height would be infinite and spoil the
  // next projection. Only a finite result is asked for, not a particular one.
  Renderer.SetViewport({0, 40, 100, 40});
  EXPECT_TRUE(std::isfinite(Renderer.Aspect));
}

// A view where window pixels and scene units differ only by an offset: viewport 256 x 128,
// x from -128 to 128 and y from -64 to 64. All values are exact in binary.
class GLRendererPixelViewTest : public GLRendererTest {
 protected:
  void SetUp() override {
    GLRendererTest::SetUp();
    ProjectionParams p;
    // The aspect of 256 / 128 = 2 widens these to -128 and 128, one unit per pixel. A window
    // position is then x + 128 and y + 64; depth runs from 0 at z = -1 to 1 at z = -3.
    p.Left = -64;
    p.Right = 64;
    p.Bottom = -64;
    p.Top = 64;
    p.Near = 1;
    p.Far = 3;
    Renderer.SetupView({0, 0, 256, 128}, p);
  }
};

TEST_F(GLRendererPixelViewTest, ProjectRoundsHalfPixelsUp) {
  struct Case {
    double sceneX, sceneY;
    int wx, wy;
  };
  // The results are floor(v + 0.5). The third row tells this from rounding away from zero: -1.5
  // gives -1, not -2. In the last row x is 10.25 and y is 10.75, so the two round to different
  // sides.
  const Case cases[] = {
      {-117.5, -53.5, 11, 11},  // 10.5 -> 11
      {-128.5, -64.5, 0, 0},    // -0.5 -> 0
      {-129.5, -65.5, -1, -1},  // -1.5 -> -1
      {-117.75, -53.25, 10, 11},
  };
  for (const Case& c : cases) {
    int wx = 99, wy = 99;
    double wz = 99;
    ASSERT_TRUE(Renderer.Project(c.sceneX, c.sceneY, -1, wx, wy, wz));
    EXPECT_EQ(wx, c.wx) << c.sceneX;
    EXPECT_EQ(wy, c.wy) << c.sceneY;
    EXPECT_NEAR(wz, 0.0, 1e-12);  // the near plane
  }

  // A translation pushed by the element being drawn counts.
  glPushMatrix();
  // Project reads the current matrices by itself; there is no CaptureMatrices call in between. The
  // result is 0 + 100 + 128 = 228.
  glTranslated(100, 0, 0);
  int wx = 0, wy = 0;
  double wz = 0;
  ASSERT_TRUE(Renderer.Project(0, 0, -3, wx, wy, wz));
  EXPECT_EQ(wx, 228);
  EXPECT_EQ(wy, 64);
  EXPECT_NEAR(wz, 1.0, 1e-12);
  glPopMatrix();
}

TEST_F(GLRendererPixelViewTest, ProjectFailsWithoutTouchingTheOutputs) {
  int wx = 7, wy = 8;
  double wz = 9;
  // Beyond any int pixel position.
  EXPECT_FALSE(Renderer.Project(1e300, 0, -1, wx, wy, wz));
  EXPECT_EQ(wx, 7);
  EXPECT_EQ(wy, 8);
  EXPECT_EQ(wz, 9);

  // A point in the eye's plane has no perspective projection.
  ProjectionParams p;
  p.Perspective = 1;
  Renderer.SetupView({0, 0, 256, 128}, p);
  // In perspective the divisor w is -z, and z = 0 would mean dividing by zero.
  EXPECT_FALSE(Renderer.Project(1, 1, 0, wx, wy, wz));
  EXPECT_EQ(wx, 7);
  EXPECT_EQ(wz, 9);
}

TEST_F(GLRendererPixelViewTest, UnprojectGivesTheScenePointOnTheNearPlane) {
  double x = 0, y = 0, z = 0;
  // The inverse of Project in this view: 28 - 128 = -100 and 100 - 64 = 36. Depth 0 leads to the
  // near plane at z = -1, depth 1 to the far plane at z = -3.
  ASSERT_TRUE(Renderer.Unproject(28, 100, 0.0, x, y, z));
  EXPECT_NEAR(x, -100.0, 1e-9);
  EXPECT_NEAR(y, 36.0, 1e-9);
  EXPECT_NEAR(z, -1.0, 1e-9);
  ASSERT_TRUE(Renderer.Unproject(28, 100, 1.0, x, y, z));
  EXPECT_NEAR(z, -3.0, 1e-9);
}

TEST_F(GLRendererPixelViewTest, UnprojectRectAnswersLeftRightBottomTopForUpperLeftFirst) {
  double out[4] = {};
  // Upper-left (10, 100) first, then lower-right (50, 20); y counts upward.
  ASSERT_TRUE(Renderer.UnprojectRect({10, 100, 50, 20}, out));
  EXPECT_NEAR(out[0], -118.0, 1e-9);  // left
  EXPECT_NEAR(out[1], -78.0, 1e-9);   // right
  EXPECT_NEAR(out[2], -44.0, 1e-9);   // bottom
  EXPECT_NEAR(out[3], 36.0, 1e-9);    // top

  // Lower-left first: the vertical pair comes out the other way round.
  ASSERT_TRUE(Renderer.UnprojectRect({10, 20, 50, 100}, out));
  // The rectangle's bottom feeds out[2] and its top out[3]; nothing is sorted, so a caller has to
  // pass the upper-left corner first to get bottom below top.
  EXPECT_NEAR(out[2], 36.0, 1e-9);
  EXPECT_NEAR(out[3], -44.0, 1e-9);
}

// ---- Textures -------------------------------------------------------------------------------

TEST_F(GLRendererTest, UploadedTextureShowsItsColoursRightWayUp) {
  // 2 x 2, bottom row first: red, green / blue, white.
  RgbImage image;
  // A row is 6 bytes, not a multiple of GL's default unpack alignment of 4. Unless the upload sets
  // a smaller alignment, the second row would be read from byte 8 instead of 6 and its colours
  // would shift.
  image.Width = 2;
  image.Height = 2;
  image.Pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  GLuint id = 0;
  // An id of 0 asks for a new texture. GL_NEAREST keeps neighbouring texels from blending, so
  // exact colours can be compared.
  ASSERT_TRUE(Renderer.UploadTexture(&image, id, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT));
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

  Begin2D();
  glColor3f(1, 1, 1);
  glBindTexture(GL_TEXTURE_2D, id);
  DrawTexturedQuad();
  EXPECT_EQ(PixelAt(10, 10), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(kWidth - 10, 10), (Rgb{0, 255, 0}));
  EXPECT_EQ(PixelAt(10, kHeight - 10), (Rgb{0, 0, 255}));
  EXPECT_EQ(PixelAt(kWidth - 10, kHeight - 10), (Rgb{255, 255, 255}));

  // Uploading into an existing id replaces that texture and keeps the id.
  const GLuint before = id;
  image.Pixels = {0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 20, 30};
  ASSERT_TRUE(Renderer.UploadTexture(&image, id, GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_CLAMP));
  EXPECT_EQ(id, before);
  glBindTexture(GL_TEXTURE_2D, id);
  DrawTexturedQuad();
  EXPECT_EQ(PixelAt(kWidth - 10, kHeight - 10), (Rgb{10, 20, 30}));
  glDisable(GL_TEXTURE_2D);
}

TEST_F(GLRendererTest, UploadRefusesMissingOrShortPictures) {
  GLuint id = 0;
  EXPECT_FALSE(Renderer.UploadTexture(nullptr, id, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT));
  RgbImage shortImage;
  shortImage.Width = 4;
  shortImage.Height = 4;
  // 47 of the 48 bytes: GL is given no length and would read past the end, so the size has to be
  // checked before the upload. The id stays 0 after the refusal.
  shortImage.Pixels.assign(4 * 4 * 3 - 1, 0);
  EXPECT_FALSE(
      Renderer.UploadTexture(&shortImage, id, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT));
  EXPECT_EQ(id, 0u);
}

// ---- Bitmap fonts ---------------------------------------------------------------------------

// A font whose glyphs are known exactly: every character but the space is a 3 x 2 block whose
// upper-left corner sits 1 right of and 5 above the pen; the space has no picture. All advance 4.
class BlockFont : public IFont {
 public:
  TextMetrics Metrics() const override { return {}; }
  TextSize Extent(const char*, int) const override { return {}; }
  bool Glyph(unsigned char c, GlyphBitmap& out) const override {
    out = GlyphBitmap{};
    out.AdvanceX = 4;
    if (c == ' ') return true;
    out.BlackBoxX = 3;
    out.BlackBoxY = 2;
    out.OriginX = 1;
    out.OriginY = 5;
    // One byte per row with the leftmost pixel in the top bit: 0xE0 is 11100000, three lit pixels.
    out.Bits = {0xE0, 0xE0};
    return true;
  }
  std::string FilePath() const override { return "block"; }
};

class BlockRasterizer : public IFontRasterizer {
 public:
  std::unique_ptr<IFont> CreateFont(const LogFont&, int) override {
    ++Requests;
    if (Fail) return nullptr;
    return std::make_unique<BlockFont>();
  }
  bool Fail = false;
  int Requests = 0;
};

class GLRendererFontTest : public GLRendererTest {
 protected:
  void SetUp() override {
    GLRendererTest::SetUp();
    // One list for each byte value; character c uses list Base + c. glGenLists returns 0 when it
    // cannot reserve them, and otherwise the lists start out empty.
    Base = glGenLists(256);
    ASSERT_NE(Base, 0u);
  }
  void TearDown() override {
    glDeleteLists(Base, 256);
    GLRendererTest::TearDown();
  }

  // Draws text in white on black from raster position (x, y); bounding box of the lit pixels.
  struct Box {
    // Starts inverted, so the first lit pixel sets all four sides and a box that met none still
    // has minX above maxX.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    bool Empty() const { return minX > maxX; }
  };
  Box Draw(const char* text, int x, int y) {
    Begin2D();
    // Has to come before glRasterPos, which records the colour that glBitmap will use; a later
    // change would have no effect on the glyphs.
    glColor3f(1, 1, 1);
    glRasterPos2i(x, y);
    CGLRenderer::CallTextLists(Base, text);
    const std::vector<uint8_t> rgb = Picture();
    Box box;
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px) {
        const uint8_t* p = &rgb[(static_cast<size_t>(py) * kWidth + px) * 3];
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        EXPECT_EQ((Rgb{p[0], p[1], p[2]}), (Rgb{255, 255, 255}));
        box.minX = std::min(box.minX, px);
        box.maxX = std::max(box.maxX, px);
        box.minY = std::min(box.minY, py);
        box.maxY = std::max(box.maxY, py);
      }
    return box;
  }

  void BuildAll(IFontRasterizer& rasterizer, const LogFont& font) {
    unsigned char chars[224];
    for (int i = 0; i < 224; ++i) chars[i] = static_cast<unsigned char>(32 + i);
    Renderer.BuildFontBitmaps(rasterizer, font, 96, Base, chars, 224);
  }

  GLuint Base = 0;
};

TEST_F(GLRendererFontTest, GlyphPictureSitsAtItsOriginFromThePen) {
  BlockRasterizer rasterizer;
  BuildAll(rasterizer, LogFont{});
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  Box one = Draw("X", 20, 30);
  ASSERT_FALSE(one.Empty());
  // Upper-left corner at (21, 35): columns 21..23, rows 33..34.
  EXPECT_EQ(one.minX, 21);
  EXPECT_EQ(one.maxX, 23);
  EXPECT_EQ(one.minY, 33);
  EXPECT_EQ(one.maxY, 34);

  // Each glyph advances the pen by 4, the picture-less space too.
  Box two = Draw("XX", 20, 30);
  // The second pen is at 24, so its block covers 25 to 27; with the space between, the pen reaches
  // 28 and the block ends at 31.
  EXPECT_EQ(two.maxX, 27);
  Box spaced = Draw("X X", 20, 30);
  EXPECT_EQ(spaced.maxX, 31);
  EXPECT_EQ(PixelAt(25, 34), (Rgb{0, 0, 0}));
}

TEST_F(GLRendererFontTest, NothingIsBuiltForNoCharactersOrNoFont) {
  BlockRasterizer rasterizer;
  const unsigned char chars[] = {'A'};
  Renderer.BuildFontBitmaps(rasterizer, LogFont{}, 96, Base, chars, 0);
  EXPECT_EQ(rasterizer.Requests, 0);
  EXPECT_TRUE(Draw("A", 20, 30).Empty());

  rasterizer.Fail = true;
  Renderer.BuildFontBitmaps(rasterizer, LogFont{}, 96, Base, chars, 1);
  EXPECT_TRUE(Draw("A", 20, 30).Empty());

  // Only the characters asked for get lists.
  rasterizer.Fail = false;
  Renderer.BuildFontBitmaps(rasterizer, LogFont{}, 96, Base, chars, 1);
  EXPECT_FALSE(Draw("A", 20, 30).Empty());
  EXPECT_TRUE(Draw("B", 20, 30).Empty());
}

TEST_F(GLRendererFontTest, BuildingLeavesThePixelStoreAsItWas) {
  // Settings that would spoil a glyph: with the low bit first, the three pixels of 0xE0 would be
  // its three lowest bits, all zero, and an alignment of 4 would look for the second row at byte 4
  // of a 2-byte picture. The builder has to override both and then restore them.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
  BlockRasterizer rasterizer;
  BuildAll(rasterizer, LogFont{});
  GLint alignment = 0, lsbFirst = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_LSB_FIRST, &lsbFirst);
  EXPECT_EQ(alignment, 4);
  EXPECT_EQ(lsbFirst, GL_TRUE);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  // The glyphs were still read most significant bit first.
  Box one = Draw("X", 20, 30);
  // The bits are unpacked when the list is compiled, so the reset just before drawing cannot have
  // helped.
  EXPECT_EQ(one.minX, 21);
  EXPECT_EQ(one.maxX, 23);
}

TEST_F(GLRendererFontTest, CallTextListsIgnoresNoBaseAndNoText) {
  BlockRasterizer rasterizer;
  BuildAll(rasterizer, LogFont{});
  Begin2D();
  glColor3f(1, 1, 1);
  glRasterPos2i(20, 30);
  // A base of 0 means that no lists were reserved; without a check the call would run list 88, the
  // code of X.
  CGLRenderer::CallTextLists(0, "X");
  CGLRenderer::CallTextLists(Base, nullptr);
  const std::vector<uint8_t> rgb = Picture();
  for (uint8_t v : rgb) ASSERT_EQ(v, 0);
}

TEST_F(GLRendererFontTest, RealFontSitsOnTheBaselineRightOfThePen) {
  LogFont font;
  font.Height = -24;
  SetFaceName(font, "Arial");
  BuildAll(FontRasterizer(), font);
  ASSERT_TRUE(glIsList(Base + 'H'));

  const int x = 40, y = 50;
  Box hi = Draw("Hi", x, y);
  ASSERT_FALSE(hi.Empty());
  EXPECT_GE(hi.minX, x);
  EXPECT_LE(hi.minX, x + 4);
  EXPECT_EQ(hi.minY, y);  // H and i stand on the baseline
  EXPECT_GE(hi.maxY, y + 14);
  EXPECT_LE(hi.maxY, y + 24);

  // A descender reaches below the baseline.
  Box g = Draw("g", x, y);
  EXPECT_LT(g.minY, y);

  // The space advances the pen.
  Box tight = Draw("AA", x, y);
  Box spaced = Draw("A A", x, y);
  // Both texts end in the same glyph, so the difference of the right edges is the advance of the
  // space.
  EXPECT_GT(spaced.maxX - tight.maxX, 3);
}

}  // namespace
