// Off-screen GL surface: a legacy (compatibility) context on Mesa's surfaceless EGL platform
// drawing into a framebuffer object with an RGBA8 colour and a depth renderbuffer. Used by tests,
// the command-line renderer, and picture export and printing inside the editor. With samples
// asked for, drawing goes into a multisampled framebuffer that is resolved into the single-sample
// one whenever pixels are read back.
#pragma once

#include <memory>

#include "platform/GLSurface.h"

class COffscreenSurface : public IGLSurface {
 public:
  // Creates the surface with its pixel format chosen and set (colour 24, depth 16) and makes it
  // current. Null when EGL or the context cannot be had.
  static std::unique_ptr<COffscreenSurface> Create(int width, int height, int bitsPerPixel = 24,
                                                   int dotsPerInch = 96);
  // An unconfigured surface: ChoosePixelFormat / SetPixelFormat create the context.
  COffscreenSurface(int width, int height, int bitsPerPixel = 24, int dotsPerInch = 96);
  ~COffscreenSurface() override;

  int ChoosePixelFormat(const PixelFormatRequest& request) override;
  bool SetPixelFormat(int index) override;
  bool MakeCurrent() override;
  void ReleaseCurrent() override;
  bool IsCurrent() const override;
  void Swap() override;
  int Width() const override { return W; }
  int Height() const override { return H; }
  bool Resize(int width, int height) override;
  int BitsPerPixel() const override { return Bpp; }
  int DotsPerInch() const override { return Dpi; }
  // A kept surface takes the resolution of each picture drawn into it.
  void SetDotsPerInch(int dotsPerInch) { Dpi = dotsPerInch; }
  // Stands for a screen the toolkit scales (tests): the caller gives size and dots per inch in
  // device pixels as well.
  double PixelScale() const override { return Scale; }
  void SetPixelScale(double scale) { Scale = scale; }
  bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgb) override;

  // Samples per pixel for the drawing (0: none). Takes effect on the framebuffer made next, or at
  // once on a surface that has one; a count the driver does not offer is lowered to its largest,
  // and a multisampled framebuffer the driver refuses leaves the surface single-sampled.
  void SetSamples(int samples);
  // The samples per pixel drawing gets now (0 when single-sampled).
  int Samples() const { return MsFbo != 0 ? ActualSamples : 0; }

  // The largest side the driver draws (renderbuffer and viewport), learnt when the process's
  // first framebuffer was made; 0 before.
  static int DriverMaxSide();

  // Whether the GL context has been made (by SetPixelFormat).
  bool HasContext() const { return Context != nullptr; }

  // The request that the last ChoosePixelFormat received (what the renderer asked for).
  const PixelFormatRequest& LastRequest() const { return Request; }

 private:
  bool CreateContext();
  bool CreateFramebuffer();
  bool CreateMultisampleFramebuffer();
  void DestroyFramebuffer();
  // Binds the framebuffer drawing goes into.
  void BindDrawing() const;

  int W, H, Bpp, Dpi;
  double Scale = 1.0;
  PixelFormatRequest Request;
  bool FormatChosen = false;
  void* Context = nullptr;  // EGLContext
  unsigned Fbo = 0, ColorRb = 0, DepthRb = 0;
  int RequestedSamples = 0, ActualSamples = 0;
  unsigned MsFbo = 0, MsColorRb = 0, MsDepthRb = 0;
};
