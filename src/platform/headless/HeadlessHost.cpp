/*
 * Each question takes the front entry of its answer queue and falls back to a default once that
 * queue is empty, while requests are appended to record lists. A Script method replaces its whole
 * queue, so answers left from an earlier script are dropped. The client rectangle, origin, cursor,
 * capture flag and current tooltip are live state, kept apart from the records. ClearRecords wipes
 * the records but leaves that state and the unused answers alone.
 */
#include "platform/headless/HeadlessHost.h"

#include <algorithm>

int CHeadlessHost::MessageBox(const std::string& text, const std::string& caption,
                              MessageButtons buttons, MessageIcon icon) {
  Shown.push_back({text, caption, buttons, icon});
  if (!MessageAnswers.empty()) {
    // Returned exactly as scripted, without checking that it belongs to one of the buttons shown.
    int answer = MessageAnswers.front();
    MessageAnswers.pop_front();
    return answer;
  }
  // The whole || expression is the condition: the two Yes/No sets give IDYES, every other set
  // IDOK.
  return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel ? IDYES : IDOK;
}

void CHeadlessHost::ScriptMessageAnswers(std::vector<int> answers) {
  MessageAnswers.assign(answers.begin(), answers.end());
}

void CHeadlessHost::ScriptMenuChoices(std::vector<MenuChoice> choices) {
  MenuChoices.assign(choices.begin(), choices.end());
}

void CHeadlessHost::ScriptFileAnswers(std::vector<std::string> paths) {
  FileAnswers.assign(paths.begin(), paths.end());
}

void CHeadlessHost::ScriptColorAnswers(std::vector<std::optional<uint32_t>> colors) {
  ColorAnswers.assign(colors.begin(), colors.end());
}

void CHeadlessHost::ScriptPrintAnswers(std::vector<std::optional<PrinterTarget>> targets) {
  PrintAnswers.assign(targets.begin(), targets.end());
}

void CHeadlessHost::Invalidate(const ClientRect* rect) {
  // Null means the whole client area. It is copied as it is now, so a later resize does not change
  // the record.
  Invalidated.push_back(rect ? *rect : Client);
}

void CHeadlessHost::CaptureMouse() {
  Captured = true;
  // Counts calls, not nesting: two captures and one release leave Captured false with Captures at
  // 2.
  ++Captures;
}

void CHeadlessHost::ReleaseMouse() {
  Captured = false;
  ++Releases;
}

void CHeadlessHost::SetCursor(CursorShape shape) { Cursors.push_back(shape); }

void CHeadlessHost::SetWindowOrigin(int screenX, int screenY) {
  OriginX = screenX;
  OriginY = screenY;
}

void CHeadlessHost::ScreenFromClient(int x, int y, int& screenX, int& screenY) {
  // With the origin at (100, 50), client (10, 20) becomes screen (110, 70); ClientFromScreen
  // subtracts the same origin to get back.
  screenX = x + OriginX;
  screenY = y + OriginY;
}

void CHeadlessHost::ClientFromScreen(int x, int y, int& clientX, int& clientY) {
  clientX = x - OriginX;
  clientY = y - OriginY;
}

void CHeadlessHost::SetCursorPosition(int clientX, int clientY) {
  CursorX = clientX;
  CursorY = clientY;
  CursorKnown = true;
}

bool CHeadlessHost::CursorPosition(int& clientX, int& clientY) {
  // Both outputs are written even when the result is false; they are 0, 0 until SetCursorPosition
  // has been called.
  clientX = CursorX;
  clientY = CursorY;
  return CursorKnown;
}

void CHeadlessHost::ResizeClient(int width, int height) {
  // The top-left corner stays put and a negative size counts as zero: left 10 with width -5 gives
  // right 10.
  Client.right = Client.left + std::max(width, 0);
  Client.bottom = Client.top + std::max(height, 0);
}

void CHeadlessHost::DrawBand(const ClientRect& rect) { Bands.push_back(rect); }

std::vector<ClientRect> CHeadlessHost::VisibleBands() const {
  std::vector<ClientRect> visible;
  for (const ClientRect& rect : Bands) {
    // Each draw toggles its rectangle. Drawing A, B, A leaves B, because the third draw finds the
    // first A and removes it.
    auto it = std::find(visible.begin(), visible.end(), rect);
    if (it != visible.end())
      visible.erase(it);
    else
      visible.push_back(rect);
  }
  return visible;
}

void CHeadlessHost::TooltipActivate(bool active) {
  TipActive = active;
  TooltipCall call;
  call.What = TooltipCall::Kind::Activate;
  call.Active = active;
  Tooltips.push_back(call);
}

void CHeadlessHost::TooltipSetRect(const ClientRect& rect) {
  TipRect = rect;
  TooltipCall call;
  call.What = TooltipCall::Kind::SetRect;
  call.Rect = rect;
  Tooltips.push_back(call);
}

void CHeadlessHost::TooltipSetDelays(int initialMs, int autoPopMs) {
  // Delays go into the call history alone; no field holds the current values.
  TooltipCall call;
  call.What = TooltipCall::Kind::SetDelays;
  call.InitialMs = initialMs;
  call.AutoPopMs = autoPopMs;
  Tooltips.push_back(call);
}

void CHeadlessHost::TooltipSetText(const std::string& text) {
  TipText = text;
  TooltipCall call;
  call.What = TooltipCall::Kind::SetText;
  call.Text = text;
  Tooltips.push_back(call);
}

void CHeadlessHost::TooltipRemove() {
  // TipRect and TipText keep their last values after removal.
  TipActive = false;
  TooltipCall call;
  call.What = TooltipCall::Kind::Remove;
  Tooltips.push_back(call);
}

int CHeadlessHost::TrackPopupMenu(const std::vector<MenuItem>& items, int screenX, int screenY) {
  int answer = 0;
  if (!MenuChoices.empty()) {
    const MenuChoice choice = MenuChoices.front();
    // Used up even when it cancels or matches nothing, so later menus stay in step with the
    // script.
    MenuChoices.pop_front();
    for (const MenuItem& item : items) {
      // The full mask is compared, so an item with just part of the MFS_GRAYED bits can still be
      // picked.
      if (item.Separator || (item.State & MFS_GRAYED) == MFS_GRAYED) continue;
      // The first match in menu order wins. A Cancel choice meets neither test, which leaves the
      // answer 0.
      const bool match = (choice.How == MenuChoice::Kind::ById && item.Id == choice.Id) ||
                         (choice.How == MenuChoice::Kind::ByText && item.Text == choice.Text);
      if (match) {
        answer = item.Id;
        break;
      }
    }
  }
  // Stored after the search so that the record carries the answer.
  ShownMenus.push_back({items, screenX, screenY, answer});
  return answer;
}

std::string CHeadlessHost::FileDialog(const FileDialogRequest& request) {
  // Recorded before the script is consulted, so cancelled dialogs are listed too.
  ShownFileDialogs.push_back(request);
  if (FileAnswers.empty()) return {};
  std::string path = FileAnswers.front();
  FileAnswers.pop_front();
  return path;
}

bool CHeadlessHost::ChooseColor(uint32_t& color, uint32_t*) {
  ++ColorDialogs;
  if (ColorAnswers.empty()) return false;
  const std::optional<uint32_t> answer = ColorAnswers.front();
  ColorAnswers.pop_front();
  // A scripted nullopt and an empty queue both cancel, but the nullopt uses up an entry.
  if (!answer) return false;
  color = *answer;
  return true;
}

bool CHeadlessHost::PrintDialog(PrinterTarget& target) {
  if (PrintAnswers.empty()) return false;
  const std::optional<PrinterTarget> answer = PrintAnswers.front();
  PrintAnswers.pop_front();
  if (!answer) return false;
  target = *answer;
  return true;
}

void CHeadlessHost::ShowHelp(const std::string& file, int topic) { Help.emplace_back(file, topic); }

void CHeadlessHost::ClearRecords() {
  Shown.clear();
  ShownMenus.clear();
  ShownFileDialogs.clear();
  ColorDialogs = 0;
  Bands.clear();
  Tooltips.clear();
  Invalidated.clear();
  Cursors.clear();
  Help.clear();
  Captures = Releases = 0;
}
