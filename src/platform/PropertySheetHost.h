// How a property sheet is shown: one modal, tabbed dialog with OK, Cancel, Apply and Help. What the
// buttons mean (leaving a page, applying the modified pages, closing) belongs to the sheet behind
// ISheetController; a host only shows the pages and passes on what the person does.
#pragma once

#include <string>

class IDialogHost;  // the controls of one shown page
class IDialogHandler;
struct DialogTemplate;
class IWindowHost;

enum class SheetButton { Ok, Cancel, Apply, Help };

// One page as the host sees it.
class ISheetPage {
 public:
  virtual const char* PageTitle() const = 0;  // tab text
  virtual int PageTemplate() const = 0;       // dialog template number
  // The controls of the page; null for a page that shows only its title.
  virtual const DialogTemplate* PageDialogTemplate() const { return nullptr; }
  // Where the page's control events go.
  virtual IDialogHandler& PageHandler() = 0;

 protected:
  ~ISheetPage() = default;
};

// The running sheet, driven by its host.
class ISheetController {
 public:
  virtual int PageCount() const = 0;
  // Null outside 0 .. PageCount() - 1.
  virtual ISheetPage* Page(int index) = 0;
  // -1 until the first page was shown.
  virtual int ActivePage() const = 0;
  // The person picks a tab; the host shows page 0 this way when the sheet opens. False when the
  // shown page refuses to be left (an invalid field): it stays the active page.
  virtual bool SelectPage(int index) = 0;
  // The person edited a control of a page (typed, clicked): the page becomes modified once its
  // controls were filled.
  virtual void PageEdited(int index) = 0;
  // A button of the sheet. True when the sheet closes.
  virtual bool PressButton(SheetButton button) = 0;
  virtual bool ApplyEnabled() const = 0;

 protected:
  ~ISheetController() = default;
};

class IPropertySheetHost {
 public:
  virtual ~IPropertySheetHost() = default;
  // Shows the sheet modally over `parent` (may be null): selects page 0, then hands every tab
  // change and button to `sheet` until a button closes it. 0 when the sheet ran, -1 when it could
  // not be shown.
  virtual int RunSheet(const std::string& caption, ISheetController& sheet,
                       IWindowHost* parent) = 0;
  // The window of page `index` of the running sheet, made when the page is first shown; null
  // where the backend builds no controls.
  virtual IDialogHost* PageDialog(int index) = 0;
  // The sheet changed by itself (another page made active after a failed apply, Apply enabled or
  // disabled): bring the shown tab and the Apply button in line.
  virtual void SheetChanged() = 0;
  // A message box owned by the sheet (OK button).
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  // Opens the help file at a topic.
  virtual void ShowHelp(const std::string& file, int topic) = 0;
};

// The host that shows property sheets. Never null: without a host set, no sheet can be shown and
// RunSheet gives -1.
IPropertySheetHost& SheetHost();
void SetSheetHost(IPropertySheetHost* host);  // null restores the fallback
