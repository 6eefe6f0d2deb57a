/*
 * Draws simple shapes with fixed-function OpenGL into an offscreen surface and reads pixels back
 * to check colour, depth, resizing and context switching. The fixture supplies the surface and its
 * 2D setup, while the last test creates surfaces directly to check the setup order. GL calls go to
 * whichever context is current, so the tests with two surfaces depend on which one was made
 * current last.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/GLTest.h"

namespace {

class OffscreenSurfaceTest : public GLSurfaceTest {};

void FillQuad(float x0, float y0, float x1, float y1) {
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
}

TEST_F(OffscreenSurfaceTest, PickColourReadsBackExactly) {
  Begin2D();
  // Dithering could change the stored value from pixel to pixel. Without it, 255 / 31 = 8.2 is
  // stored as 8.
  glDisable(GL_DITHER);
  glColor3f(0.0f, 0.0f, 1.0f / 31.0f);
  FillQuad(10, 10, 60, 60);
  Surface->Swap();
  // An 8-bit channel stores 1/31 as the nearest k/255.
  EXPECT_EQ(PixelAt(30, 30), (Rgb{0, 0, 8}));
  EXPECT_EQ(PixelAt(100, 100), (Rgb{0, 0, 0}));
}

TEST_F(OffscreenSurfaceTest, DepthBufferHidesFartherQuad) {
  Begin2D();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glColor3f(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex3f(0, 0, 0.5f), glVertex3f(100, 0, 0.5f), glVertex3f(100, 100, 0.5f), glVertex3f(0, 100, 0.5f);
  glEnd();
  glColor3f(0, 1, 0);  // drawn later but farther away: glOrtho maps z = 0.5 to depth 0.25, -0.5 to 0.75
  glBegin(GL_QUADS);
  glVertex3f(0, 0, -0.5f), glVertex3f(100, 0, -0.5f), glVertex3f(100, 100, -0.5f), glVertex3f(0, 100, -0.5f);
  glEnd();
  EXPECT_EQ(PixelAt(50, 50), (Rgb{255, 0, 0}));
}

TEST_F(OffscreenSurfaceTest, ResizeKeepsDrawingAndReadsNewSize) {
  ASSERT_TRUE(Surface->Resize(320, 40));
  EXPECT_EQ(Surface->Width(), 320);
  Begin2D();
  glColor3f(1, 1, 1);
  // The quad fills the corner that exists only if the surface really grew to 320 pixels wide.
  FillQuad(300, 30, 320, 40);
  EXPECT_EQ(PixelAt(310, 35), (Rgb{255, 255, 255}));
  std::vector<uint8_t> rgb;
  EXPECT_FALSE(Surface->ReadPixels(0, 0, 321, 1, rgb));  // outside the surface
  EXPECT_FALSE(Surface->Resize(0, 10));
}

TEST_F(OffscreenSurfaceTest, TwoSurfacesKeepTheirOwnPictures) {
  auto other = COffscreenSurface::Create(50, 50);
  ASSERT_NE(other, nullptr);
  // Creating a surface makes it current, so the blue clear below lands in the new one and not in
  // the fixture's.
  ASSERT_TRUE(other->IsCurrent());
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(Surface->MakeCurrent());
  EXPECT_FALSE(other->IsCurrent());
  Begin2D();
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(other->ReadPixels(10, 10, 1, 1, rgb));  // makes the other one current
  EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 0, 255}));
}

TEST(OffscreenSurfaceMetrics, ReportsDeviceMetricsAndRequest) {
  auto surface = COffscreenSurface::Create(10, 10, 8, 300);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->BitsPerPixel(), 8);
  EXPECT_EQ(surface->DotsPerInch(), 300);
  COffscreenSurface bare(10, 10);
  // A format has to be chosen before it can be set, and setting it is what makes the surface
  // current, as the end of this test shows.
  EXPECT_FALSE(bare.SetPixelFormat(1));  // no format chosen yet
  EXPECT_FALSE(bare.MakeCurrent());
  PixelFormatRequest request;
  request.ColorBits = 16;
  ASSERT_EQ(bare.ChoosePixelFormat(request), 1);
  EXPECT_EQ(bare.LastRequest().ColorBits, 16);
  EXPECT_TRUE(bare.SetPixelFormat(1));
  EXPECT_TRUE(bare.IsCurrent());
}

}  // namespace
