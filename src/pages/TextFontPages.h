// The font pages of text elements: "Font" for one text (titles, notes, axis labels and names) and
// the list variant for the legend's lines. Both edit the text's font, colour and placement options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pages/PropertyPage.h"
#include "platform/DialogHost.h"
#include "platform/LogFont.h"

constexpr int kTextFontPageTemplate = 2138;
constexpr int kTextListFontPageTemplate = 2145;
constexpr int kTextPageTextCapacity = 256;  // caption and text, terminator included

// Disable bits of TextPageData.
constexpr int kTextPageNoSize = 0x01;         // size box and list (auto size decides at once)
constexpr int kTextPageNoOrientation = 0x02;  // "H&orizontal" / "Ve&rtical"
constexpr int kTextPageNoAutoSize = 0x04;
constexpr int kTextPageNoVertCenter = 0x08;
constexpr int kTextPageNoHorizCenter = 0x10;
constexpr int kTextPageNoText = 0x20;  // the text box (text-and-font page)

// Controls of the two font pages.
constexpr int kFontPageTextLabel = 21001;     // shows the caption
constexpr int kFontPageTextBox = 21054;       // text-and-font page
constexpr int kFontPageListTextBox = 21056;   // text-list page
constexpr int kFontPageLineList = 1022;       // text-list page
constexpr int kFontPageFaceBox = 21030;       // read-only
constexpr int kFontPageFaceList = 21031;      // sorted
constexpr int kFontPageStyleBox = 21026;      // read-only
constexpr int kFontPageStyleList = 21023;     // value: bit 0 bold, bit 1 italic
constexpr int kFontPageSizeBox = 21029;       // digits
constexpr int kFontPageSizeList = 21025;      // value: the size in points
constexpr int kFontPageHorizontal = 21122;    // text-and-font page
constexpr int kFontPageVertical = 21123;      // text-and-font page
constexpr int kFontPageAutoSize = 1005;
constexpr int kFontPageVertCenter = 1006;
constexpr int kFontPageHorizCenter = 1007;
constexpr int kFontPageColor = 21035;
constexpr int kFontPageSample = 21047;
constexpr int kFontPageSampleInset = 3;  // pixels between the sample frame and its picture

constexpr int kTextListMaxLines = 1000;
constexpr const char* kEmptyLineText = "<<Empty>>";  // how the list shows an empty line

// A font block of a new page: every member 0, no face name.
LogFont ZeroLogFont();

struct TextPageData {
  // Height = the size in points; Weight 0 or 700; Italic 0 or 1; FaceName; all else 0.
  LogFont Font = ZeroLogFont();
  uint32_t Color = 0;  // packed 0x00BBGGRR
  char Caption[kTextPageTextCapacity] = {};  // label above the text box, e.g. "&Edit Title:"
  char Text[kTextPageTextCapacity] = {};
  int DisableBits = 0;
  int Horizontal = 0;  // 1 horizontal text, 0 vertical
  int AutoSize = 0;
  int VerticalCenter = 0;
  int HorizontalCenter = 0;
};

class CFontPage : public CPropertyPage {
 public:
  CFontPage(int templateNumber, const char* title);

  void SetData(const TextPageData& data);
  TextPageData GetData() const { return Data; }

  // The sample picture for a frame interior of width x height pixels: button face, "Sample" in
  // the data block's font and colour, centred across, its baseline half the point size below the
  // middle.
  PixelBlock RenderSample(int width, int height, int pixelsPerInch) const;

  void OnPaint() override;
  void OnSelChange(int controlId) override;
  void OnCommand(int controlId) override;
  bool OnKillActive() override;
  // Copies a list's selection into its box and the data block; the page is not marked modified.
  virtual void OnListSelected(int listId);

 protected:
  // The font, style, size and option controls, filled from the data block.
  void InitFontControls();
  // Paints the sample into its frame (nothing without a window).
  void DrawSample();
  // The centring boxes and the size controls as auto size and the disable bits allow.
  void EnableSizeControls();

  TextPageData Data;
  int TextsFilled = 0;  // 1 once the texts were put into their controls
};

class CTextFontPage : public CFontPage {
 public:
  explicit CTextFontPage(const char* title = "Font");
  // 9 for a title's page (caption "&Edit Title:"), else 1.
  int HelpTopic() const override;

  const DialogTemplate* PageDialogTemplate() const override;
  void OnInitDialog() override;
  void OnEditUpdate(int controlId) override;
  void OnCommand(int controlId) override;
  void OnLButtonUp(int keys, int x, int y) override;
  int OnApply(int closing) override;
};

class CTextListFontPage : public CFontPage {
 public:
  explicit CTextListFontPage(const char* title = "Font");

  // Appends a copy of a line before the sheet opens. 0; ERR_INVALID_PARAMETER beyond 1000 lines.
  int AddLine(const char* text);
  int GetLineCount() const { return static_cast<int>(Lines.size()); }
  // Line `index` as now edited, cut to max - 1 (at most 255) characters; an empty line ("<<Empty>>"
  // in the list) gives "". 0; ERR_INVALID_PARAMETER for no such line (the buffer becomes "").
  int GetLine(int index, char* buffer, size_t max) const;
  // The list's text of a line: "<<Empty>>" for an empty one; "" for no such line.
  std::string GetListText(int index) const;
  // Replaces a line as the text box edits it. 0; ERR_INVALID_PARAMETER for no such line.
  int SetLine(int index, const char* text);
  int GetCurrentLine() const { return CurrentLine; }

  int HelpTopic() const override { return 8; }

  const DialogTemplate* PageDialogTemplate() const override;
  void OnInitDialog() override;
  void OnEditUpdate(int controlId) override;
  void OnSelChange(int controlId) override;
  int OnApply(int closing) override;

 protected:
  std::vector<std::string> Lines;
  int CurrentLine = -1;
};
