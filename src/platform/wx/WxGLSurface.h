// The on-screen GL surface: a legacy (compatibility) GLX context on a wxGLCanvas. It also keeps the
// rubber-band rectangles that are shown over the picture: GTK cannot draw inverted lines over a GL
// canvas, so the outlines are drawn in GL with an inverting logic operation just before every swap.
#pragma once

#include <vector>

#include "platform/GLSurface.h"
#include "platform/WindowMessage.h"

class wxGLCanvas;
class wxGLContext;

class CWxGLSurface : public IGLSurface {
 public:
  // The canvas is not owned; it must have been made with a double-buffered RGBA visual with a
  // depth buffer (CanvasAttributes).
  explicit CWxGLSurface(wxGLCanvas* canvas);
  ~CWxGLSurface() override;
  CWxGLSurface(const CWxGLSurface&) = delete;
  CWxGLSurface& operator=(const CWxGLSurface&) = delete;

  // The canvas' visual is fixed when it is made: choosing answers format 1 when the request can be
  // met by it (RGBA, at most 24 colour bits, at most 24 depth bits); setting makes the context
  // once and keeps it for the canvas' life.
  int ChoosePixelFormat(const PixelFormatRequest& request) override;
  bool SetPixelFormat(int index) override;
  bool MakeCurrent() override;
  void ReleaseCurrent() override;
  bool IsCurrent() const override;
  // Draws the visible bands, then shows the back buffer.
  void Swap() override;
  // Device pixels: on a screen the toolkit scales, scale times the canvas' logical size.
  int Width() const override;
  int Height() const override;
  // The canvas follows its window; a surface cannot resize it.
  bool Resize(int width, int height) override;
  int BitsPerPixel() const override;
  // The display's dots per inch, of its device pixels.
  int DotsPerInch() const override;
  double PixelScale() const override;
  bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgb) override;

  // Rubber band: drawing a rectangle that is shown takes it off (as an inverting pen would).
  void ToggleBand(const ClientRect& rect);
  const std::vector<ClientRect>& Bands() const { return BandRects; }
  // What the last swap showed.
  const std::vector<ClientRect>& SwappedBands() const { return LastSwapped; }
  bool HasContext() const { return Context != nullptr; }

  // Keeps what the window shows now, for times the chart cannot be drawn (the print dialog runs
  // while the chart window is busy printing): ShowHeldPicture puts it back on the screen.
  void HoldPicture();
  // False when no picture is held.
  bool ShowHeldPicture();
  void DropHeldPicture() { Held.clear(); }
  wxGLCanvas* Canvas() const { return CanvasPtr; }

 private:
  void DrawBands() const;
  // The picture about to be shown (without the bands), kept for HoldPicture: after a swap the GL
  // buffers need not hold it any more.
  void KeepShownPicture();

  wxGLCanvas* CanvasPtr;
  wxGLContext* Context = nullptr;
  void* NativeContext = nullptr;  // the GLXContext, to tell whether it is current
  bool FormatChosen = false;
  std::vector<ClientRect> BandRects;
  std::vector<ClientRect> LastSwapped;
  std::vector<uint8_t> Shown, Held;  // RGB rows, bottom row first
  int ShownWidth = 0, ShownHeight = 0, HeldWidth = 0, HeldHeight = 0;
};
