// wx events in the chart code's terms: key codes as virtual-key numbers, mouse buttons and
// modifiers as MK_* bits, mouse events as message kinds.
#pragma once

#include <cstdint>

#include <wx/event.h>

#include "platform/WindowMessage.h"

// Virtual-key number of a wx key code: letters give their capital, digits themselves, function
// and navigation keys their virtual-key values; 0 for keys the chart code has no number for.
int VirtualKeyFromWx(int wxKeyCode);

// MK_* bits of the buttons held down and the Shift and Control keys.
uint32_t ButtonBitsOf(const wxMouseState& state);

// The message kind of a mouse event type; MessageKind::Other for the rest.
MessageKind MouseMessageKind(wxEventType type);

// A mouse message at the event's client position (signed) with its button bits; pixelScale turns
// the toolkit's logical position into the chart surface's device pixels.
WindowMessage MouseMessage(const wxMouseEvent& event, double pixelScale = 1.0);

// A key message of the event's key (its position in device pixels, as above).
WindowMessage KeyMessage(const wxKeyEvent& event, bool down, double pixelScale = 1.0);
