// The small dialogs of the main window: About (a picture of our own above an OK button) and
// "Image Size" (two digit-only edits); and the common dialogs every window of the editor shares
// (message box, colour chooser, file dialog).
#pragma once

#include <cstdint>
#include <string>

#include "platform/WindowHost.h"

class wxWindow;
class wxBitmap;

// The about picture: a small bar chart drawn at run time.
wxBitmap AboutPicture();
void ShowAboutDialog(wxWindow* parent);

// The help page to show: topic-N.html of the program directory's help pages for a topic, the
// given file when it is an existing HTML page, else the contents page; "" when there is none.
std::string HelpPagePath(const std::string& programDirectory, const std::string& file, int topic);
// Shows an HTML help page in the help window (one window, reused).
void ShowHelpPage(wxWindow* parent, const std::string& path);
// The help window while it is open, or null (for tests).
wxWindow* HelpWindow();

// A message box over parent: the answer as IDOK, IDCANCEL, IDYES or IDNO.
int RunMessageBox(wxWindow* parent, const std::string& text, const std::string& caption,
                  MessageButtons buttons, MessageIcon icon);
// The colour chooser; color and custom16 (the 16 shared custom colours, may be null) are packed
// 0x00BBGGRR. True when the person chose a colour.
bool RunColourDialog(wxWindow* parent, uint32_t& color, uint32_t* custom16);
// Open or save dialog: the chosen path, the default extension added to a name without one; ""
// when cancelled.
std::string RunFileDialog(wxWindow* parent, const FileDialogRequest& request);
