#include "GuiTestEnvironment.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// GTK, GLib, fontconfig and X keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n"
         "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\n"
         "leak:libatk\nleak:libatspi\nleak:libdbus\nleak:libwx_gtk3u\nleak:libwx_baseu\n"
         "leak:libEGL_mesa\nleak:libgallium\nleak:swrast_dri\nleak:libLLVM\nleak:libglapi\n"
         "leak:libGLX\nleak:libGLdispatch\nleak:dri_\n";
}

namespace {

class CTestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// Starts Xvfb on a free display and points DISPLAY at it; wx is set up on that display.
class XvfbEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Server = fork();
    ASSERT_GE(Server, 0);
    if (Server == 0) {
      close(fds[0]);
      // The server ends with the test program, even when that crashes, and holds none of the
      // program's output pipes (ctest would wait for it otherwise).
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        if (devnull > STDERR_FILENO) close(devnull);
      }
      const std::string fd = std::to_string(fds[1]);
      // A run with GDK_SCALE gets as many more pixels, so that the same logical screen fits.
      const char* forced = std::getenv("GDK_SCALE");
      const int scale = forced != nullptr ? std::clamp(std::atoi(forced), 1, 4) : 1;
      const std::string screen =
          std::to_string(1024 * scale) + "x" + std::to_string(768 * scale) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    while (poll(&pfd, 1, 15000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start (is the xvfb package installed?)";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    // No accessibility bus or settings daemon on this display.
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GTK_A11Y", "none", 1);
    // Nor a settings store: GTK keeps its settings in memory instead of asking dconf over D-Bus.
    setenv("GSETTINGS_BACKEND", "memory", 1);

    wxApp::SetInstance(new CTestApp());
    static char name[] = "test_wx";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ASSERT_TRUE(wxEntryStart(argc, argv));
    ASSERT_TRUE(wxTheApp->CallOnInit());
    wxInitAllImageHandlers();
    Loop = new wxEventLoop();
    wxEventLoopBase::SetActive(Loop);
  }

  void TearDown() override {
    if (wxTheApp != nullptr) {
      guitest::Pump(50);
      wxEventLoopBase::SetActive(nullptr);
      delete Loop;
      Loop = nullptr;
      wxTheApp->OnExit();
      wxEntryCleanup();
    }
    if (Server > 0) {
      kill(Server, SIGTERM);
      waitpid(Server, nullptr, 0);
    }
  }

 private:
  pid_t Server = -1;
  wxEventLoopBase* Loop = nullptr;
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new XvfbEnvironment);

class OneShot : public wxTimer {
 public:
  explicit OneShot(std::function<void()> action) : Action(std::move(action)) {}
  void Notify() override {
    auto action = std::move(Action);
    // The timer is done with; it goes once this call returns.
    CallAfterDelete();
    if (action) action();
  }

 private:
  void CallAfterDelete() {
    wxTheApp->CallAfter([this] { delete this; });
  }
  std::function<void()> Action;
};

}  // namespace

namespace guitest {

void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  } while (std::chrono::steady_clock::now() < end);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Pump(10);
  }
  return true;
}

wxImage ScreenOfClient(wxWindow* window) {
  // The X server counts device pixels: the toolkit's logical ones times its scale.
  const double scale = window->GetContentScaleFactor();
  const auto device = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  const wxSize logical = window->GetClientSize();
  const wxPoint at = window->ClientToScreen(wxPoint(0, 0));
  const wxSize size(device(logical.x), device(logical.y));
  const wxPoint origin(device(at.x), device(at.y));
  wxImage image(std::max(size.x, 1), std::max(size.y, 1));
  // The X server's own pixels: toolkit screen copies may come from its caches.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return image;
  XSync(display, False);
  XImage* shot = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y,
                           static_cast<unsigned>(image.GetWidth()),
                           static_cast<unsigned>(image.GetHeight()), AllPlanes, ZPixmap);
  if (shot != nullptr) {
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) {
        const unsigned long pixel = XGetPixel(shot, x, y);
        image.SetRGB(x, y, static_cast<unsigned char>((pixel & shot->red_mask) >> 16),
                     static_cast<unsigned char>((pixel & shot->green_mask) >> 8),
                     static_cast<unsigned char>(pixel & shot->blue_mask));
      }
    XDestroyImage(shot);
  }
  XCloseDisplay(display);
  return image;
}

void WhenModal(int delayMs, std::function<void()> action) {
  auto* timer = new OneShot(std::move(action));
  timer->StartOnce(delayMs);
}

}  // namespace guitest
