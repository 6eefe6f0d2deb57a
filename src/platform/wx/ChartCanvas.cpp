/*
 * Handlers bound in the constructor turn paint, erase, size, mouse and key events into a
 * WindowMessage and pass it through Send to a single sink. Sizes are converted from logical to
 * device pixels on the way, and mouse and key messages are built with the same scale. The sink's
 * answer steers what follows: 0 lets wx go on with a mouse or key event, and makes a paint fall
 * back to the blank painter. Leaving the canvas and losing the mouse capture go to the host alone.
 */
#include "platform/wx/ChartCanvas.h"

#include <wx/dcclient.h>
#include <wx/toplevel.h>

#include "platform/PixelScale.h"
#include "platform/wx/MessageTranslation.h"
#include "platform/wx/WxWindowHost.h"

wxGLAttributes CChartCanvas::CanvasAttributes() {
  // Smooth edges where the display offers a multisampled visual; the plain one otherwise.
  wxGLAttributes smooth;
  smooth.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).MinRGBA(8, 8, 8, 0);
  smooth.SampleBuffers(1).Samplers(4).EndList();
  // The visual is fixed when the canvas is created, so support has to be asked before the base
  // class constructor gets the list.
  if (wxGLCanvas::IsDisplaySupported(smooth)) return smooth;
  wxGLAttributes attributes;
  attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).MinRGBA(8, 8, 8, 0).EndList();
  return attributes;
}

// wxWANTS_CHARS brings keys such as Tab and Enter here instead of to dialog navigation.
// wxFULL_REPAINT_ON_RESIZE invalidates the whole area on a resize, not just the newly exposed
// strip.
CChartCanvas::CChartCanvas(wxWindow* parent)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CChartCanvas::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, &CChartCanvas::OnEraseBackground, this);
  Bind(wxEVT_SIZE, &CChartCanvas::OnSize, this);
  Bind(wxEVT_DPI_CHANGED, &CChartCanvas::OnDpiChanged, this);
  for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK,
                           wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN,
                           wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK})
    Bind(type, &CChartCanvas::OnMouse, this);
  Bind(wxEVT_LEAVE_WINDOW, &CChartCanvas::OnLeave, this);
  Bind(wxEVT_KEY_DOWN, &CChartCanvas::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &CChartCanvas::OnKeyUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CChartCanvas::OnCaptureLost, this);
}

// Without a sink the answer is 0, the same as unhandled. The main frame removes the sink while it
// is being destroyed, so events arriving after that end here.
int CChartCanvas::Send(const WindowMessage& message) { return Sink ? Sink(message) : 0; }

double CChartCanvas::PixelScale() const { return ValidPixelScale(GetContentScaleFactor()); }

wxSize CChartCanvas::DeviceSize(const wxSize& logical) const {
  return wxSize(DeviceLength(logical.x, PixelScale()), DeviceLength(logical.y, PixelScale()));
}

void CChartCanvas::OnDpiChanged(wxDPIChangedEvent& event) {
  // Moved to a screen of another scale: the drawable has another size in device pixels.
  WindowMessage message;
  message.Kind = MessageKind::Size;
  const wxSize size = DeviceSize(GetClientSize());
  message.Width = size.x;
  message.Height = size.y;
  message.SizeKind = SIZE_RESTORED;
  Send(message);
  Refresh(false);
  event.Skip();
}

void CChartCanvas::OnPaint(wxPaintEvent&) {
  // wx requires a paint DC in every paint handler, even though the drawing itself goes through GL.
  wxPaintDC dc(this);
  const wxSize size = DeviceSize(GetClientSize());
  WindowMessage message;
  message.Kind = MessageKind::Paint;
  // An empty update region still counts as something to paint while the canvas has an area: 800 x
  // 600 gives true, 800 x 0 with an empty region gives false.
  message.HasUpdateRegion = !GetUpdateRegion().IsEmpty() || (size.x > 0 && size.y > 0);
  // The whole picture is drawn on every paint: after a swap the back buffer holds nothing usable.
  message.PaintRect = ClientRect{0, 0, size.x, size.y};
  if (Send(message) == 0 && BlankPainter) BlankPainter();
}

void CChartCanvas::OnEraseBackground(wxEraseEvent&) {
  WindowMessage message;
  message.Kind = MessageKind::EraseBackground;
  Send(message);
}

void CChartCanvas::OnSize(wxSizeEvent& event) {
  WindowMessage message;
  message.Kind = MessageKind::Size;
  const wxSize size = DeviceSize(event.GetSize());
  message.Width = size.x;
  message.Height = size.y;
  const auto* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(this));
  // Iconized is tested first, so a window that is both iconized and maximized reports minimized.
  if (top != nullptr && top->IsIconized())
    message.SizeKind = SIZE_MINIMIZED;
  else if (top != nullptr && top->IsMaximized())
    message.SizeKind = SIZE_MAXIMIZED;
  else
    message.SizeKind = SIZE_RESTORED;
  Send(message);
  Refresh(false);
  event.Skip();
}

void CChartCanvas::OnMouse(wxMouseEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN) SetFocus();
  if (Host != nullptr) Host->OnCanvasMouse(event);

  WindowMessage message = MouseMessage(event, PixelScale());
  // With the sequence down, up, down, double click, the second down sets the flag again and an up
  // is sent here first. With down, up, double click the flag is already clear and nothing is
  // added.
  if (type == wxEVT_LEFT_DCLICK && LeftPressPending) {
    // GTK reports the second press of a double click as a press of its own before the double
    // click; end that press first, so that the double click finds no drag under way.
    WindowMessage up = message;
    up.Kind = MessageKind::LeftButtonUp;
    up.Buttons &= ~MK_LBUTTON;
    // Cleared before sending, so that a mouse event arriving during Send does not end the same
    // press twice.
    LeftPressPending = false;
    Send(up);
  }
  if (type == wxEVT_LEFT_DOWN) LeftPressPending = true;
  if (type == wxEVT_LEFT_UP) LeftPressPending = false;
  if (Send(message) == 0) event.Skip();
}

void CChartCanvas::OnLeave(wxMouseEvent& event) {
  if (Host != nullptr) Host->OnCanvasLeave();
  event.Skip();
}

void CChartCanvas::OnKeyDown(wxKeyEvent& event) {
  if (Host != nullptr) Host->OnCanvasKey();
  // Skipping an unhandled key down also lets wx produce the character event that follows it.
  if (Send(KeyMessage(event, true, PixelScale())) == 0) event.Skip();
}

void CChartCanvas::OnKeyUp(wxKeyEvent& event) {
  if (Send(KeyMessage(event, false, PixelScale())) == 0) event.Skip();
}

// wx expects a window that captures the mouse to handle this event.
void CChartCanvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
  if (Host != nullptr) Host->OnCaptureLost();
}
