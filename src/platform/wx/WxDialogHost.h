// The controls of a property page or of a dialog of its own, made as real wx controls on a panel
// from the page's dialog template, with what the person does routed to the page's handlers. The
// dialog runner shows dialogs of their own modally with such a host as their client area.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "platform/DialogHost.h"

class wxWindow;
class wxRadioButton;
class CWxPicture;
class CWxUpDown;
class CHostTimer;

class CWxDialogHost : public IDialogHost {
 public:
  // Makes the template's controls on panel (not owned) and routes their events to handler. The
  // host must go before the panel does, or be detached first.
  CWxDialogHost(wxWindow* panel, const DialogTemplate& dialogTemplate, IDialogHandler& handler);
  ~CWxDialogHost() override;
  CWxDialogHost(const CWxDialogHost&) = delete;
  CWxDialogHost& operator=(const CWxDialogHost&) = delete;

  // Pixel size of a template's area on window (its dialog units in the window's font).
  static wxSize TemplateSize(wxWindow* window, const DialogTemplate& dialogTemplate);

  // Stops routing events and timers: the panel may go away after this.
  void Detach();
  // OnPaint soon; several requests before it runs become one.
  void RequestPaint();
  // Where EndDialog goes (the dialog runner); without one EndDialog does nothing.
  void SetEndHandler(std::function<void(int)> end) { EndHandler = std::move(end); }
  // As a click of the person on a push button: OnCommand(id). For the dialog runner (Escape).
  void PersonCommand(int id);

  wxWindow* Panel() const { return PanelWindow; }
  // The control's window (for tests); null for an id the template lacks.
  wxWindow* ControlWindow(int id) const;
  // The up-down beside an edit (for tests); null without one.
  wxWindow* UpDownOf(int editId) const;

  // IDialogHost
  const DialogTemplate& Template() const override { return TemplateData; }
  std::string GetText(int id) const override;
  void SetText(int id, const std::string& text) override;
  void LimitText(int id, int maxCharacters) override;
  void SetControlFont(int id, const LogFont& font) override;
  void FocusAndSelectAll(int id) override;
  int FocusedControl() const override;
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  bool IsEnabled(int id) const override;
  void Enable(int id, bool enabled) override;
  bool IsShown(int id) const override;
  void Show(int id, bool shown) override;
  void ListClear(int id) override;
  int ListAdd(int id, const std::string& text, intptr_t value = 0) override;
  int ListCount(int id) const override;
  std::string ListText(int id, int index) const override;
  void ListSetText(int id, int index, const std::string& text) override;
  intptr_t ListValue(int id, int index) const override;
  int ListSelection(int id) const override;
  void ListSelect(int id, int index) override;
  void ListSetPicture(int id, int index, const PixelBlock& picture) override;
  void AttachUpDown(int editId, int minimum, int maximum, int position) override;
  void SetButtonIcon(int id, int icon) override;
  bool IsButtonDown(int id) const override;
  void WantKeys(int id) override;
  ClientRect ControlRect(int id) const override;
  void PaintPixels(int id, int x, int y, const PixelBlock& pixels) override;
  void InvalidateControl(int id) override;
  int PixelsPerInch() const override;
  void StartTimer(int timerId, int milliseconds) override;
  void StopTimer(int timerId) override;
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void SetCursor(CursorShape shape) override;
  int MessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                 MessageIcon icon) override;
  bool ChooseColor(uint32_t& color, uint32_t* custom16) override;
  std::string FileDialog(const FileDialogRequest& request) override;
  void EndDialog(int result) override;

 private:
  struct Item {
    DialogControl Def;
    wxWindow* Window = nullptr;
    wxRadioButton* NoneChecked = nullptr;  // hidden first radio of the group: checked = none
    CWxUpDown* UpDown = nullptr;
    int UpDownMin = 0, UpDownMax = 0, UpDownPos = 0;
    CWxPicture* Overlay = nullptr;  // pictures painted over a control of another kind
    std::vector<intptr_t> Values;   // ListBox: the value of each item
    std::string LastText;           // Edit: the text before the person's change
    int Limit = 0;
    bool Keys = false;
    bool Held = false;    // IconButton/PushButton: left button pressed on it
    bool Inside = false;  // and the pointer over it
  };

  void Build();
  Item* Find(int id);
  const Item* Find(int id) const;
  // Events are handed on only while attached, not while code changes controls, and only to a
  // handler bound to this host.
  bool Routing() const;
  void BindEvents(Item& item);
  void BindMouse(wxWindow* window, bool picture);
  void BindKeys(Item& item, wxWindow* window);
  void EditChanged(Item& item);
  void Spin(Item& item, int delta);
  int KeysOf(bool leftDown, bool shift, bool control) const;

  wxWindow* PanelWindow;
  DialogTemplate TemplateData;
  IDialogHandler& Handler;
  std::vector<std::unique_ptr<Item>> Items;
  std::map<int, Item*> ById;
  std::map<int, std::unique_ptr<CHostTimer>> Timers;
  std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
  std::function<void(int)> EndHandler;
  int Quiet = 0;  // > 0 while code changes controls
  bool PaintPending = false;
  bool Captured = false;
};

// Shows dialogs of their own modally: a wxDialog with the template's caption whose client area is
// a CWxDialogHost. Escape and the close box act as the person pressing Cancel (id 2).
class CWxDialogRunner : public IDialogRunner {
 public:
  // owner: the window dialogs belong to when no other dialog of the editor is active (not owned).
  explicit CWxDialogRunner(wxWindow* owner) : Owner(owner) {}
  int RunDialog(const DialogTemplate& dialogTemplate, IDialogHandler& handler) override;

  // The host of the dialog shown now (innermost), or null (for tests).
  CWxDialogHost* RunningHost() const { return Running.empty() ? nullptr : Running.back(); }

 private:
  wxWindow* Owner;
  std::vector<CWxDialogHost*> Running;
};
