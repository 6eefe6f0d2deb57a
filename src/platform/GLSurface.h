// A GL context and the drawable it renders into: the on-screen canvas (wx backend) or an
// off-screen framebuffer (headless backend, also used for export and printing).
#pragma once

#include <cstdint>
#include <vector>

// Pixel-format flags, with the values the chart code passes.
constexpr uint32_t PFD_DOUBLEBUFFER = 0x01;
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x04;
constexpr uint32_t PFD_DRAW_TO_BITMAP = 0x08;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x20;

struct PixelFormatRequest {
  uint32_t Flags = 0;
  int ColorBits = 24;
  int DepthBits = 16;
};

class IGLSurface {
 public:
  virtual ~IGLSurface() = default;

  // Pixel format: choose returns a format index (0 = none), set applies it and creates the
  // context. Mirrors the two steps whose failures the renderer reports separately.
  virtual int ChoosePixelFormat(const PixelFormatRequest& request) = 0;
  virtual bool SetPixelFormat(int index) = 0;

  virtual bool MakeCurrent() = 0;
  virtual void ReleaseCurrent() = 0;
  virtual bool IsCurrent() const = 0;
  virtual void Swap() = 0;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Resize(int width, int height) = 0;

  // Device metrics of what the surface draws into.
  virtual int BitsPerPixel() const = 0;
  virtual int DotsPerInch() const = 0;
  // Device pixels per pixel of the chart as designed: 2 on a screen the toolkit scales by 2 (its
  // size and dots per inch are then the device's), 1 off screen.
  virtual double PixelScale() const { return 1.0; }

  // RGB rows, bottom row first, no padding, of the rectangle (x, y from the bottom left).
  virtual bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgb) = 0;
};
