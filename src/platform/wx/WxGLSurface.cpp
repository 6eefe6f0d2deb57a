/*
 * Runs one GL context on a given canvas, in a fixed order: ChoosePixelFormat, SetPixelFormat to
 * make the context, MakeCurrent, then drawing that ends with Swap. Swap copies the finished
 * picture out of the back buffer, inverts the band outlines over it and shows the result.
 * HoldPicture moves that copy on from Shown to Held, from where ShowHeldPicture can draw it again
 * without the chart. Widths and heights are device pixels, so that viewports, read-backs and bands
 * agree.
 */
#include "platform/wx/WxGLSurface.h"

#include <wx/glcanvas.h>
#include <wx/display.h>
#include <wx/gdicmn.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>

#include "platform/PixelScale.h"

CWxGLSurface::CWxGLSurface(wxGLCanvas* canvas) : CanvasPtr(canvas) {}

CWxGLSurface::~CWxGLSurface() {
  if (Context != nullptr) {
    // The context must not be current on this thread when it is deleted, so it is let go first.
    ReleaseCurrent();
    delete Context;
  }
}

int CWxGLSurface::ChoosePixelFormat(const PixelFormatRequest& request) {
  // Cleared before the checks: a refused request also withdraws an earlier accepted one, and
  // SetPixelFormat then fails until a new choice succeeds.
  FormatChosen = false;
  if (CanvasPtr == nullptr) return 0;
  if ((request.Flags & PFD_DRAW_TO_BITMAP) != 0) return 0;
  if (request.ColorBits > 24 || request.DepthBits > 24) return 0;
  FormatChosen = true;
  return 1;
}

bool CWxGLSurface::SetPixelFormat(int index) {
  if (index != 1 || !FormatChosen || CanvasPtr == nullptr) return false;
  // A second call keeps the existing context, and with it the textures and display lists made in
  // it.
  if (Context != nullptr) return true;
  // A legacy context: the chart code draws in immediate mode with display lists.
  wxGLContextAttrs attributes;
  attributes.CompatibilityProfile().EndList();
  auto* context = new wxGLContext(CanvasPtr, nullptr, &attributes);
  if (!context->IsOK()) {
    delete context;
    // Without a compatibility profile the toolkit's default attributes get a try. Context is set
    // only after one of the two is OK, so a failure leaves it null and MakeCurrent answers false.
    context = new wxGLContext(CanvasPtr);
    if (!context->IsOK()) {
      delete context;
      return false;
    }
  }
  Context = context;
  return true;
}

bool CWxGLSurface::MakeCurrent() {
  if (Context == nullptr || CanvasPtr == nullptr) return false;
  if (!CanvasPtr->SetCurrent(*Context)) return false;
  // Remembered while it is certainly ours, because IsCurrent compares this handle with whatever
  // context the thread has later.
  NativeContext = glXGetCurrentContext();
  return true;
}

void CWxGLSurface::ReleaseCurrent() {
  // When another surface's context is current, it is left alone.
  if (!IsCurrent()) return;
  Display* display = glXGetCurrentDisplay();
  if (display != nullptr) glXMakeCurrent(display, None, nullptr);
}

bool CWxGLSurface::IsCurrent() const {
  return NativeContext != nullptr && glXGetCurrentContext() == NativeContext;
}

void CWxGLSurface::Swap() {
  if (CanvasPtr == nullptr || !IsCurrent()) return;
  // The copy has to come before DrawBands, or the inverted outlines would become part of the held
  // picture.
  KeepShownPicture();
  DrawBands();
  LastSwapped = BandRects;
  CanvasPtr->SwapBuffers();
  // A swap outside a paint would otherwise wait in the X output buffer until the toolkit flushes.
  if (Display* display = glXGetCurrentDisplay()) XFlush(display);
}

void CWxGLSurface::KeepShownPicture() {
  const int width = Width(), height = Height();
  if (width <= 0 || height <= 0) return;
  Shown.resize(static_cast<size_t>(width) * height * 3);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  // Rows are packed without padding: with the default alignment of 4, a picture 5 pixels wide
  // would take 16 bytes a row instead of 15 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, Shown.data());
  glPopClientAttrib();
  ShownWidth = width;
  ShownHeight = height;
}

void CWxGLSurface::HoldPicture() {
  Held = Shown;
  HeldWidth = ShownWidth;
  HeldHeight = ShownHeight;
}

bool CWxGLSurface::ShowHeldPicture() {
  if (Held.empty() || !MakeCurrent()) return false;
  const int width = Width(), height = Height();
  // The attribute stack saves the switches, clear colour, viewport and matrix mode, but not the
  // matrices themselves; those are pushed one by one below, and the chart finds its state
  // unchanged.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_COLOR_LOGIC_OP);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelZoom(1.0f, 1.0f);
  // Kept at the top left, as the window shows a picture when it grows.
  glRasterPos2i(0, std::max(height - HeldHeight, 0));
  // Rows are stored bottom first, so a window that has become lower skips rows at the start of the
  // data to keep the top. Held 400 high in a window of 300: 300 rows are drawn and the 100 lowest
  // skipped. In a window of 500 nothing is skipped and the picture starts at y = 100.
  const int rows = std::min(HeldHeight, height);
  const int skip = HeldHeight - rows;
  glPixelStorei(GL_UNPACK_SKIP_ROWS, skip);
  glDrawPixels(HeldWidth, rows, GL_RGB, GL_UNSIGNED_BYTE, Held.data());
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopClientAttrib();
  glPopAttrib();
  CanvasPtr->SwapBuffers();
  return true;
}

// The drawable has the device pixels of the canvas: scale times its logical size.
int CWxGLSurface::Width() const {
  if (CanvasPtr == nullptr) return 0;
  return DeviceLength(std::max(CanvasPtr->GetClientSize().GetWidth(), 0), PixelScale());
}

int CWxGLSurface::Height() const {
  if (CanvasPtr == nullptr) return 0;
  return DeviceLength(std::max(CanvasPtr->GetClientSize().GetHeight(), 0), PixelScale());
}

double CWxGLSurface::PixelScale() const {
  return CanvasPtr != nullptr ? ValidPixelScale(CanvasPtr->GetContentScaleFactor()) : 1.0;
}

// Changes nothing: true just when the canvas already has the size asked for.
bool CWxGLSurface::Resize(int width, int height) { return width == Width() && height == Height(); }

int CWxGLSurface::BitsPerPixel() const { return wxDisplayDepth(); }

int CWxGLSurface::DotsPerInch() const {
  // GTK counts the display's dots in device pixels already (192 on a screen it scales by 2).
  const wxSize ppi = wxGetDisplayPPI();
  // When the display reports no resolution, 96 dots are assumed and scaled, which gives 192 at
  // scale 2.
  return ppi.GetHeight() > 0 ? ppi.GetHeight() : DeviceLength(96, PixelScale());
}

bool CWxGLSurface::ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgb) {
  if (width <= 0 || height <= 0 || !IsCurrent()) return false;
  rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return glGetError() == GL_NO_ERROR;
}

// Only the list changes here; the window shows the difference at the next Swap. A rectangle counts
// as shown when an equal one is in the list.
void CWxGLSurface::ToggleBand(const ClientRect& rect) {
  auto found = std::find(BandRects.begin(), BandRects.end(), rect);
  if (found != BandRects.end())
    BandRects.erase(found);
  else
    BandRects.push_back(rect);
}

void CWxGLSurface::DrawBands() const {
  if (BandRects.empty()) return;
  const int width = Width(), height = Height();
  if (width <= 0 || height <= 0) return;

  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The y axis is turned round, so that band rectangles can be used as they are, with 0 at the top
  // as in window coordinates.
  glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_LINE_STIPPLE);
  glDisable(GL_DITHER);
  glLineWidth(1.0f);
  glEnable(GL_COLOR_LOGIC_OP);
  glLogicOp(GL_INVERT);
  glColor3f(1.0f, 1.0f, 1.0f);
  for (const ClientRect& r : BandRects) {
    // Pixel centres, so that each edge covers exactly one row or column of pixels.
    const float left = static_cast<float>(std::min(r.left, r.right)) + 0.5f;
    // The right and bottom edges are exclusive: a band from 10 to 20 runs from 10.5 to 19.5 and
    // covers pixels 10 to 19. Taking min and max lets a band be dragged in either direction.
    const float right = static_cast<float>(std::max(r.left, r.right)) - 0.5f;
    const float top = static_cast<float>(std::min(r.top, r.bottom)) + 0.5f;
    const float bottom = static_cast<float>(std::max(r.top, r.bottom)) - 0.5f;
    glBegin(GL_LINE_LOOP);
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
    glEnd();
  }

  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}
