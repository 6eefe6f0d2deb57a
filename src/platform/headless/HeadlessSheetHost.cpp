/*
 * Plays queued steps against a sheet controller in place of a modal loop. The Script methods
 * append steps; RunSheet takes them one by one, lets RunStep act on the controller and stores the
 * outcome. Running is set only during that loop, and PageDialog, RefillPage and the note and paint
 * helpers do nothing without it. Dialogs owns the page controls that PageDialog makes on demand
 * and is emptied at both ends of a run.
 */
#include "platform/headless/HeadlessSheetHost.h"


void CHeadlessSheetHost::ScriptSelectPage(int index) {
  Steps.push_back({StepKind::SelectPage, index, nullptr, false});
}

void CHeadlessSheetHost::ScriptChange(int index, PageAction action, bool marksModified) {
  Steps.push_back({StepKind::Change, index, std::move(action), marksModified});
}

void CHeadlessSheetHost::ScriptDataChange(int index, PageAction action, bool marksModified) {
  // The last value sets Refill, which makes RunStep rebuild the controls once the action has
  // changed the data.
  Steps.push_back({StepKind::Change, index, std::move(action), marksModified, true});
}

void CHeadlessSheetHost::ScriptApply() { Steps.push_back({StepKind::Apply, -1, nullptr, false}); }
void CHeadlessSheetHost::ScriptOk() { Steps.push_back({StepKind::Ok, -1, nullptr, false}); }
void CHeadlessSheetHost::ScriptCancel() { Steps.push_back({StepKind::Cancel, -1, nullptr, false}); }
void CHeadlessSheetHost::ScriptHelp() { Steps.push_back({StepKind::Help, -1, nullptr, false}); }

std::vector<std::string> CHeadlessSheetHost::ShownTitles() const {
  std::vector<std::string> titles;
  for (const ShownPage& page : Shown) titles.push_back(page.Title);
  return titles;
}

void CHeadlessSheetHost::ClearRecords() {
  CaptionsShown.clear();
  Shown.clear();
  TabTitles.clear();
  Records.clear();
  MessagesShown.clear();
  HelpShown.clear();
  // Steps still queued are not records and stay for the next RunSheet.
  LastCloseKind = CloseKind::None;
}

int CHeadlessSheetHost::RunSheet(const std::string& caption, ISheetController& sheet,
                                 IWindowHost*) {
  if (Running) return -1;  // one modal sheet at a time
  CaptionsShown.push_back(caption);
  LastCloseKind = CloseKind::None;
  const int count = sheet.PageCount();
  // The caption is already recorded here, so a sheet without pages leaves a caption but no tabs.
  if (count <= 0) return -1;
  TabTitles.clear();
  for (int i = 0; i < count; ++i) {
    ISheetPage* page = sheet.Page(i);
    // A null page still takes a slot, which keeps tab positions equal to page indexes.
    TabTitles.push_back(page ? page->PageTitle() : "");
  }

  Running = &sheet;
  // Forgets the previous sheet's page; otherwise a sheet that also starts on that index would not
  // have its first page noted.
  LastShownIndex = -1;
  Dialogs.clear();
  // Needs Running set first: a PageDialog call made while the page is selected would otherwise get
  // null.
  sheet.SelectPage(0);
  NoteShownPage();
  PaintShownPage();

  for (;;) {
    if (Steps.empty()) {
      // The loop ends whatever the button press returns, and no StepRecord is added for this
      // cancel.
      sheet.PressButton(SheetButton::Cancel);
      LastCloseKind = CloseKind::ScriptEnded;
      break;
    }
    // Moved out and popped before it runs, so an action may queue further steps without disturbing
    // this one.
    Step step = std::move(Steps.front());
    Steps.pop_front();
    StepRecord record;
    record.Kind = step.Kind;
    record.Page = step.Page;
    const bool closed = RunStep(step, record);
    NoteShownPage();
    if (!closed) PaintShownPage();
    record.OpenAfter = !closed;
    // Read after a closing step as well, so the controller must still be able to answer then.
    record.ApplyEnabledAfter = sheet.ApplyEnabled();
    Records.push_back(record);
    if (closed) {
      LastCloseKind = step.Kind == StepKind::Ok ? CloseKind::Ok : CloseKind::Cancel;
      break;
    }
  }
  // Cleared before the dialogs go, so a PageDialog call during their destruction gets null instead
  // of a new dialog.
  Running = nullptr;
  Dialogs.clear();  // the pages' windows close with the sheet
  return 0;
}

bool CHeadlessSheetHost::RunStep(Step& step, StepRecord& record) {
  ISheetController& sheet = *Running;
  switch (step.Kind) {
    case StepKind::SelectPage:
      // The null test comes first, so SelectPage is not called for an index without a page.
      record.Reached = sheet.Page(step.Page) != nullptr && sheet.SelectPage(step.Page);
      return false;
    case StepKind::Change: {
      ISheetPage* page = sheet.Page(step.Page);
      record.Reached = page != nullptr && sheet.SelectPage(step.Page);
      if (!record.Reached) return false;
      // Notes the page before the action runs, in case the action itself moves to another page.
      NoteShownPage();
      if (step.Action) step.Action(*page);
      if (step.Refill) RefillPage(step.Page);
      if (step.MarksModified) sheet.PageEdited(step.Page);
      return false;
    }
    case StepKind::Apply:
      return sheet.PressButton(SheetButton::Apply);
    case StepKind::Ok:
      return sheet.PressButton(SheetButton::Ok);
    case StepKind::Cancel:
      return sheet.PressButton(SheetButton::Cancel);
    case StepKind::Help:
      return sheet.PressButton(SheetButton::Help);
  }
  return false;
}

void CHeadlessSheetHost::NoteShownPage() {
  if (!Running) return;
  const int index = Running->ActivePage();
  // Repeats are skipped: active pages 0, 0, 1, 0 are recorded as 0, 1, 0. A negative index means
  // there is no page to note.
  if (index < 0 || index == LastShownIndex) return;
  LastShownIndex = index;
  ISheetPage* page = Running->Page(index);
  Shown.push_back({index, page ? page->PageTitle() : ""});
}

IDialogHost* CHeadlessSheetHost::PageDialog(int index) {
  if (!Running) return nullptr;
  // Later calls get the same dialog, so its controls keep their contents while the sheet is open.
  if (CHeadlessDialogHost* made = ShownDialog(index)) return made;
  ISheetPage* page = Running->Page(index);
  if (!page || !page->PageDialogTemplate()) return nullptr;
  auto& dialog = Dialogs[index];
  dialog = std::make_unique<CHeadlessDialogHost>(*page->PageDialogTemplate(), page->PageHandler());
  return dialog.get();
}

CHeadlessDialogHost* CHeadlessSheetHost::ShownDialog(int index) const {
  auto it = Dialogs.find(index);
  return it == Dialogs.end() ? nullptr : it->second.get();
}

void CHeadlessSheetHost::RefillPage(int index) {
  auto it = Dialogs.find(index);
  ISheetPage* page = Running ? Running->Page(index) : nullptr;
  // A page without controls yet has nothing to replace; PageDialog makes them when asked.
  if (it == Dialogs.end() || !page || !page->PageDialogTemplate()) return;
  IDialogHandler& handler = page->PageHandler();
  auto fresh = std::make_unique<CHeadlessDialogHost>(*page->PageDialogTemplate(), handler);
  it->second = std::move(fresh);  // the old controls close and unbind the page
  // Must follow the replacement above, since closing the old controls would undo an earlier
  // binding.
  handler.BindWindow(it->second.get());
  // The flag stays false throughout OnInitDialog and is true again before OnSetActive runs.
  handler.SetInitialised(false);
  handler.OnInitDialog();
  handler.SetInitialised(true);
  if (Running->ActivePage() == index) handler.OnSetActive();
}

void CHeadlessSheetHost::PaintShownPage() {
  if (!Running) return;
  if (CHeadlessDialogHost* dialog = ShownDialog(Running->ActivePage())) dialog->PaintIfInvalid();
}

// Catches page switches in the middle of a step; the check after the step sees only the final
// page.
void CHeadlessSheetHost::SheetChanged() { NoteShownPage(); }

void CHeadlessSheetHost::ShowMessage(const std::string& text, const std::string& caption) {
  MessagesShown.push_back({text, caption});
}

void CHeadlessSheetHost::ShowHelp(const std::string& file, int topic) {
  HelpShown.push_back({file, topic});
}
