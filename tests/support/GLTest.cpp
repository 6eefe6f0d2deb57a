/*
 * Gives drawing tests a fresh off-screen GL surface, made current before the test body and
 * released after it, and reads its pixels back as RGB bytes. A headless host holds the focus for
 * as long as the fixture lives. The GL calls rely on the context that SetUp makes current, and the
 * textured quad is given in pixels, so Begin2D has to set the projection first.
 */
#include "support/GLTest.h"

#include <GL/gl.h>

#include <ostream>

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

ScopedHeadlessHost::ScopedHeadlessHost() { SetFocusHost(&Host); }
ScopedHeadlessHost::~ScopedHeadlessHost() { SetFocusHost(nullptr); }

void GLSurfaceTest::SetUp() {
  Surface = COffscreenSurface::Create(kWidth, kHeight);
  ASSERT_NE(Surface, nullptr) << "no off-screen GL context";
  ASSERT_TRUE(Surface->MakeCurrent());
}

void GLSurfaceTest::TearDown() { Surface.reset(); }

Rgb GLSurfaceTest::PixelAt(int x, int y) {
  std::vector<uint8_t> rgb;
  // No byte read back can be -1, so a failed read never equals a real colour.
  if (!Surface->ReadPixels(x, y, 1, 1, rgb)) return Rgb{-1, -1, -1};
  return Rgb{rgb[0], rgb[1], rgb[2]};
}

std::vector<uint8_t> GLSurfaceTest::Picture() {
  std::vector<uint8_t> rgb;
  Surface->ReadPixels(0, 0, Surface->Width(), Surface->Height(), rgb);
  return rgb;
}

void GLSurfaceTest::Begin2D() {
  glViewport(0, 0, Surface->Width(), Surface->Height());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, Surface->Width(), 0, Surface->Height(), -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLSurfaceTest::DrawTexturedQuad() {
  const float w = static_cast<float>(Surface->Width()), h = static_cast<float>(Surface->Height());
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(1, 0);
  glVertex2f(w, 0);
  glTexCoord2f(1, 1);
  glVertex2f(w, h);
  glTexCoord2f(0, 1);
  glVertex2f(0, h);
  glEnd();
}
