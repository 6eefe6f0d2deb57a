// What the chart code needs of the window system around one chart window. The wx backend shows
// real windows; the headless backend answers from a script and records every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WindowMessage.h"

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum MessageAnswer { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

enum class CursorShape { Arrow, Wait, SizeAll };

// Popup menu item states and types.
constexpr uint32_t MFS_ENABLED = 0x0000;
constexpr uint32_t MFS_GRAYED = 0x0003;
constexpr uint32_t MFS_CHECKED = 0x0008;
constexpr uint32_t MFS_DEFAULT = 0x1000;

struct MenuItem {
  int Id = 0;  // 0 for separators
  std::string Text;
  bool Separator = false;
  uint32_t State = MFS_ENABLED;
  bool ColumnBreak = false;  // the item starts a new column
  uintptr_t ItemData = 0;
  std::string Help = {};  // what the status bar says while the item is highlighted
};

struct FileDialogRequest {
  bool Save = false;
  std::string Title;
  std::string InitialDirectory;
  std::string InitialName;
  std::string DefaultExtension;  // without the dot
  // (description, patterns) pairs, e.g. {"Bitmap Files (*.bmp)", "*.bmp"}.
  std::vector<std::pair<std::string, std::string>> Filters;
  bool OverwritePrompt = false;
  bool MustExist = false;
};

struct PrinterTarget {
  int PageWidth = 0;  // printable area in device pixels
  int PageHeight = 0;
  int DotsPerInch = 0;
  std::string DocumentName;
};

class IWindowHost {
 public:
  virtual ~IWindowHost() = default;

  virtual int MessageBox(const std::string& text, const std::string& caption,
                         MessageButtons buttons = MessageButtons::Ok,
                         MessageIcon icon = MessageIcon::None) = 0;

  // Window operations (no-ops where a backend has no window). Client coordinates are the chart
  // surface's (device) pixels; screen coordinates and ResizeClient's size are the toolkit's.
  virtual ClientRect GetClientRect() { return {}; }
  virtual void Invalidate(const ClientRect*) {}
  virtual void CaptureMouse() {}
  virtual void ReleaseMouse() {}
  virtual void SetCursor(CursorShape) {}
  virtual void ScreenFromClient(int x, int y, int& screenX, int& screenY) {
    screenX = x;
    screenY = y;
  }
  virtual void ClientFromScreen(int x, int y, int& clientX, int& clientY) {
    clientX = x;
    clientY = y;
  }
  virtual bool CursorPosition(int& clientX, int& clientY) {
    clientX = clientY = 0;
    return false;
  }
  virtual void ResizeClient(int /*width*/, int /*height*/) {}

  // The inverted rubber-band outline over the picture: drawn, or erased when drawn again.
  virtual void DrawBand(const ClientRect&) {}

  // Tooltip: one tool covering `rect`; the text is asked for through a NeedText notification.
  virtual void TooltipActivate(bool) {}
  virtual void TooltipSetRect(const ClientRect&) {}
  virtual void TooltipSetDelays(int /*initialMs*/, int /*autoPopMs*/) {}
  // The answer to a NeedText notification: the text the tip shows now.
  virtual void TooltipSetText(const std::string&) {}
  // Removes the tool; the tooltip shows nothing until it is set up again.
  virtual void TooltipRemove() {}

  // Popup menu at screen (x, y): the chosen id, or 0.
  virtual int TrackPopupMenu(const std::vector<MenuItem>&, int /*screenX*/, int /*screenY*/) { return 0; }

  // Common dialogs: empty path / false when cancelled.
  virtual std::string FileDialog(const FileDialogRequest&) { return {}; }
  // Colour chooser; custom holds the 16 shared custom colours (packed 0x00BBGGRR).
  virtual bool ChooseColor(uint32_t& /*color*/, uint32_t* /*custom16*/) { return false; }
  virtual bool PrintDialog(PrinterTarget&) { return false; }
  virtual void ShowHelp(const std::string& /*file*/, int /*topic*/) {}
};

// The host of the window that has the keyboard focus: owner of message boxes raised by code that
// has no window of its own (picture loading, pixel-format set-up). Never null: without a host set,
// messages go to standard error and are answered with the default button.
IWindowHost& FocusHost();
void SetFocusHost(IWindowHost* host);  // null restores the fallback
