/*
 * Runs a modal set of tabbed pages over one edited element and passes their changes on.
 * RunPropertySheet lets the owner add its pages, then DoModal hands control to the host, which
 * works the sheet through SelectPage, PageEdited and PressButton. Active, Running and Closed
 * decide which of those calls take effect. The sheet keeps plain pointers to pages it does not
 * own, so the destructor and DetachPage cut the link from page back to sheet.
 */
#include "pages/PropertySheet.h"

#include <algorithm>

#include "base/Errors.h"
#include "pages/PageOwner.h"

namespace {

constexpr const char* kProgramCaption = "Velmar Chart Template Creator";

}  // namespace

CPropertySheet::CPropertySheet(IWindowHost* parent) : Parent(parent) {}

CPropertySheet::~CPropertySheet() {
  for (CPropertyPage* page : Pages) page->Sheet = nullptr;
}

int CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return SetLastErrorCode(ERR_NULL_POINTER);
  if (Running) return SetLastErrorCode(ERR_FAILED);
  if (page->Sheet || GetPageCount() >= kMaxPages) return SetLastErrorCode(ERR_INVALID_PARAMETER);
  Pages.push_back(page);
  page->Sheet = this;
  return ERR_SUCCESS;
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return Pages[static_cast<size_t>(index)];
}

int CPropertySheet::DoModal(const char* caption, IPageOwner* element) {
  if (Running || !element || Pages.empty()) return -1;
  CopyPageText(Caption, caption);
  EditedElement = element;
  Host = &SheetHost();
  Running = true;
  Closed = false;
  ChangesApplied = false;
  Active = -1;

  const int shown = Host->RunSheet(Caption, *this, Parent);

  // The page dialogs are gone with the sheet; a later run fills them anew.
  for (CPropertyPage* page : Pages) {
    page->Initialised = 0;
    page->Window = nullptr;
  }
  Running = false;
  Host = nullptr;
  EditedElement = nullptr;
  Active = -1;
  if (shown < 0) return -1;
  return ChangesApplied ? 1 : 0;
}

bool CPropertySheet::SelectPage(int index) {
  if (!Running || Closed || !GetPage(index)) return false;
  if (index == Active) return true;
  if (Active >= 0 && !Pages[static_cast<size_t>(Active)]->OnKillActive()) return false;
  ActivatePage(index);
  return true;
}

void CPropertySheet::ActivatePage(int index) {
  CPropertyPage* page = Pages[static_cast<size_t>(index)];
  // Window has to be set before OnInitDialog, which fills the controls through it. Initialised
  // follows only afterwards, so edit notices raised by the filling do not mark the page as
  // modified.
  if (!page->Initialised) {
    page->Window = Host ? Host->PageDialog(index) : nullptr;
    page->OnInitDialog();
    page->Initialised = 1;
  }
  Active = index;
  page->OnSetActive();
}

void CPropertySheet::PageEdited(int index) {
  CPropertyPage* page = GetPage(index);
  if (Running && !Closed && page && page->Initialised) page->SetModified();
}

bool CPropertySheet::ApplyEnabled() const {
  return std::any_of(Pages.begin(), Pages.end(),
                     [](const CPropertyPage* page) { return page->Modified != 0; });
}

bool CPropertySheet::PressButton(SheetButton button) {
  if (!Running) return false;
  if (Closed) return true;
  switch (button) {
    case SheetButton::Cancel:
      Closed = true;
      return true;
    case SheetButton::Help:
      if (CPropertyPage* page = GetPage(Active)) page->OnHelpButton();
      return false;
    case SheetButton::Apply:
      if (ApplyEnabled()) ApplyPages(false);
      return false;
    // OK goes through ApplyPages even when no page is modified, so the active page is still
    // validated; Apply does nothing in that case.
    case SheetButton::Ok:
      if (!ApplyPages(true)) return false;
      Closed = true;
      return true;
  }
  return false;
}

// Applying is not all-or-nothing. With pages 0, 1 and 2 modified and page 1 failing, page 0 stays
// applied and loses its mark, page 1 is shown still modified, and page 2 is not tried.
// ChangesApplied is true by then, so a following Cancel still makes DoModal return 1 unless the
// host reports failure.
bool CPropertySheet::ApplyPages(bool closing) {
  if (Active >= 0 && !Pages[static_cast<size_t>(Active)]->OnKillActive()) return false;
  const CPropertyPage* firstApplied = nullptr;
  for (size_t i = 0; i < Pages.size(); ++i) {
    CPropertyPage* page = Pages[i];
    if (!page->Modified) continue;
    const int code = page->OnApply(closing ? 1 : 0);
    if (code != ERR_SUCCESS) {
      // The page keeps its changes and is shown, so the person can correct or cancel them.
      SetLastErrorCode(code);
      if (Host) Host->ShowMessage(GetErrorString(code), kProgramCaption);
      // ActivatePage does not call OnKillActive, which the active page has already passed at the
      // top.
      if (static_cast<int>(i) != Active) ActivatePage(static_cast<int>(i));
      if (Host) Host->SheetChanged();
      if (firstApplied != nullptr) NotifyChangesApplied(firstApplied->PageTitle());
      return false;
    }
    page->Modified = 0;
    ChangesApplied = true;
    if (firstApplied == nullptr) firstApplied = page;
  }
  if (firstApplied != nullptr) NotifyChangesApplied(firstApplied->PageTitle());
  if (!closing && Active >= 0) Pages[static_cast<size_t>(Active)]->OnSetActive();
  if (Host) Host->SheetChanged();
  return true;
}

void CPropertySheet::PageModified(CPropertyPage*) {
  if (Running && Host) Host->SheetChanged();
}

void CPropertySheet::DetachPage(CPropertyPage* page) {
  auto it = std::find(Pages.begin(), Pages.end(), page);
  if (it == Pages.end()) return;
  const int index = static_cast<int>(it - Pages.begin());
  Pages.erase(it);
  page->Sheet = nullptr;
  // Active is an index and must follow the shift: with Active 3, removing page 1 makes it 2.
  // Removing the active page leaves none to ask on the next switch.
  if (Active == index) {
    Active = -1;
  } else if (Active > index) {
    --Active;
  }
}

int RunPropertySheet(IPageOwner& owner, CPropertySheet& sheet) {
  owner.AddPropertyPages(&sheet);
  char caption[kPageTitleMax + 1] = {};
  owner.GetName(caption, sizeof caption);
  caption[kPageTitleMax] = '\0';
  const int result = sheet.DoModal(caption, &owner);
  // Released whatever DoModal returned, -1 included, and only now because the sheet uses the page
  // pointers throughout the run.
  owner.ReleasePropertyPages();
  return result;
}
