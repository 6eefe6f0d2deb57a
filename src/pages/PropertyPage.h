// The base of every page of a property sheet: title, dialog template, page font, help topic, the
// modified flag and the shared apply that hands the page's data block to the edited element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pages/WindowObject.h"
#include "platform/DialogHost.h"
#include "platform/LogFont.h"
#include "platform/PropertySheetHost.h"

class CPropertySheet;
class IPageOwner;

constexpr int kPageTitleMax = 255;  // characters of a tab title or sheet caption

// Help context number of a control the person can operate: (0x8000 + template) * 65536 + id, kept
// in an int as the templates store it.
constexpr int PageHelpContext(int templateNumber, int controlId) {
  return static_cast<int>(static_cast<uint32_t>(0x8000 + templateNumber) * 65536u +
                          static_cast<uint32_t>(controlId));
}

// The 16 custom colours of the colour chooser, shared by every colour choice of the program run
// (they start black and keep what the person defines).
uint32_t* SharedCustomColors();

// A control of page template `templateNumber`. Controls the person operates get their help
// context; labels, group boxes and pictures get none.
DialogControl TemplateControl(int templateNumber, int id, ControlKind kind, const char* text,
                              int x, int y, int width, int height, uint32_t style = 0);
// A label or group box nobody addresses (id -1).
DialogControl StaticControl(ControlKind kind, const char* text, int x, int y, int width,
                            int height, uint32_t style = 0);

// Copies text into a buffer of `capacity` characters, terminator included, cut to fit; null
// copies "". Nothing for a null buffer or capacity 0.
void CopyPageText(char* buffer, size_t capacity, const char* text);
template <size_t N>
void CopyPageText(char (&buffer)[N], const char* text) {
  CopyPageText(buffer, N, text);
}

// Where the pages' help file lives (the program directory); "" means the current directory.
void SetHelpDirectory(const std::string& directory);
// The help file the pages open: the help directory followed by "/Orvanel.HLP".
std::string HelpFilePath();

class CPropertyPage : public CWindowObject, public ISheetPage {
 public:
  // title: the tab text, cut to 255 characters.
  CPropertyPage(int templateNumber, const char* title);
  ~CPropertyPage() override;  // leaves its sheet, if any

  const char* PageTitle() const override { return Title; }
  int PageTemplate() const override { return TemplateNumber; }
  IDialogHandler& PageHandler() override { return *this; }
  // The help topic the Help button opens (0: none).
  virtual int HelpTopic() const { return 0; }

  // Marks the page changed and lets the sheet enable Apply.
  void SetModified();
  // "Arial", height 14, character set 204; given to the controls that show element texts.
  const LogFont& PageFont() const { return Font; }
  // The element the sheet was opened for; null while no sheet runs with this page.
  IPageOwner* GetEditedElement() const;
  CPropertySheet* GetSheet() const { return Sheet; }
  void ShowHelpTopic(int topic);

  // Control helpers. Without a window (the page's dialog is not shown) they change nothing: the
  // validators return true and leave the value, the getters give 0 / false / "".
  //
  // The edit's text as a signed decimal integer. Valid when the whole text is an integer within
  // [minimum, maximum]; otherwise a message box with `message` under "Invalid Value" (OK), value
  // clamped into the range (0 clamped when the text is no integer; a number beyond the int range
  // counts as the nearest int), written back, and the edit focused with its text selected.
  bool ValidateInt(int controlId, int& value, int minimum, int maximum, const char* message);
  // As ValidateInt for a real number: the text (first 48 characters) must not be empty and must be
  // consumed whole by the conversion; the write-back uses "%.2f".
  bool ValidateFloat(int controlId, float& value, float minimum, float maximum,
                     const char* message);
  void SetFloatText(int controlId, double value);  // "%.2f"
  float GetFloatText(int controlId) const;         // the text (first 48 characters) as a real
  void SetIntText(int controlId, int value);
  bool IsChecked(int buttonId) const;
  void SetControlFont(int controlId);  // the page font
  // Runs the colour chooser with the 16 custom colours every page shares; the chosen colour, or
  // `initial` when the person cancels.
  uint32_t ChooseColorFor(uint32_t initial);

  // The shared apply: the edited element's ApplyPropertyPage(this, 1 on Apply, 0 on OK).
  int OnApply(int closing) override;
  void OnHelpButton() override;
  // F1 on a control: the page's help topic (the help is one page per topic, so every control of
  // a page is explained there).
  void OnHelp(uint32_t helpContext) override;

 protected:
  // For controls that act at once: the element takes the page's data now (apply 1). An error code
  // when there is no edited element.
  int ApplyNow();
  // The element's OnPageChanged(this), when there is an edited element.
  void ReportPageChanged();

 private:
  friend class CPropertySheet;

  int TemplateNumber = 0;
  char Title[kPageTitleMax + 1] = {};
  LogFont Font;
  CPropertySheet* Sheet = nullptr;
};
