/*
 * Carries out the chart's window requests through wx: dialogs, menus, mouse capture, coordinates,
 * rubber bands and the tooltip. Client coordinates are device pixels, while wx counts in logical
 * ones, so they are converted at this border. The tooltip runs on timers: motion inside the tool
 * rectangle starts the initial delay, its end asks the sink for text and shows the popup, and two
 * more timers then watch for the time limit and the pointer leaving. HideTip is the one way a
 * shown tip ends, and the calls that open a dialog or menu go through it first.
 */
#include "platform/wx/WxWindowHost.h"

#include <wx/glcanvas.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>

#include "base/Paths.h"
#include "platform/PixelScale.h"
#include "platform/wx/WxDialogs.h"
#include "platform/wx/WxGLSurface.h"
#include "platform/wx/WxPopupMenu.h"
#include "platform/wx/WxPrinting.h"
#include "platform/wx/WxText.h"

// A one-shot or repeating timer that calls a function.
class CCallbackTimer : public wxTimer {
 public:
  explicit CCallbackTimer(std::function<void()> action) : Action(std::move(action)) {}
  void Notify() override {
    // Calling an empty std::function throws, so a timer without an action does nothing.
    if (Action) Action();
  }

 private:
  std::function<void()> Action;
};

// The tooltip window: a bordered popup with one line (or a few wrapped lines) of text.
class CTipPopup : public wxPopupWindow {
 public:
  explicit CTipPopup(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    // Not deleted here: wx deletes child windows together with their parent.
    Label = new wxStaticText(this, wxID_ANY, wxString());
    Label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Label, 0, wxALL, 3);
    SetSizer(sizer);
  }
  void SetText(const std::string& text, int wrapWidth) {
    Label->SetLabel(FromCodePage(text));
    // Wrap puts line breaks into the label itself, so the new text must be set before it and the
    // popup fitted after it.
    Label->Wrap(wrapWidth);
    GetSizer()->Fit(this);
  }
  std::string GetText() const {
    std::string text;
    // ToCodePage fills its output only on success, so a label it refuses reads as empty text.
    ToCodePage(Label->GetLabel(), text);
    return text;
  }

 private:
  wxStaticText* Label;
};

namespace {

bool Contains(const ClientRect& rect, int x, int y) {
  // The right and bottom edges are outside: a rectangle from 0 to 10 contains 9 but not 10, and an
  // empty one contains no point.
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Largest client area side the window is resized to.
constexpr int kMaxClientSide = 16384;

// How often a shown tip checks where the pointer is.
constexpr int kTrackIntervalMs = 100;

}  // namespace

// The timers exist from here to the destructor, and the tooltip methods use them without a null
// test.
CWxWindowHost::CWxWindowHost(wxWindow* owner, wxGLCanvas* canvas, CWxGLSurface* surface)
    : Owner(owner), Canvas(canvas), Surface(surface) {
  PrinterPtr = std::make_unique<CWxPrinter>(owner, *this);
  InitialTimer = std::make_unique<CCallbackTimer>([this] { InitialDelayElapsed(); });
  AutoPopTimer = std::make_unique<CCallbackTimer>([this] { HideTip(true); });
  // While a tip shows, the pointer is followed even over other windows (the tip itself included).
  TrackTimer = std::make_unique<CCallbackTimer>([this] {
    int x = 0, y = 0;
    CursorPosition(x, y);
    if (TipShown && !Contains(ToolRect, x, y)) HideTip(true);
  });
}

// The flag goes false first, so that a band redraw still queued on the canvas returns without
// touching the host. The timers are stopped because their actions hold a plain pointer to it.
CWxWindowHost::~CWxWindowHost() {
  *Alive = false;
  InitialTimer->Stop();
  AutoPopTimer->Stop();
  TrackTimer->Stop();
  if (Captured && Canvas != nullptr && Canvas->HasCapture()) Canvas->ReleaseMouse();
  if (Popup != nullptr) Popup->Destroy();
}

// ---- Message boxes and window operations ----------------------------------------------------------

int CWxWindowHost::MessageBox(const std::string& text, const std::string& caption,
                              MessageButtons buttons, MessageIcon icon) {
  HideTip(true);
  return RunMessageBox(Owner, text, caption, buttons, icon);
}

double CWxWindowHost::PixelScale() const {
  // Without a canvas, device and logical pixels count as the same.
  return Canvas != nullptr ? ValidPixelScale(Canvas->GetContentScaleFactor()) : 1.0;
}

ClientRect CWxWindowHost::GetClientRect() {
  if (Canvas == nullptr) return {};
  const wxSize size = Canvas->GetClientSize();
  return ClientRect{0, 0, DeviceLength(std::max(size.GetWidth(), 0), PixelScale()),
                    DeviceLength(std::max(size.GetHeight(), 0), PixelScale())};
}

void CWxWindowHost::Invalidate(const ClientRect*) {
  // The GL picture is always drawn whole: a partial paint would leave the rest of the back buffer
  // cleared.
  if (Canvas != nullptr) Canvas->Refresh(false);
}

void CWxWindowHost::CaptureMouse() {
  // wx keeps captures on a stack; the flag holds the host to one capture, which one release ends.
  if (Canvas == nullptr || Captured) return;
  Canvas->CaptureMouse();
  Captured = true;
}

void CWxWindowHost::ReleaseMouse() {
  if (!Captured) return;
  Captured = false;
  // Captured can be out of date, and wx asserts when a window releases a capture it does not have.
  if (Canvas != nullptr && Canvas->HasCapture()) Canvas->ReleaseMouse();
}

// The toolkit has already taken the capture away, so only the flag is reset and a later
// ReleaseMouse does nothing.
void CWxWindowHost::OnCaptureLost() { Captured = false; }

void CWxWindowHost::SetCursor(CursorShape shape) {
  if (Canvas == nullptr) return;
  switch (shape) {
    case CursorShape::Arrow: Canvas->SetCursor(wxCursor(wxCURSOR_ARROW)); break;
    case CursorShape::Wait: Canvas->SetCursor(wxCursor(wxCURSOR_WAIT)); break;
    case CursorShape::SizeAll: Canvas->SetCursor(wxCursor(wxCURSOR_SIZING)); break;
  }
}

void CWxWindowHost::ScreenFromClient(int x, int y, int& screenX, int& screenY) {
  // Only the client side is scaled; screen coordinates stay in wx's logical pixels. At scale 2,
  // client x 300 is logical 150 before the canvas's place on the screen is added.
  const wxPoint logical(LogicalFromDevice(x, PixelScale()), LogicalFromDevice(y, PixelScale()));
  const wxPoint point = Canvas != nullptr ? Canvas->ClientToScreen(logical) : logical;
  screenX = point.x;
  screenY = point.y;
}

void CWxWindowHost::ClientFromScreen(int x, int y, int& clientX, int& clientY) {
  const wxPoint point = Canvas != nullptr ? Canvas->ScreenToClient(wxPoint(x, y)) : wxPoint(x, y);
  clientX = DeviceFromLogical(point.x, PixelScale());
  clientY = DeviceFromLogical(point.y, PixelScale());
}

bool CWxWindowHost::CursorPosition(int& clientX, int& clientY) {
  const wxPoint screen = wxGetMousePosition();
  ClientFromScreen(screen.x, screen.y, clientX, clientY);
  // The outputs are written even without a canvas, but they are then not relative to any client
  // area, which false tells the caller.
  return Canvas != nullptr;
}

// Each side is held to 1..kMaxClientSide: 0 becomes 1 and 20000 becomes 16384. A maximized window
// is restored first, so that the size applies to its normal state.
void CWxWindowHost::ResizeClient(int width, int height) {
  if (Owner == nullptr) return;
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(Owner); top != nullptr && top->IsMaximized())
    top->Maximize(false);
  // The canvas fills the client area below the menu bar. Sizes beyond what a screen can hold are
  // cut to it.
  Owner->SetClientSize(std::clamp(width, 1, kMaxClientSide), std::clamp(height, 1, kMaxClientSide));
  Owner->Show();
  Owner->Raise();
}

// ---- Rubber band --------------------------------------------------------------------------------

void CWxWindowHost::DrawBand(const ClientRect& rect) {
  if (Surface == nullptr) return;
  Surface->ToggleBand(rect);
  ScheduleBandRepaint();
}

void CWxWindowHost::ScheduleBandRepaint() {
  if (BandRepaintPending || Canvas == nullptr) return;
  BandRepaintPending = true;
  // Several band changes of one mouse event become one redraw.
  std::weak_ptr<bool> alive = Alive;
  // The call runs from a later pass of the event loop, when the host may be gone; the weak pointer
  // lets it find out without keeping the flag alive.
  Canvas->CallAfter([this, alive] {
    if (alive.expired() || !*alive.lock()) return;
    // Cleared before the repaint, so that a band change made during it can queue another one.
    BandRepaintPending = false;
    // Changes that cancelled each other out leave the bands as last swapped, and no redraw is
    // needed.
    if (Surface->Bands() == Surface->SwappedBands()) return;
    if (RepaintScene) RepaintScene();
  });
}

// ---- Tooltip ------------------------------------------------------------------------------------

void CWxWindowHost::TooltipActivate(bool active) {
  Active = active;
  if (!active) {
    InitialTimer->Stop();
    HideTip(false);
  }
}

// A shown tip is not moved or hidden here; the tracking timer or the next motion tests the pointer
// against the new rectangle.
void CWxWindowHost::TooltipSetRect(const ClientRect& rect) {
  ToolRect = rect;
  ToolExists = true;
}

void CWxWindowHost::TooltipSetDelays(int initialMs, int autoPopMs) {
  // At least 1 ms, because a wxTimer takes an interval of -1 to mean its previous one.
  InitialDelayMs = std::max(initialMs, 1);
  AutoPopMs = std::max(autoPopMs, 1);
}

// Called by the sink during NeedText, this delivers the text InitialDelayElapsed is waiting for.
// Called while a tip shows, it also rewrites the popup.
void CWxWindowHost::TooltipSetText(const std::string& text) {
  Text = text;
  if (TipShown && Popup != nullptr) Popup->SetText(Text, TipWrapWidth());
}

void CWxWindowHost::TooltipRemove() {
  InitialTimer->Stop();
  HideTip(false);
  ToolExists = false;
}

// In logical pixels, unlike the client coordinates, since it goes straight to wxStaticText::Wrap.
int CWxWindowHost::TipWrapWidth() const { return 400; }

void CWxWindowHost::OnCanvasMouse(const wxMouseEvent& event) {
  // The tool rectangle is in the chart's device pixels.
  const int x = DeviceFromLogical(event.GetX(), PixelScale());
  const int y = DeviceFromLogical(event.GetY(), PixelScale());
  if (event.GetEventType() != wxEVT_MOTION) {
    // A click ends the tip and starts the wait again.
    InitialTimer->Stop();
    // The timer stays stopped until the next motion, which is the only event that starts it.
    if (TipShown) HideTip(true);
    return;
  }
  if (TipShown) {
    if (!Contains(ToolRect, x, y)) HideTip(true);
    return;
  }
  // StartOnce restarts a running timer, so the pointer has to rest: with a delay of 500 ms,
  // motions at 0 and 300 ms bring the tip at 800 ms. A held button, as in a drag, prevents it.
  if (Active && ToolExists && Contains(ToolRect, x, y) && !event.ButtonIsDown(wxMOUSE_BTN_ANY))
    InitialTimer->StartOnce(InitialDelayMs);
  else
    InitialTimer->Stop();
}

void CWxWindowHost::OnCanvasLeave() {
  InitialTimer->Stop();
  if (TipShown) HideTip(true);
}

void CWxWindowHost::OnCanvasKey() {
  InitialTimer->Stop();
  if (TipShown) HideTip(true);
}

void CWxWindowHost::Notify(TooltipNotification what) {
  // Without a sink nobody answers NeedText, so the text stays empty and no tip appears.
  if (!Sink) return;
  WindowMessage message;
  message.Kind = MessageKind::Notify;
  message.Notification = what;
  CursorPosition(message.X, message.Y);
  Sink(message);
}

void CWxWindowHost::InitialDelayElapsed() {
  // The state is tested again because it may have changed since the motion that started the timer.
  if (!Active || !ToolExists || TipShown || Canvas == nullptr || !Canvas->IsShownOnScreen()) return;
  int x = 0, y = 0;
  CursorPosition(x, y);
  const ClientRect client = GetClientRect();
  if (!Contains(client, x, y) || !Contains(ToolRect, x, y)) return;
  if (wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY)) return;

  // The old text is cleared so that it cannot pass for an answer. Notify calls the sink directly,
  // so any answer is in Text when it returns.
  Text.clear();
  Notify(TooltipNotification::NeedText);
  // The sink may also have switched the tooltip off while it was asked.
  if (Text.empty() || !Active) return;
  // Sent before the popup is filled, so a text the sink sets in reply to Show still reaches it.
  Notify(TooltipNotification::Show);

  if (Popup == nullptr) Popup = new CTipPopup(Owner);
  Popup->SetText(Text, TipWrapWidth());
  int screenX = 0, screenY = 0;
  ScreenFromClient(x, y, screenX, screenY);
  // Position treats the point and size as a box to keep clear: the popup goes below these 20
  // pixels, or above the pointer where the screen has no room.
  Popup->Position(wxPoint(screenX, screenY), wxSize(0, 20));
  Popup->Show();
  TipShown = true;
  AutoPopTimer->StartOnce(AutoPopMs);
  TrackTimer->Start(kTrackIntervalMs);
}

void CWxWindowHost::HideTip(bool notify) {
  AutoPopTimer->Stop();
  TrackTimer->Stop();
  if (!TipShown) return;
  // Cleared before Pop is sent, so that a sink that calls back into the tooltip does not cause a
  // second Pop. The timers above are stopped even when no tip shows.
  TipShown = false;
  if (Popup != nullptr) Popup->Hide();
  if (notify) Notify(TooltipNotification::Pop);
}

// ---- Popup menus --------------------------------------------------------------------------------

int CWxWindowHost::TrackPopupMenu(const std::vector<MenuItem>& items, int screenX, int screenY) {
  if (Canvas == nullptr || items.empty()) return 0;
  HideTip(true);
  std::unique_ptr<wxMenu> menu = BuildPopupMenu(items);
  const wxPoint client = Canvas->ScreenToClient(wxPoint(screenX, screenY));
  // Valid only while the selection call below runs; the menu itself is deleted on return.
  ShownMenu = menu.get();
  const int chosen = Canvas->GetPopupMenuSelectionFromUser(*menu, client);
  ShownMenu = nullptr;
  const int index = chosen - kPopupIdBase;
  // An entry's id is kPopupIdBase plus its place in items, so base + 2 returns items[2].Id. A
  // dismissed menu or an id outside that range returns 0.
  if (chosen == wxID_NONE || index < 0 || index >= static_cast<int>(items.size())) return 0;
  return items[static_cast<size_t>(index)].Id;
}

// ---- Common dialogs -----------------------------------------------------------------------------

std::string CWxWindowHost::FileDialog(const FileDialogRequest& request) {
  HideTip(true);
  return RunFileDialog(Owner, request);
}

bool CWxWindowHost::ChooseColor(uint32_t& color, uint32_t* custom16) {
  HideTip(true);
  return RunColourDialog(Owner, color, custom16);
}

bool CWxWindowHost::PrintDialog(PrinterTarget& target) {
  HideTip(true);
  // The chart window is busy printing while the dialog asks: it shows the picture it had.
  if (Surface != nullptr) Surface->HoldPicture();
  const bool chosen = PrinterPtr->Choose(target);
  // Dropped before the result is looked at, so that a cancelled dialog does not leave the chart
  // showing the held picture.
  if (Surface != nullptr) Surface->DropHeldPicture();
  if (!chosen) return false;
  // The page is rendered off screen next (EGL), which fails while the canvas's GLX context is
  // current; paints make it current again.
  if (Surface != nullptr) Surface->ReleaseCurrent();
  return true;
}

void CWxWindowHost::ShowHelp(const std::string& file, int topic) {
  HideTip(true);
  const std::string page = HelpPagePath(ProgramDirectory(), file, topic);
  // An empty path means no page was found, and the user is told which folder was searched.
  if (page.empty()) {
    MessageBox("The help pages were not found in " + ProgramDirectory() + "/help.", "Help",
               MessageButtons::Ok, MessageIcon::Warning);
    return;
  }
  ShowHelpPage(Owner, page);
}
