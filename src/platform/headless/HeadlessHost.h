// Window host without a window: answers what a person would answer from a script the caller sets
// up, and records everything that would have been shown.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/WindowHost.h"

class CHeadlessHost : public IWindowHost {
 public:
  struct ShownMessage {
    std::string Text;
    std::string Caption;
    MessageButtons Buttons;
    MessageIcon Icon;
  };

  struct ShownMenu {
    std::vector<MenuItem> Items;
    int ScreenX = 0;
    int ScreenY = 0;
    int Answer = 0;  // the id returned
  };

  // How a popup menu is answered: the item with this text, the item with this id, or cancel.
  struct MenuChoice {
    enum class Kind { Cancel, ById, ByText };
    Kind How = Kind::Cancel;
    int Id = 0;
    std::string Text;
    static MenuChoice Cancel() { return {}; }
    static MenuChoice ItemId(int id) { return {Kind::ById, id, {}}; }
    static MenuChoice ItemText(std::string text) { return {Kind::ByText, 0, std::move(text)}; }
  };

  struct TooltipCall {
    enum class Kind { Activate, SetRect, SetDelays, SetText, Remove };
    Kind What = Kind::Activate;
    bool Active = false;
    ClientRect Rect;
    int InitialMs = 0;
    int AutoPopMs = 0;
    std::string Text;
  };

  int MessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                 MessageIcon icon) override;

  ClientRect GetClientRect() override { return Client; }
  void Invalidate(const ClientRect* rect) override;
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void SetCursor(CursorShape shape) override;
  // Screen coordinates are client coordinates moved by the window's origin (SetWindowOrigin).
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
  // Answered from the menu script; without one, cancelled (0). A choice that names no enabled
  // command item of the menu also answers 0.
  int TrackPopupMenu(const std::vector<MenuItem>& items, int screenX, int screenY) override;
  // Answered from the file script; without one, cancelled ("").
  std::string FileDialog(const FileDialogRequest& request) override;
  // Answered from the colour script; without one, cancelled (false, colour unchanged).
  bool ChooseColor(uint32_t& color, uint32_t* custom16) override;
  bool PrintDialog(PrinterTarget& target) override;
  void ShowHelp(const std::string& file, int topic) override;

  // Scripts, used in order; when one runs out, the default answer.
  // Message boxes: the default button (OK, or Yes) answers.
  void ScriptMessageAnswers(std::vector<int> answers);
  void ScriptMenuChoices(std::vector<MenuChoice> choices);
  // An empty path cancels.
  void ScriptFileAnswers(std::vector<std::string> paths);
  // nullopt cancels.
  void ScriptColorAnswers(std::vector<std::optional<uint32_t>> colors);
  // nullopt cancels.
  void ScriptPrintAnswers(std::vector<std::optional<PrinterTarget>> targets);

  // Window state the test sets.
  void SetClientRect(const ClientRect& rect) { Client = rect; }
  void SetWindowOrigin(int screenX, int screenY);
  // The cursor position in client coordinates (what CursorPosition answers).
  void SetCursorPosition(int clientX, int clientY);

  // Records.
  const std::vector<ShownMessage>& Messages() const { return Shown; }
  const std::vector<ShownMenu>& Menus() const { return ShownMenus; }
  const std::vector<FileDialogRequest>& FileDialogs() const { return ShownFileDialogs; }
  int ColorDialogCount() const { return ColorDialogs; }
  const std::vector<ClientRect>& BandDraws() const { return Bands; }
  // Whether an odd number of draws of each rectangle leaves a band on the screen: the rectangles
  // currently shown (drawing the same rectangle again erases it).
  std::vector<ClientRect> VisibleBands() const;
  const std::vector<TooltipCall>& TooltipCalls() const { return Tooltips; }
  const std::vector<ClientRect>& Invalidations() const { return Invalidated; }
  const std::vector<CursorShape>& CursorChanges() const { return Cursors; }
  const std::vector<std::pair<std::string, int>>& HelpRequests() const { return Help; }
  bool IsMouseCaptured() const { return Captured; }
  int CaptureCount() const { return Captures; }
  int ReleaseCount() const { return Releases; }
  bool IsTooltipActive() const { return TipActive; }
  ClientRect TooltipRect() const { return TipRect; }
  const std::string& TooltipText() const { return TipText; }
  void ClearRecords();

 private:
  std::deque<int> MessageAnswers;
  std::deque<MenuChoice> MenuChoices;
  std::deque<std::string> FileAnswers;
  std::deque<std::optional<uint32_t>> ColorAnswers;
  std::deque<std::optional<PrinterTarget>> PrintAnswers;

  std::vector<ShownMessage> Shown;
  std::vector<ShownMenu> ShownMenus;
  std::vector<FileDialogRequest> ShownFileDialogs;
  int ColorDialogs = 0;
  std::vector<ClientRect> Bands;
  std::vector<TooltipCall> Tooltips;
  std::vector<ClientRect> Invalidated;
  std::vector<CursorShape> Cursors;
  std::vector<std::pair<std::string, int>> Help;

  ClientRect Client;
  int OriginX = 0;
  int OriginY = 0;
  int CursorX = 0;
  int CursorY = 0;
  bool CursorKnown = false;
  bool Captured = false;
  int Captures = 0;
  int Releases = 0;
  bool TipActive = false;
  ClientRect TipRect;
  std::string TipText;
};
