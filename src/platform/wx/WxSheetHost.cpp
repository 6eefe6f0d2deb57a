/*
 * Shows a property sheet as a modal dialog, with the controller deciding and the dialog following.
 * Tab changes and button presses go to the controller first; its answer says whether the page may
 * change or the dialog may close, and SyncButtons then brings the Apply button and the shown tab
 * in line with it. The controls of a page are made on the first PageDialog call for it and live in
 * Pages until the sheet closes. Dialog and Sheet are non-null only while RunSheet has a sheet
 * open, and the other methods rely on that.
 */
#include "platform/wx/WxSheetHost.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/propdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "platform/DialogHost.h"
#include "platform/WindowHost.h"
#include "platform/wx/WxDialogHost.h"
#include "platform/wx/WxText.h"

CWxSheetHost::CWxSheetHost(wxWindow* owner, IWindowHost* helpHost)
    : Owner(owner), HelpHost(helpHost) {}

CWxSheetHost::~CWxSheetHost() = default;

int CWxSheetHost::RunSheet(const std::string& caption, ISheetController& sheet, IWindowHost*) {
  // One sheet at a time: a call while one is open, or for a sheet without pages, answers -1. A
  // sheet that was shown gives 0, whichever button closed it.
  if (Dialog != nullptr || sheet.PageCount() <= 0) return -1;
  // The keys go back where they went before the sheet (the chart window) once it closes.
  const wxWeakRef<wxWindow> focus = wxWindow::FindFocus();
  {
    wxPropertySheetDialog dialog(Owner, wxID_ANY, FromCodePage(caption));
    dialog.CreateButtons(wxOK | wxCANCEL | wxAPPLY | wxHELP);
    wxBookCtrlBase* book = dialog.GetBookCtrl();
    Pages.clear();
    // All slots exist before a page is selected, since PageDialog looks a page up by its index
    // here.
    Pages.resize(static_cast<size_t>(sheet.PageCount()));
    for (int i = 0; i < sheet.PageCount(); ++i) {
      ISheetPage* page = sheet.Page(i);
      const wxString title = FromCodePage(page != nullptr ? page->PageTitle() : "");
      const DialogTemplate* controls = page != nullptr ? page->PageDialogTemplate() : nullptr;
      auto* panel = new wxPanel(book);
      // A page without a template gets a plain heading as its content, and PageDialog answers null
      // for it.
      if (controls != nullptr) {
        // The controls are made when the page is first shown; the page is their size.
        panel->SetMinSize(CWxDialogHost::TemplateSize(panel, *controls));
      } else {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* heading = new wxStaticText(panel, wxID_ANY, title);
        heading->SetFont(heading->GetFont().Bold().Scaled(1.3f));
        sizer->Add(heading, 0, wxALL, 12);
        panel->SetSizer(sizer);
        panel->SetMinSize(wxSize(480, 300));
      }
      Pages[static_cast<size_t>(i)].Panel = panel;
      book->AddPage(panel, title);
    }
    dialog.LayoutDialog();

    // Both must be set before the first page is selected: until then PageDialog answers null and
    // SyncButtons does nothing.
    Dialog = &dialog;
    Sheet = &sheet;
    sheet.SelectPage(0);
    SyncButtons();

    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
      // A tab change made by SyncButtons comes from the controller and must not be sent back to
      // it.
      if (Syncing) return;
      // The shown page may refuse to be left (an invalid field).
      if (!Sheet->SelectPage(event.GetSelection())) event.Veto();
      SyncButtons();
    });
    // The dialog ends only when the controller agrees. Otherwise it stays open, and the buttons
    // are brought up to date, as after an Apply that leaves nothing more to apply.
    auto press = [this, &dialog](SheetButton button, int endId) {
      if (Sheet->PressButton(button))
        dialog.EndModal(endId);
      else
        SyncButtons();
    };
    // These handlers do not skip the event, so the toolkit's own handling cannot close the dialog
    // past a refusal by the controller.
    dialog.Bind(wxEVT_BUTTON, [press](wxCommandEvent&) { press(SheetButton::Ok, wxID_OK); }, wxID_OK);
    dialog.Bind(wxEVT_BUTTON, [press](wxCommandEvent&) { press(SheetButton::Cancel, wxID_CANCEL); },
                wxID_CANCEL);
    dialog.Bind(wxEVT_BUTTON, [press](wxCommandEvent&) { press(SheetButton::Apply, wxID_APPLY); },
                wxID_APPLY);
    dialog.Bind(wxEVT_BUTTON, [press](wxCommandEvent&) { press(SheetButton::Help, wxID_HELP); },
                wxID_HELP);
    // The window's close box takes the same way as Cancel, so the controller hears of it too.
    dialog.Bind(wxEVT_CLOSE_WINDOW,
                [press](wxCloseEvent&) { press(SheetButton::Cancel, wxID_CANCEL); });

    dialog.CentreOnParent();
    dialog.ShowModal();
    // The page controls stop reporting before their windows go.
    for (PageSlot& slot : Pages) slot.Host.reset();
    // Cleared while the dialog still exists, so that a late SheetChanged or PageDialog finds no
    // dialog instead of one being destroyed.
    Dialog = nullptr;
    Sheet = nullptr;
  }
  Pages.clear();
  // The weak reference is empty when nothing had the focus or that window has been destroyed
  // since.
  if (focus) focus->SetFocus();
  return 0;
}

IDialogHost* CWxSheetHost::PageDialog(int index) {
  if (Dialog == nullptr || Sheet == nullptr || index < 0 || index >= static_cast<int>(Pages.size()))
    return nullptr;
  PageSlot& slot = Pages[static_cast<size_t>(index)];
  // Later calls get the same host, so what was entered on a page survives a change of tabs.
  if (slot.Host) return slot.Host.get();
  ISheetPage* page = Sheet->Page(index);
  const DialogTemplate* controls = page != nullptr ? page->PageDialogTemplate() : nullptr;
  if (controls == nullptr || slot.Panel == nullptr) return nullptr;
  slot.Host = std::make_unique<CWxDialogHost>(slot.Panel, *controls, page->PageHandler());
  // The page fills its controls next; its pictures follow once the page is on the screen.
  slot.Host->RequestPaint();
  return slot.Host.get();
}

// Unlike PageDialog this makes nothing: null also means that the page has not been opened yet.
CWxDialogHost* CWxSheetHost::PageHost(int index) const {
  if (index < 0 || index >= static_cast<int>(Pages.size())) return nullptr;
  return Pages[static_cast<size_t>(index)].Host.get();
}

void CWxSheetHost::SyncButtons() {
  if (Dialog == nullptr || Sheet == nullptr) return;
  if (wxWindow* apply = Dialog->FindWindow(wxID_APPLY)) apply->Enable(Sheet->ApplyEnabled());
  const int active = Sheet->ActivePage();
  wxBookCtrlBase* book = Dialog->GetBookCtrl();
  // The controller can change the active page by itself; the book is moved only when it shows
  // another one, with Syncing set meanwhile so that the page-changing handler stays out.
  if (active >= 0 && active < static_cast<int>(book->GetPageCount()) && book->GetSelection() != active) {
    Syncing = true;
    book->ChangeSelection(static_cast<size_t>(active));
    Syncing = false;
  }
}

void CWxSheetHost::SheetChanged() { SyncButtons(); }

void CWxSheetHost::ShowMessage(const std::string& text, const std::string& caption) {
  // While the sheet is open the message belongs to it, so that it appears above the modal dialog
  // and not behind it.
  wxWindow* parent = Dialog != nullptr ? static_cast<wxWindow*>(Dialog) : Owner;
  wxMessageDialog message(parent, FromMessageText(text), FromMessageText(caption), wxOK);
  message.ShowModal();
}

void CWxSheetHost::ShowHelp(const std::string& file, int topic) {
  if (HelpHost != nullptr) HelpHost->ShowHelp(file, topic);
}
