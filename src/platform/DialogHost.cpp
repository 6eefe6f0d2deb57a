/*
 * Looks up template controls, sizes pixel blocks and holds the process-wide dialog runner, falling
 * back to one that shows nothing.
 */
#include "platform/DialogHost.h"

namespace {

class CNoDialogRunner : public IDialogRunner {
 public:
  int RunDialog(const DialogTemplate&, IDialogHandler&) override { return -1; }
};

CNoDialogRunner g_noDialogRunner;
IDialogRunner* g_dialogRunner = nullptr;

}  // namespace

const DialogControl* DialogTemplate::Find(int id) const {
  for (const DialogControl& control : Controls) {
    if (control.Id == id) return &control;
  }
  return nullptr;
}

// A negative size becomes 0 and gives an empty block; Pixels is sized from the clamped members,
// which are declared before it.
PixelBlock::PixelBlock(int width, int height, uint32_t fill)
    : Width(width > 0 ? width : 0),
      Height(height > 0 ? height : 0),
      Pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height), fill) {}

IDialogRunner& DialogRunner() { return g_dialogRunner ? *g_dialogRunner : g_noDialogRunner; }

void SetDialogRunner(IDialogRunner* runner) { g_dialogRunner = runner; }
