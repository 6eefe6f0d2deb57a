#include "platform/EditorEntry.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "platform/wx/MainFrame.h"

namespace {

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (buffer.size() > (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

// Outside the anonymous namespace: the application macro defines wxGetApp() for it.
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

wxIMPLEMENT_APP_NO_MAIN(CVelmarApp);

int RunEditor(int argc, char** argv) {
  // The GL canvas needs GLX: under Wayland the editor runs through XWayland.
  setenv("GDK_BACKEND", "x11", 1);
  const int result = wxEntry(argc, argv);
  if (CMainFrame::QuitAsked()) return CMainFrame::ExitCode();
  return result < 0 ? 1 : result;
}
