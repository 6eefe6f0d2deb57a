// What the window system tells a chart window: one message, in the chart code's own terms.
#pragma once

#include <cstdint>

enum class MessageKind {
  Size,
  Paint,
  EraseBackground,
  Notify,
  KeyDown,
  KeyUp,
  MouseMove,
  LeftButtonDown,
  LeftButtonUp,
  LeftButtonDoubleClick,
  RightButtonDown,
  RightButtonUp,
  RightButtonDoubleClick,
  MiddleButtonDown,
  MiddleButtonUp,
  MiddleButtonDoubleClick,
  Other,
};

// Size kinds.
constexpr int SIZE_RESTORED = 0;
constexpr int SIZE_MINIMIZED = 1;
constexpr int SIZE_MAXSHOW = 3;
constexpr int SIZE_MAXIMIZED = 2;
constexpr int SIZE_MAXHIDE = 4;

// Button and modifier state bits of mouse messages.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;

// Key codes the chart code reacts to.
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;   // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;

// Tooltip notifications.
enum class TooltipNotification { None, NeedText, Show, Pop };

struct ClientRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ClientRect&) const = default;
};

struct WindowMessage {
  MessageKind Kind = MessageKind::Other;
  int32_t X = 0;  // client pixels, signed
  int32_t Y = 0;
  int KeyCode = 0;
  uint32_t Buttons = 0;  // MK_* bits
  int SizeKind = SIZE_RESTORED;
  int Width = 0;  // new client size for Size
  int Height = 0;
  bool HasUpdateRegion = true;  // Paint: false when nothing needs painting
  ClientRect PaintRect;         // Paint: the rectangle to repaint
  TooltipNotification Notification = TooltipNotification::None;
  const void* Target = nullptr;  // window the message is for; null = this window
};
