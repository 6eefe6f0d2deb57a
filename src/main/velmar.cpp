// The editor: one main window with the chart of the current template, on wxWidgets.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "platform/wx/MainFrame.h"

// Sanitizer builds: GTK, GLib and fontconfig keep their caches until the process ends (fontconfig
// is deliberately never finalised, as GTK shares it), and so do the GL driver's threads.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n"
         "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\n"
         "leak:libatk\nleak:libatspi\nleak:libdbus\nleak:libEGL_mesa\nleak:libgallium\n"
         "leak:swrast_dri\nleak:libLLVM\nleak:libglapi\nleak:libGLX\nleak:libGLdispatch\n";
}

namespace {

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (buffer.size() > (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

class CVelmarApp : public wxApp {
 public:
  bool OnInit() override {
    SetAppName("velmar");
    SetAppDisplayName("Velmar Chart Template Creator");
    // The program directory is where the editor was started.
    auto* frame = new CMainFrame();
    SetTopWindow(frame);
    return frame->Start(CurrentDirectory());
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CVelmarApp);

int main(int argc, char** argv) {
  // The GL canvas needs GLX: under Wayland the editor runs through XWayland.
  setenv("GDK_BACKEND", "x11", 1);
  const int result = wxEntry(argc, argv);
  if (CMainFrame::QuitAsked()) return CMainFrame::ExitCode();
  return result < 0 ? 1 : result;
}
