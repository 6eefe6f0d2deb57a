// What the chart code needs of the window system around one chart window. The wx backend shows
// real windows; the headless backend answers from a script and records every call.
#pragma once

#include <string>

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum MessageAnswer { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class IWindowHost {
 public:
  virtual ~IWindowHost() = default;
  virtual int MessageBox(const std::string& text, const std::string& caption,
                         MessageButtons buttons = MessageButtons::Ok,
                         MessageIcon icon = MessageIcon::None) = 0;
};

// The host of the window that has the keyboard focus: owner of message boxes raised by code that
// has no window of its own (picture loading, pixel-format set-up). Never null: without a host set,
// messages go to standard error and are answered with the default button.
IWindowHost& FocusHost();
void SetFocusHost(IWindowHost* host);  // null restores the fallback
