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

// The value of an "Image Size" edit: its unsigned decimal value; empty text, anything that is not
// a number, or a number beyond the unsigned 32-bit range gives 0.
unsigned ParseUnsignedEdit(const std::string& text);

// The help page to show: topic-N.html of the program directory's help pages for a topic, the
// given file when it is an existing HTML page, else the contents page; "" when there is none.
std::string HelpPagePath(const std::string& programDirectory, const std::string& file, int topic);
// Shows an HTML help page in the help window (one window, reused).
void ShowHelpPage(wxWindow* parent, const std::string& path);
// The help window while it is open, or null (for tests).
wxWindow* HelpWindow();

// Runs "Image Size" with width and height shown; true on OK with the typed values.
bool RunImageSizeDialog(wxWindow* parent, int& width, int& height);

// A message box over parent: the answer as IDOK, IDCANCEL, IDYES or IDNO.
int RunMessageBox(wxWindow* parent, const std::string& text, const std::string& caption,
                  MessageButtons buttons, MessageIcon icon);
// The colour chooser; color and custom16 (the 16 shared custom colours, may be null) are packed
// 0x00BBGGRR. True when the person chose a colour.
bool RunColourDialog(wxWindow* parent, uint32_t& color, uint32_t* custom16);
// Open or save dialog: the chosen path, the default extension added to a name without one; ""
// when cancelled.
std::string RunFileDialog(wxWindow* parent, const FileDialogRequest& request);
