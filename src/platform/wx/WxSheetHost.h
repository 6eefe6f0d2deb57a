// Property sheets in the editor: a modal tabbed dialog (wxPropertySheetDialog) with OK, Cancel,
// Apply and Help. A page with a dialog template shows its controls (made when the page is first
// shown, kept until the sheet closes); a page without one shows its title.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/PropertySheetHost.h"

class wxPropertySheetDialog;
class wxWindow;
class CWxDialogHost;

class CWxSheetHost : public IPropertySheetHost {
 public:
  // owner: the main window (not owned); help goes through helpHost (may be null).
  CWxSheetHost(wxWindow* owner, IWindowHost* helpHost);
  ~CWxSheetHost() override;

  int RunSheet(const std::string& caption, ISheetController& sheet, IWindowHost* parent) override;
  IDialogHost* PageDialog(int index) override;
  void SheetChanged() override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  void ShowHelp(const std::string& file, int topic) override;

  // The running dialog, or null (for tests).
  wxPropertySheetDialog* RunningDialog() const { return Dialog; }
  // The controls of a page of the running sheet once it was shown, else null (for tests).
  CWxDialogHost* PageHost(int index) const;

 private:
  struct PageSlot {
    wxWindow* Panel = nullptr;
    std::unique_ptr<CWxDialogHost> Host;
  };

  void SyncButtons();

  wxWindow* Owner;
  IWindowHost* HelpHost;
  wxPropertySheetDialog* Dialog = nullptr;
  ISheetController* Sheet = nullptr;
  bool Syncing = false;
  std::vector<PageSlot> Pages;
};
