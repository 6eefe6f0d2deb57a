#include "platform/PropertySheetHost.h"

#include <cstdio>

namespace {

// Stands in while no backend is set (batch rendering): a sheet cannot be shown.
class NoSheetHost : public IPropertySheetHost {
 public:
  int RunSheet(const std::string&, ISheetController&, IWindowHost*) override { return -1; }
  IDialogHost* PageDialog(int) override { return nullptr; }
  void SheetChanged() override {}
  void ShowMessage(const std::string& text, const std::string& caption) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
  void ShowHelp(const std::string&, int) override {}
};

NoSheetHost g_fallback;
IPropertySheetHost* g_sheetHost = nullptr;

}  // namespace

IPropertySheetHost& SheetHost() { return g_sheetHost ? *g_sheetHost : g_fallback; }

void SetSheetHost(IPropertySheetHost* host) { g_sheetHost = host; }
