/*
 * Edits a repeating line pattern with its width, stretch factor and colour, all held in Data, and
 * draws a preview from them. Pattern buttons, default list and edits each update Data in their own
 * handler and then invalidate the preview, which OnPaint redraws through PreviewPicture.
 * OnEditUpdate clamps silently while the user types, so Data can differ from the text in an edit;
 * OnKillActive checks the text itself and reports what is out of range. The free functions convert
 * between the flag array and a bit mask.
 */
#include "pages/LinePatternPage.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Pattern button ids must run without a gap, since OnCommand subtracts the first one to get the
// position. Another control with an id inside that run would be taken for a pattern button.
enum {
  kFirstPatternButton = 21103,  // flag i on button 21103 + i
  kColorField = 1023,
  kColorButton = 1024,
  kWidthEdit = 21121,
  kFactorEdit = 21120,
  kDefaultList = 21088,
  kPreviewField = 1021,
};

constexpr int kFactorMin = 1;
constexpr int kFactorMax = 30;
constexpr float kWidthMin = 0.1f;
constexpr float kWidthMax = 10.0f;

DialogControl Operable(int id, ControlKind kind, const char* text, int x, int y, int width,
                       int height, uint32_t style = 0) {
  return {id, kind, text, x, y, width, height, style, PageHelpContext(kLinePatternPageTemplate, id)};
}

// For controls without a help context. Pictures that OnPaint draws into still need an id of their
// own; labels and the group box keep -1.
DialogControl Static(ControlKind kind, const char* text, int x, int y, int width, int height,
                     int id = -1) {
  return {id, kind, text, x, y, width, height, 0, 0};
}

const DialogTemplate& LinePatternTemplate() {
  static const DialogTemplate layout = [] {
    DialogTemplate t;
    t.Number = kLinePatternPageTemplate;
    t.Controls.push_back(Static(ControlKind::GroupBox, "", 7, 5, 204, 62));
    for (int i = 0; i < kLinePatternPositions; ++i) {
      // Each position is a radio button of its own group: the page decides its state.
      t.Controls.push_back(Operable(kFirstPatternButton + i, ControlKind::RadioButton, "",
                                    15 + i * 12, 14, 12, 12, kGroupStart));
    }
    const DialogControl rest[] = {
        Static(ControlKind::Picture, "", 13, 32, 190, 27, kPreviewField),
        Static(ControlKind::Label, "&Default Patterns", 218, 7, 75, 10),
        Operable(kDefaultList, ControlKind::ListBox, "", 218, 19, 75, 60),
        Static(ControlKind::Label, "Line &Width:", 15, 80, 50, 10),
        Operable(kWidthEdit, ControlKind::Edit, "", 70, 78, 35, 13),
        Static(ControlKind::Label, "0.1 - 10.0", 112, 80, 45, 10),
        Static(ControlKind::Label, "&Factor:", 15, 100, 50, 10),
        Operable(kFactorEdit, ControlKind::Edit, "", 70, 98, 35, 13, kDigitsOnly),
        Static(ControlKind::Label, "1 - 30", 112, 100, 45, 10),
        Static(ControlKind::Label, "&Color:", 15, 120, 50, 10),
        Static(ControlKind::Picture, "", 70, 118, 35, 14, kColorField),
        Operable(kColorButton, ControlKind::PushButton, "...", 112, 118, 20, 14),
    };
    t.Controls.insert(t.Controls.end(), std::begin(rest), std::end(rest));
    return t;
  }();
  return layout;
}

// 0x00BBGGRR as a picture pixel 0xRRGGBB.
uint32_t PixelFromColor(uint32_t color) {
  // Red and blue change places and green stays: 0x00102030 becomes 0x302010. The top byte is
  // dropped.
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

struct DefaultPattern {
  const char* Name;
  uint32_t Bits;  // flag i = bit i
};

// The index here is also the item number given to the list, so OnSelChange can look up a selection
// directly.
constexpr DefaultPattern kDefaultPatterns[kDefaultPatternCount] = {
    {"Empty", 0x0000},
    {"Dots", 0x1111},      // 0, 4, 8, 12
    {"Dashes", 0x00FF},    // 0 to 7
    {"Dash-Dot", 0x041F},  // 0 to 4 and 10
    {"Solid", 0xFFFF},
};

}  // namespace

const char* DefaultPatternName(int item) {
  if (item < 0 || item >= kDefaultPatternCount) return nullptr;
  return kDefaultPatterns[item].Name;
}

// An item out of range returns false and leaves the flags untouched.
bool DefaultPatternFlags(int item, int flags[kLinePatternPositions]) {
  if (item < 0 || item >= kDefaultPatternCount) return false;
  for (int i = 0; i < kLinePatternPositions; ++i) flags[i] = (kDefaultPatterns[item].Bits >> i) & 1;
  return true;
}

// Bit 0 is the first position, so 0x05 sets flags 0 and 2. Bits beyond the last position are
// ignored.
void PatternToFlags(uint32_t pattern, int flags[kLinePatternPositions]) {
  for (int i = 0; i < kLinePatternPositions; ++i) flags[i] = (pattern >> i) & 1;
}

// The reverse of PatternToFlags; any nonzero flag counts as set.
uint32_t PatternFromFlags(const int flags[kLinePatternPositions]) {
  uint32_t pattern = 0;
  for (int i = 0; i < kLinePatternPositions; ++i) {
    if (flags[i]) pattern |= 1u << i;
  }
  return pattern;
}

CLinePatternPage::CLinePatternPage(const char* title)
    : CPropertyPage(kLinePatternPageTemplate, title) {}

const DialogTemplate* CLinePatternPage::PageDialogTemplate() const { return &LinePatternTemplate(); }

// Draws the frame and background first, so that when the width, factor or size rules out a line,
// the early returns still give a complete, empty preview.
PixelBlock CLinePatternPage::PreviewPicture(const LinePatternPageData& data, int width,
                                            int height, uint32_t frame) {
  PixelBlock picture(width, height, frame);
  const uint32_t color = PixelFromColor(data.Color);
  // A white line gets a black background, since it would vanish on the usual white.
  const uint32_t background = (data.Color & 0xFFFFFF) == 0xFFFFFF ? 0x000000 : 0xFFFFFF;
  for (int y = 2; y < height - 2; ++y) {
    for (int x = 2; x < width - 2; ++x) picture.At(x, y) = background;
  }
  const int right = width;
  // The line keeps 10 pixels clear at either end, so a picture less than 20 wide has no room for
  // it.
  if (right - 10 <= 9) return picture;
  const float lineWidth = data.Width;
  if (!(lineWidth >= 0.0f && lineWidth <= 10.0f)) return picture;  // also NaN
  // The fraction is cut off: 2.7 draws 2 rows, and a width below 1 draws none. The range test
  // above must come first, as casting NaN to int is undefined.
  const int rows = static_cast<int>(lineWidth);
  const int factor = data.Factor;
  // Also keeps a factor of 0 out of the division below.
  if (factor < kFactorMin || factor > kFactorMax) return picture;
  // Centres the line: with height 50 and 3 rows, top is 24 and rows 24 to 26 are filled.
  const int top = height / 2 - rows / 2;
  for (int x = 10; x < right - 10; ++x) {
    // Each flag covers factor pixels, and the pattern starts again after the last one. With factor
    // 3, x from 10 to 12 uses flag 0 and x = 13 uses flag 1. A clear flag leaves the background
    // showing.
    if (!data.Flags[((x - 10) / factor) % kLinePatternPositions]) continue;
    for (int y = top; y < top + rows; ++y) {
      // Kept inside the frame.
      if (y >= 2 && y < height - 2 && x < width - 2) picture.At(x, y) = color;
    }
  }
  return picture;
}

void CLinePatternPage::OnInitDialog() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  window->LimitText(kWidthEdit, 6);
  SetFloatText(kWidthEdit, Data.Width);
  window->LimitText(kFactorEdit, 3);
  window->AttachUpDown(kFactorEdit, kFactorMin, kFactorMax, Data.Factor);
  // Cleared first so that names already in the list are not doubled.
  window->ListClear(kDefaultList);
  for (int item = 0; item < kDefaultPatternCount; ++item) {
    window->ListAdd(kDefaultList, DefaultPatternName(item), item);
  }
  for (int i = 0; i < kLinePatternPositions; ++i) {
    window->SetChecked(kFirstPatternButton + i, Data.Flags[i] != 0);
  }
}

void CLinePatternPage::OnPaint() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  const ClientRect field = window->ControlRect(kColorField);
  // Three pixels on each side stay unpainted for the field's border; a field too small for that is
  // skipped.
  const int fieldWidth = field.right - field.left - 6;
  const int fieldHeight = field.bottom - field.top - 6;
  if (fieldWidth > 0 && fieldHeight > 0) {
    window->PaintPixels(kColorField, 3, 3,
                        PixelBlock(fieldWidth, fieldHeight, PixelFromColor(Data.Color)));
  }
  const ClientRect preview = window->ControlRect(kPreviewField);
  const int width = preview.right - preview.left;
  const int height = preview.bottom - preview.top;
  // The picture is made at full size and copied without its 2-pixel border, so a field of 100 x 30
  // gets 96 x 26 pixels at (2, 2). Sizes up to 4 would leave nothing to copy.
  if (width > 4 && height > 4) {
    // Only the inside: the field keeps its frame.
    const PixelBlock whole = PreviewPicture(Data, width, height, kButtonFaceColor);
    PixelBlock inside(width - 4, height - 4);
    for (int y = 0; y < inside.Height; ++y) {
      for (int x = 0; x < inside.Width; ++x) inside.At(x, y) = whole.At(x + 2, y + 2);
    }
    window->PaintPixels(kPreviewField, 2, 2, inside);
  }
}

void CLinePatternPage::OnCommand(int controlId) {
  IDialogHost* window = GetWindow();
  if (!window) return;
  const int position = controlId - kFirstPatternButton;
  const bool patternButton = position >= 0 && position < kLinePatternPositions;
  if (!patternButton && controlId != kColorButton) return;

  // The result is not used: the command goes on with the width left in Data. The lower limit is 0
  // here, while OnEditUpdate and OnKillActive apply 0.1.
  ValidateFloat(kWidthEdit, Data.Width, 0.0f, kWidthMax, "Invalid Line Width");
  // Brings the text back in line with Data: a typed 45 was clamped to 30 in OnEditUpdate, and the
  // edit now shows 30.
  SetIntText(kFactorEdit, Data.Factor);
  if (controlId == kColorButton) {
    Data.Color = ChooseColorFor(Data.Color);
    window->InvalidateControl(kColorField);
  } else {
    // The new state is the opposite of the stored flag, not of the button, whose own state the
    // click may already have changed. This must come before the loop below, which reads all the
    // buttons back into Data.
    window->SetChecked(controlId, Data.Flags[position] == 0);
    // A pattern changed by hand no longer counts as one of the defaults, so the list selection is
    // removed.
    window->ListSelect(kDefaultList, -1);
  }
  SetFloatText(kWidthEdit, Data.Width);
  for (int i = 0; i < kLinePatternPositions; ++i) {
    Data.Flags[i] = window->IsChecked(kFirstPatternButton + i) ? 1 : 0;
  }
  window->InvalidateControl(kPreviewField);
  SetModified();
}

void CLinePatternPage::OnEditUpdate(int controlId) {
  IDialogHost* window = GetWindow();
  if (!window) return;
  if (controlId == kFactorEdit) {
    // Empty text or text without a leading number gives 0, which the clamp raises to 1. The edit
    // is not rewritten, so typing is not disturbed.
    const long typed = std::strtol(window->GetText(kFactorEdit).c_str(), nullptr, 10);
    Data.Factor = static_cast<int>(std::clamp<long>(typed, kFactorMin, kFactorMax));
    window->InvalidateControl(kPreviewField);
  } else if (controlId == kWidthEdit) {
    const float typed = GetFloatText(kWidthEdit);
    Data.Width = typed >= kWidthMin ? std::min(typed, kWidthMax) : kWidthMin;  // NaN: minimum
  } else {
    return;
  }
  // Text set while the page is still being initialised does not mark it as modified.
  if (IsInitialised()) {
    SetModified();
    window->InvalidateControl(kPreviewField);
  }
}

void CLinePatternPage::OnSelChange(int controlId) {
  IDialogHost* window = GetWindow();
  if (!window || controlId != kDefaultList) return;
  // If the list reports no valid item, the flags stay as they are and the buttons are simply set
  // to them again.
  DefaultPatternFlags(window->ListSelection(kDefaultList), Data.Flags);
  if (IsInitialised()) SetModified();
  for (int i = 0; i < kLinePatternPositions; ++i) {
    window->SetChecked(kFirstPatternButton + i, Data.Flags[i] != 0);
  }
  window->InvalidateControl(kPreviewField);
  // Replaces a width text that was out of range with the clamped value in use.
  SetFloatText(kWidthEdit, Data.Width);
}

bool CLinePatternPage::OnKillActive() {
  if (!GetWindow()) return true;
  bool valid = ValidateFloat(kWidthEdit, Data.Width, kWidthMin, kWidthMax, "Invalid Line Width");
  // ValidateInt stands before the && so that it runs even when the width has failed; the other way
  // round, a bad width would hide a bad factor.
  valid = ValidateInt(kFactorEdit, Data.Factor, kFactorMin, kFactorMax, "Invalid Factor") && valid;
  return valid;
}
