// Fixtures for tests that draw: an off-screen surface made current for the test, and a host that
// records message boxes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// Installs a recording host as the focus host for the lifetime of the object.
class ScopedHeadlessHost {
 public:
  ScopedHeadlessHost();
  ~ScopedHeadlessHost();
  CHeadlessHost& operator*() { return Host; }
  CHeadlessHost* operator->() { return &Host; }

 private:
  CHeadlessHost Host;
};

class GLSurfaceTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 150;
  void SetUp() override;
  void TearDown() override;
  // Colour of one pixel, x from the left and y from the BOTTOM (GL window coordinates).
  Rgb PixelAt(int x, int y);
  // Pixels of the whole surface, bottom row first.
  std::vector<uint8_t> Picture();
  // Sets up a 2D pixel projection (origin bottom left) and clears to black, lighting off.
  void Begin2D();
  // Draws the bound state's current texture over the whole surface (texture coordinates 0..1).
  void DrawTexturedQuad();

  std::unique_ptr<COffscreenSurface> Surface;
  ScopedHeadlessHost Host;
};
