// The client area of the editor: a GL canvas that turns wx events into window messages for the
// window procedure of the main window.
#pragma once

#include <functional>

#include <wx/glcanvas.h>

#include "platform/WindowMessage.h"

class CWxWindowHost;

class CChartCanvas : public wxGLCanvas {
 public:
  using MessageSink = std::function<int(const WindowMessage&)>;

  // Double-buffered RGBA with a 16-bit depth buffer: what the chart code asks for; multisampled
  // (4 samples) where the display offers it.
  static wxGLAttributes CanvasAttributes();

  explicit CChartCanvas(wxWindow* parent);

  // The window procedure; answers non-zero when it handled the message.
  void SetMessageSink(MessageSink sink) { Sink = std::move(sink); }
  // Told about mouse and key activity (tooltip); not owned, may be null.
  void SetHost(CWxWindowHost* host) { Host = host; }
  // What a paint does when the window procedure leaves it: clear to the window colour.
  void SetBlankPainter(std::function<void()> painter) { BlankPainter = std::move(painter); }

  int Send(const WindowMessage& message);

  // Device pixels per logical pixel (the GTK scale factor): messages carry device pixels.
  double PixelScale() const;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnDpiChanged(wxDPIChangedEvent& event);
  wxSize DeviceSize(const wxSize& logical) const;
  void OnMouse(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  MessageSink Sink;
  CWxWindowHost* Host = nullptr;
  std::function<void()> BlankPainter;
  bool LeftPressPending = false;  // a left button down without its up yet
};
