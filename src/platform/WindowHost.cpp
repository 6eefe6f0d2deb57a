#include "platform/WindowHost.h"

#include <cstdio>

namespace {

// Used when no window has the focus (start-up, batch rendering): the text goes to standard error
// and the default button answers.
class StderrHost : public IWindowHost {
 public:
  int MessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                 MessageIcon) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    switch (buttons) {
      case MessageButtons::YesNo:
      case MessageButtons::YesNoCancel:
        return IDYES;
      default:
        return IDOK;
    }
  }
};

StderrHost g_fallback;
IWindowHost* g_focusHost = nullptr;

}  // namespace

IWindowHost& FocusHost() { return g_focusHost ? *g_focusHost : g_fallback; }

void SetFocusHost(IWindowHost* host) { g_focusHost = host; }
