// The window system around the chart window in the editor: the main frame and its GL canvas. Message
// boxes, common dialogs and popup menus are GTK's through wx; the tooltip is a small popup of our
// own that follows the tool-rectangle protocol of the chart code (ask for the text, show, pop).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/WindowHost.h"

class wxGLCanvas;
class wxMouseEvent;
class wxWindow;
class CWxGLSurface;
class CTipPopup;
class CCallbackTimer;
class CWxPrinter;
class wxMenu;

class CWxWindowHost : public IWindowHost {
 public:
  using MessageSink = std::function<int(const WindowMessage&)>;

  // owner: the top-level window (message boxes, dialogs, resizing); canvas and surface: the client
  // area. None is owned.
  CWxWindowHost(wxWindow* owner, wxGLCanvas* canvas, CWxGLSurface* surface);
  ~CWxWindowHost() override;
  CWxWindowHost(const CWxWindowHost&) = delete;
  CWxWindowHost& operator=(const CWxWindowHost&) = delete;

  // Where tooltip notifications go (the window procedure of the main window).
  void SetMessageSink(MessageSink sink) { Sink = std::move(sink); }
  // Draws the charts again without touching the band state (the bands are drawn at the swap).
  void SetSceneRepainter(std::function<void()> repaint) { RepaintScene = std::move(repaint); }

  int MessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                 MessageIcon icon) override;
  ClientRect GetClientRect() override;
  void Invalidate(const ClientRect* rect) override;
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void SetCursor(CursorShape shape) override;
  void ScreenFromClient(int x, int y, int& screenX, int& screenY) override;
  void ClientFromScreen(int x, int y, int& clientX, int& clientY) override;
  bool CursorPosition(int& clientX, int& clientY) override;
  void ResizeClient(int width, int height) override;
  void DrawBand(const ClientRect& rect) override;
  void TooltipActivate(bool active) override;
  void TooltipSetRect(const ClientRect& rect) override;
  void TooltipSetDelays(int initialMs, int autoPopMs) override;
  void TooltipSetText(const std::string& text) override;
  void TooltipRemove() override;
  int TrackPopupMenu(const std::vector<MenuItem>& items, int screenX, int screenY) override;
  std::string FileDialog(const FileDialogRequest& request) override;
  bool ChooseColor(uint32_t& color, uint32_t* custom16) override;
  bool PrintDialog(PrinterTarget& target) override;
  void ShowHelp(const std::string& file, int topic) override;

  // The canvas tells the host what the mouse does, for the tooltip.
  void OnCanvasMouse(const wxMouseEvent& event);
  void OnCanvasLeave();
  void OnCanvasKey();
  void OnCaptureLost();

  // State, for tests.
  bool IsTipShown() const { return TipShown; }
  const std::string& TipText() const { return Text; }
  bool IsTipActive() const { return Active; }
  ClientRect TipRect() const { return ToolRect; }
  // The popup menu while it is shown, else null.
  wxMenu* ShownPopupMenu() const { return ShownMenu; }
  CWxPrinter& Printer() { return *PrinterPtr; }

 private:
  // Device pixels of the canvas per logical pixel: client coordinates are device pixels.
  double PixelScale() const;
  void ScheduleBandRepaint();
  void InitialDelayElapsed();
  void HideTip(bool notify);
  void Notify(TooltipNotification what);
  int TipWrapWidth() const;

  wxWindow* Owner;
  wxGLCanvas* Canvas;
  CWxGLSurface* Surface;
  MessageSink Sink;
  std::function<void()> RepaintScene;
  bool BandRepaintPending = false;
  bool Captured = false;
  std::shared_ptr<bool> Alive = std::make_shared<bool>(true);

  // Tooltip.
  bool ToolExists = false;
  bool Active = false;
  bool TipShown = false;
  ClientRect ToolRect;
  int InitialDelayMs = 500;
  int AutoPopMs = 5000;
  std::string Text;
  std::unique_ptr<CCallbackTimer> InitialTimer;
  std::unique_ptr<CCallbackTimer> AutoPopTimer;
  std::unique_ptr<CCallbackTimer> TrackTimer;
  CTipPopup* Popup = nullptr;  // a child of the owner, destroyed with it

  wxMenu* ShownMenu = nullptr;
  std::unique_ptr<CWxPrinter> PrinterPtr;
};
