/*
 * Builds a page of wx controls from a dialog template, links it to a handler, and runs such pages
 * as modal dialogs. Control events pass through Route, which tests the shared Alive flag, and
 * mostly through Routing before a handler method is called; the handler's own calls come back by
 * control id through Find. Quiet is raised around changes made from code, so that they are not
 * taken for the person's. Painted pixels are kept in CWxPicture windows, and repaint requests are
 * merged into one queued call. Detach has to run while the panel window still exists.
 */
#include "platform/wx/WxDialogHost.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/renderer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/vlbox.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/LogFont.h"
#include "platform/wx/WxDialogs.h"
#include "platform/wx/WxText.h"

// A timer that calls a function.
class CHostTimer : public wxTimer {
 public:
  explicit CHostTimer(std::function<void()> action) : Action(std::move(action)) {}
  void Notify() override {
    // Calling an empty std::function would throw, so a timer without an action does nothing.
    if (Action) Action();
  }

 private:
  std::function<void()> Action;
};

namespace {

// Row height in a picture list for an entry that has no picture yet, where the text is drawn
// instead.
constexpr int kDefaultPictureItemHeight = 50;
constexpr uint32_t kPictureFrameColor = 0xA0A0A0;

// Takes 0xRRGGBB. The casts keep the low eight bits of each shifted value, so 0xA0A0A0 becomes
// 160, 160, 160.
wxColour ColourOf(uint32_t rgb) {
  return wxColour(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                  static_cast<unsigned char>(rgb));
}

// The pages' text is in the code page (see WxText.h).
wxString Wx(const std::string& text) { return FromCodePage(text); }
// A null text counts as empty, since a template control may carry no text at all.
wxString Wx(const char* text) { return FromCodePage(text != nullptr ? text : ""); }
// Text of a control that the pages set: always in the code page.
std::string Bytes(const wxString& text) {
  std::string bytes;
  // When the conversion fails the result is empty, never a half-converted text.
  return ToCodePage(text, bytes) ? bytes : std::string();
}

// Win32-style list order: case-insensitive, equal texts keep the order they came in.
bool SortsBefore(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: tolower is undefined for negative values, and accented code-page letters
    // are negative where char is signed.
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  // A text that is the beginning of the other sorts first. Equal texts give false both ways, which
  // is what makes ListAdd step past them.
  return a.size() < b.size();
}

// The whole text as a decimal integer (optional sign, surrounding blanks allowed).
bool ParseInt(const std::string& text, long& value) {
  // Value is written on success and left alone otherwise; Spin relies on that to fall back to its
  // stored position. " 12 " gives 12, while "12a", an empty text and a number too large for long
  // all fail.
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old error would make a good number
  // fail.
  errno = 0;
  const long parsed = std::strtol(begin, &end, 10);
  if (end == begin || errno != 0) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return false;
  value = parsed;
  return true;
}

// The keys a control that wants keys is given. Never Tab: Tab and Shift+Tab always move the focus.
int PageKeyOf(int wxKey) {
  // The result 0 means that the key is not one for the page; BindKeys then lets the event go on to
  // the control.
  switch (wxKey) {
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return kKeyPageUp;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return kKeyPageDown;
    case WXK_END: case WXK_NUMPAD_END: return kKeyEnd;
    case WXK_HOME: case WXK_NUMPAD_HOME: return kKeyHome;
    case WXK_LEFT: case WXK_NUMPAD_LEFT: return kKeyLeft;
    case WXK_UP: case WXK_NUMPAD_UP: return kKeyUp;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return kKeyRight;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: return kKeyDown;
    default: return 0;
  }
}

// Direction of an arrow icon in degrees, clockwise from pointing right (screen y runs down); -1
// for an unknown icon.
double ArrowAngle(int icon) {
  switch (icon) {
    case kIconArrowRight: return 0;
    case kIconArrowDownRight: return 45;
    case kIconArrowDown: return 90;
    case kIconArrowDownLeft: return 135;
    case kIconArrowLeft: return 180;
    case kIconArrowUpLeft: return 225;
    case kIconArrowUp: return 270;
    case kIconArrowUpRight: return 315;
    default: return -1;
  }
}

// A black arrow on a transparent square of side pixels.
wxBitmap ArrowBitmap(int icon, int side) {
  // Each pixel is tested against an arrow shape drawn for a 16 by 16 square. Pixels are either
  // fully black or fully transparent, without smoothing.
  wxImage image(side, side);
  image.InitAlpha();
  // InitAlpha makes the image opaque, so the alpha has to be cleared before the arrow is put in.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image.SetAlpha(x, y, 0);
  const double angle = ArrowAngle(icon);
  // An unknown icon gives a fully transparent bitmap, not an invalid one.
  if (angle < 0) return wxBitmap(image);
  const double radians = angle * M_PI / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  // The centre lies between pixels when side is even: for 16 it is 7.5, so the shape stays
  // symmetrical. The scale brings other sizes back to the units of the 16-pixel drawing.
  const double centre = (side - 1) / 2.0;
  const double scale = side / 16.0;
  // In the arrow's own frame (pointing right): inside the shaft or the head. Sampled at pixel
  // centres, rotated back.
  auto inside = [&](double px, double py) {
    const double dx = (px - centre) / scale, dy = (py - centre) / scale;
    // This turns the point back by the arrow's angle, so that one test for a right-pointing arrow
    // serves all eight directions.
    const double ax = dx * c + dy * s, ay = -dx * s + dy * c;
    // The shaft. At side 16 and angle 0, rows 6 to 9 lie at -1.5 to 1.5 from the centre and pass
    // the 1.6 limit, which makes it four pixels thick.
    if (ax >= -6.5 && ax <= 1.0 && std::fabs(ay) <= 1.6) return true;
    // The head narrows to a point at 6.5. Pixel (13, 7) has ax 5.5 and ay -0.5; the limit there is
    // 1.0 * 0.85 = 0.85, so it is inside. At (14, 7) the limit is 0 and it is outside.
    return ax >= 0.0 && ax <= 6.5 && std::fabs(ay) <= (6.5 - ax) * 0.85;
  };
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (inside(x, y)) {
        image.SetRGB(x, y, 0, 0, 0);
        image.SetAlpha(x, y, 255);
      }
  return wxBitmap(image);
}

wxFont FontOf(const LogFont& font) {
  // A negative height is the character height, a positive one the cell height (about a fifth of
  // it is leading).
  int pixels = font.Height < 0 ? -font.Height : static_cast<int>(std::lround(font.Height * 0.8));
  // A height of -13 has given 13 pixels and a height of 20 has given 16; a height of 0 ends up
  // here and takes 12.
  if (pixels <= 0) pixels = 12;
  wxFontInfo info(wxSize(0, pixels));
  // A face name that fills its whole array has no terminating zero, so the length is bounded by
  // the array size.
  std::string face(font.FaceName, strnlen(font.FaceName, sizeof font.FaceName));
  if (!face.empty()) info.FaceName(Wx(face));
  info.Bold(font.Weight >= 600).Italic(font.Italic != 0).Underlined(font.Underline != 0)
      .Strikethrough(font.StrikeOut != 0);
  return wxFont(info);
}

// Template buttons have the size their template gives, often less than the theme's padding
// needs: without it their text would be cut away.
// Radio buttons and check boxes likewise: an unlabelled radio button may be little wider than its
// indicator.
void MakeCompact(wxWindow* button) {
  // Made on the first call and shared by all later ones; it is kept until the program ends.
  static GtkCssProvider* const provider = [] {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css,
                                    "button { min-height: 0; min-width: 0; padding: 0 2px; }"
                                    "radiobutton, checkbutton { min-height: 0; padding: 0; }"
                                    "radiobutton radio, checkbutton check { margin: 0 2px 0 0; }",
                                    -1, nullptr);
    return css;
  }();
  auto* widget = static_cast<GtkWidget*>(button->GetHandle());
  if (widget == nullptr) return;
  // The rules go to this widget's own style context, so other buttons in the program keep the
  // theme's padding. Application priority ranks above the theme, without which the theme's minimum
  // sizes would win.
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                 GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// Runs action once the event being handled is done, if the host still lives.
void CallAfterTyping(const std::shared_ptr<bool>& alive, std::function<void()> action) {
  if (wxTheApp == nullptr) return;
  // The flag is captured by value as a shared pointer, so it can still be read after the host has
  // been destroyed.
  wxTheApp->CallAfter([alive, action] {
    if (*alive) action();
  });
}

// Binds a handler that runs only while the host lives; afterwards the event goes on unhandled.
template <class Event, class Tag, class Function>
void Route(wxEvtHandler* target, const Tag& type, const std::shared_ptr<bool>& alive,
           Function function) {
  // The windows belong to the panel and can outlive the host, so a bound handler may fire after
  // Detach. It holds its own share of the flag and reads that before function touches anything of
  // the host.
  target->Bind(type, [alive, function](Event& event) {
    if (!*alive) {
      // Without Skip the event would end here, and the control would stop reacting once the host
      // is detached.
      event.Skip();
      return;
    }
    function(event);
  });
}

}  // namespace

// A frame the page paints into: keeps what was painted (pixels never painted show the window
// colour) and shows it again on its own.
class CWxPicture : public wxWindow {
 public:
  // The kept image takes its size from the rectangle given here and does not follow later size
  // changes. At least one pixel each way is forced, because wxImage cannot hold an empty picture.
  CWxPicture(wxWindow* parent, const wxRect& rect, bool framed)
      : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(),
                 wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
        Framed(framed),
        Stored(std::max(rect.width, 1), std::max(rect.height, 1)) {
    // InitAlpha starts out opaque; the alpha is set to 0 so that unpainted pixels let the window
    // colour through.
    Stored.InitAlpha();
    std::fill_n(Stored.GetAlpha(), static_cast<size_t>(Stored.GetWidth()) * Stored.GetHeight(), 0);
    // With this style wx does not erase the background first, so OnPaint has to fill the whole
    // area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // GTK made the window focusable before this class existed: a picture that takes no keys
    // would be an invisible stop of the Tab key.
    SetCanFocus(false);
    Bind(wxEVT_PAINT, &CWxPicture::OnPaint, this);
  }

  // Copies the block into Stored and asks for a repaint; nothing is drawn here. Parts outside the
  // image are cut off: with x = -2 and a block 5 wide, columns 2 to 4 land on pixels 0 to 2.
  void Paint(int x, int y, const PixelBlock& pixels) {
    const int width = Stored.GetWidth(), height = Stored.GetHeight();
    bool changed = false;
    for (int row = 0; row < pixels.Height; ++row) {
      const int ty = y + row;
      if (ty < 0 || ty >= height) continue;
      for (int column = 0; column < pixels.Width; ++column) {
        const int tx = x + column;
        if (tx < 0 || tx >= width) continue;
        const uint32_t rgb = pixels.At(column, row);
        Stored.SetRGB(tx, ty, static_cast<unsigned char>(rgb >> 16),
                      static_cast<unsigned char>(rgb >> 8), static_cast<unsigned char>(rgb));
        Stored.SetAlpha(tx, ty, 255);
        changed = true;
      }
    }
    // A block that lies wholly outside changes nothing, so no repaint is asked for.
    if (!changed) return;
    // An invalid Shown marks the bitmap as stale. OnPaint rebuilds it, so several Paint calls
    // before one repaint cost a single conversion.
    Shown = wxBitmap();
    Refresh(false);
  }

  // Both are needed: the flag answers the AcceptsFocus questions of wx and of BindMouse, while
  // SetCanFocus changes the GTK widget.
  void SetFocusable(bool focusable) {
    Focusable = focusable;
    SetCanFocus(focusable);
  }
  bool AcceptsFocus() const override { return Focusable; }
  bool AcceptsFocusFromKeyboard() const override { return Focusable && IsEnabled(); }

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    // The order counts: the background first, then the frame, then the picture, so that painted
    // pixels can cover the frame.
    dc.SetBackground(wxBrush(ColourOf(kButtonFaceColor)));
    dc.Clear();
    if (Framed) {
      dc.SetPen(wxPen(ColourOf(kPictureFrameColor)));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(0, 0, size.x, size.y);
    }
    if (!Shown.IsOk()) Shown = wxBitmap(Stored);
    dc.DrawBitmap(Shown, 0, 0, true);
  }

  bool Framed;
  bool Focusable = false;
  wxImage Stored;  // alpha 0 where nothing was painted
  // Stored as a bitmap ready to draw; invalid until the first paint and after each change of
  // Stored.
  wxBitmap Shown;
};

// A picture as a disabled control shows it: grey and pale.
wxBitmap Greyed(const wxBitmap& picture) {
  return wxBitmap(picture.ConvertToImage().ConvertToGreyscale().ConvertToDisabled());
}

// A list whose items are pictures, one below the other; an item without a picture shows its
// text.
class CWxPictureList : public wxVListBox {
 public:
  struct Entry {
    std::string Text;
    // A number the caller attaches to the entry; ListValue hands it back unchanged.
    intptr_t Value = 0;
    wxBitmap Picture;
  };

  CWxPictureList(wxWindow* parent, const wxRect& rect)
      : wxVListBox(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_SIMPLE) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
  }

  // Rows and background are drawn differently when disabled, so a real change of state needs all
  // of them drawn again.
  bool Enable(bool enable = true) override {
    const bool changed = wxVListBox::Enable(enable);
    if (changed) RefreshAll();
    return changed;
  }

  // After Entries changed: item count, heights and picture shown again.
  void Changed() {
    // The base class knows just the number of items and asks for heights and drawing by index, so
    // the count must follow Entries.
    SetItemCount(Entries.size());
    RefreshAll();
  }

  // The host edits this vector directly. After entries are added, removed or given another picture
  // it must call Changed.
  std::vector<Entry> Entries;

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
    // The base class may still hold the old count between a change of Entries and the call of
    // Changed.
    if (n >= Entries.size()) return;
    const Entry& entry = Entries[n];
    // A disabled list is drawn greyed, so that clicks on it are not expected to do anything.
    const bool enabled = IsThisEnabled();
    if (entry.Picture.IsOk()) {
      dc.DrawBitmap(enabled ? entry.Picture : Greyed(entry.Picture), rect.x, rect.y);
    } else {
      dc.SetTextForeground(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_LISTBOXTEXT
                                                               : wxSYS_COLOUR_GRAYTEXT));
      dc.DrawText(Wx(entry.Text), rect.x + 4, rect.y + 4);
    }
    // The selection is a frame drawn last, since a filled background would be hidden behind the
    // picture.
    if (IsSelected(n) && enabled) {
      dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 3));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
    }
  }
  // The height comes from the picture alone, so a new text never changes the layout of the rows.
  wxCoord OnMeasureItem(size_t n) const override {
    if (n < Entries.size() && Entries[n].Picture.IsOk() && Entries[n].Picture.GetHeight() > 0)
      return Entries[n].Picture.GetHeight();
    return kDefaultPictureItemHeight;
  }
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t) const override {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(IsThisEnabled() ? GetBackgroundColour() : ColourOf(kButtonFaceColor)));
    dc.DrawRectangle(rect);
  }
};

// The up-down beside an edit: two arrow halves; a press steps once, holding repeats.
class CWxUpDown : public wxWindow {
 public:
  // Pause between the step of the press itself and the first repeated one; after it the steps
  // follow at kRepeatMs.
  static constexpr int kFirstRepeatMs = 400;
  static constexpr int kRepeatMs = 60;

  CWxUpDown(wxWindow* parent, const wxRect& rect, std::function<void(int)> step)
      : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(),
                 wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
        Step(std::move(step)),
        Repeat([this] {
          // The timer goes on running while the pointer is off the pressed half, but steps are
          // held back; they resume when the pointer returns with the button still down.
          if (Pressed != 0 && Over == Pressed) Step(Pressed);
          // OnDown starts the timer for one 400 ms shot; this changes it to the 60 ms pace.
          Repeat.Start(kRepeatMs);
        }) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCanFocus(false);
    Bind(wxEVT_PAINT, &CWxUpDown::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CWxUpDown::OnDown, this);
    // The second press of two quick ones arrives as a double-click. Without this line fast
    // clicking would lose every other step.
    Bind(wxEVT_LEFT_DCLICK, &CWxUpDown::OnDown, this);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Release(); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
      const int over = HalfAt(event.GetPosition());
      // Refresh just when the pointer crosses into another half or out of the window, not on each
      // movement.
      if (over != Over) {
        Over = over;
        Refresh(false);
      }
    });
    // The button-up event will not come once the capture is lost, so the press has to end here.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { Release(); });
  }
  ~CWxUpDown() override {
    Repeat.Stop();
    if (HasCapture()) ReleaseMouse();
  }
  bool AcceptsFocus() const override { return false; }
  bool Enable(bool enable = true) override {
    // The press is ended before the control is disabled, otherwise the timer and the mouse capture
    // would stay on.
    if (!enable) Release();
    return wxWindow::Enable(enable);
  }

 private:
  // +1 for the upper half, -1 for the lower one, 0 outside.
  int HalfAt(const wxPoint& point) const {
    const wxSize size = GetClientSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.x || point.y >= size.y) return 0;
    // The same split as in OnPaint: at a height of 21, rows 0 to 9 step up and rows 10 to 20 step
    // down.
    return point.y < size.y / 2 ? 1 : -1;
  }
  void OnDown(wxMouseEvent& event) {
    const int half = HalfAt(event.GetPosition());
    if (half == 0 || !IsEnabled()) return;
    // Over is set along with Pressed, so the half is drawn pressed at once, before any mouse
    // movement.
    Pressed = Over = half;
    // With the capture the button-up event arrives even when the pointer has left the control by
    // then.
    if (!HasCapture()) CaptureMouse();
    Refresh(false);
    Step(half);
    Repeat.StartOnce(kFirstRepeatMs);
  }
  // Reached from the button-up, from a lost capture and from disabling, so it has to work when
  // nothing is pressed as well. HasCapture is tested because wx objects to releasing a capture
  // that is not held.
  void Release() {
    Repeat.Stop();
    Pressed = 0;
    if (HasCapture()) ReleaseMouse();
    Refresh(false);
  }
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(ColourOf(kButtonFaceColor)));
    dc.Clear();
    const int upper = size.y / 2;
    // The lower half takes the extra row when the height is odd, so no line is left uncovered.
    const wxRect halves[2] = {wxRect(0, 0, size.x, upper), wxRect(0, upper, size.x, size.y - upper)};
    for (int i = 0; i < 2; ++i) {
      const int half = i == 0 ? 1 : -1;
      const int flags = (Pressed == half && Over == half ? static_cast<int>(wxCONTROL_PRESSED) : 0) |
                        (IsEnabled() ? 0 : static_cast<int>(wxCONTROL_DISABLED));
      wxRendererNative::Get().DrawPushButton(this, dc, halves[i], flags);
      // A small triangle in the middle of the half.
      const wxRect& r = halves[i];
      // For a half 15 wide the width is min(9, 7) = 7 and the height 3; a very narrow control
      // still gets a triangle 3 wide and 2 high.
      const int w = std::max(std::min(r.width - 6, 7), 3), h = std::max(w / 2, 2);
      const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
      const wxPoint up[3] = {{cx - w / 2, cy + h / 2}, {cx + w / 2, cy + h / 2}, {cx, cy - h / 2 - 1}};
      const wxPoint down[3] = {{cx - w / 2, cy - h / 2}, {cx + w / 2, cy - h / 2}, {cx, cy + h / 2 + 1}};
      const wxColour ink = IsEnabled() ? *wxBLACK : wxColour(160, 160, 160);
      dc.SetPen(wxPen(ink));
      dc.SetBrush(wxBrush(ink));
      dc.DrawPolygon(3, half > 0 ? up : down);
    }
  }

  std::function<void(int)> Step;
  CHostTimer Repeat;
  int Pressed = 0;
  int Over = 0;
};

// ---- Building --------------------------------------------------------------------------------

CWxDialogHost::CWxDialogHost(wxWindow* panel, const DialogTemplate& dialogTemplate,
                             IDialogHandler& handler)
    : PanelWindow(panel), TemplateData(dialogTemplate), Handler(handler) {
  Build();
}

CWxDialogHost::~CWxDialogHost() { Detach(); }

wxSize CWxDialogHost::TemplateSize(wxWindow* window, const DialogTemplate& dialogTemplate) {
  return window->ConvertDialogToPixels(wxSize(dialogTemplate.Width, dialogTemplate.Height));
}

// Cuts the link to the handler. Bound events, timers and queued calls share the Alive flag and see
// the change even if they run after the host is gone. The first call needs a living PanelWindow;
// later ones, such as the destructor's after RunDialog, return before they touch it.
void CWxDialogHost::Detach() {
  if (!*Alive) return;
  *Alive = false;
  for (auto& [id, timer] : Timers) timer->Stop();
  if (Captured && PanelWindow->HasCapture()) PanelWindow->ReleaseMouse();
  Captured = false;
}

// The handler hears of an event if the host is attached, no change from code is under way, and the
// handler is bound to this host. It is asked anew before each call, because the call before may
// have changed the answer.
bool CWxDialogHost::Routing() const {
  return *Alive && Quiet == 0 && Handler.GetWindow() == this;
}

// Makes the controls in three passes: items and id table, group boxes, then the other controls;
// events are bound at the end. The windows are children of PanelWindow, which deletes them, so an
// Item holds plain pointers.
void CWxDialogHost::Build() {
  PanelWindow->SetBackgroundColour(ColourOf(kButtonFaceColor));
  for (const DialogControl& control : TemplateData.Controls) {
    // Each Item is allocated on its own, so the pointers kept in ById and in the event handlers
    // stay valid while Items grows.
    auto item = std::make_unique<Item>();
    item->Def = control;
    // The first control with an id owns it; a later one with the same id is still made but cannot
    // be reached by id. Controls with id -1 are never entered.
    if (control.Id != -1 && !ById.count(control.Id)) ById[control.Id] = item.get();
    Items.push_back(std::move(item));
  }

  // Keeps events sent during the building from the handler, which might otherwise ask for controls
  // that do not exist yet.
  ++Quiet;
  // Group boxes first: the controls inside them are made later and so stay on top, clickable.
  for (auto& item : Items) {
    if (item->Def.Kind != ControlKind::GroupBox) continue;
    const DialogControl& d = item->Def;
    item->Window = new wxStaticBox(PanelWindow, wxID_ANY, Wx(d.Text),
                                   PanelWindow->ConvertDialogToPixels(wxPoint(d.X, d.Y)),
                                   PanelWindow->ConvertDialogToPixels(wxSize(d.Width, d.Height)));
  }
  // The radio buttons of a group share a hidden first button: it is checked when none of the
  // visible ones is (GTK keeps one button of a group checked).
  wxRadioButton* groupLeader = nullptr;
  for (auto& itemPtr : Items) {
    Item& item = *itemPtr;
    const DialogControl& d = item.Def;
    const wxPoint pos = PanelWindow->ConvertDialogToPixels(wxPoint(d.X, d.Y));
    const wxSize size = PanelWindow->ConvertDialogToPixels(wxSize(d.Width, d.Height));
    const wxRect rect(pos, size);
    switch (d.Kind) {
      case ControlKind::GroupBox:
        // The window was made in the pass before; the disabled and hidden styles are still applied
        // to it below the switch.
        break;
      case ControlKind::Label: {
        // The code-page text is kept beside the control, so GetText returns exactly these bytes
        // without a conversion back.
        item.LastText = d.Text != nullptr ? d.Text : "";
        auto* label = new wxStaticText(PanelWindow, wxID_ANY, Wx(d.Text), pos, size,
                                       wxST_NO_AUTORESIZE);
        // Wrap puts line breaks into the label shown; LastText keeps the text without them.
        if (d.Style & kMultiLine) label->Wrap(size.x);
        item.Window = label;
        break;
      }
      case ControlKind::Edit: {
        long style = 0;
        if (d.Style & kReadOnly) style |= wxTE_READONLY;
        item.LastText = d.Text != nullptr ? d.Text : "";
        item.Window = new wxTextCtrl(PanelWindow, wxID_ANY, Wx(d.Text), pos, size, style);
        break;
      }
      case ControlKind::PushButton: {
        auto* button = new wxButton(PanelWindow, wxID_ANY, Wx(d.Text), pos, size);
        MakeCompact(button);
        if (d.Style & kDefaultButton) button->SetDefault();
        item.Window = button;
        break;
      }
      case ControlKind::IconButton:
        // An arrow button is never the default button: Enter belongs to the dialog.
        item.Window = new wxButton(PanelWindow, wxID_ANY, wxString(), pos, size, wxBU_EXACTFIT);
        MakeCompact(item.Window);
        break;
      case ControlKind::CheckBox:
        item.Window = new wxCheckBox(PanelWindow, wxID_ANY, Wx(d.Text), pos, size);
        MakeCompact(item.Window);
        break;
      case ControlKind::RadioButton: {
        // The first radio button opens a group even when its template does not say so; each
        // kGroupStart after that opens another.
        if (groupLeader == nullptr || (d.Style & kGroupStart)) {
          // Made hidden, so GTK never lays it out.
          groupLeader = new wxRadioButton();
          groupLeader->Hide();
          // wxRB_GROUP begins a new group, and the radio buttons made next without that style join
          // it.
          groupLeader->Create(PanelWindow, wxID_ANY, wxString(), pos, wxDefaultSize, wxRB_GROUP);
        }
        // SetChecked checks this hidden button to leave the visible ones all clear.
        item.NoneChecked = groupLeader;
        auto* radio = new wxRadioButton(PanelWindow, wxID_ANY, Wx(d.Text), pos, size);
        MakeCompact(radio);
        item.Window = radio;
        break;
      }
      case ControlKind::ListBox:
        item.Window = new wxListBox(PanelWindow, wxID_ANY, pos, size, 0, nullptr, wxLB_SINGLE);
        break;
      case ControlKind::PictureList:
        item.Window = new CWxPictureList(PanelWindow, rect);
        break;
      case ControlKind::Picture:
        item.Window = new CWxPicture(PanelWindow, rect, true);
        break;
    }
    if (item.Window == nullptr) continue;
    if (d.Style & kDisabled) item.Window->Enable(false);
    if (d.Style & kHidden) item.Window->Hide();
  }
  for (auto& item : Items) {
    if (item->Window != nullptr) BindEvents(*item);
  }
  --Quiet;

  // The panel gets the mouse as well, for clicks and movements that fall on no control.
  BindMouse(PanelWindow, false);
  Route<wxMouseCaptureLostEvent>(PanelWindow, wxEVT_MOUSE_CAPTURE_LOST, Alive,
                                 [this](wxMouseCaptureLostEvent&) { Captured = false; });
}

void CWxDialogHost::BindEvents(Item& item) {
  wxWindow* window = item.Window;
  const int id = item.Def.Id;
  // The handlers keep this pointer and read the item when the event comes, so later changes by
  // WantKeys, LimitText or AttachUpDown take effect without binding again.
  Item* target = &item;
  switch (item.Def.Kind) {
    case ControlKind::PushButton:
    case ControlKind::IconButton:
      Route<wxCommandEvent>(window, wxEVT_BUTTON, Alive, [this, id](wxCommandEvent&) {
        if (Routing()) Handler.OnCommand(id);
      });
      // Held down, for auto-repeat: pressed on the button and the pointer still over it.
      Route<wxMouseEvent>(window, wxEVT_LEFT_DOWN, Alive, [target](wxMouseEvent& event) {
        // Both flags are set because a press can only start on the button. Skip lets the native
        // button go on with its click.
        target->Held = target->Inside = true;
        event.Skip();
      });
      Route<wxMouseEvent>(window, wxEVT_LEFT_DCLICK, Alive, [target](wxMouseEvent& event) {
        target->Held = target->Inside = true;
        event.Skip();
      });
      Route<wxMouseEvent>(window, wxEVT_LEFT_UP, Alive, [target](wxMouseEvent& event) {
        target->Held = false;
        event.Skip();
      });
      Route<wxMouseEvent>(window, wxEVT_ENTER_WINDOW, Alive, [target](wxMouseEvent& event) {
        target->Inside = true;
        event.Skip();
      });
      // Leaving clears Inside but not Held, so IsButtonDown turns true again when the pointer
      // comes back with the button still pressed.
      Route<wxMouseEvent>(window, wxEVT_LEAVE_WINDOW, Alive, [target](wxMouseEvent& event) {
        target->Inside = false;
        event.Skip();
      });
      Route<wxMouseCaptureLostEvent>(window, wxEVT_MOUSE_CAPTURE_LOST, Alive,
                                     [target](wxMouseCaptureLostEvent&) { target->Held = false; });
      break;
    case ControlKind::CheckBox:
      Route<wxCommandEvent>(window, wxEVT_CHECKBOX, Alive, [this, id](wxCommandEvent&) {
        if (Routing()) Handler.OnCommand(id);
      });
      break;
    case ControlKind::RadioButton:
      // GTK has checked the button and cleared the others of its group by now.
      Route<wxCommandEvent>(window, wxEVT_RADIOBUTTON, Alive, [this, id](wxCommandEvent&) {
        if (Routing()) Handler.OnCommand(id);
      });
      break;
    case ControlKind::Edit:
      Route<wxCommandEvent>(window, wxEVT_TEXT, Alive,
                            [this, target](wxCommandEvent&) { EditChanged(*target); });
      Route<wxKeyEvent>(window, wxEVT_CHAR, Alive, [target](wxKeyEvent& event) {
        const wxChar typed = event.GetUnicodeKey();
        // Backspace and other control codes lie below 32 and pass, as does Delete, so editing keys
        // keep working in a digits-only field.
        const bool printable = typed != WXK_NONE && typed >= 32 && typed != WXK_DELETE &&
                               !event.HasAnyModifiers();
        // This stops a wrong key before it shows. Pasted text and keys typed with a modifier get
        // past it and are filtered in EditChanged.
        if (printable && (target->Def.Style & kDigitsOnly) && (typed < '0' || typed > '9')) {
          wxBell();
          return;
        }
        event.Skip();
      });
      break;
    case ControlKind::ListBox:
    case ControlKind::PictureList:
      Route<wxCommandEvent>(window, wxEVT_LISTBOX, Alive, [this, id](wxCommandEvent&) {
        if (Routing()) Handler.OnSelChange(id);
      });
      break;
    case ControlKind::Picture:
      BindMouse(window, true);
      break;
    case ControlKind::Label:
    case ControlKind::GroupBox:
      break;
  }
  BindKeys(item, window);
}

// Sends the left button and the pointer's movements of one window to the handler, in panel
// coordinates. With picture set, a press also moves the focus there if the window takes it.
void CWxDialogHost::BindMouse(wxWindow* window, bool picture) {
  auto forward = [this, window, picture](wxMouseEvent& event) {
    // Skipped first, so the window's own handling goes on even when the handler is not to be told.
    event.Skip();
    if (!Routing()) return;
    wxPoint point = event.GetPosition();
    // A child reports positions from its own corner. A click at (5, 3) in a picture at (100, 40)
    // reaches the handler as (105, 43).
    if (window != PanelWindow) point += window->GetPosition();
    const int keys = KeysOf(event.LeftIsDown(), event.ShiftDown(), event.ControlDown());
    const wxEventType type = event.GetEventType();
    // A double-click counts as another press, so the handler sees a press for each release.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
      if (picture && window->AcceptsFocus()) window->SetFocus();
      Handler.OnLButtonDown(keys, point.x, point.y);
    } else if (type == wxEVT_LEFT_UP) {
      Handler.OnLButtonUp(keys, point.x, point.y);
    } else if (type == wxEVT_MOTION) {
      Handler.OnMouseMove(keys, point.x, point.y);
    }
  };
  for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_MOTION})
    Route<wxMouseEvent>(window, wxEventTypeTag<wxMouseEvent>(type), Alive, forward);
}

void CWxDialogHost::BindKeys(Item& item, wxWindow* window) {
  Item* target = &item;
  Route<wxKeyEvent>(window, wxEVT_KEY_DOWN, Alive, [this, target](wxKeyEvent& event) {
    // F1 asks for help on the control (controls nobody operates carry no help context).
    if (event.GetKeyCode() == WXK_F1 && Routing()) {
      // F1 stops here even when the control has no help context, so it does not go on to the
      // control.
      if (target->Def.HelpContext != 0)
        Handler.OnHelp(static_cast<uint32_t>(target->Def.HelpContext));
      return;
    }
    // The arrow keys in an edit with an up-down spin it.
    if (target->UpDown != nullptr && !target->Keys &&
        (event.GetKeyCode() == WXK_UP || event.GetKeyCode() == WXK_DOWN)) {
      // Up raises the number and Down lowers it. A control that was given WantKeys does not come
      // here; its arrow keys go to the handler instead.
      Spin(*target, event.GetKeyCode() == WXK_UP ? 1 : -1);
      return;
    }
    const int key = PageKeyOf(event.GetKeyCode());
    // The key stays with the control unless the control wants keys, the key is one the page knows,
    // and the handler may be called. Tab gives 0 and so always goes on.
    if (!target->Keys || key == 0 || !Routing()) {
      event.Skip();
      return;
    }
    Handler.OnControlKey(target->Def.Id, key);
  });
}

int CWxDialogHost::KeysOf(bool leftDown, bool shift, bool control) const {
  int keys = 0;
  if (leftDown) keys |= static_cast<int>(MK_LBUTTON);
  if (shift) keys |= static_cast<int>(MK_SHIFT);
  if (control) keys |= static_cast<int>(MK_CONTROL);
  return keys;
}

// ---- What the person does ------------------------------------------------------------------------

void CWxDialogHost::EditChanged(Item& item) {
  auto* edit = static_cast<wxTextCtrl*>(item.Window);
  // A change made from code is not the person's typing, and the caller updates LastText itself.
  if (!*Alive || Quiet > 0) return;
  const wxString typed = edit->GetValue();
  wxString fixed = typed;
  if (item.Def.Style & kDigitsOnly) {
    // Rebuilds the text from its digits, which also cleans pasted text: "1a2" becomes "12".
    fixed.clear();
    for (const wxUniChar c : typed)
      if (c >= '0' && c <= '9') fixed += c;
  }
  // The limit holds what the person adds; text set from code may be longer.
  const wxString before = Wx(item.LastText);
  // The text is put back only if it is too long and also longer than before. With a limit of 5 and
  // 8 characters set from code, deleting down to 7 is accepted, while typing a ninth is undone.
  if (item.Limit > 0 && fixed.length() > static_cast<size_t>(item.Limit) &&
      fixed.length() > before.length())
    fixed = before;
  // A character the code page lacks cannot be kept: the text stays as it was, and the person is
  // told why (the box would otherwise seem to swallow the key).
  std::string text;
  wxString refused;
  if (!ToCodePage(fixed, text, &refused)) {
    fixed = before;
    // The kept text is restored as its own bytes, so the comparison with LastText further down
    // finds no change and the handler is not called.
    text = item.LastText;
    std::shared_ptr<bool> alive = Alive;
    wxWindow* top = wxGetTopLevelParent(PanelWindow);
    // The box runs its own event loop, so it is opened after this text event has finished and not
    // in the middle of it.
    CallAfterTyping(alive, [top, refused] {
      RunMessageBox(top,
                    "The character \"" + refused.utf8_string() +
                        "\" cannot be used here: chart texts are kept in the Western European "
                        "character set (Windows-1252).",
                    "Character not available", MessageButtons::Ok, MessageIcon::Warning);
    });
  }
  if (fixed != typed) {
    ++Quiet;
    const long at = edit->GetInsertionPoint();
    // ChangeValue, unlike SetValue, sends no text event, so the correction does not start this
    // method over again.
    edit->ChangeValue(fixed);
    // The caret may have stood behind the end of the shortened text, so it is held within the new
    // length.
    edit->SetInsertionPoint(std::min<long>(at, static_cast<long>(fixed.length())));
    --Quiet;
    wxBell();
  }
  // When the whole input was refused, the text is as it was and the handler hears nothing.
  if (text == item.LastText) return;
  // Stored before the handler is called, because GetText answers from LastText.
  item.LastText = text;
  const int id = item.Def.Id;
  if (!Routing()) return;
  Handler.OnEditUpdate(id);
  // Asked again, since OnEditUpdate may have closed the dialog or bound the handler elsewhere.
  if (Routing()) Handler.OnEditChange(id);
}

void CWxDialogHost::Spin(Item& item, int delta) {
  if (item.UpDown == nullptr || !Routing() || !item.Window->IsEnabled()) return;
  // From the number in the edit when it holds one, as the person may have typed.
  long value = item.UpDownPos;
  // A number outside the range is brought in before the step: with a range of 1 to 100 and "250"
  // typed, one step down gives 99 and not 100. Text that is no number leaves the last position as
  // the start.
  if (ParseInt(item.LastText, value)) value = std::clamp<long>(value, item.UpDownMin, item.UpDownMax);
  const int position = static_cast<int>(std::clamp<long>(value + delta, item.UpDownMin, item.UpDownMax));
  item.UpDownPos = position;
  const std::string text = std::to_string(position);
  // At the end of the range a further step changes nothing, and the handler is not called.
  if (text == item.LastText) return;
  ++Quiet;
  static_cast<wxTextCtrl*>(item.Window)->ChangeValue(Wx(text));
  --Quiet;
  item.LastText = text;
  // A step reports OnEditUpdate alone; OnEditChange is kept for text the person types.
  if (Routing()) Handler.OnEditUpdate(item.Def.Id);
}

void CWxDialogHost::PersonCommand(int id) {
  if (Routing()) Handler.OnCommand(id);
}

// Requests made before the queued call runs are merged, so many invalidations lead to one OnPaint.
void CWxDialogHost::RequestPaint() {
  if (PaintPending || !*Alive || wxTheApp == nullptr) return;
  PaintPending = true;
  std::shared_ptr<bool> alive = Alive;
  wxTheApp->CallAfter([this, alive] {
    // The flag is tested before any member is touched, as the host may be gone by now.
    if (!*alive) return;
    // Cleared before OnPaint, so that a request made while painting queues another round and is
    // not lost.
    PaintPending = false;
    if (Routing()) Handler.OnPaint();
  });
}

// ---- Controls --------------------------------------------------------------------------------

CWxDialogHost::Item* CWxDialogHost::Find(int id) {
  auto it = ById.find(id);
  // A control whose window was not made counts as not found, so callers can use Window without a
  // test.
  return it != ById.end() && it->second->Window != nullptr ? it->second : nullptr;
}

const CWxDialogHost::Item* CWxDialogHost::Find(int id) const {
  auto it = ById.find(id);
  return it != ById.end() && it->second->Window != nullptr ? it->second : nullptr;
}

wxWindow* CWxDialogHost::ControlWindow(int id) const {
  const Item* item = Find(id);
  return item != nullptr ? item->Window : nullptr;
}

wxWindow* CWxDialogHost::UpDownOf(int editId) const {
  const Item* item = Find(editId);
  return item != nullptr ? item->UpDown : nullptr;
}

std::string CWxDialogHost::GetText(int id) const {
  const Item* item = Find(id);
  if (item == nullptr) return {};
  switch (item->Def.Kind) {
    case ControlKind::Edit:
      return item->LastText;  // what the person typed, in the code page
    case ControlKind::Label:
      return item->LastText;
    case ControlKind::GroupBox:
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      return Bytes(item->Window->GetLabel());
    default:
      return {};
  }
}

void CWxDialogHost::SetText(int id, const std::string& text) {
  Item* item = Find(id);
  if (item == nullptr) return;
  ++Quiet;
  switch (item->Def.Kind) {
    case ControlKind::Edit:
      // Neither the character limit nor the digits rule is applied to text set from code.
      static_cast<wxTextCtrl*>(item->Window)->ChangeValue(Wx(text));
      item->LastText = text;
      break;
    case ControlKind::Label: {
      auto* label = static_cast<wxStaticText*>(item->Window);
      label->SetLabel(Wx(text));
      // The new label has no line breaks of its own, so it is wrapped again to the present width.
      if (item->Def.Style & kMultiLine) label->Wrap(label->GetSize().x);
      item->LastText = text;
      break;
    }
    case ControlKind::GroupBox:
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      item->Window->SetLabel(Wx(text));
      break;
    default:
      break;
  }
  --Quiet;
}

void CWxDialogHost::LimitText(int id, int maxCharacters) {
  // A limit of 0 means none, and negative values become 0. Text already in the edit is not
  // shortened.
  if (Item* item = Find(id); item != nullptr && item->Def.Kind == ControlKind::Edit)
    item->Limit = std::max(maxCharacters, 0);
}

void CWxDialogHost::SetControlFont(int id, const LogFont& font) {
  Item* item = Find(id);
  if (item == nullptr) return;
  // The page font is sized for the classic dialogs, whose font is much smaller than the toolkit's:
  // text in the page's boxes takes the dialog's own font, in the page font's style.
  wxFont shown = PanelWindow->GetFont();
  // The page's font with its size and face is used only if the panel has no valid font.
  if (!shown.IsOk()) shown = FontOf(font);
  if (!shown.IsOk()) return;
  // Weight and slant are the parts taken from the page font; size, face, underline and strikeout
  // are not.
  shown.SetWeight(font.Weight >= 600 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  shown.SetStyle(font.Italic != 0 ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  item->Window->SetFont(shown);
  item->Window->Refresh();
}

void CWxDialogHost::FocusAndSelectAll(int id) {
  Item* item = Find(id);
  if (item == nullptr) return;
  item->Window->SetFocus();
  if (item->Def.Kind == ControlKind::Edit) static_cast<wxTextCtrl*>(item->Window)->SelectAll();
}

int CWxDialogHost::FocusedControl() const {
  wxWindow* focus = wxWindow::FindFocus();
  if (focus == nullptr) return 0;
  for (const auto& item : Items) {
    // A control with id -1 cannot be named to the caller, so focus on it is reported as 0, like no
    // focus at all.
    if (item->Window == nullptr || item->Def.Id == -1) continue;
    // The focus may sit in the control itself, in its up-down, or in an inner window of the
    // control.
    if (item->Window == focus || item->UpDown == focus || item->Window->IsDescendant(focus))
      return item->Def.Id;
  }
  return 0;
}

bool CWxDialogHost::IsChecked(int id) const {
  const Item* item = Find(id);
  if (item == nullptr) return false;
  if (item->Def.Kind == ControlKind::CheckBox) return static_cast<wxCheckBox*>(item->Window)->GetValue();
  if (item->Def.Kind == ControlKind::RadioButton)
    return static_cast<wxRadioButton*>(item->Window)->GetValue();
  return false;
}

void CWxDialogHost::SetChecked(int id, bool checked) {
  Item* item = Find(id);
  if (item == nullptr) return;
  ++Quiet;
  if (item->Def.Kind == ControlKind::CheckBox) {
    static_cast<wxCheckBox*>(item->Window)->SetValue(checked);
  } else if (item->Def.Kind == ControlKind::RadioButton) {
    // GTK will not clear the checked button of a group, so unchecking is done by checking the
    // hidden first button. If the radio button is not checked there is nothing to do, and the
    // group's present choice stays.
    auto* radio = static_cast<wxRadioButton*>(item->Window);
    if (checked)
      radio->SetValue(true);
    else if (radio->GetValue() && item->NoneChecked != nullptr)
      item->NoneChecked->SetValue(true);
  }
  --Quiet;
}

bool CWxDialogHost::IsEnabled(int id) const {
  const Item* item = Find(id);
  return item != nullptr && item->Window->IsEnabled();
}

void CWxDialogHost::Enable(int id, bool enabled) {
  Item* item = Find(id);
  if (item == nullptr) return;
  ++Quiet;
  item->Window->Enable(enabled);
  // The up-down is a window of its own beside the edit and has to be switched along with it.
  if (item->UpDown != nullptr) item->UpDown->Enable(enabled);
  // A disabled button may never see its button-up, so the press is ended here; otherwise it could
  // still count as held once it is enabled again.
  if (!enabled) item->Held = false;
  --Quiet;
}

bool CWxDialogHost::IsShown(int id) const {
  const Item* item = Find(id);
  return item != nullptr && item->Window->IsShown();
}

void CWxDialogHost::Show(int id, bool shown) {
  Item* item = Find(id);
  if (item == nullptr) return;
  ++Quiet;
  item->Window->Show(shown);
  if (item->UpDown != nullptr) item->UpDown->Show(shown);
  // The overlay is a sibling lying on the control, not a child of it, so hiding the control would
  // leave it on view.
  if (item->Overlay != nullptr) item->Overlay->Show(shown);
  if (!shown) item->Held = false;
  --Quiet;
}

// ---- Lists -----------------------------------------------------------------------------------

void CWxDialogHost::ListClear(int id) {
  Item* item = Find(id);
  if (item == nullptr) return;
  ++Quiet;
  if (item->Def.Kind == ControlKind::ListBox) {
    static_cast<wxListBox*>(item->Window)->Clear();
    // Values runs parallel to the rows of the native list, which holds just the texts, so both are
    // emptied together.
    item->Values.clear();
  } else if (item->Def.Kind == ControlKind::PictureList) {
    auto* list = static_cast<CWxPictureList*>(item->Window);
    // The selection goes first, so that it never points at a row that no longer exists.
    list->SetSelection(wxNOT_FOUND);
    list->Entries.clear();
    list->Changed();
  }
  --Quiet;
}

// Returns the row where the text was put, or -1 if the id is unknown or the control is no list.
int CWxDialogHost::ListAdd(int id, const std::string& text, intptr_t value) {
  Item* item = Find(id);
  if (item == nullptr) return -1;
  const bool sorted = (item->Def.Style & kSorted) != 0;
  int index = -1;
  ++Quiet;
  if (item->Def.Kind == ControlKind::ListBox) {
    auto* list = static_cast<wxListBox*>(item->Window);
    const int count = static_cast<int>(list->GetCount());
    index = count;
    if (sorted) {
      index = 0;
      // Stops at the first row the new text sorts before. With "alpha" and "Beta" present, "beta"
      // passes both and gets index 2, behind its equal.
      while (index < count && !SortsBefore(text, Bytes(list->GetString(static_cast<unsigned>(index)))))
        ++index;
    }
    list->Insert(Wx(text), static_cast<unsigned>(index));
    // Put in at the same index as the text, or ListValue would return the values of other rows.
    item->Values.insert(item->Values.begin() + index, value);
  } else if (item->Def.Kind == ControlKind::PictureList) {
    auto* list = static_cast<CWxPictureList*>(item->Window);
    const int count = static_cast<int>(list->Entries.size());
    index = count;
    if (sorted) {
      index = 0;
      while (index < count && !SortsBefore(text, list->Entries[static_cast<size_t>(index)].Text))
        ++index;
    }
    // Read before the insertion, as the number refers to the old order: with row 2 selected and an
    // insertion at 1, row 3 is selected afterwards.
    const int selected = list->GetSelection();
    list->Entries.insert(list->Entries.begin() + index, CWxPictureList::Entry{text, value, {}});
    list->Changed();
    // The selected item stays selected when one is inserted before it.
    if (selected != wxNOT_FOUND) list->SetSelection(selected >= index ? selected + 1 : selected);
  }
  --Quiet;
  return index;
}

int CWxDialogHost::ListCount(int id) const {
  const Item* item = Find(id);
  if (item == nullptr) return 0;
  if (item->Def.Kind == ControlKind::ListBox)
    return static_cast<int>(static_cast<wxListBox*>(item->Window)->GetCount());
  if (item->Def.Kind == ControlKind::PictureList)
    return static_cast<int>(static_cast<CWxPictureList*>(item->Window)->Entries.size());
  return 0;
}

std::string CWxDialogHost::ListText(int id, int index) const {
  const Item* item = Find(id);
  // ListCount is 0 for a control that is no list, so every index is refused there and the cast
  // below is reached by picture lists alone.
  if (item == nullptr || index < 0 || index >= ListCount(id)) return {};
  if (item->Def.Kind == ControlKind::ListBox)
    return Bytes(static_cast<wxListBox*>(item->Window)->GetString(static_cast<unsigned>(index)));
  return static_cast<CWxPictureList*>(item->Window)->Entries[static_cast<size_t>(index)].Text;
}

// The row stays in its place, also in a sorted list, so the index the caller holds remains right.
void CWxDialogHost::ListSetText(int id, int index, const std::string& text) {
  Item* item = Find(id);
  if (item == nullptr || index < 0 || index >= ListCount(id)) return;
  ++Quiet;
  if (item->Def.Kind == ControlKind::ListBox) {
    static_cast<wxListBox*>(item->Window)->SetString(static_cast<unsigned>(index), Wx(text));
  } else {
    auto* list = static_cast<CWxPictureList*>(item->Window);
    list->Entries[static_cast<size_t>(index)].Text = text;
    // Redrawing the row is enough, since its height does not depend on the text.
    list->RefreshRow(static_cast<size_t>(index));
  }
  --Quiet;
}

intptr_t CWxDialogHost::ListValue(int id, int index) const {
  const Item* item = Find(id);
  if (item == nullptr || index < 0 || index >= ListCount(id)) return 0;
  if (item->Def.Kind == ControlKind::ListBox) return item->Values[static_cast<size_t>(index)];
  return static_cast<CWxPictureList*>(item->Window)->Entries[static_cast<size_t>(index)].Value;
}

int CWxDialogHost::ListSelection(int id) const {
  const Item* item = Find(id);
  if (item == nullptr) return -1;
  int selection = wxNOT_FOUND;
  if (item->Def.Kind == ControlKind::ListBox)
    selection = static_cast<wxListBox*>(item->Window)->GetSelection();
  else if (item->Def.Kind == ControlKind::PictureList)
    selection = static_cast<CWxPictureList*>(item->Window)->GetSelection();
  // Callers get -1 for no selection, whatever number wx uses for it.
  return selection == wxNOT_FOUND ? -1 : selection;
}

void CWxDialogHost::ListSelect(int id, int index) {
  Item* item = Find(id);
  if (item == nullptr) return;
  // An index outside the list clears the selection.
  const int count = ListCount(id);
  const int selection = index >= 0 && index < count ? index : wxNOT_FOUND;
  ++Quiet;
  if (item->Def.Kind == ControlKind::ListBox) {
    auto* list = static_cast<wxListBox*>(item->Window);
    if (selection == wxNOT_FOUND)
      list->SetSelection(wxNOT_FOUND);
    else
      list->SetSelection(selection);
  } else if (item->Def.Kind == ControlKind::PictureList) {
    auto* list = static_cast<CWxPictureList*>(item->Window);
    list->SetSelection(selection);
    // Brings the selected row into view, which setting the selection alone need not do.
    if (selection != wxNOT_FOUND) list->ScrollToRow(static_cast<size_t>(selection));
  }
  --Quiet;
}

void CWxDialogHost::ListSetPicture(int id, int index, const PixelBlock& picture) {
  Item* item = Find(id);
  if (item == nullptr || item->Def.Kind != ControlKind::PictureList) return;
  auto* list = static_cast<CWxPictureList*>(item->Window);
  if (index < 0 || index >= static_cast<int>(list->Entries.size())) return;
  // An empty block leaves this bitmap invalid, which removes the row's picture: it shows its text
  // again at the default height.
  wxBitmap bitmap;
  if (picture.Width > 0 && picture.Height > 0) {
    wxImage image(picture.Width, picture.Height);
    for (int y = 0; y < picture.Height; ++y)
      for (int x = 0; x < picture.Width; ++x) {
        const uint32_t rgb = picture.At(x, y);
        image.SetRGB(x, y, static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                     static_cast<unsigned char>(rgb));
      }
    bitmap = wxBitmap(image);
  }
  ++Quiet;
  // The selection is noted before the list is refreshed and set again after it, so a new picture
  // does not lose it.
  const int selected = list->GetSelection();
  list->Entries[static_cast<size_t>(index)].Picture = bitmap;
  list->Changed();  // the item's height may have changed
  if (selected != wxNOT_FOUND) list->SetSelection(selected);
  --Quiet;
}

// ---- Up-down, icons, keys ------------------------------------------------------------------------

void CWxDialogHost::AttachUpDown(int editId, int minimum, int maximum, int position) {
  Item* item = Find(editId);
  if (item == nullptr || item->Def.Kind != ControlKind::Edit) return;
  // std::clamp needs its bounds in order, both here and later in Spin.
  if (minimum > maximum) std::swap(minimum, maximum);
  item->UpDownMin = minimum;
  item->UpDownMax = maximum;
  ++Quiet;
  if (item->UpDown == nullptr) {
    // As an up-down aligned right in its edit: the edit gives up its right end.
    const wxRect rect = item->Window->GetRect();
    // Three quarters of the height, at least 10 and at most half the edit. An edit 60 by 20 gives
    // 15 to the arrows and keeps 45. The inner max keeps the upper bound from falling below 10 on
    // a very narrow edit.
    const int width = std::clamp(rect.height * 3 / 4, 10, std::max(rect.width / 2, 10));
    item->Window->SetSize(rect.x, rect.y, std::max(rect.width - width, 1), rect.height);
    std::shared_ptr<bool> alive = Alive;
    auto* upDown = new CWxUpDown(PanelWindow, wxRect(rect.x + rect.width - width, rect.y, width, rect.height),
                                 [this, alive, item](int delta) {
                                   if (*alive) Spin(*item, delta);
                                 });
    // The edit may have been disabled or hidden by its template or from code before the arrows
    // were made.
    upDown->Enable(item->Window->IsEnabled());
    upDown->Show(item->Window->IsShown());
    item->UpDown = upDown;
  }
  item->UpDownPos = std::clamp(position, minimum, maximum);
  item->LastText = std::to_string(item->UpDownPos);
  static_cast<wxTextCtrl*>(item->Window)->ChangeValue(Wx(item->LastText));
  --Quiet;
}

void CWxDialogHost::SetButtonIcon(int id, int icon) {
  Item* item = Find(id);
  if (item == nullptr) return;
  // The icon goes to real buttons alone; for another kind of control the cast gives null and the
  // call does nothing.
  auto* button = dynamic_cast<wxButton*>(item->Window);
  if (button == nullptr) return;
  const wxSize size = button->GetSize();
  // Leaves 3 pixels on each side, within 8 to 16: a button 23 by 17 gets an 11-pixel arrow.
  const int side = std::clamp(std::min(size.x, size.y) - 6, 8, 16);
  button->SetBitmap(ArrowBitmap(icon, side));
}

// Meant to be polled while repeating: true as long as the button is pressed, the pointer is on it
// and it is enabled.
bool CWxDialogHost::IsButtonDown(int id) const {
  const Item* item = Find(id);
  return item != nullptr && item->Held && item->Inside && item->Window->IsEnabled();
}

void CWxDialogHost::WantKeys(int id) {
  Item* item = Find(id);
  if (item == nullptr) return;
  // From now on the keys PageKeyOf knows go to OnControlKey, and the control itself no longer sees
  // them.
  item->Keys = true;
  // A picture refuses the focus at first, and without the focus it would receive no keys.
  if (item->Def.Kind == ControlKind::Picture) static_cast<CWxPicture*>(item->Window)->SetFocusable(true);
}

// ---- Pictures --------------------------------------------------------------------------------

ClientRect CWxDialogHost::ControlRect(int id) const {
  const Item* item = Find(id);
  if (item == nullptr) return {};
  const wxRect rect = item->Window->GetRect();
  // In panel coordinates, with right and bottom just past the control: 30 by 15 at (10, 20) gives
  // 10, 20, 40, 35.
  return ClientRect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// Paints at x, y counted from the control's own corner. A picture control takes the pixels itself;
// any other kind gets an unframed picture laid over it on the first call, which stays for later
// ones.
void CWxDialogHost::PaintPixels(int id, int x, int y, const PixelBlock& pixels) {
  Item* item = Find(id);
  if (item == nullptr || pixels.Width <= 0 || pixels.Height <= 0) return;
  // The pixel vector must hold at least width times height entries, as Paint reads them all by
  // position.
  if (pixels.Pixels.size() < static_cast<size_t>(pixels.Width) * static_cast<size_t>(pixels.Height))
    return;
  CWxPicture* picture = nullptr;
  if (item->Def.Kind == ControlKind::Picture) {
    picture = static_cast<CWxPicture*>(item->Window);
  } else {
    if (item->Overlay == nullptr) {
      item->Overlay = new CWxPicture(PanelWindow, item->Window->GetRect(), false);
      item->Overlay->Show(item->Window->IsShown());
      // The overlay covers the control and would otherwise keep its clicks from the handler.
      BindMouse(item->Overlay, true);
    }
    // Raised each time, so that it is on top of the control when it is shown.
    item->Overlay->Raise();
    picture = item->Overlay;
  }
  picture->Paint(x, y, pixels);
}

// The id is not used: the handler is asked to paint the page as a whole.
void CWxDialogHost::InvalidateControl(int) { RequestPaint(); }

int CWxDialogHost::PixelsPerInch() const {
  const int dpi = PanelWindow->GetDPI().y;
  return dpi > 0 ? dpi : 96;
}

// ---- Window services -------------------------------------------------------------------------

void CWxDialogHost::StartTimer(int timerId, int milliseconds) {
  if (!*Alive) return;
  // The entry is made on first use. Starting the same id again reuses its timer with the new
  // interval, so an id never has two timers running.
  auto& timer = Timers[timerId];
  if (!timer) {
    std::shared_ptr<bool> alive = Alive;
    timer = std::make_unique<CHostTimer>([this, alive, timerId] {
      if (*alive && Routing()) Handler.OnTimer(timerId);
    });
  }
  // Zero and negative intervals become 1 ms.
  timer->Start(std::max(milliseconds, 1));
}

void CWxDialogHost::StopTimer(int timerId) {
  auto it = Timers.find(timerId);
  // The stopped timer stays in the table for the next start; an id that was never started is
  // ignored.
  if (it != Timers.end()) it->second->Stop();
}

void CWxDialogHost::CaptureMouse() {
  if (!*Alive || Captured) return;
  if (!PanelWindow->HasCapture()) PanelWindow->CaptureMouse();
  // Remembers that the capture was asked for through the host, so ReleaseMouse and Detach do not
  // take away one they did not make.
  Captured = true;
}

void CWxDialogHost::ReleaseMouse() {
  if (!Captured) return;
  Captured = false;
  if (PanelWindow->HasCapture()) PanelWindow->ReleaseMouse();
}

void CWxDialogHost::SetCursor(CursorShape shape) {
  switch (shape) {
    case CursorShape::Arrow: PanelWindow->SetCursor(wxCursor(wxCURSOR_ARROW)); break;
    case CursorShape::Wait: PanelWindow->SetCursor(wxCursor(wxCURSOR_WAIT)); break;
    case CursorShape::SizeAll: PanelWindow->SetCursor(wxCursor(wxCURSOR_SIZING)); break;
  }
}

int CWxDialogHost::MessageBox(const std::string& text, const std::string& caption,
                              MessageButtons buttons, MessageIcon icon) {
  return RunMessageBox(wxGetTopLevelParent(PanelWindow), text, caption, buttons, icon);
}

bool CWxDialogHost::ChooseColor(uint32_t& color, uint32_t* custom16) {
  return RunColourDialog(wxGetTopLevelParent(PanelWindow), color, custom16);
}

std::string CWxDialogHost::FileDialog(const FileDialogRequest& request) {
  return RunFileDialog(wxGetTopLevelParent(PanelWindow), request);
}

// Nothing happens until SetEndHandler has been given a function; RunDialog supplies the one that
// closes its window.
void CWxDialogHost::EndDialog(int result) {
  if (EndHandler) EndHandler(result);
}

// ---- Dialogs of their own ------------------------------------------------------------------------

namespace {

// The innermost modal dialog shown now (a sheet, another dialog), else owner.
wxWindow* ActiveParent(wxWindow* owner) {
  // wx appends each top-level window as it is made, so going backwards meets the newest dialog
  // first.
  for (auto node = wxTopLevelWindows.GetLast(); node != nullptr; node = node->GetPrevious()) {
    auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
    if (dialog != nullptr && dialog->IsModal() && dialog->IsShown()) return dialog;
  }
  return owner;
}

}  // namespace

// Blocks until the dialog has ended and returns the code given to EndDialog, or IDCANCEL if none
// was given. Without a wx application it returns -1 at once.
int CWxDialogRunner::RunDialog(const DialogTemplate& dialogTemplate, IDialogHandler& handler) {
  if (wxTheApp == nullptr) return -1;
  // A weak reference, which turns null if that window is destroyed while the dialog is open.
  const wxWeakRef<wxWindow> focus = wxWindow::FindFocus();
  // Made before the dialog, so that it goes after it.
  std::unique_ptr<CWxDialogHost> host;
  wxDialog dialog(ActiveParent(Owner), wxID_ANY, Wx(dialogTemplate.Caption), wxDefaultPosition,
                  wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  auto* panel = new wxPanel(&dialog, wxID_ANY);
  // Dialog units depend on the font of a window, so the panel has to exist before the template's
  // size can be turned into pixels.
  const wxSize size = CWxDialogHost::TemplateSize(panel, dialogTemplate);
  panel->SetSize(size);
  dialog.SetClientSize(size);

  bool ended = false;
  int result = IDCANCEL;
  host = std::make_unique<CWxDialogHost>(panel, dialogTemplate, handler);
  host->SetEndHandler([&](int code) {
    // The first result counts; a later EndDialog cannot replace it.
    if (ended) return;
    ended = true;
    result = code;
    // A handler may end the dialog from OnInitDialog, when it is not modal yet. The ended flag
    // then keeps it from being shown. The code goes back through result, so the value given to
    // EndModal does not matter.
    if (dialog.IsModal()) dialog.EndModal(wxID_OK);
  });
  // Escape and the close box are the person's Cancel. Without a Cancel button the dialog closes
  // even when the handler ignores it, so that it can always be left.
  auto cancel = [&] {
    host->PersonCommand(IDCANCEL);
    if (!ended && dialogTemplate.Find(IDCANCEL) == nullptr) host->EndDialog(IDCANCEL);
  };
  dialog.Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    // Once a result is set, or when the close cannot be refused, wx goes on with its own closing.
    if (ended || !event.CanVeto()) {
      event.Skip();
      return;
    }
    // The window is kept open here and closes only if the cancel below ends the dialog, so a
    // handler can turn the person's Cancel down.
    event.Veto();
    cancel();
  });
  dialog.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
    // The hook sees Escape before the focused control does. Returning without Skip keeps wx from
    // treating the key as a second cancel.
    if (event.GetKeyCode() == WXK_ESCAPE) {
      cancel();
      return;
    }
    event.Skip();
  });

  Running.push_back(host.get());
  // Bound before OnInitDialog, because Routing refuses every event for a handler that is not bound
  // to this host, and the handler needs the window to fill its controls.
  handler.BindWindow(host.get());
  handler.OnInitDialog();
  handler.SetInitialised(true);
  // The first painting is queued now and runs when the event loop of ShowModal does.
  if (!ended) {
    host->RequestPaint();
    dialog.CentreOnParent();
    dialog.ShowModal();
  }
  Running.pop_back();
  // Done while dialog and panel still exist. They are destroyed before host at the end of this
  // function, and the host's destructor then finds itself already detached.
  host->Detach();
  // The handler is unbound only if it still points to this host, so a binding made elsewhere in
  // the meantime is left as it is.
  if (handler.GetWindow() == host.get()) {
    handler.BindWindow(nullptr);
    handler.SetInitialised(false);
  }
  // The keys go back where they went before the dialog.
  if (focus) focus->SetFocus();
  return result;
}
