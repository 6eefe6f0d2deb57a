/*
 * Drives two property pages that edit a text's font, colour and placement, with a shared base
 * class holding one data block and a painted sample. SetData has to run before OnInitDialog, which
 * fills the controls from the block. After that, list choices and check boxes write straight into
 * the block and the sample is drawn again from it. Typed values arrive later: the size in
 * OnKillActive, the text in OnApply. The list page also keeps its own vector of lines, which
 * follows the text box at each edit and can hold longer text than the block.
 */
#include "pages/TextFontPages.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/Errors.h"
#include "platform/FontFamilies.h"
#include "platform/FontRasterizer.h"

namespace {

// Longest text GetLine hands out; callers' buffers are one larger for the terminator.
constexpr size_t kLineReturnMax = 255;
// Together with the terminator this fills the 256 characters of Data.Text exactly.
constexpr int kTextBoxLimit = 255;
constexpr int kListTextBoxLimit = 100;
constexpr int kSizeBoxLimit = 6;
constexpr size_t kLineEditMax = 1999;  // what the line list takes from the text box
constexpr size_t kListApplyTextMax = 254;
constexpr const char* kSampleText = "Sample";

// Each number serves twice: as the item's text and as the item value read back on selection.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The position is the sum of the style bits, so the order must not change: bold 1 plus italic 2 is
// index 3, "Bold Italic".
constexpr const char* kStyles[] = {"Regular", "Bold", "Italic", "Bold Italic"};
constexpr int kStyleBold = 1;
constexpr int kStyleItalic = 2;

// a * b / c rounded to the nearest integer, halves away from zero; -1 for c == 0.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // Widened before multiplying, because the product of two ints can exceed 32 bits.
  const int64_t product = static_cast<int64_t>(a) * b;
  // Half the divisor is added to the magnitude so that the division rounds: 11 * 96 / 72 becomes
  // (1056 + 36) / 72 = 15, where plain division would give 14.
  const int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
  // The sign is put aside and restored at the end, which makes halves round away from zero on both
  // sides.
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (product < 0 ? -product : product) + half;
  int64_t result = magnitude / (c < 0 ? -static_cast<int64_t>(c) : c);
  if (negative) result = -result;
  // A result outside int shares the -1 of the zero divisor.
  if (result > INT_MAX || result < INT_MIN) return -1;
  return static_cast<int>(result);
}

// Packed 0x00BBGGRR to a picture's 0xRRGGBB.
uint32_t PictureColor(uint32_t packed) {
  // Swaps the outer bytes and leaves green in place: 0x00112233 becomes 0x332211.
  return ((packed & 0xFF) << 16) | (packed & 0xFF00) | ((packed >> 16) & 0xFF);
}

// Shares its control ids with the list page's template, which is what lets CFontPage fill and read
// the font controls of either page. Controls numbered -1 are captions and frames that the code
// does not address.
const DialogTemplate& TextFontTemplate() {
  // Built on the first call and kept for the rest of the program, so the address
  // PageDialogTemplate returns stays valid.
  static const DialogTemplate kTemplate = [] {
    constexpr int t = kTextFontPageTemplate;
    DialogTemplate d;
    d.Number = t;
    d.Controls = {
        TemplateControl(t, kFontPageTextLabel, ControlKind::Label, "&Text:", 7, 7, 286, 10),
        TemplateControl(t, kFontPageTextBox, ControlKind::Edit, "", 7, 18, 286, 14),
        TemplateControl(t, -1, ControlKind::Label, "&Font:", 7, 38, 110, 10),
        TemplateControl(t, kFontPageFaceBox, ControlKind::Edit, "", 7, 49, 110, 12, kReadOnly),
        TemplateControl(t, kFontPageFaceList, ControlKind::ListBox, "", 7, 62, 110, 60, kSorted),
        TemplateControl(t, -1, ControlKind::Label, "Font St&yle:", 124, 38, 70, 10),
        TemplateControl(t, kFontPageStyleBox, ControlKind::Edit, "", 124, 49, 70, 12, kReadOnly),
        TemplateControl(t, kFontPageStyleList, ControlKind::ListBox, "", 124, 62, 70, 60),
        TemplateControl(t, -1, ControlKind::Label, "&Size:", 201, 38, 40, 10),
        TemplateControl(t, kFontPageSizeBox, ControlKind::Edit, "", 201, 49, 40, 12, kDigitsOnly),
        TemplateControl(t, kFontPageSizeList, ControlKind::ListBox, "", 201, 62, 40, 60),
        TemplateControl(t, kFontPageColor, ControlKind::PushButton, "Co&lor", 248, 49, 45, 14),
        TemplateControl(t, -1, ControlKind::GroupBox, "Orientation", 7, 126, 80, 38),
        TemplateControl(t, kFontPageHorizontal, ControlKind::RadioButton, "H&orizontal", 13, 137,
                        70, 10, kGroupStart),
        TemplateControl(t, kFontPageVertical, ControlKind::RadioButton, "Ve&rtical", 13, 149, 70,
                        10),
        TemplateControl(t, kFontPageAutoSize, ControlKind::CheckBox, "&Auto Size", 94, 128, 70, 10,
                        kGroupStart),
        TemplateControl(t, kFontPageVertCenter, ControlKind::CheckBox, "&Vert. Center", 94, 140, 70,
                        10),
        TemplateControl(t, kFontPageHorizCenter, ControlKind::CheckBox, "&Horiz. Center", 94, 152,
                        70, 10),
        TemplateControl(t, kFontPageSample, ControlKind::Picture, "", 171, 126, 122, 38),
    };
    return d;
  }();
  return kTemplate;
}

// Has no orientation buttons, and adds the list of lines. That list is left unsorted, since an
// item's index has to equal the line's index.
const DialogTemplate& TextListFontTemplate() {
  static const DialogTemplate kTemplate = [] {
    constexpr int t = kTextListFontPageTemplate;
    DialogTemplate d;
    d.Number = t;
    d.Controls = {
        TemplateControl(t, kFontPageTextLabel, ControlKind::Label, "&Text:", 7, 7, 100, 10),
        TemplateControl(t, kFontPageListTextBox, ControlKind::Edit, "", 7, 18, 100, 14),
        TemplateControl(t, kFontPageLineList, ControlKind::ListBox, "", 7, 35, 100, 128),
        TemplateControl(t, -1, ControlKind::Label, "&Font:", 114, 7, 80, 10),
        TemplateControl(t, kFontPageFaceBox, ControlKind::Edit, "", 114, 18, 80, 12, kReadOnly),
        TemplateControl(t, kFontPageFaceList, ControlKind::ListBox, "", 114, 31, 80, 70, kSorted),
        TemplateControl(t, -1, ControlKind::Label, "Font St&yle:", 198, 7, 52, 10),
        TemplateControl(t, kFontPageStyleBox, ControlKind::Edit, "", 198, 18, 52, 12, kReadOnly),
        TemplateControl(t, kFontPageStyleList, ControlKind::ListBox, "", 198, 31, 52, 70),
        TemplateControl(t, -1, ControlKind::Label, "&Size:", 254, 7, 39, 10),
        TemplateControl(t, kFontPageSizeBox, ControlKind::Edit, "", 254, 18, 39, 12, kDigitsOnly),
        TemplateControl(t, kFontPageSizeList, ControlKind::ListBox, "", 254, 31, 39, 70),
        TemplateControl(t, kFontPageAutoSize, ControlKind::CheckBox, "&Auto Size", 114, 107, 70,
                        10),
        TemplateControl(t, kFontPageVertCenter, ControlKind::CheckBox, "&Vert. Center", 114, 119,
                        70, 10),
        TemplateControl(t, kFontPageHorizCenter, ControlKind::CheckBox, "&Horiz. Center", 114, 131,
                        70, 10),
        TemplateControl(t, kFontPageColor, ControlKind::PushButton, "&Color", 114, 147, 60, 14),
        TemplateControl(t, kFontPageSample, ControlKind::Picture, "", 188, 107, 105, 56),
    };
    return d;
  }();
  return kTemplate;
}

}  // namespace

// Overrides just the weight; the other members keep LogFont's own initial values.
LogFont ZeroLogFont() {
  LogFont font;
  font.Weight = 0;
  return font;
}

CFontPage::CFontPage(int templateNumber, const char* title)
    : CPropertyPage(templateNumber, title) {}

// Changes the block alone and touches no control, so a call while the page is open does not show
// up in its boxes.
void CFontPage::SetData(const TextPageData& data) {
  Data = data;
  // The arrays are copied whole and may arrive unterminated. They are read as C strings later, so
  // the last character of each is forced to zero.
  Data.Font.FaceName[kLogFontFaceSize - 1] = '\0';
  Data.Caption[kTextPageTextCapacity - 1] = '\0';
  Data.Text[kTextPageTextCapacity - 1] = '\0';
}

// Works from the data block alone and needs no window. It measures the sample to centre it, then
// copies each glyph's set bits into the block, clipped to its edges.
PixelBlock CFontPage::RenderSample(int width, int height, int pixelsPerInch) const {
  PixelBlock block(width, height, kButtonFaceColor);
  if (block.Width == 0 || block.Height == 0) return block;
  // In this block Height holds points, not pixels, hence the separate request with a converted
  // height.
  const int points = Data.Font.Height;
  LogFont request = Data.Font;
  // By the Windows font convention a negative height asks for the character height without
  // internal leading. 12 points at 96 pixels per inch give -16.
  request.Height = -MulDiv(points, pixelsPerInch, 72);
  std::unique_ptr<IFont> font = FontRasterizer().CreateFont(request, pixelsPerInch);
  // Without a font the caller still gets a plain button-face picture to paint.
  if (!font) return block;

  // Frame-interior coordinates: the interior starts kFontPageSampleInset pixels into the frame,
  // while the centre and baseline are reckoned in frame coordinates.
  const int top = kFontPageSampleInset;
  const int bottom = kFontPageSampleInset + height;
  const int left = kFontPageSampleInset;
  const int right = kFontPageSampleInset + width;
  const int length = static_cast<int>(std::strlen(kSampleText));
  const int64_t extent = font->Extent(kSampleText, length).cx;
  // The inset enters through top and bottom and is taken off again. For height 50 and 12 points: 6
  // + (3 + 53) / 2 - 3 = 31 rows below the picture's top.
  const int64_t baseline = static_cast<int64_t>(points / 2) + (top + bottom) / 2 - top;
  // Half the measured width goes left of the middle: width 100 and extent 40 start the pen at 53 -
  // 20 - 3 = 30. Text wider than the frame starts at a negative position and is clipped below.
  int64_t pen = (left + right) / 2 - extent / 2 - left;
  const uint32_t color = PictureColor(Data.Color);
  for (int i = 0; i < length; ++i) {
    GlyphBitmap glyph;
    // A character without a glyph is left out and takes no room, as the pen does not advance.
    if (!font->Glyph(static_cast<unsigned char>(kSampleText[i]), glyph)) continue;
    const int rowBytes = glyph.RowBytes();
    for (int row = 0; row < glyph.BlackBoxY; ++row) {
      // OriginY is the height of the glyph box's top above the baseline, so row 0 is the topmost
      // row.
      const int64_t y = baseline - glyph.OriginY + row;
      // Large point sizes overrun the small frame; rows and columns outside it are dropped here
      // and below.
      if (y < 0 || y >= block.Height) continue;
      // Bitmap rows are stored bottom first, so the top row is read from the end of the data.
      const uint8_t* bits =
          glyph.Bits.data() + static_cast<size_t>(glyph.BlackBoxY - 1 - row) * rowBytes;
      for (int column = 0; column < glyph.BlackBoxX; ++column) {
        const int64_t x = pen + glyph.OriginX + column;
        if (x < 0 || x >= block.Width) continue;
        // The leftmost pixel is the highest bit of its byte: column 10 is tested in byte 1 with
        // mask 0x20.
        if (bits[column / 8] & (0x80 >> (column % 8)))
          block.At(static_cast<int>(x), static_cast<int>(y)) = color;
      }
    }
    pen += glyph.AdvanceX;
  }
  return block;
}

void CFontPage::DrawSample() {
  if (!Window) return;
  const ClientRect frame = Window->ControlRect(kFontPageSample);
  // The inset comes off both sides: a frame 120 pixels wide leaves 114 for the picture.
  const int width = frame.right - frame.left - 2 * kFontPageSampleInset;
  const int height = frame.bottom - frame.top - 2 * kFontPageSampleInset;
  if (width <= 0 || height <= 0) return;
  Window->PaintPixels(kFontPageSample, kFontPageSampleInset, kFontPageSampleInset,
                      RenderSample(width, height, Window->PixelsPerInch()));
}

// Reads Data.AutoSize, so callers must store a new setting before calling.
void CFontPage::EnableSizeControls() {
  if (!Window) return;
  const bool manual = Data.AutoSize == 0;
  // A centring box needs two things at once: auto size off and its own disable bit clear.
  Window->Enable(kFontPageVertCenter, manual && (Data.DisableBits & kTextPageNoVertCenter) == 0);
  Window->Enable(kFontPageHorizCenter,
                 manual && (Data.DisableBits & kTextPageNoHorizCenter) == 0);
  // The size-disable bit is overruled here: auto size alone decides.
  Window->Enable(kFontPageSizeBox, manual);
  Window->Enable(kFontPageSizeList, manual);
}

// Uses Window without testing it, so callers check it first. Each ListSelect is followed by
// OnListSelected, which brings the text box and the data block into line with the item.
void CFontPage::InitFontControls() {
  IDialogHost& host = *Window;
  // Lists are emptied before filling so that opening the dialog again does not double their items.
  host.ListClear(kFontPageFaceList);
  const std::vector<std::string> families = TrueTypeFontFamilies();
  for (const std::string& family : families) host.ListAdd(kFontPageFaceList, family);

  host.LimitText(kFontPageSizeBox, kSizeBoxLimit);
  host.ListClear(kFontPageStyleList);
  // The item value holds the style bits that OnListSelected takes apart again.
  for (int i = 0; i < 4; ++i) host.ListAdd(kFontPageStyleList, kStyles[i], i);
  host.ListClear(kFontPageSizeList);
  for (int size : kSizes) host.ListAdd(kFontPageSizeList, std::to_string(size), size);

  host.SetChecked(kFontPageAutoSize, Data.AutoSize != 0);
  host.SetChecked(kFontPageVertCenter, Data.VerticalCenter != 0);
  host.SetChecked(kFontPageHorizCenter, Data.HorizontalCenter != 0);

  // Looks for the size by item value. A size such as 13 matches nothing, leaves sizeItem at -1 and
  // stays in the data as it is.
  int sizeItem = -1;
  for (int i = 0; i < host.ListCount(kFontPageSizeList); ++i)
    if (host.ListValue(kFontPageSizeList, i) == Data.Font.Height) sizeItem = i;
  host.ListSelect(kFontPageSizeList, sizeItem);
  // The box is filled from the data as well, so a size missing from the list is still shown.
  SetIntText(kFontPageSizeBox, Data.Font.Height);
  OnListSelected(kFontPageSizeList);

  // Weights from FW_BOLD up count as bold. A lighter one selects a style without bold, and the
  // OnListSelected call below then stores weight 0.
  const int style =
      (Data.Font.Italic ? kStyleItalic : 0) + (Data.Font.Weight >= FW_BOLD ? kStyleBold : 0);
  host.ListSelect(kFontPageStyleList, style);
  OnListSelected(kFontPageStyleList);

  // The list is searched instead of the families vector, because the list is sorted and its
  // indices may differ. The comparison is exact, case included.
  int faceItem = -1;
  for (int i = 0; i < host.ListCount(kFontPageFaceList); ++i)
    if (host.ListText(kFontPageFaceList, i) == Data.Font.FaceName) faceItem = i;
  // A classic face the system draws with a metric-compatible font stays as it is.
  if (faceItem < 0 && HasTrueTypeStandIn(Data.Font.FaceName, families))
    faceItem = host.ListAdd(kFontPageFaceList, Data.Font.FaceName);
  // An unknown face falls back to the first in the list, and OnListSelected writes that name into
  // the data: opening the page can replace the font's name.
  if (faceItem < 0 && host.ListCount(kFontPageFaceList) > 0) faceItem = 0;
  host.ListSelect(kFontPageFaceList, faceItem);
  // With no face to list at all, the data keeps its name and the box shows it.
  if (faceItem >= 0)
    OnListSelected(kFontPageFaceList);
  else
    host.SetText(kFontPageFaceBox, Data.Font.FaceName);

  // Auto size itself depends on its disable bit alone; EnableSizeControls handles the controls
  // that depend on it.
  host.Enable(kFontPageAutoSize, (Data.DisableBits & kTextPageNoAutoSize) == 0);
  EnableSizeControls();
}

// The one place where a list choice enters the data block. Without a selection it leaves both box
// and data alone.
void CFontPage::OnListSelected(int listId) {
  if (!Window) return;
  const int item = Window->ListSelection(listId);
  if (item < 0) return;
  const std::string text = Window->ListText(listId, item);
  switch (listId) {
    case kFontPageFaceList:
      SetFaceName(Data.Font, text.c_str());
      Window->SetText(kFontPageFaceBox, text);
      break;
    case kFontPageStyleList: {
      const auto style = Window->ListValue(listId, item);
      // Both members are set each time, so a style replaces the former one entirely: value 2 gives
      // weight 0 and italic 1.
      Data.Font.Weight = (style & kStyleBold) ? FW_BOLD : 0;
      Data.Font.Italic = (style & kStyleItalic) ? 1 : 0;
      Window->SetText(kFontPageStyleBox, text);
      break;
    }
    case kFontPageSizeList:
      Data.Font.Height = static_cast<int32_t>(Window->ListValue(listId, item));
      Window->SetText(kFontPageSizeBox, text);
      break;
    default:
      break;
  }
}

void CFontPage::OnPaint() { DrawSample(); }

// The data block is updated before the sample, which is drawn from it. Lists other than the three
// font lists are ignored here; the list page handles its own before calling this.
void CFontPage::OnSelChange(int controlId) {
  if (!Window) return;
  if (controlId != kFontPageFaceList && controlId != kFontPageStyleList &&
      controlId != kFontPageSizeList)
    return;
  OnListSelected(controlId);
  DrawSample();
  SetModified();
}

// Handled controls leave the switch by break and share the redraw and the modified mark; an
// unknown id returns without either.
void CFontPage::OnCommand(int controlId) {
  if (!Window) return;
  switch (controlId) {
    case kFontPageAutoSize:
      // Stored first, since EnableSizeControls reads it to grey or free the size and centring
      // controls.
      Data.AutoSize = IsChecked(kFontPageAutoSize) ? 1 : 0;
      EnableSizeControls();
      // The chart follows the sizing at once, before the sheet closes.
      ReportPageChanged();
      ApplyNow();
      break;
    case kFontPageVertCenter:
      Data.VerticalCenter = IsChecked(kFontPageVertCenter) ? 1 : 0;
      break;
    case kFontPageHorizCenter:
      Data.HorizontalCenter = IsChecked(kFontPageHorizCenter) ? 1 : 0;
      break;
    case kFontPageColor:
      Data.Color = ChooseColorFor(Data.Color);
      break;
    default:
      return;
  }
  DrawSample();
  SetModified();
}

// Moves a typed size into the data block; until then the sample keeps the previous size. Accepts 0
// to INT_MAX and passes the outcome of the check back to the caller.
bool CFontPage::OnKillActive() {
  if (!Window) return true;
  int size = Data.Font.Height;
  const bool valid = ValidateInt(kFontPageSizeBox, size, 0, INT_MAX, "Invalid Font Size");
  Data.Font.Height = size;
  return valid;
}

CTextFontPage::CTextFontPage(const char* title) : CFontPage(kTextFontPageTemplate, title) {}

// The match is exact, ampersand and colon included, so any other spelling of the caption gives
// topic 1.
int CTextFontPage::HelpTopic() const {
  return std::strcmp(Data.Caption, "&Edit Title:") == 0 ? 9 : 1;
}

const DialogTemplate* CTextFontPage::PageDialogTemplate() const { return &TextFontTemplate(); }

// Font controls come first, then the texts, and the sample last, because filling the controls may
// have changed the face in the data.
void CTextFontPage::OnInitDialog() {
  if (!Window) return;
  InitFontControls();
  IDialogHost& host = *Window;
  SetControlFont(kFontPageTextBox);
  // Just the value 1 means horizontal; anything else selects the vertical button.
  host.SetChecked(kFontPageHorizontal, Data.Horizontal == 1);
  host.SetChecked(kFontPageVertical, Data.Horizontal != 1);
  host.LimitText(kFontPageTextBox, kTextBoxLimit);
  if (Data.Caption[0] != '\0') host.SetText(kFontPageTextLabel, Data.Caption);
  host.SetText(kFontPageTextBox, Data.Text);
  // Raised after the boxes are filled, so edit updates caused by the filling do not mark the page
  // modified.
  TextsFilled = 1;
  const bool orientation = (Data.DisableBits & kTextPageNoOrientation) == 0;
  host.Enable(kFontPageHorizontal, orientation);
  host.Enable(kFontPageVertical, orientation);
  host.Enable(kFontPageTextBox, (Data.DisableBits & kTextPageNoText) == 0);
  DrawSample();
}

// Notes that something changed without reading it; the text itself is fetched in OnApply.
void CTextFontPage::OnEditUpdate(int /*controlId*/) {
  if (!Window) return;
  if (TextsFilled == 1) SetModified();
}

void CTextFontPage::OnCommand(int controlId) {
  if (!Window) return;
  if (controlId == kFontPageHorizontal || controlId == kFontPageVertical) {
    // The buttons' states decide, not the id that arrived. If neither is checked, the orientation
    // stays as it was.
    if (IsChecked(kFontPageHorizontal))
      Data.Horizontal = 1;
    else if (IsChecked(kFontPageVertical))
      Data.Horizontal = 0;
    DrawSample();
    SetModified();
    return;
  }
  CFontPage::OnCommand(controlId);
}

void CTextFontPage::OnLButtonUp(int /*keys*/, int /*x*/, int /*y*/) { DrawSample(); }

// The text must be in the data block before the base class applies it. Without a window the block
// keeps the text it was given.
int CTextFontPage::OnApply(int closing) {
  if (Window) {
    DrawSample();
    CopyPageText(Data.Text, Window->GetText(kFontPageTextBox).c_str());
  }
  return CFontPage::OnApply(closing);
}

CTextListFontPage::CTextListFontPage(const char* title)
    : CFontPage(kTextListFontPageTemplate, title) {}

const DialogTemplate* CTextListFontPage::PageDialogTemplate() const {
  return &TextListFontTemplate();
}

void CTextListFontPage::OnInitDialog() {
  if (!Window) return;
  InitFontControls();
  IDialogHost& host = *Window;
  host.LimitText(kFontPageListTextBox, kListTextBoxLimit);
  SetControlFont(kFontPageListTextBox);
  host.ListClear(kFontPageLineList);
  // Items are added in line order, and empty lines show their marker instead of blank text.
  for (int i = 0; i < GetLineCount(); ++i) host.ListAdd(kFontPageLineList, GetListText(i));
  // With no lines CurrentLine stays at -1, and OnEditUpdate then ignores whatever is typed into
  // the text box.
  if (GetLineCount() > 0) {
    host.ListSelect(kFontPageLineList, 0);
    CurrentLine = 0;
    char line[kLineReturnMax + 1];
    GetLine(0, line, sizeof line);
    host.SetText(kFontPageListTextBox, line);
    // Set after the first line is in the box, so that filling it does not count as an edit.
    TextsFilled = 1;
  }
  if (Data.Caption[0] != '\0') host.SetText(kFontPageTextLabel, Data.Caption);
  DrawSample();
}

// Writes the text box through to the current line at each change, so the lines need no collecting
// at the end.
void CTextListFontPage::OnEditUpdate(int controlId) {
  if (!Window) return;
  if (controlId == kFontPageSizeBox) {
    // A typed size is a change like any other: it must reach the element on OK.
    if (Initialised) SetModified();
    return;
  }
  if (controlId != kFontPageListTextBox || CurrentLine < 0 || CurrentLine >= GetLineCount())
    return;
  std::string text = Window->GetText(kFontPageListTextBox);
  if (text.size() > kLineEditMax) text.resize(kLineEditMax);
  // The line is stored before the list item is refreshed, because GetListText reads the stored
  // line and puts the marker in place of an empty one.
  SetLine(CurrentLine, text.c_str());
  Window->ListSetText(kFontPageLineList, CurrentLine, GetListText(CurrentLine));
  // Selected again so that the list keeps pointing at the line being edited.
  Window->ListSelect(kFontPageLineList, CurrentLine);
  if (TextsFilled == 1) SetModified();
}

void CTextListFontPage::OnSelChange(int controlId) {
  if (!Window) return;
  if (controlId != kFontPageLineList) {
    CFontPage::OnSelChange(controlId);
    return;
  }
  const int item = Window->ListSelection(kFontPageLineList);
  if (item < 0 || item >= GetLineCount()) return;
  // Switched before the text box is filled: if filling it raises an edit update, the text goes to
  // the line just chosen and does not overwrite the one left behind.
  CurrentLine = item;
  char line[kLineReturnMax + 1];
  GetLine(item, line, sizeof line);
  Window->SetText(kFontPageListTextBox, line);
  DrawSample();
  SetModified();
}

// Data.Text receives just what the text box shows, cut to 254 characters. The edited lines are
// already in Lines and are read through GetLine.
int CTextListFontPage::OnApply(int closing) {
  if (Window) {
    std::string text = Window->GetText(kFontPageListTextBox);
    if (text.size() > kListApplyTextMax) text.resize(kListApplyTextMax);
    CopyPageText(Data.Text, text.c_str());
    DrawSample();
  }
  return CFontPage::OnApply(closing);
}

int CTextListFontPage::AddLine(const char* text) {
  if (GetLineCount() >= kTextListMaxLines) return SetLastErrorCode(ERR_INVALID_PARAMETER);
  Lines.emplace_back(text ? text : "");
  return ERR_SUCCESS;
}

int CTextListFontPage::GetLine(int index, char* buffer, size_t max) const {
  if (index < 0 || index >= GetLineCount()) {
    // The buffer is emptied even on failure, so a caller that ignores the result reads "".
    CopyPageText(buffer, max, "");
    return SetLastErrorCode(ERR_INVALID_PARAMETER);
  }
  const std::string& line = Lines[static_cast<size_t>(index)];
  // A line whose text is the marker itself is also handed out as empty.
  const char* text = line == kEmptyLineText ? "" : line.c_str();
  // A larger buffer gains nothing: the copy stops at 255 characters, although a line may hold up
  // to 1999 from the text box.
  if (max > kLineReturnMax + 1) max = kLineReturnMax + 1;
  CopyPageText(buffer, max, text);
  return ERR_SUCCESS;
}

std::string CTextListFontPage::GetListText(int index) const {
  if (index < 0 || index >= GetLineCount()) return {};
  const std::string& line = Lines[static_cast<size_t>(index)];
  return line.empty() ? kEmptyLineText : line;
}

// Changes the stored line alone; refreshing the list item is up to the caller, as OnEditUpdate
// does. Null empties the line.
int CTextListFontPage::SetLine(int index, const char* text) {
  if (index < 0 || index >= GetLineCount()) return SetLastErrorCode(ERR_INVALID_PARAMETER);
  Lines[static_cast<size_t>(index)] = text ? text : "";
  return ERR_SUCCESS;
}
