// Property sheets in the editor: a modal tabbed dialog (wxPropertySheetDialog) with OK, Cancel,
// Apply and Help. Each tab shows its page's title; the pages' own controls are not built yet, so a
// page's data passes through the sheet unchanged.
#pragma once

#include <string>

#include "platform/PropertySheetHost.h"

class wxPropertySheetDialog;
class wxWindow;

class CWxSheetHost : public IPropertySheetHost {
 public:
  // owner: the main window (not owned); help goes through helpHost (may be null).
  CWxSheetHost(wxWindow* owner, IWindowHost* helpHost);

  int RunSheet(const std::string& caption, ISheetController& sheet, IWindowHost* parent) override;
  IDialogHost* PageDialog(int index) override;
  void SheetChanged() override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  void ShowHelp(const std::string& file, int topic) override;

  // The running dialog, or null (for tests).
  wxPropertySheetDialog* RunningDialog() const { return Dialog; }

 private:
  void SyncButtons();

  wxWindow* Owner;
  IWindowHost* HelpHost;
  wxPropertySheetDialog* Dialog = nullptr;
  ISheetController* Sheet = nullptr;
  bool Syncing = false;
};
