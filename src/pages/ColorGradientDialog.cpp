/*
 * Runs a modal dialog for choosing a solid colour or a two-colour gradient, and draws the previews
 * pixel by pixel. A fill style is one code, shading 1 to 6 plus ten times the variant's index, and
 * DrawStep turns each code into lines. The handlers change Color1, Color2, GradientSwitch, Shading
 * and Variant, and RepaintAll then draws everything from these members. Control positions are in
 * dialog units, while the drawing works in pixels taken from the controls' actual rectangles.
 */
#include "pages/ColorGradientDialog.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "pages/PropertyPage.h"
#include "platform/PropertySheetHost.h"
#include "platform/WindowMessage.h"

namespace {

DialogControl Control(int id, ControlKind kind, const char* text, int x, int y, int width,
                      int height, uint32_t style = 0) {
  return TemplateControl(kColorGradientTemplate, id, kind, text, x, y, width, height, style);
}

DialogTemplate BuildTemplate() {
  DialogTemplate dialog;
  dialog.Number = kColorGradientTemplate;
  dialog.Caption = "Color and Gradient";
  dialog.Width = 282;
  dialog.Height = 204;
  auto& c = dialog.Controls;
  c.push_back(Control(-1, ControlKind::GroupBox, "Type", 7, 4, 84, 42));
  // The first radio button of each set starts a group, so choosing a type does not clear the
  // shading style.
  c.push_back(Control(kGradientSolidRadio, ControlKind::RadioButton, "&Solid", 14, 16, 70, 10,
                      kGroupStart));
  c.push_back(
      Control(kGradientGradientRadio, ControlKind::RadioButton, "&Gradient", 14, 30, 70, 10));
  c.push_back(Control(-1, ControlKind::GroupBox, "Shading styles", 7, 50, 84, 94));
  c.push_back(Control(kShadingHorizontalRadio, ControlKind::RadioButton, "Hori&zontal", 14, 62, 72,
                      10, kGroupStart));
  c.push_back(
      Control(kShadingVerticalRadio, ControlKind::RadioButton, "&Vertical", 14, 75, 72, 10));
  c.push_back(
      Control(kShadingDiagonalUpRadio, ControlKind::RadioButton, "Diagonal &up", 14, 88, 72, 10));
  c.push_back(Control(kShadingDiagonalDownRadio, ControlKind::RadioButton, "Diagonal &down", 14,
                      101, 72, 10));
  c.push_back(
      Control(kShadingCornerRadio, ControlKind::RadioButton, "&From corner", 14, 114, 72, 10));
  c.push_back(
      Control(kShadingCenterRadio, ControlKind::RadioButton, "F&rom center", 14, 127, 72, 10));
  c.push_back(Control(-1, ControlKind::GroupBox, "Colors", 7, 148, 134, 30));
  c.push_back(Control(kGradientColor1Field, ControlKind::Picture, "", 14, 160, 34, 13));
  c.push_back(Control(kGradientColor1Button, ControlKind::PushButton, "...", 50, 160, 16, 13));
  c.push_back(Control(kGradientColor2Field, ControlKind::Picture, "", 82, 160, 34, 13));
  c.push_back(Control(kGradientColor2Button, ControlKind::PushButton, "...", 118, 160, 16, 13));
  c.push_back(Control(-1, ControlKind::GroupBox, "Fill Styles", 98, 4, 177, 140));
  c.push_back(Control(kVariantPreview1, ControlKind::Picture, "", 106, 16, 36, 36));
  c.push_back(Control(kVariantPreview2, ControlKind::Picture, "", 148, 16, 36, 36));
  c.push_back(Control(kVariantPreview3, ControlKind::Picture, "", 190, 16, 36, 36));
  c.push_back(Control(kVariantPreview4, ControlKind::Picture, "", 232, 16, 36, 36));
  c.push_back(Control(kLargeFillPreview, ControlKind::Picture, "", 148, 60, 78, 78));
  c.push_back(Control(kGradientOkButton, ControlKind::PushButton, "&OK", 148, 184, 40, 14,
                      kDefaultButton));
  c.push_back(Control(kGradientCancelButton, ControlKind::PushButton, "&Cancel", 192, 184, 40, 14));
  c.push_back(Control(kGradientHelpButton, ControlKind::PushButton, "&Help", 236, 184, 40, 14));
  return dialog;
}

// The order fixes the numbers: the radio button at index k stands for Shading k + 1.
constexpr int kShadingRadios[6] = {kShadingHorizontalRadio,   kShadingVerticalRadio,
                                   kShadingDiagonalUpRadio,   kShadingDiagonalDownRadio,
                                   kShadingCornerRadio,       kShadingCenterRadio};
// The preview at index k stands for Variant k + 1 and adds 10 * k to the fill code.
constexpr int kVariantPreviews[4] = {kVariantPreview1, kVariantPreview2, kVariantPreview3,
                                     kVariantPreview4};

bool IsAnyOf(int code, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

uint32_t Channel(uint32_t packed, int shift) { return (packed >> shift) & 0xFFu; }

// Colour i of m steps from start to end, worked out for each of the three low bytes by itself.
// From 0 to 255, step 1 of 4 gives 0 + 255 / 4 = 63; from 255 to 0 it gives 255 - 63 = 192. Step m
// gives the end colour exactly.
uint32_t Blend(uint32_t start, uint32_t end, int i, int m) {
  // ComputeFillPreview halves n for codes 26 and 36, so n = 1 gives m = 0 and would divide by zero
  // below.
  if (m == 0) return start;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int s = static_cast<int>(Channel(start, shift));
    const int e = static_cast<int>(Channel(end, shift));
    const int value = s + (e - s) * i / m;  // toward zero
    out |= static_cast<uint32_t>(value & 0xFF) << shift;
  }
  return out;
}

void Plot(PixelBlock& block, int x, int y, uint32_t color) {
  // DrawStep relies on this clipping: its lines run to coordinate n and sometimes start there, one
  // past the last pixel.
  if (x >= 0 && y >= 0 && x < block.Width && y < block.Height) block.At(x, y) = color;
}

// A 1-pixel line that leaves out its end point.
void Line(PixelBlock& block, int x1, int y1, int x2, int y2, uint32_t color) {
  // Bresenham's method in whole numbers, with dy kept negative; error tells which axis moves next.
  // From (0, 0) to (3, 1) it sets (0, 0), (1, 0) and (2, 1). Equal end points set nothing.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1, y = y1;
  while (x != x2 || y != y2) {
    Plot(block, x, y, color);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

// The segments of one step of a fill style.
void DrawStep(PixelBlock& block, int code, int n, int i, uint32_t color) {
  // The mirrored styles draw two lines a step, working from opposite sides to the middle, so they
  // move on by one pixel every second step.
  const int h = i / 2;
  switch (code) {
    case 1: case 11:
      Line(block, 0, i, n, i, color);
      break;
    case 2: case 12:
      Line(block, i, 0, i, n, color);
      break;
    case 3: case 13:
      // The diagonal grows from the top left corner until i = n, then shrinks towards the bottom
      // right. With n = 4, step 6 runs from (2, 4) to (4, 2), of which only (3, 3) lies inside the
      // block.
      if (i < n) Line(block, 0, i, i, 0, color);
      else Line(block, i - n, n, n, i - n, color);
      break;
    case 4: case 14:
      if (i < n) Line(block, n - i, 0, n, i, color);
      else Line(block, 0, i - n, 2 * n - i, n, color);
      break;
    case 5:
      Line(block, 0, i, i, i, color);
      Line(block, i, i, i, 0, color);
      break;
    case 15:
      Line(block, n - i, 0, n - i, i, color);
      Line(block, n - i, i, n, i, color);
      break;
    case 25:
      Line(block, 0, n - i, i, n - i, color);
      Line(block, i, n - i, i, n, color);
      break;
    case 35:
      Line(block, n, n - i, n - i, n - i, color);
      Line(block, n - i, n - i, n - i, n, color);
      break;
    case 21: case 31:
      Line(block, 0, h, n, h, color);
      Line(block, 0, n - 1 - h, n, n - 1 - h, color);
      break;
    case 22: case 32:
      Line(block, h, 0, h, n, color);
      Line(block, n - h, 0, n - h, n, color);
      break;
    case 23: case 33:
      Line(block, 0, h, h, 0, color);
      Line(block, n - h, n, n, n - h, color);
      break;
    case 24: case 34:
      Line(block, n - h, 0, n, h, color);
      Line(block, 0, n - h, h, n, color);
      break;
    case 26: case 36:
      Line(block, i, i, n - i, i, color);
      Line(block, n - i, i, n - i, n - i, color);
      Line(block, n - i, n - i, i, n - i, color);
      Line(block, i, n - i, i, i, color);
      // The lines are empty once the square has shrunk to a point. With n = 8 that is step 4, so
      // the centre (4, 4) gets its colour from this call in step 3.
      Plot(block, i + 1, i + 1, color);
      break;
    default:  // 6, 16 and codes without a drawing
      break;
  }
}

PixelBlock Cut(const PixelBlock& block, int width, int height) {
  // Only ever cuts: a size larger than the block is brought down to the block's own, and a
  // negative one to 0.
  width = std::clamp(width, 0, block.Width);
  height = std::clamp(height, 0, block.Height);
  if (width == block.Width && height == block.Height) return block;
  PixelBlock out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.At(x, y) = block.At(x, y);
  return out;
}

PixelBlock Solid(int width, int height, uint32_t pixel) {
  return PixelBlock(std::max(width, 0), std::max(height, 0), pixel);
}

}  // namespace

// Swaps the lowest and the third byte and drops the top one: 0x0000FF becomes 0xFF0000.
uint32_t PackedToPixel(uint32_t packed) {
  return (Channel(packed, 0) << 16) | (Channel(packed, 8) << 8) | Channel(packed, 16);
}

// Draws an n x n block by laying one line, or one set of lines, for each step of the blend. An n
// of 0 or less gives an empty block.
PixelBlock ComputeFillPreview(int n, int code, uint32_t color1, uint32_t color2, int gradientSwitch,
                              bool greyed) {
  if (n <= 0) return PixelBlock();
  uint32_t start = color1, end = color2;
  // These codes are drawn with the same lines as their partners, so exchanging the colours is what
  // tells them apart. The corner styles 5, 15, 25 and 35 are not listed, as each starts from a
  // different corner.
  if (IsAnyOf(code, {11, 12, 13, 14, 31, 32, 33, 34, 36})) std::swap(start, end);
  // Must follow the swap: a solid fill is color1 for the swapped codes too. Grey comes last and
  // overrides both.
  if (gradientSwitch == 0) start = end = color1;
  if (greyed) start = end = kButtonFaceColor;  // grey, the same in either byte order

  int m = n;
  // A diagonal has to cross both width and height, which takes 2 * n steps; the squares of 26 and
  // 36 close in from all sides and meet after n / 2.
  if (IsAnyOf(code, {3, 4, 13, 14, 23, 24, 33, 34})) m = 2 * n;
  else if (code == 26 || code == 36) m = n / 2;

  // The block begins in the start colour, which stays where no line falls and fills the whole
  // block for a code without a drawing.
  PixelBlock block(n, n, PackedToPixel(start));
  // Step m is included so that the end colour is reached. The blend is done on packed colours and
  // converted afterwards.
  for (int i = 0; i <= m; ++i) DrawStep(block, code, n, i, PackedToPixel(Blend(start, end, i, m)));
  return block;
}

void DrawFillPreview(IDialogHost& host, int controlId, int code, uint32_t color1, uint32_t color2,
                     int gradientSwitch, bool greyed) {
  const ClientRect rect = host.ControlRect(controlId);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const int n = std::min(width, height);
  if (n <= 1) return;
  const PixelBlock fill = ComputeFillPreview(n, code, color1, color2, gradientSwitch, greyed);
  // Painting starts at (1, 1) to leave the first row and column to the frame. A 36 x 36 control
  // gets a 35 x 35 piece, reaching pixel 35, and PaintVariantMarks later covers that last row and
  // column.
  host.PaintPixels(controlId, 1, 1, Cut(fill, width - 1, height - 1));
}

// --- CColorGradientDialog

const DialogTemplate& CColorGradientDialog::Template() {
  static const DialogTemplate dialog = BuildTemplate();
  return dialog;
}

// Returns 1 for OK and 0 for every other ending. The handlers write straight into the members, so
// the caller must look at the result before using them.
int CColorGradientDialog::DoModal(CWindowObject* owner) {
  Owner = owner;
  const int result = DialogRunner().RunDialog(Template(), *this);
  BindWindow(nullptr);
  SetInitialised(false);
  Owner = nullptr;
  return result == 1 ? 1 : 0;
}

void CColorGradientDialog::OnInitDialog() {
  if (!Window) return;
  // The four controls whose keys OnControlKey acts on.
  Window->WantKeys(kGradientColor2Button);
  Window->WantKeys(kVariantPreview1);
  Window->WantKeys(kVariantPreview2);
  Window->WantKeys(kVariantPreview3);
  Window->Enable(kGradientSolidRadio, true);
  Window->Enable(kGradientGradientRadio, true);
  Window->SetChecked(kGradientSolidRadio, GradientSwitch == 0);
  Window->SetChecked(kGradientGradientRadio, GradientSwitch != 0);
  EnableGradientControls(GradientSwitch != 0);
  for (int k = 0; k < 6; ++k) Window->SetChecked(kShadingRadios[k], Shading == k + 1);
  // The locks come after the general enabling above, which would otherwise undo them. DialogLocks
  // 3 disables both type buttons and leaves the type as it was set.
  if (DialogLocks & 0x1) Window->Enable(kGradientSolidRadio, false);
  if (DialogLocks & 0x2) Window->Enable(kGradientGradientRadio, false);
  RepaintAll();
}

void CColorGradientDialog::EnableGradientControls(bool enabled) {
  // The second colour stays locked whatever the switch says.
  Window->Enable(kGradientColor2Button, enabled && !(DialogLocks & 0x4));
  for (int id : kShadingRadios) Window->Enable(id, enabled);
  for (int id : kVariantPreviews) Window->Enable(id, enabled);
  Window->Enable(kLargeFillPreview, enabled);
  // Both solid and gradient fills use the first colour, so its button stays enabled.
  Window->Enable(kGradientColor1Button, true);
}

void CColorGradientDialog::OnCommand(int controlId) {
  if (!Window) return;
  // PaintPreviews hides these two while Shading is 6. They are shown again here so that they
  // return when another style is chosen; the repaint at the end hides them once more if it is
  // still 6.
  Window->Show(kVariantPreview1, true);
  Window->Show(kVariantPreview2, true);
  switch (controlId) {
    case kGradientOkButton:
      Window->EndDialog(1);
      return;
    case kGradientCancelButton:
      Window->EndDialog(0);
      return;
    case kGradientHelpButton:
      SheetHost().ShowHelp(HelpFilePath(), kColorGradientHelpTopic);
      break;
    case kGradientColor1Button:
    case kGradientColor2Button: {
      uint32_t& color = controlId == kGradientColor1Button ? Color1 : Color2;
      // The chooser works on a copy, so the colour changes only when it reports success.
      uint32_t chosen = color;
      if (Window->ChooseColor(chosen, SharedCustomColors())) color = chosen;
      break;
    }
    case kGradientSolidRadio:
      GradientSwitch = 0;
      EnableGradientControls(false);
      break;
    case kGradientGradientRadio:
      GradientSwitch = 1;
      EnableGradientControls(true);
      break;
    case kVariantPreview1:
    case kVariantPreview2:
    case kVariantPreview3:
    case kVariantPreview4:
      Variant = controlId == kVariantPreview1   ? 1
                : controlId == kVariantPreview2 ? 2
                : controlId == kVariantPreview3 ? 3
                                                : 4;
      break;
    default:
      for (int k = 0; k < 6; ++k) {
        if (controlId == kShadingRadios[k]) {
          Shading = k + 1;
          // A new style starts at its first variant. From the centre that is variant 3, since
          // codes 6 and 16 have no drawing.
          Variant = Shading == 6 ? 3 : 1;
        }
      }
      break;
  }
  RepaintAll();
}

// Finds the preview under the mouse and treats the click as its command. Hidden and disabled
// previews are passed over, so a click changes nothing while the fill is solid.
void CColorGradientDialog::OnLButtonDown(int /*keys*/, int x, int y) {
  if (!Window) return;
  for (int id : kVariantPreviews) {
    if (!Window->IsShown(id) || !Window->IsEnabled(id)) continue;
    const ClientRect rect = Window->ControlRect(id);
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
      OnCommand(id);
      return;
    }
  }
}

void CColorGradientDialog::OnControlKey(int controlId, int virtualKey) {
  if (!Window) return;
  int variant = 4;
  if (virtualKey == kKeyTab) {
    // Tab walks through the variants: from the second colour button to variant 1, then from each
    // of the first three previews to the next.
    switch (controlId) {
      case kGradientColor2Button: variant = 1; break;
      case kVariantPreview1: variant = 2; break;
      case kVariantPreview2: variant = 3; break;
      case kVariantPreview3: variant = 4; break;
      default: return;
    }
  } else if (controlId != kGradientColor2Button && controlId != kVariantPreview1 &&
             controlId != kVariantPreview2 && controlId != kVariantPreview3) {
    return;
  }
  // For shading from the centre, a variant of 1 or 2 is raised to 3 here, so the choice never
  // lands on a hidden preview.
  SelectVariant(variant);
  RepaintAll();
}

void CColorGradientDialog::SelectVariant(int variant) {
  // From the centre there are only the mirrored variants; the first two are hidden.
  if (Shading == 6 && variant < 3) variant = 3;
  Variant = variant;
}

void CColorGradientDialog::OnPaint() {
  if (!Window) return;
  RepaintAll();
}

void CColorGradientDialog::PaintColorFields() {
  const struct {
    int Id;
    bool Face;
    // Face set means the field is painted in the button colour instead of its own: the first field
    // under lock 0x4, the second while the fill is solid.
    uint32_t Color;
  } fields[2] = {{kGradientColor1Field, (DialogLocks & 0x4) != 0, Color1},
                 {kGradientColor2Field, GradientSwitch == 0, Color2}};
  for (const auto& field : fields) {
    const ClientRect rect = Window->ControlRect(field.Id);
    // Leaves a border of 3 pixels on each side: a 40 x 20 field gets a 34 x 14 patch at (3, 3).
    const int width = rect.right - rect.left - 6;
    const int height = rect.bottom - rect.top - 6;
    if (width <= 0 || height <= 0) continue;
    const uint32_t pixel = field.Face ? kButtonFaceColor : PackedToPixel(field.Color);
    Window->PaintPixels(field.Id, 3, 3, Solid(width, height, pixel));
  }
}

void CColorGradientDialog::PaintPreviews() {
  const bool greyed = (DialogLocks & 0x4) != 0;
  for (int k = 0; k < 4; ++k) {
    const int id = kVariantPreviews[k];
    // Shading 3 gives the codes 3, 13, 23 and 33 from left to right.
    const int code = Shading + 10 * k;
    if (code == 6 || code == 16) {
      Window->Show(id, false);
      continue;
    }
    DrawFillPreview(*Window, id, code, Color1, Color2, GradientSwitch, greyed);
  }
  // The large preview is drawn by the same function, so it matches the small one with the same
  // code.
  DrawFillPreview(*Window, kLargeFillPreview, CurrentCode(), Color1, Color2, GradientSwitch,
                  greyed);
}

void CColorGradientDialog::PaintVariantMarks() {
  for (int k = 0; k < 4; ++k) {
    const int id = kVariantPreviews[k];
    if (!Window->IsShown(id)) continue;
    const ClientRect rect = Window->ControlRect(id);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) continue;
    // Unchosen previews get a ring in the button colour, which wipes out the mark of the variant
    // chosen before.
    const uint32_t ring = Variant == k + 1 ? 0x000000u : kButtonFaceColor;
    // Four strips, one pixel thick, make the ring: top, bottom, left and right. On a 36 x 36
    // control they lie at 0 and 35.
    Window->PaintPixels(id, 0, 0, Solid(width, 1, ring));
    Window->PaintPixels(id, 0, height - 1, Solid(width, 1, ring));
    Window->PaintPixels(id, 0, 0, Solid(1, height, ring));
    Window->PaintPixels(id, width - 1, 0, Solid(1, height, ring));
  }
}

// The marks must come last: PaintPreviews decides which previews are shown, and its fills run
// under the ring's right and bottom edges.
void CColorGradientDialog::RepaintAll() {
  PaintColorFields();
  PaintPreviews();
  PaintVariantMarks();
}
