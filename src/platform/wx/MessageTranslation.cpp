/*
 * Turns wx key and mouse events into WindowMessage values for the chart code. MouseMessage and
 * KeyMessage each fill a fresh message from one event; the other functions supply its kind, button
 * bits and key number. Positions go through DeviceFromLogical on the way. Nothing is kept between
 * calls, so each event is translated on its own.
 */
#include "platform/wx/MessageTranslation.h"

#include <wx/defs.h>

#include "platform/PixelScale.h"

namespace {

// These are Win32 virtual-key values and must keep their numbers: VirtualKeyFromWx also adds
// offsets to VK_NUMPAD0 and VK_F1.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_F1 = 0x70;

}  // namespace

// Ranges are tried first, then single keys. WXK_F5 gives 0x70 + 4 = 0x74, and WXK_NUMPAD7 gives
// 0x67. Lower-case letters must be folded to capitals, as a plain 'p' is 0x70, the same number as
// VK_F1.
int VirtualKeyFromWx(int code) {
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
  if (code >= WXK_F1 && code <= WXK_F24) return VK_F1 + (code - WXK_F1);
  if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return VK_NUMPAD0 + (code - WXK_NUMPAD0);
  switch (code) {
    case WXK_BACK: return VK_BACK;
    case WXK_TAB: return VK_TAB;
    // Main and numeric-pad versions of a key share one number from here on, so the receiver cannot
    // tell them apart.
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_SHIFT: return VK_SHIFT;
    case WXK_CONTROL: return VK_CONTROL;
    case WXK_ALT: return VK_MENU;
    case WXK_PAUSE: return VK_PAUSE;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_SPACE: return VK_SPACE;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
    case WXK_END:
    case WXK_NUMPAD_END: return VK_END;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return VK_HOME;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return VK_LEFT;
    case WXK_UP:
    case WXK_NUMPAD_UP: return VK_UP;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return VK_RIGHT;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return VK_DOWN;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: return VK_INSERT;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return VK_DELETE;
    default: return 0;
  }
}

uint32_t ButtonBitsOf(const wxMouseState& state) {
  uint32_t bits = 0;
  if (state.LeftIsDown()) bits |= MK_LBUTTON;
  if (state.RightIsDown()) bits |= MK_RBUTTON;
  if (state.MiddleIsDown()) bits |= MK_MBUTTON;
  if (state.ShiftDown()) bits |= MK_SHIFT;
  if (state.ControlDown()) bits |= MK_CONTROL;
  return bits;
}

// An if chain and not a switch, because wx event types are objects given their values at run time
// and cannot be case labels.
MessageKind MouseMessageKind(wxEventType type) {
  if (type == wxEVT_MOTION) return MessageKind::MouseMove;
  if (type == wxEVT_LEFT_DOWN) return MessageKind::LeftButtonDown;
  if (type == wxEVT_LEFT_UP) return MessageKind::LeftButtonUp;
  if (type == wxEVT_LEFT_DCLICK) return MessageKind::LeftButtonDoubleClick;
  if (type == wxEVT_RIGHT_DOWN) return MessageKind::RightButtonDown;
  if (type == wxEVT_RIGHT_UP) return MessageKind::RightButtonUp;
  if (type == wxEVT_RIGHT_DCLICK) return MessageKind::RightButtonDoubleClick;
  if (type == wxEVT_MIDDLE_DOWN) return MessageKind::MiddleButtonDown;
  if (type == wxEVT_MIDDLE_UP) return MessageKind::MiddleButtonUp;
  if (type == wxEVT_MIDDLE_DCLICK) return MessageKind::MiddleButtonDoubleClick;
  return MessageKind::Other;
}

WindowMessage MouseMessage(const wxMouseEvent& event, double pixelScale) {
  WindowMessage message;
  message.Kind = MouseMessageKind(event.GetEventType());
  message.X = DeviceFromLogical(event.GetX(), pixelScale);
  message.Y = DeviceFromLogical(event.GetY(), pixelScale);
  // A wxMouseEvent is also a wxMouseState, so the event itself supplies the held buttons and
  // modifiers, which are then corrected below for the button that caused it.
  message.Buttons = ButtonBitsOf(event);
  // A button's own event does not always count the button as held: make down events do so and
  // up events not, as the chart code expects.
  const wxEventType type = event.GetEventType();
  // A double-click stands for the second press of the button, so it sets the bit just as a plain
  // press does.
  if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) message.Buttons |= MK_LBUTTON;
  if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK) message.Buttons |= MK_RBUTTON;
  if (type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK) message.Buttons |= MK_MBUTTON;
  if (type == wxEVT_LEFT_UP) message.Buttons &= ~MK_LBUTTON;
  if (type == wxEVT_RIGHT_UP) message.Buttons &= ~MK_RBUTTON;
  if (type == wxEVT_MIDDLE_UP) message.Buttons &= ~MK_MBUTTON;
  return message;
}

// Held mouse buttons are not reported here, just Shift and Control. A key without a number still
// gives a message, with KeyCode 0.
WindowMessage KeyMessage(const wxKeyEvent& event, bool down, double pixelScale) {
  WindowMessage message;
  message.Kind = down ? MessageKind::KeyDown : MessageKind::KeyUp;
  message.KeyCode = VirtualKeyFromWx(event.GetKeyCode());
  const wxPoint position = event.GetPosition();
  message.X = DeviceFromLogical(position.x, pixelScale);
  message.Y = DeviceFromLogical(position.y, pixelScale);
  if (event.ShiftDown()) message.Buttons |= MK_SHIFT;
  if (event.ControlDown()) message.Buttons |= MK_CONTROL;
  return message;
}
