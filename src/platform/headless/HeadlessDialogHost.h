// A dialog or property page without a window: keeps every control's state (text, checks, lists,
// pictures) in memory, lets a test act as the person would (type, click, select, press keys, hold
// buttons, drag, let timers tick) and records what the page showed (message boxes, cursor,
// capture). Events reach the handler exactly as from the wx backend. After each thing the person
// does, the page repaints when something was invalidated (as a message loop would).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/DialogHost.h"
#include "platform/LogFont.h"

class CHeadlessDialogHost : public IDialogHost {
 public:
  // Pixel size of a dialog unit: 1.5 across and 1.625 down (an 8-point page font at 96 dpi),
  // times fontScale (a toolkit whose page font is larger lays pages out larger).
  CHeadlessDialogHost(const DialogTemplate& dialogTemplate, IDialogHandler& handler,
                      double fontScale = 1.0);
  ~CHeadlessDialogHost() override;  // the handler, when still bound to this host, is unbound
  CHeadlessDialogHost(const CHeadlessDialogHost&) = delete;
  CHeadlessDialogHost& operator=(const CHeadlessDialogHost&) = delete;

  struct Message {
    std::string Text;
    std::string Caption;
    MessageButtons Buttons = MessageButtons::Ok;
    MessageIcon Icon = MessageIcon::None;
  };

  // --- What a person does. Acting on a disabled or hidden control, or one the template lacks,
  // does nothing and returns false.
  // Replaces the edit's text as typing would (digits-only edits drop other characters; the limit
  // cuts), then OnEditUpdate(id) and OnEditChange(id).
  bool Type(int id, const std::string& text);
  // Push button: OnCommand. Check box: toggles, then OnCommand. Radio button: checked, the others
  // of its group cleared, then OnCommand.
  bool Click(int id);
  // Selects a list item, then OnSelChange(listId).
  bool SelectItem(int listId, int index);
  // Sets the up-down position (clamped to its range) and the buddy edit's text, then
  // OnEditUpdate(edit) and OnEditChange(edit).
  bool Spin(int editId, int position);
  // A key on a control: OnControlKey(id, key) when the page asked for the control's keys.
  bool PressKey(int id, int key);
  // F1 on a control: OnHelp with the control's help context, when it has one.
  bool HelpKey(int id);
  // Holds or lets go of a button (IsButtonDown); letting go of a push button does not click it.
  void HoldButton(int id, bool down);
  // One tick of a running timer: OnTimer(timerId). False when the timer is not running.
  bool Tick(int timerId);
  // Mouse in page client coordinates, always to the page (keys: MK_LBUTTON while the left button
  // is down); leftDown is the button state during the move.
  void MouseDown(int x, int y);
  void MouseMove(int x, int y, bool leftDown);
  void MouseUp(int x, int y);
  // The page paints its pictures (OnPaint). Also run after InvalidateControl by Paint itself.
  void Paint();
  // Paints when something was invalidated since the last paint.
  void PaintIfInvalid();

  // --- Answers for what the page asks.
  void ScriptMessageAnswer(int answer);  // default IDOK
  // Each answer stays until scripted again.
  void ScriptColor(std::optional<uint32_t> color);  // nullopt: the person cancels; default cancel
  void ScriptFile(const std::string& path);  // "" cancels; default cancel

  // --- What the page showed.
  const std::vector<Message>& Messages() const { return MessagesShown; }
  void ClearMessages() { MessagesShown.clear(); }
  const std::vector<FileDialogRequest>& FileRequests() const { return FileRequestsShown; }
  int ColorRequests() const { return ColorRequestCount; }
  // The whole picture of a control (its pixel size); null before anything was painted into it.
  const PixelBlock* Picture(int id) const;
  int Limit(int id) const;  // 0 for none
  bool HasUpDown(int editId, int* minimum = nullptr, int* maximum = nullptr) const;
  int UpDownPosition(int editId) const;
  int Icon(int id) const;
  bool WantsKeys(int id) const;
  bool TimerRunning(int timerId) const;
  int TimerInterval(int timerId) const;
  std::optional<LogFont> Font(int id) const;
  CursorShape Cursor() const { return CurrentCursor; }
  bool Captured() const { return MouseCaptured; }
  bool Ended() const { return EndResult.has_value(); }
  int EndedWith() const { return EndResult.value_or(-1); }
  int Invalidations() const { return InvalidateCount; }
  // Ids asked for that the template has no control for (a page addressing a control it lacks).
  const std::set<int>& UnknownIds() const { return UnknownIdsSeen; }
  // Selected text range of the focused edit: the whole text after FocusAndSelectAll.
  bool AllSelected(int id) const;

  // IDialogHost
  const DialogTemplate& Template() const override { return TemplateData; }
  std::string GetText(int id) const override;
  void SetText(int id, const std::string& text) override;
  void LimitText(int id, int maxCharacters) override;
  void SetControlFont(int id, const LogFont& font) override;
  void FocusAndSelectAll(int id) override;
  int FocusedControl() const override { return Focus; }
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
  int PixelsPerInch() const override { return 96; }
  void StartTimer(int timerId, int milliseconds) override;
  void StopTimer(int timerId) override;
  void CaptureMouse() override { MouseCaptured = true; }
  void ReleaseMouse() override { MouseCaptured = false; }
  void SetCursor(CursorShape shape) override { CurrentCursor = shape; }
  int MessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                 MessageIcon icon) override;
  bool ChooseColor(uint32_t& color, uint32_t* custom16) override;
  std::string FileDialog(const FileDialogRequest& request) override;
  void EndDialog(int result) override { EndResult = result; }

  // Picture of a list item (null when none was set).
  const PixelBlock* ListPicture(int id, int index) const;

 private:
  struct ListItem {
    std::string Text;
    intptr_t Value = 0;
    std::optional<PixelBlock> Picture;
  };
  struct ControlState {
    const DialogControl* Control = nullptr;
    std::string Text;
    bool Checked = false;
    bool Enabled = true;
    bool Shown = true;
    bool Down = false;
    bool Keys = false;
    bool AllSelected = false;
    int Limit = 0;
    int Icon = 0;
    bool UpDown = false;
    int UpDownMin = 0, UpDownMax = 0, UpDownPos = 0;
    std::optional<LogFont> Font;
    std::vector<ListItem> Items;
    int Selection = -1;
    std::optional<PixelBlock> Picture;
  };

  ControlState* State(int id);
  const ControlState* State(int id) const;
  bool Usable(const ControlState* state) const;

  DialogTemplate TemplateData;
  IDialogHandler& Handler;
  double UnitX;  // pixels of a dialog unit
  double UnitY;
  std::map<int, ControlState> Controls;
  std::map<int, int> Timers;  // id -> interval
  mutable std::set<int> UnknownIdsSeen;
  int Focus = 0;
  bool MouseCaptured = false;
  CursorShape CurrentCursor = CursorShape::Arrow;
  std::optional<int> EndResult;
  int InvalidateCount = 0;
  bool Invalid = false;
  std::vector<Message> MessagesShown;
  std::vector<FileDialogRequest> FileRequestsShown;
  int ColorRequestCount = 0;
  int MessageAnswer = IDOK;
  std::optional<uint32_t> ColorAnswer;
  std::string FileAnswer;
};

// Runs dialogs of their own headless: each RunDialog makes a CHeadlessDialogHost, calls the
// handler's OnInitDialog, then plays the test's script for that dialog (in the order the dialogs
// open); the result is what the handler gave EndDialog, or 0 when the script left it open.
class CHeadlessDialogRunner : public IDialogRunner {
 public:
  using Script = std::function<void(CHeadlessDialogHost&)>;
  void ScriptNextDialog(Script script);
  int RunDialog(const DialogTemplate& dialogTemplate, IDialogHandler& handler) override;
  // Captions of the dialogs run, in order.
  const std::vector<std::string>& Captions() const { return CaptionsShown; }

 private:
  std::deque<Script> Scripts;
  std::vector<std::string> CaptionsShown;
};
