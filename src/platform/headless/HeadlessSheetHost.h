// Property-sheet host without a window: plays a script of what a person does on the sheet (pick a
// tab, edit a page, press Apply / OK / Cancel / Help) and records what was shown. Steps left over
// when a sheet closes stay for the next sheet; a sheet still open when the script runs out is
// cancelled.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/PropertySheetHost.h"
#include "platform/headless/HeadlessDialogHost.h"

class CHeadlessSheetHost : public IPropertySheetHost {
 public:
  enum class StepKind { SelectPage, Change, Apply, Ok, Cancel, Help };
  enum class CloseKind { None, Ok, Cancel, ScriptEnded };

  using PageAction = std::function<void(ISheetPage&)>;

  struct ShownPage {
    int Index = -1;
    std::string Title;
  };
  struct StepRecord {
    StepKind Kind = StepKind::Cancel;
    int Page = -1;             // for SelectPage and Change
    bool Reached = true;       // SelectPage / Change: the page could be shown
    bool OpenAfter = true;     // the sheet was still open after the step
    bool ApplyEnabledAfter = false;
  };
  struct Message {
    std::string Text;
    std::string Caption;
  };
  struct HelpRequest {
    std::string File;
    int Topic = 0;
  };

  // Script. A change first picks the page's tab (as a person must); when the shown page refuses
  // to be left the change does not happen. `action` edits the page; afterwards the page counts as
  // edited unless marksModified is false (a control that acts at once, like the move arrows).
  void ScriptSelectPage(int index);
  void ScriptChange(int index, PageAction action, bool marksModified = true);
  // A change made to the page's data block from code (SetData), as an element does before the
  // sheet opens: the page's controls are then made and filled anew from the data, so leaving the
  // page collects what the action set. To act on the controls instead, use ScriptChange and
  // ShownDialog.
  template <class Page, class Action>
  void ScriptChangeAs(int index, Action action, bool marksModified = true) {
    ScriptDataChange(
        index, [action](ISheetPage& page) mutable { action(static_cast<Page&>(page)); },
        marksModified);
  }
  void ScriptApply();
  void ScriptOk();
  void ScriptCancel();
  void ScriptHelp();
  std::size_t PendingSteps() const { return Steps.size(); }

  // Records, over every sheet run since the last ClearRecords.
  const std::vector<std::string>& Captions() const { return CaptionsShown; }
  // Each page when it became the shown page, in order.
  const std::vector<ShownPage>& ShownPages() const { return Shown; }
  std::vector<std::string> ShownTitles() const;
  // All tab titles of the last sheet run, in tab order.
  const std::vector<std::string>& Tabs() const { return TabTitles; }
  const std::vector<StepRecord>& StepRecords() const { return Records; }
  const std::vector<Message>& Messages() const { return MessagesShown; }
  const std::vector<HelpRequest>& HelpRequests() const { return HelpShown; }
  CloseKind LastClose() const { return LastCloseKind; }
  void ClearRecords();

  // The controls of page `index` of the running sheet: made when the page is first shown (for a
  // page with a dialog template) and kept until the sheet closes. Null otherwise. A Change action
  // acts on them as the person would.
  CHeadlessDialogHost* ShownDialog(int index) const;

  // IPropertySheetHost
  int RunSheet(const std::string& caption, ISheetController& sheet, IWindowHost* parent) override;
  IDialogHost* PageDialog(int index) override;
  void SheetChanged() override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  void ShowHelp(const std::string& file, int topic) override;

 private:
  struct Step {
    StepKind Kind;
    int Page = -1;
    PageAction Action;
    bool MarksModified = true;
    bool Refill = false;  // the controls are made anew from the page's data after the action
  };

  void ScriptDataChange(int index, PageAction action, bool marksModified);
  // Replaces the controls of a shown page by new ones filled from its data block.
  void RefillPage(int index);

  // Runs one step; true when the sheet closed.
  bool RunStep(Step& step, StepRecord& record);
  void NoteShownPage();
  void PaintShownPage();

  std::deque<Step> Steps;
  ISheetController* Running = nullptr;
  int LastShownIndex = -1;
  std::map<int, std::unique_ptr<CHeadlessDialogHost>> Dialogs;  // by page index, while running

  std::vector<std::string> CaptionsShown;
  std::vector<ShownPage> Shown;
  std::vector<std::string> TabTitles;
  std::vector<StepRecord> Records;
  std::vector<Message> MessagesShown;
  std::vector<HelpRequest> HelpShown;
  CloseKind LastCloseKind = CloseKind::None;
};
