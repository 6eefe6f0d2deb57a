// A shown dialog or property page as the page logic sees it: its controls, addressed by id, and
// the few window services a page needs (message box, colour chooser, file dialog, timer, capture,
// cursor). The controls are made from the page's dialog template; events the person causes reach
// the page's IDialogHandler (OnCommand, OnEditUpdate, OnSelChange, OnTimer, mouse,
// OnControlKey, OnPaint).
//
// Conventions every backend keeps:
// - Setting a control from code (SetText, SetChecked, ListSelect, ...) never reports an event; only
//   what the person does does. After a person's click on a check box or radio button, the checked
//   states are already updated when OnCommand runs (a radio button clears the other radio buttons
//   of its group: the run of radio buttons from one with kGroupStart to the next kGroupStart).
// - Coordinates are pixels. Mouse handlers get page client coordinates (signed); ControlRect gives
//   a control's rectangle in the same coordinates.
// - Pictures are painted by the page: the host calls OnPaint when the page is shown or a control
//   was invalidated, and the page answers with PaintPixels for its picture controls. The host keeps
//   the last picture of each control and shows it again on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WindowHost.h"
#include "platform/WindowMessage.h"

struct LogFont;
class IDialogHost;

enum class ControlKind {
  Label,          // static text; "&" marks the mnemonic as on buttons
  GroupBox,       // a titled frame around other controls
  Edit,           // one-line text edit
  PushButton,     // reports OnCommand(id) when clicked
  CheckBox,       // toggles, then OnCommand(id)
  RadioButton,    // becomes checked (others of its group cleared), then OnCommand(id)
  ListBox,        // single selection; OnSelChange(id) when the person selects
  PictureList,    // list whose items are pictures (ListSetPicture), one below the other
  Picture,        // a frame the page paints into (PaintPixels); mouse goes to the page
  IconButton,     // push button showing an arrow icon (SetButtonIcon); can auto-repeat
};

// Style bits of a control.
enum : uint32_t {
  kGroupStart = 1u << 0,   // first control of a radio group
  kDigitsOnly = 1u << 1,   // edit takes only the digits 0-9
  kReadOnly = 1u << 2,     // edit shows text the person cannot change
  kSorted = 1u << 3,       // list keeps its items in alphabetical order
  kDisabled = 1u << 4,     // starts disabled
  kHidden = 1u << 5,       // starts hidden
  kDefaultButton = 1u << 6,
  kMultiLine = 1u << 7,    // label text may wrap
};

// One control of a dialog template; position and size in dialog units (a unit is a quarter of the
// average character width across, an eighth of the character height down).
struct DialogControl {
  int Id = 0;  // -1 for labels and group boxes nobody addresses
  ControlKind Kind = ControlKind::Label;
  const char* Text = "";
  int X = 0, Y = 0, Width = 0, Height = 0;
  uint32_t Style = 0;
  int HelpContext = 0;  // 0: none
};

struct DialogTemplate {
  int Number = 0;
  const char* Caption = "";  // for a dialog of its own; pages use their tab title
  int Width = 300, Height = 170;  // dialog units
  std::vector<DialogControl> Controls;

  // Null when the template has no control with this id.
  const DialogControl* Find(int id) const;
};

// A picture for a control, rows from the top, 0xRRGGBB per pixel.
struct PixelBlock {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // Width * Height

  PixelBlock() = default;
  PixelBlock(int width, int height, uint32_t fill = 0);
  uint32_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// Icons of the arrow buttons.
enum ArrowIcon {
  kIconArrowUpLeft = 2146,
  kIconArrowUp = 2132,
  kIconArrowUpRight = 2157,
  kIconArrowLeft = 2134,
  kIconArrowRight = 2135,
  kIconArrowDownLeft = 129,
  kIconArrowDown = 2137,
  kIconArrowDownRight = 130,
};

// Virtual keys a page may see through OnControlKey.
enum PageKey {
  kKeyTab = 0x09,
  kKeyPageUp = 0x21,
  kKeyPageDown = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
};

// The window colour behind controls ("button face").
constexpr uint32_t kButtonFaceColor = 0xF0F0F0;

// What a dialog's events reach: the page or dialog logic behind the controls. The defaults do
// nothing.
class IDialogHandler {
 public:
  // The dialog the handler's controls live in (null until shown and once closed), and whether
  // the first filling of the controls (OnInitDialog) is over.
  virtual IDialogHost* GetWindow() const = 0;
  virtual void BindWindow(IDialogHost* window) = 0;
  virtual bool IsInitialised() const = 0;
  virtual void SetInitialised(bool done) = 0;

  virtual void OnHelpButton() {}
  // The page is about to be left (another tab, OK, Apply): validate and collect the controls.
  // False keeps the page active and applies nothing.
  virtual bool OnKillActive() { return true; }
  virtual void OnSetCursor() {}
  virtual void OnTimer(int /*timerId*/) {}
  virtual void OnEditUpdate(int /*controlId*/) {}
  virtual void OnSetActive() {}
  // A modified page is applied; closing is 1 when the sheet closes with OK. 0 or an error code.
  virtual int OnApply(int /*closing*/) { return 0; }
  virtual void OnHelp(uint32_t /*helpContext*/) {}
  virtual void OnEditChange(int /*controlId*/) {}
  virtual void OnLButtonDown(int /*keys*/, int /*x*/, int /*y*/) {}
  virtual void OnLButtonUp(int /*keys*/, int /*x*/, int /*y*/) {}
  virtual void OnMouseMove(int /*keys*/, int /*x*/, int /*y*/) {}
  virtual void OnPaint() {}
  virtual void OnSelChange(int /*controlId*/) {}
  virtual void OnCommand(int /*controlId*/) {}
  // The controls are filled from the data block; runs once, when the page is first shown.
  virtual void OnInitDialog() {}
  // A key pressed on a control the page asked to see keys of (arrow buttons).
  virtual void OnControlKey(int /*controlId*/, int /*virtualKey*/) {}

 protected:
  ~IDialogHandler() = default;
};

class IDialogHost {
 public:
  virtual ~IDialogHost() = default;

  virtual const DialogTemplate& Template() const = 0;

  // Text of an edit, label, button or group box.
  virtual std::string GetText(int id) const = 0;
  virtual void SetText(int id, const std::string& text) = 0;
  // Limits what the person can type into an edit; text set from code is not cut.
  virtual void LimitText(int id, int maxCharacters) = 0;
  virtual void SetControlFont(int id, const LogFont& font) = 0;
  // The edit takes the keyboard focus with all its text selected.
  virtual void FocusAndSelectAll(int id) = 0;
  virtual int FocusedControl() const = 0;  // 0 when none of the page's controls has the focus

  virtual bool IsChecked(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual bool IsEnabled(int id) const = 0;
  virtual void Enable(int id, bool enabled) = 0;
  virtual bool IsShown(int id) const = 0;
  virtual void Show(int id, bool shown) = 0;

  // Lists (ListBox and PictureList). A sorted list inserts in alphabetical order; ListAdd gives
  // the index the item got.
  virtual void ListClear(int id) = 0;
  virtual int ListAdd(int id, const std::string& text, intptr_t value = 0) = 0;
  virtual int ListCount(int id) const = 0;
  virtual std::string ListText(int id, int index) const = 0;
  virtual void ListSetText(int id, int index, const std::string& text) = 0;
  virtual intptr_t ListValue(int id, int index) const = 0;
  virtual int ListSelection(int id) const = 0;  // -1 for none
  virtual void ListSelect(int id, int index) = 0;  // -1 clears the selection
  // The picture shown for an item of a PictureList (drawn at the item's full width).
  virtual void ListSetPicture(int id, int index, const PixelBlock& picture) = 0;

  // An up-down (spin) control beside the edit, holding an integer position (clamped to the range);
  // the edit shows the position, as a set-buddy-integer up-down does.
  virtual void AttachUpDown(int editId, int minimum, int maximum, int position) = 0;
  virtual void SetButtonIcon(int id, int icon) = 0;
  // True while the person holds the button down (auto-repeat).
  virtual bool IsButtonDown(int id) const = 0;
  // The control's arrow keys and Tab reach the page's OnControlKey instead of moving the focus.
  virtual void WantKeys(int id) = 0;

  // Pixel rectangle of a control in page client coordinates.
  virtual ClientRect ControlRect(int id) const = 0;
  // Replaces the picture of a Picture control (or any control: drawn over it) at (x, y) inside
  // the control.
  virtual void PaintPixels(int id, int x, int y, const PixelBlock& pixels) = 0;
  // Asks for OnPaint soon (the whole page).
  virtual void InvalidateControl(int id) = 0;
  virtual int PixelsPerInch() const = 0;

  virtual void StartTimer(int timerId, int milliseconds) = 0;
  virtual void StopTimer(int timerId) = 0;
  virtual void CaptureMouse() = 0;
  virtual void ReleaseMouse() = 0;
  virtual void SetCursor(CursorShape shape) = 0;

  virtual int MessageBox(const std::string& text, const std::string& caption,
                         MessageButtons buttons, MessageIcon icon) = 0;
  // True when the person chose a colour; custom16 are the 16 shared custom colours.
  virtual bool ChooseColor(uint32_t& color, uint32_t* custom16) = 0;
  // "" when cancelled.
  virtual std::string FileDialog(const FileDialogRequest& request) = 0;
  // Ends a dialog run by RunDialog with this result; ignored on a property page.
  virtual void EndDialog(int result) = 0;
};

// Runs a dialog of its own (not a sheet page) modally: the host makes its controls from
// `dialogTemplate`, sets handler's window, calls OnInitDialog and routes events until EndDialog.
// Buttons with id 1 (OK) and 2 (Cancel) reach OnCommand like any other. The result given to
// EndDialog, or -1 when the dialog could not be shown.
class IDialogRunner {
 public:
  virtual ~IDialogRunner() = default;
  virtual int RunDialog(const DialogTemplate& dialogTemplate, IDialogHandler& handler) = 0;
};

// The runner used by pages that open dialogs of their own. Never null: without one set, RunDialog
// gives -1.
IDialogRunner& DialogRunner();
void SetDialogRunner(IDialogRunner* runner);  // null restores the fallback
