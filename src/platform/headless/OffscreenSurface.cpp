/*
 * Gives OpenGL a framebuffer to draw into without a window, through one surfaceless EGL display
 * shared by the process. ChoosePixelFormat has to succeed before SetPixelFormat, which creates the
 * context, makes it current and builds the framebuffer; Create runs both. Drawing goes to the
 * multisampled framebuffer if there is one, and ReadPixels first resolves that into the
 * single-sampled one. Changing the size or sample count rebuilds the framebuffers in the same
 * context, so the picture is lost and must be drawn again.
 */
#include "platform/headless/OffscreenSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace {

// One EGL display for the process, initialised on first use.
EGLDisplay SurfacelessDisplay() {
  // The initialiser runs once, and a failure is remembered too: later calls get EGL_NO_DISPLAY
  // without another try.
  static EGLDisplay display = [] {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay dpy = EGL_NO_DISPLAY;
    // Without the extension function dpy stays EGL_NO_DISPLAY, and no surface can be created.
    if (getPlatformDisplay)
      dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) return EGL_NO_DISPLAY;
    if (!eglBindAPI(EGL_OPENGL_API)) return EGL_NO_DISPLAY;
    return dpy;
  }();
  return display;
}

// Resize tests this limit before it touches the size; the driver's own limits are tested in
// CreateFramebuffer.
constexpr int kMaxSide = 16384;

// Zero until the first CreateFramebuffer call has asked the driver, then overwritten by each
// further call.
int g_driverMaxSide = 0;

}  // namespace

int COffscreenSurface::DriverMaxSide() { return g_driverMaxSide; }

std::unique_ptr<COffscreenSurface> COffscreenSurface::Create(int width, int height, int bitsPerPixel,
                                                             int dotsPerInch) {
  auto surface = std::make_unique<COffscreenSurface>(width, height, bitsPerPixel, dotsPerInch);
  PixelFormatRequest request;
  request.Flags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
  // Only the request is raised, so 8 becomes 16 while the surface itself keeps 8. More than 32 is
  // refused by ChoosePixelFormat.
  request.ColorBits = bitsPerPixel < 16 ? 16 : bitsPerPixel;
  int index = surface->ChoosePixelFormat(request);
  // Returning null destroys the half-built surface, and its destructor frees whatever context was
  // made.
  if (index == 0 || !surface->SetPixelFormat(index)) return nullptr;
  return surface;
}

// Sides below 1 become 1, so 0 by -5 gives a 1 by 1 surface. No EGL or GL call is made here.
COffscreenSurface::COffscreenSurface(int width, int height, int bitsPerPixel, int dotsPerInch)
    : W(width < 1 ? 1 : width), H(height < 1 ? 1 : height), Bpp(bitsPerPixel), Dpi(dotsPerInch) {}

COffscreenSurface::~COffscreenSurface() {
  EGLDisplay dpy = SurfacelessDisplay();
  if (Context) {
    // The GL names belong to this context, so they can be deleted only while it is current. If
    // that fails, they go with the context.
    if (MakeCurrent()) DestroyFramebuffer();
    // EGL puts off destroying a context that is still current. Afterwards this thread has no
    // current context, so another surface must call MakeCurrent before drawing.
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, static_cast<EGLContext>(Context));
  }
}

int COffscreenSurface::ChoosePixelFormat(const PixelFormatRequest& request) {
  Request = request;
  if (SurfacelessDisplay() == EGL_NO_DISPLAY) return 0;
  if (request.ColorBits <= 0 || request.ColorBits > 32) return 0;
  FormatChosen = true;
  return 1;  // one format: RGBA8 colour, 24-bit depth (at least what was asked for)
}

bool COffscreenSurface::SetPixelFormat(int index) {
  // The format can be set once: an existing context makes a second call fail.
  if (index != 1 || !FormatChosen || Context) return false;
  // The order matters, since the framebuffer calls need a current context; the first failure stops
  // the chain.
  return CreateContext() && MakeCurrent() && CreateFramebuffer();
}

bool COffscreenSurface::CreateContext() {
  EGLDisplay dpy = SurfacelessDisplay();
  if (dpy == EGL_NO_DISPLAY) return false;
  // The bound API is per-thread state in EGL, so the call made with the display does not cover a
  // surface created on another thread.
  eglBindAPI(EGL_OPENGL_API);
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  // No config is needed because no EGL surface is ever attached. The compatibility profile keeps
  // fixed-function OpenGL available.
  EGLContext ctx = eglCreateContext(dpy, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (ctx == EGL_NO_CONTEXT) return false;
  Context = ctx;
  return true;
}

bool COffscreenSurface::CreateFramebuffer() {
  // Larger than the driver draws: refused before any storage is asked for.
  GLint maxRenderbuffer = 0;
  GLint maxViewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  // The smallest limit is the side that fits in both directions: 16384, 32768 and 32768 give
  // 16384.
  g_driverMaxSide = std::min({maxRenderbuffer, maxViewport[0], maxViewport[1]});
  if (W > maxRenderbuffer || H > maxRenderbuffer || W > maxViewport[0] || H > maxViewport[1])
    return false;
  glGenFramebuffers(1, &Fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, Fbo);
  glGenRenderbuffers(1, &ColorRb);
  glBindRenderbuffer(GL_RENDERBUFFER, ColorRb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, W, H);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ColorRb);
  glGenRenderbuffers(1, &DepthRb);
  glBindRenderbuffer(GL_RENDERBUFFER, DepthRb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, W, H);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, DepthRb);
  // A surfaceless context has no default draw buffer.
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glViewport(0, 0, W, H);
  // The names stay set on failure, so the destructor still deletes them.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  // The single-sampled framebuffer above is built in either case, because ReadPixels needs it as
  // the resolve target.
  if (RequestedSamples > 0 && !CreateMultisampleFramebuffer()) {
    // Smooth edges are a nicety: without them the picture is drawn single-sampled.
    if (MsFbo) glDeleteFramebuffers(1, &MsFbo);
    if (MsColorRb) glDeleteRenderbuffers(1, &MsColorRb);
    if (MsDepthRb) glDeleteRenderbuffers(1, &MsDepthRb);
    // Zero names make BindDrawing fall back to Fbo.
    MsFbo = MsColorRb = MsDepthRb = 0;
    ActualSamples = 0;
    // Drains the errors of the failed attempt; ReadPixels judges success by glGetError and would
    // otherwise report them as its own.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  BindDrawing();
  return true;
}

bool COffscreenSurface::CreateMultisampleFramebuffer() {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for 16 where the driver allows 8 gives 8. RequestedSamples keeps the 16.
  ActualSamples = RequestedSamples < maxSamples ? RequestedSamples : maxSamples;
  if (ActualSamples <= 0) return false;
  glGenFramebuffers(1, &MsFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, MsFbo);
  glGenRenderbuffers(1, &MsColorRb);
  glBindRenderbuffer(GL_RENDERBUFFER, MsColorRb);
  // Colour and depth must have the same sample count, or the framebuffer is not complete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, ActualSamples, GL_RGBA8, W, H);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, MsColorRb);
  glGenRenderbuffers(1, &MsDepthRb);
  glBindRenderbuffer(GL_RENDERBUFFER, MsDepthRb);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, ActualSamples, GL_DEPTH_COMPONENT24, W, H);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, MsDepthRb);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // Running out of memory for the storage shows up as a GL error, so both checks are needed.
  return glGetError() == GL_NO_ERROR &&
         glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void COffscreenSurface::BindDrawing() const {
  // GL_FRAMEBUFFER sets the draw and the read binding together.
  glBindFramebuffer(GL_FRAMEBUFFER, MsFbo ? MsFbo : Fbo);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void COffscreenSurface::DestroyFramebuffer() {
  // The caller must have made the context current. Zeroing the names afterwards keeps a second
  // call from deleting them again.
  if (Fbo) glDeleteFramebuffers(1, &Fbo);
  if (ColorRb) glDeleteRenderbuffers(1, &ColorRb);
  if (DepthRb) glDeleteRenderbuffers(1, &DepthRb);
  if (MsFbo) glDeleteFramebuffers(1, &MsFbo);
  if (MsColorRb) glDeleteRenderbuffers(1, &MsColorRb);
  if (MsDepthRb) glDeleteRenderbuffers(1, &MsDepthRb);
  Fbo = ColorRb = DepthRb = 0;
  MsFbo = MsColorRb = MsDepthRb = 0;
  ActualSamples = 0;
}

void COffscreenSurface::SetSamples(int samples) {
  samples = samples < 0 ? 0 : samples;
  // Compared with the request, not with the count in use, so repeating a request the driver
  // reduced does not rebuild and lose the picture.
  if (samples == RequestedSamples) return;
  RequestedSamples = samples;
  // Before there is a framebuffer the value is just stored, and CreateFramebuffer picks it up.
  if (!Fbo || !MakeCurrent()) return;
  DestroyFramebuffer();
  CreateFramebuffer();
}

bool COffscreenSurface::MakeCurrent() {
  if (!Context) return false;
  EGLDisplay dpy = SurfacelessDisplay();
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(Context)))
    return false;
  // Also brings drawing back to this surface's framebuffer if the caller had bound another. Fbo is
  // still 0 on the first call from SetPixelFormat.
  if (Fbo) BindDrawing();
  return true;
}

void COffscreenSurface::ReleaseCurrent() {
  // Another surface's context is left current.
  if (IsCurrent())
    eglMakeCurrent(SurfacelessDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool COffscreenSurface::IsCurrent() const {
  return Context && eglGetCurrentContext() == static_cast<EGLContext>(Context);
}

void COffscreenSurface::Swap() {
  // Nothing to present: the framebuffer is the picture. Finish so a read-back sees everything.
  if (IsCurrent()) glFinish();
}

bool COffscreenSurface::Resize(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  W = width;
  H = height;
  // Without a context only the size is stored; SetPixelFormat builds the framebuffer from it
  // later.
  if (!Context) return true;
  if (!MakeCurrent()) return false;
  DestroyFramebuffer();
  return CreateFramebuffer();
}

bool COffscreenSurface::ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgb) {
  rgb.clear();
  // The rectangle must lie wholly inside: at W 100 and x 90, width 10 passes and 11 is refused.
  // OpenGL counts y from the bottom, so the bottom row comes first in rgb.
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > W || y + height > H) return false;
  if (!IsCurrent() && !MakeCurrent()) return false;
  // Widened before multiplying so that a large picture does not overflow int.
  rgb.resize(static_cast<size_t>(width) * height * 3);
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  // Rows are packed without padding. Three pixels take 9 bytes, but an alignment of 4 would pad
  // each row to 12 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (MsFbo) {
    // Resolve the rectangle into the single-sample buffer and read it there. The scissor box
    // (a pick pass keeps one) would cut the copy.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, MsFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Fbo);
    // Source and target rectangles are the same because a multisample resolve cannot scale.
    glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // glReadPixels cannot read a multisampled framebuffer, so reading moves to the resolved copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // Later drawing would otherwise land in the single-sampled framebuffer.
    BindDrawing();
    if (scissor) glEnable(GL_SCISSOR_TEST);
  } else {
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  }
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  // On failure rgb already has its full size, so callers must go by the result and not by the
  // vector.
  return glGetError() == GL_NO_ERROR;
}
