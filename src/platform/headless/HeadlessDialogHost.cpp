/*
 * Keeps the controls of a dialog page as in-memory records keyed by control id, so a page can run
 * without a window. An action such as Type or Click changes the record first, then calls the
 * handler, then repaints if something was invalidated. The handler reads and writes the same
 * records through the IDialogHost methods, which send no events back. Controls are looked up
 * through State, which notes ids the template lacks and gives null; its callers then do nothing or
 * return a neutral value. The runner wraps one host around each dialog: bind, initialise, paint,
 * play the script, unbind.
 */
#include "platform/headless/HeadlessDialogHost.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>


namespace {

// Pixel size of a dialog unit in the classic page font.
constexpr double kUnitX = 1.5;
constexpr double kUnitY = 1.625;

// Rounds to the nearest pixel, halves away from zero: 7 units across at 1.5 make 10.5, so 11.
int UnitsToPixels(int units, double unit) { return static_cast<int>(std::lround(units * unit)); }

bool IsList(ControlKind kind) {
  return kind == ControlKind::ListBox || kind == ControlKind::PictureList;
}

// Case-insensitive order of a sorted list box.
bool SortsBefore(const std::string& a, const std::string& b) {
  // Compares byte by byte. The lambda takes unsigned char because tolower is undefined for
  // negative values, which a plain char above 127 can have.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](unsigned char x, unsigned char y) {
                                        return std::tolower(x) < std::tolower(y);
                                      });
}

}  // namespace

// Works on its own copy of the template: each ControlState points into TemplateData.Controls, so
// that list must not change while the host lives. Invalid starts true so that the first
// PaintIfInvalid paints even when the page invalidated nothing.
CHeadlessDialogHost::CHeadlessDialogHost(const DialogTemplate& dialogTemplate,
                                         IDialogHandler& handler, double fontScale)
    : TemplateData(dialogTemplate),
      Handler(handler),
      UnitX(kUnitX * fontScale),
      UnitY(kUnitY * fontScale),
      Invalid(true) {
  for (const DialogControl& control : TemplateData.Controls) {
    // Controls with id -1 get no record and cannot be addressed. When an id occurs twice, the
    // first control keeps it.
    if (control.Id == -1 || Controls.count(control.Id)) continue;
    ControlState& state = Controls[control.Id];
    state.Control = &control;
    state.Text = control.Text ? control.Text : "";
    state.Enabled = (control.Style & kDisabled) == 0;
    state.Shown = (control.Style & kHidden) == 0;
  }
}

// Whoever bound the handler to this host unbinds it (the sheet, the runner, the test harness);
// the handler may already be gone here.
CHeadlessDialogHost::~CHeadlessDialogHost() = default;

// Records are created only in the constructor, so the returned pointer stays good for the host's
// life, even across handler calls that change other controls.
CHeadlessDialogHost::ControlState* CHeadlessDialogHost::State(int id) {
  auto it = Controls.find(id);
  if (it != Controls.end()) return &it->second;
  UnknownIdsSeen.insert(id);
  return nullptr;
}

// Readers note unknown ids too, which is why UnknownIdsSeen is mutable.
const CHeadlessDialogHost::ControlState* CHeadlessDialogHost::State(int id) const {
  auto it = Controls.find(id);
  if (it != Controls.end()) return &it->second;
  UnknownIdsSeen.insert(id);
  return nullptr;
}

// Accepts null, so callers can pass the result of State straight in and dereference it only after
// this returned true.
bool CHeadlessDialogHost::Usable(const ControlState* state) const {
  return state && state->Enabled && state->Shown;
}

// --- What a person does.

bool CHeadlessDialogHost::Type(int id, const std::string& text) {
  ControlState* state = State(id);
  if (!Usable(state) || state->Control->Kind != ControlKind::Edit ||
      (state->Control->Style & kReadOnly)) {
    return false;
  }
  // Characters are dropped before the limit cuts, so dropped ones do not use it up: "1a234" in a
  // digits-only edit with limit 3 becomes "1234", then "123".
  std::string typed;
  for (char c : text) {
    if ((state->Control->Style & kDigitsOnly) && (c < '0' || c > '9')) continue;
    typed.push_back(c);
  }
  // A limit of 0 means none. The limit counts bytes, not characters of a multi-byte encoding.
  if (state->Limit > 0 && typed.size() > static_cast<size_t>(state->Limit)) {
    typed.resize(static_cast<size_t>(state->Limit));
  }
  state->Text = std::move(typed);
  state->AllSelected = false;
  Focus = id;
  // The text is stored before both events, so a handler that calls GetText sees the new one. If it
  // corrects the text with SetText, no further event follows and nothing recurses.
  Handler.OnEditUpdate(id);
  Handler.OnEditChange(id);
  PaintIfInvalid();
  return true;
}

bool CHeadlessDialogHost::Click(int id) {
  ControlState* state = State(id);
  if (!Usable(state)) return false;
  const ControlKind kind = state->Control->Kind;
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::IconButton:
      break;
    case ControlKind::CheckBox:
      state->Checked = !state->Checked;
      break;
    case ControlKind::RadioButton: {
      const std::vector<DialogControl>& all = TemplateData.Controls;
      // Control points into this same vector, so the subtraction gives the control's place in
      // template order, which is what defines radio groups.
      size_t index = static_cast<size_t>(state->Control - all.data());
      size_t first = index;
      // Walks back to the head of the group: a radio button with kGroupStart, or the first of an
      // unbroken run of radio buttons. With radios A (group start), B, C, D (group start), E, a
      // click on C goes back to A; the loop below then clears A, B and C and stops at D.
      while (first > 0 && !(all[first].Style & kGroupStart) &&
             all[first - 1].Kind == ControlKind::RadioButton) {
        --first;
      }
      for (size_t i = first; i < all.size() && all[i].Kind == ControlKind::RadioButton; ++i) {
        // The head itself may carry kGroupStart, so only a later one ends the group.
        if (i != first && (all[i].Style & kGroupStart)) break;
        if (ControlState* other = State(all[i].Id)) other->Checked = false;
      }
      // Must follow the loop, which clears the clicked button as well.
      state->Checked = true;
      break;
    }
    // Other kinds take no click: neither the focus nor the handler hears of it.
    default:
      return false;
  }
  Focus = id;
  Handler.OnCommand(id);
  PaintIfInvalid();
  return true;
}

// OnSelChange is sent even when the item was already selected.
bool CHeadlessDialogHost::SelectItem(int listId, int index) {
  ControlState* state = State(listId);
  if (!Usable(state) || !IsList(state->Control->Kind)) return false;
  if (index < 0 || index >= static_cast<int>(state->Items.size())) return false;
  state->Selection = index;
  Focus = listId;
  Handler.OnSelChange(listId);
  PaintIfInvalid();
  return true;
}

bool CHeadlessDialogHost::Spin(int editId, int position) {
  ControlState* state = State(editId);
  if (!Usable(state) || !state->UpDown) return false;
  // AttachUpDown keeps the minimum at or below the maximum, which clamp requires. Typing into the
  // edit does not move UpDownPos; only this method and AttachUpDown set it.
  state->UpDownPos = std::clamp(position, state->UpDownMin, state->UpDownMax);
  state->Text = std::to_string(state->UpDownPos);
  state->AllSelected = false;
  Handler.OnEditUpdate(editId);
  Handler.OnEditChange(editId);
  PaintIfInvalid();
  return true;
}

bool CHeadlessDialogHost::HelpKey(int id) {
  ControlState* state = State(id);
  if (!Usable(state) || state->Control->HelpContext == 0) return false;
  Handler.OnHelp(static_cast<uint32_t>(state->Control->HelpContext));
  return true;
}

bool CHeadlessDialogHost::PressKey(int id, int key) {
  ControlState* state = State(id);
  if (!Usable(state) || !state->Keys) return false;
  Focus = id;
  Handler.OnControlKey(id, key);
  PaintIfInvalid();
  return true;
}

void CHeadlessDialogHost::HoldButton(int id, bool down) {
  ControlState* state = State(id);
  // Letting go works on a disabled or hidden button too, so that a button hidden while held can
  // still be released; only pressing needs a usable one.
  if (!state) return;
  if (down && !Usable(state)) return;
  state->Down = down;
}

// The interval is not waited for: a test decides when time passes. The timer keeps running until
// the page calls StopTimer, so Tick can be repeated.
bool CHeadlessDialogHost::Tick(int timerId) {
  if (!Timers.count(timerId)) return false;
  Handler.OnTimer(timerId);
  PaintIfInvalid();
  return true;
}

void CHeadlessDialogHost::MouseDown(int x, int y) {
  Handler.OnLButtonDown(static_cast<int>(MK_LBUTTON), x, y);
  PaintIfInvalid();
}

void CHeadlessDialogHost::MouseMove(int x, int y, bool leftDown) {
  Handler.OnMouseMove(leftDown ? static_cast<int>(MK_LBUTTON) : 0, x, y);
  PaintIfInvalid();
}

void CHeadlessDialogHost::MouseUp(int x, int y) {
  // The key state is 0 here because the left button is already up when this event arrives, while
  // MouseDown reports it as down.
  Handler.OnLButtonUp(0, x, y);
  PaintIfInvalid();
}

void CHeadlessDialogHost::Paint() {
  // Cleared before OnPaint, so an invalidation made while painting stays pending for the next
  // PaintIfInvalid instead of being lost. One call paints once and does not loop.
  Invalid = false;
  Handler.OnPaint();
}

void CHeadlessDialogHost::PaintIfInvalid() {
  if (Invalid) Paint();
}

// --- Answers.

void CHeadlessDialogHost::ScriptMessageAnswer(int answer) { MessageAnswer = answer; }
void CHeadlessDialogHost::ScriptColor(std::optional<uint32_t> color) { ColorAnswer = color; }
void CHeadlessDialogHost::ScriptFile(const std::string& path) { FileAnswer = path; }

// --- Readers.

const PixelBlock* CHeadlessDialogHost::Picture(int id) const {
  // Points into the control's record, so later PaintPixels calls show through the same pointer.
  const ControlState* state = State(id);
  return state && state->Picture ? &*state->Picture : nullptr;
}

int CHeadlessDialogHost::Limit(int id) const {
  const ControlState* state = State(id);
  return state ? state->Limit : 0;
}

// The outputs may be null and are left untouched when the result is false.
bool CHeadlessDialogHost::HasUpDown(int editId, int* minimum, int* maximum) const {
  const ControlState* state = State(editId);
  if (!state || !state->UpDown) return false;
  if (minimum) *minimum = state->UpDownMin;
  if (maximum) *maximum = state->UpDownMax;
  return true;
}

int CHeadlessDialogHost::UpDownPosition(int editId) const {
  const ControlState* state = State(editId);
  return state && state->UpDown ? state->UpDownPos : 0;
}

int CHeadlessDialogHost::Icon(int id) const {
  const ControlState* state = State(id);
  return state ? state->Icon : 0;
}

bool CHeadlessDialogHost::WantsKeys(int id) const {
  const ControlState* state = State(id);
  return state && state->Keys;
}

bool CHeadlessDialogHost::TimerRunning(int timerId) const { return Timers.count(timerId) != 0; }

// Gives 0 for a timer that is not running; TimerRunning tells that apart from an interval of 0.
int CHeadlessDialogHost::TimerInterval(int timerId) const {
  auto it = Timers.find(timerId);
  return it == Timers.end() ? 0 : it->second;
}

std::optional<LogFont> CHeadlessDialogHost::Font(int id) const {
  const ControlState* state = State(id);
  return state ? state->Font : std::nullopt;
}

bool CHeadlessDialogHost::AllSelected(int id) const {
  const ControlState* state = State(id);
  // The focus is checked as well because Click, SelectItem and PressKey move it without clearing
  // the flag of the control that had it.
  return state && Focus == id && state->AllSelected;
}

const PixelBlock* CHeadlessDialogHost::ListPicture(int id, int index) const {
  const ControlState* state = State(id);
  if (!state || index < 0 || index >= static_cast<int>(state->Items.size())) return nullptr;
  const std::optional<PixelBlock>& picture = state->Items[static_cast<size_t>(index)].Picture;
  return picture ? &*picture : nullptr;
}

// --- IDialogHost

std::string CHeadlessDialogHost::GetText(int id) const {
  const ControlState* state = State(id);
  return state ? state->Text : std::string();
}

// Unlike Type, this neither applies the limit or the digits-only rule nor tells the handler.
void CHeadlessDialogHost::SetText(int id, const std::string& text) {
  if (ControlState* state = State(id)) {
    state->Text = text;
    state->AllSelected = false;
  }
}

void CHeadlessDialogHost::LimitText(int id, int maxCharacters) {
  // Negative limits become 0, which means none. Text already in the control is not cut; the limit
  // acts on the next Type.
  if (ControlState* state = State(id)) state->Limit = std::max(0, maxCharacters);
}

void CHeadlessDialogHost::SetControlFont(int id, const LogFont& font) {
  if (ControlState* state = State(id)) state->Font = font;
}

void CHeadlessDialogHost::FocusAndSelectAll(int id) {
  ControlState* state = State(id);
  if (!state) return;
  // Clears every flag first, so at most one control is marked. An unknown id has returned above
  // and leaves focus and marks as they were.
  for (auto& entry : Controls) entry.second.AllSelected = false;
  Focus = id;
  state->AllSelected = true;
}

bool CHeadlessDialogHost::IsChecked(int id) const {
  const ControlState* state = State(id);
  return state && state->Checked;
}

void CHeadlessDialogHost::SetChecked(int id, bool checked) {
  if (ControlState* state = State(id)) state->Checked = checked;
}

bool CHeadlessDialogHost::IsEnabled(int id) const {
  const ControlState* state = State(id);
  return state && state->Enabled;
}

void CHeadlessDialogHost::Enable(int id, bool enabled) {
  if (ControlState* state = State(id)) {
    state->Enabled = enabled;
    // A disabled button cannot stay held; enabling it again does not press it.
    if (!enabled) state->Down = false;
  }
}

bool CHeadlessDialogHost::IsShown(int id) const {
  const ControlState* state = State(id);
  return state && state->Shown;
}

void CHeadlessDialogHost::Show(int id, bool shown) {
  if (ControlState* state = State(id)) state->Shown = shown;
}

void CHeadlessDialogHost::ListClear(int id) {
  if (ControlState* state = State(id)) {
    state->Items.clear();
    state->Selection = -1;
  }
}

int CHeadlessDialogHost::ListAdd(int id, const std::string& text, intptr_t value) {
  ControlState* state = State(id);
  if (!state || !IsList(state->Control->Kind)) return -1;
  auto position = state->Items.end();
  if (state->Control->Style & kSorted) {
    // Inserts before the first item that sorts after the new text, so items equal but for case
    // stay in the order they were added. Adding "beta" to "Alpha", "Gamma" gives index 1.
    position = std::find_if(state->Items.begin(), state->Items.end(),
                            [&text](const ListItem& item) { return SortsBefore(text, item.Text); });
  }
  // Taken before the insert, which invalidates the iterator. In a sorted list the index holds only
  // until a later add lands at or before it.
  const int index = static_cast<int>(position - state->Items.begin());
  state->Items.insert(position, ListItem{text, value, std::nullopt});
  // Keeps the same item selected when the new one goes in at or above it: selection 1 becomes 2
  // after an insert at 1. No selection (-1) stays -1, since index is at least 0.
  if (state->Selection >= index) ++state->Selection;
  return index;
}

int CHeadlessDialogHost::ListCount(int id) const {
  const ControlState* state = State(id);
  return state ? static_cast<int>(state->Items.size()) : 0;
}

std::string CHeadlessDialogHost::ListText(int id, int index) const {
  const ControlState* state = State(id);
  if (!state || index < 0 || index >= static_cast<int>(state->Items.size())) return {};
  return state->Items[static_cast<size_t>(index)].Text;
}

void CHeadlessDialogHost::ListSetText(int id, int index, const std::string& text) {
  ControlState* state = State(id);
  if (!state || index < 0 || index >= static_cast<int>(state->Items.size())) return;
  // The item keeps its place, even in a sorted list.
  state->Items[static_cast<size_t>(index)].Text = text;
}

intptr_t CHeadlessDialogHost::ListValue(int id, int index) const {
  const ControlState* state = State(id);
  if (!state || index < 0 || index >= static_cast<int>(state->Items.size())) return 0;
  return state->Items[static_cast<size_t>(index)].Value;
}

int CHeadlessDialogHost::ListSelection(int id) const {
  const ControlState* state = State(id);
  return state ? state->Selection : -1;
}

void CHeadlessDialogHost::ListSelect(int id, int index) {
  ControlState* state = State(id);
  if (!state) return;
  // An index outside the list clears the selection. No OnSelChange follows, unlike SelectItem.
  state->Selection = index >= 0 && index < static_cast<int>(state->Items.size()) ? index : -1;
}

void CHeadlessDialogHost::ListSetPicture(int id, int index, const PixelBlock& picture) {
  ControlState* state = State(id);
  if (!state || index < 0 || index >= static_cast<int>(state->Items.size())) return;
  state->Items[static_cast<size_t>(index)].Picture = picture;
}

void CHeadlessDialogHost::AttachUpDown(int editId, int minimum, int maximum, int position) {
  ControlState* state = State(editId);
  if (!state) return;
  state->UpDown = true;
  // The bounds may come in either order: 10 and 1 with position 20 give the range 1 to 10,
  // position 10 and text "10". The edit's previous text is replaced without an event.
  state->UpDownMin = std::min(minimum, maximum);
  state->UpDownMax = std::max(minimum, maximum);
  state->UpDownPos = std::clamp(position, state->UpDownMin, state->UpDownMax);
  state->Text = std::to_string(state->UpDownPos);
}

void CHeadlessDialogHost::SetButtonIcon(int id, int icon) {
  if (ControlState* state = State(id)) state->Icon = icon;
}

bool CHeadlessDialogHost::IsButtonDown(int id) const {
  const ControlState* state = State(id);
  return state && state->Down;
}

void CHeadlessDialogHost::WantKeys(int id) {
  if (ControlState* state = State(id)) state->Keys = true;
}

ClientRect CHeadlessDialogHost::ControlRect(int id) const {
  const ControlState* state = State(id);
  if (!state) return {};
  const DialogControl& c = *state->Control;
  ClientRect rect;
  rect.left = UnitsToPixels(c.X, UnitX);
  rect.top = UnitsToPixels(c.Y, UnitY);
  // Rounds the right edge itself rather than adding a rounded width, so neighbours meet without
  // gap or overlap: at 1.5 pixels a unit, X 1 and width 1 span 2 to 3, and a control at X 2 starts
  // at 3.
  rect.right = UnitsToPixels(c.X + c.Width, UnitX);
  rect.bottom = UnitsToPixels(c.Y + c.Height, UnitY);
  return rect;
}

void CHeadlessDialogHost::PaintPixels(int id, int x, int y, const PixelBlock& pixels) {
  ControlState* state = State(id);
  if (!state) return;
  const ClientRect rect = ControlRect(id);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  if (!state->Picture || state->Picture->Width != width || state->Picture->Height != height) {
    // The picture is made on the first paint and keeps its pixels afterwards, so a page can build
    // it up from several blocks; parts never painted show the button face colour.
    state->Picture = PixelBlock(width, height, kButtonFaceColor);
  }
  // A block with fewer pixels than its size claims is not copied, since At would read past its
  // end.
  if (pixels.Pixels.size() < static_cast<size_t>(pixels.Width) * pixels.Height) return;
  PixelBlock& target = *state->Picture;
  // Clips the block to the control. In a control 20 wide, a block 8 wide at x = -3 copies its
  // columns 3 to 7 to 0 to 4; at x = 15 it copies columns 0 to 4 to 15 to 19.
  const int fromX = std::max(0, -x), fromY = std::max(0, -y);
  const int toX = std::min(pixels.Width, width - x), toY = std::min(pixels.Height, height - y);
  for (int row = fromY; row < toY; ++row) {
    for (int column = fromX; column < toX; ++column) {
      target.At(x + column, y + row) = pixels.At(column, row);
    }
  }
}

void CHeadlessDialogHost::InvalidateControl(int) {
  // One flag serves the whole page, so several invalidations lead to a single paint, while the
  // counter still counts each call.
  Invalid = true;
  ++InvalidateCount;
}

void CHeadlessDialogHost::StartTimer(int timerId, int milliseconds) {
  // Starting a timer that already runs replaces its interval.
  Timers[timerId] = milliseconds;
}

void CHeadlessDialogHost::StopTimer(int timerId) { Timers.erase(timerId); }

int CHeadlessDialogHost::MessageBox(const std::string& text, const std::string& caption,
                                    MessageButtons buttons, MessageIcon icon) {
  MessagesShown.push_back({text, caption, buttons, icon});
  // The scripted answer is given whatever buttons were offered, so a test expecting a yes/no
  // question scripts IDYES or IDNO beforehand.
  return MessageAnswer;
}

bool CHeadlessDialogHost::ChooseColor(uint32_t& color, uint32_t*) {
  ++ColorRequestCount;
  // On cancel the caller's colour is left as it was; the request has been counted all the same.
  if (!ColorAnswer) return false;
  color = *ColorAnswer;
  return true;
}

std::string CHeadlessDialogHost::FileDialog(const FileDialogRequest& request) {
  FileRequestsShown.push_back(request);
  return FileAnswer;
}

// --- Runner

void CHeadlessDialogRunner::ScriptNextDialog(Script script) { Scripts.push_back(std::move(script)); }

int CHeadlessDialogRunner::RunDialog(const DialogTemplate& dialogTemplate, IDialogHandler& handler) {
  CaptionsShown.push_back(dialogTemplate.Caption ? dialogTemplate.Caption : "");
  Script script;
  // The script is taken off the queue before the dialog starts, so a dialog opened from within
  // this one gets the next script. With none left, the dialog is only initialised and painted.
  if (!Scripts.empty()) {
    script = std::move(Scripts.front());
    Scripts.pop_front();
  }
  // The handler may already be bound to a window; its binding and initialised state are put back
  // at the end.
  IDialogHost* previousWindow = handler.GetWindow();
  const bool previousInitialised = handler.IsInitialised();
  int result = 0;
  {
    CHeadlessDialogHost host(dialogTemplate, handler);
    handler.BindWindow(&host);
    // IsInitialised is false throughout OnInitDialog, so the handler can tell its own filling of
    // controls from later edits.
    handler.SetInitialised(false);
    handler.OnInitDialog();
    handler.SetInitialised(true);
    host.PaintIfInvalid();
    // A dialog that ended itself in OnInitDialog skips its script, which is used up nonetheless.
    // EndDialog only records the result, so a running script plays on to its end.
    if (script && !host.Ended()) script(host);
    result = host.Ended() ? host.EndedWith() : 0;
    // Unbinds before the block destroys the host, so the handler is not left pointing at a dead
    // one.
    handler.BindWindow(nullptr);
  }
  handler.BindWindow(previousWindow);
  handler.SetInitialised(previousInitialised);
  return result;
}
