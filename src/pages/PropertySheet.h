// The modal, tabbed property sheet: collects the pages an element offers and runs them through the
// sheet host. Leaving a page validates it; OK and Apply hand every modified page to the edited
// element in tab order; Cancel applies nothing.
#pragma once

#include <functional>
#include <vector>

#include "pages/PropertyPage.h"
#include "pages/WindowObject.h"
#include "platform/PropertySheetHost.h"

class IPageOwner;
class IWindowHost;

class CPropertySheet : public CWindowObject, public ISheetController {
 public:
  static constexpr int kMaxPages = 256;

  explicit CPropertySheet(IWindowHost* parent = nullptr);
  ~CPropertySheet() override;  // its pages stay alive; they only leave the sheet

  // Appends a page as the next tab. 0; ERR_NULL_POINTER for no page; ERR_INVALID_PARAMETER when
  // the sheet already holds 256 pages or the page belongs to a sheet; ERR_FAILED while the sheet
  // runs.
  int AddPage(CPropertyPage* page);
  // Runs the sheet modally for `element`, with the caption cut to 255 characters. 1 when some
  // page's changes were applied (also when the sheet was then cancelled), 0 when none, -1 when the
  // sheet could not run (no element, no page, no host, already running).
  int DoModal(const char* caption, IPageOwner* element);

  int GetPageCount() const { return static_cast<int>(Pages.size()); }
  CPropertyPage* GetPage(int index) const;
  // Null while the sheet does not run.
  IPageOwner* GetEditedElement() const { return EditedElement; }
  const char* GetCaption() const { return Caption; }

  // Called after changes reached the edited element (Apply, OK, or a page that acts at once),
  // with the title of the page whose changes came first.
  std::function<void(const char* pageTitle)> OnChangesApplied;
  void NotifyChangesApplied(const char* pageTitle) {
    if (OnChangesApplied) OnChangesApplied(pageTitle != nullptr ? pageTitle : "");
  }

  // ISheetController
  int PageCount() const override { return GetPageCount(); }
  ISheetPage* Page(int index) override { return GetPage(index); }
  int ActivePage() const override { return Active; }
  bool SelectPage(int index) override;
  void PageEdited(int index) override;
  bool PressButton(SheetButton button) override;
  bool ApplyEnabled() const override;

 private:
  friend class CPropertyPage;

  // Shows a page without asking the current one to let go; fills its controls the first time.
  void ActivatePage(int index);
  // The active page is left, then every modified page is applied in tab order. False when the
  // active page refused or a page failed to apply (that page is then shown, still modified).
  bool ApplyPages(bool closing);
  void PageModified(CPropertyPage* page);
  void DetachPage(CPropertyPage* page);

  IWindowHost* Parent = nullptr;
  std::vector<CPropertyPage*> Pages;
  IPageOwner* EditedElement = nullptr;
  IPropertySheetHost* Host = nullptr;  // while running
  char Caption[kPageTitleMax + 1] = {};
  int Active = -1;
  bool Running = false;
  bool Closed = false;
  bool ChangesApplied = false;
};

// The Properties command of an element: its pages are added to `sheet`, the sheet runs with the
// element's name as caption, and the pages are released. DoModal's result; the caller redraws the
// chart when it is positive.
int RunPropertySheet(IPageOwner& owner, CPropertySheet& sheet);
