// GUI tests run on an X server of their own (Xvfb, 1024 x 768 x 24) with wx set up once for the
// test program. Helpers pump the event loop, read the screen back and drive the real mouse and
// keyboard through XTest.
#pragma once

#include <functional>
#include <string>

#include <wx/image.h>

class wxWindow;

namespace guitest {

// Runs the event loop for about ms milliseconds (timers, posted commands, paints).
void Pump(int ms);
// Runs the event loop until done() holds or timeoutMs passed; whether it held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// What the screen shows in the client area of a window (a person's view of it), in device pixels.
wxImage ScreenOfClient(wxWindow* window);
// Runs action from inside the next modal loop (a dialog or popup menu that the test opens next),
// after delayMs.
void WhenModal(int delayMs, std::function<void()> action);

}  // namespace guitest
