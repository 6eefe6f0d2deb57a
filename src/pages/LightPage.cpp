/*
 * Keeps a light direction in Data and shows it as a shaded ball. Arrow buttons and mouse drags
 * both set TurnSize and then call Turn, which rotates two components of the direction; PaintBall
 * then brings the vector back to unit length, renders the ball and paints it. The colour edits
 * take a separate path: OnInitDialog fills them from Data, and OnKillActive checks them and stores
 * them back. The ball itself depends on the direction alone, not on the colours typed.
 */
#include "pages/LightPage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/WindowMessage.h"

namespace {

constexpr CArrowPicturePage::ArrowRing kRing = {
    kLightTopLeft,     kLightTopCentre,  kLightTopRight,     kLightMiddleLeft,
    kLightMiddleRight, kLightBottomLeft, kLightBottomCentre, kLightBottomRight};

DialogControl Control(int id, ControlKind kind, const char* text, int x, int y, int width,
                      int height, uint32_t style = 0) {
  return TemplateControl(kLightPageTemplate, id, kind, text, x, y, width, height, style);
}

DialogTemplate BuildTemplate() {
  DialogTemplate page;
  page.Number = kLightPageTemplate;
  page.Caption = "Light";
  auto& c = page.Controls;
  CArrowPicturePage::AddPictureAndArrows(page, kLightPicture, kRing);
  c.push_back(Control(-1, ControlKind::Label, "&Rotation Step:", 8, 150, 60, 10));
  c.push_back(Control(kLightStepEdit, ControlKind::Edit, "", 70, 148, 30, 13));
  c.push_back(Control(-1, ControlKind::Label, "1 - 10", 112, 150, 28, 10));
  // The light's colours, one row per kind, one column per channel.
  c.push_back(Control(-1, ControlKind::Label, "Red", 214, 12, 24, 10));
  c.push_back(Control(-1, ControlKind::Label, "Green", 242, 12, 24, 10));
  c.push_back(Control(-1, ControlKind::Label, "Blue", 270, 12, 24, 10));
  c.push_back(Control(-1, ControlKind::Label, "&Ambient:", 170, 28, 42, 10));
  c.push_back(Control(kLightAmbientRed, ControlKind::Edit, "", 214, 26, 24, 13));
  c.push_back(Control(kLightAmbientGreen, ControlKind::Edit, "", 242, 26, 24, 13));
  c.push_back(Control(kLightAmbientBlue, ControlKind::Edit, "", 270, 26, 24, 13));
  c.push_back(Control(-1, ControlKind::Label, "&Diffuse:", 170, 46, 42, 10));
  c.push_back(Control(kLightDiffuseRed, ControlKind::Edit, "", 214, 44, 24, 13));
  c.push_back(Control(kLightDiffuseGreen, ControlKind::Edit, "", 242, 44, 24, 13));
  c.push_back(Control(kLightDiffuseBlue, ControlKind::Edit, "", 270, 44, 24, 13));
  c.push_back(Control(-1, ControlKind::Label, "&Specular:", 170, 64, 42, 10));
  c.push_back(Control(kLightSpecularRed, ControlKind::Edit, "", 214, 62, 24, 13));
  c.push_back(Control(kLightSpecularGreen, ControlKind::Edit, "", 242, 62, 24, 13));
  c.push_back(Control(kLightSpecularBlue, ControlKind::Edit, "", 270, 62, 24, 13));
  c.push_back(
      Control(kLightDisabledCheck, ControlKind::CheckBox, "&Light Disabled", 170, 88, 80, 12));
  return page;
}

// Validation order and messages of the colour edits; Row 0 ambient, 1 diffuse, 2 specular.
struct ColourCheck {
  int Id;
  int Row;
  int Channel;
  const char* Message;
};

// OnInitDialog and OnKillActive both walk this table. Its order sets the order of the messages,
// while Channel picks the array slot (0 red, 1 green, 2 blue), so rows can be reordered without
// mixing up colours.
constexpr ColourCheck kColourChecks[9] = {
    {kLightAmbientRed, 0, 0, "Invalid Red Ambient Value"},
    {kLightAmbientBlue, 0, 2, "Invalid Blue Ambient Value"},
    {kLightAmbientGreen, 0, 1, "Invalid Green Ambient Value"},
    {kLightDiffuseRed, 1, 0, "Invalid Red Diffuse Value"},
    {kLightDiffuseBlue, 1, 2, "Invalid Blue Diffuse Value"},
    {kLightDiffuseGreen, 1, 1, "Invalid Green Diffuse Value"},
    {kLightSpecularRed, 2, 0, "Invalid Red Specular Value"},
    {kLightSpecularBlue, 2, 2, "Invalid Blue Specular Value"},
    {kLightSpecularGreen, 2, 1, "Invalid Green Specular Value"},
};

// Returns a pointer into data, so callers can write through it. Any row other than 0 or 1 means
// specular.
float* RowOf(LightPageData& data, int row) {
  return row == 0 ? data.Ambient : row == 1 ? data.Diffuse : data.Specular;
}

// The range is settled before the cast because converting NaN or an out-of-range double to int is
// undefined. Fractions are cut off: 191.25 gives 191.
int ToChannel(double value) {
  if (!(value > 0.0)) return 0;  // NaN too
  if (value >= 255.0) return 255;
  return static_cast<int>(value);
}

}  // namespace

PixelBlock RenderLightBall(int width, const float direction[3]) {
  int w = width;
  // An odd side gives the ball a true centre pixel: 100 becomes 99 with h = 49, and the loops run
  // from -49 to 49. A width of 0 becomes -1 and yields an empty block.
  if (w % 2 == 0) --w;
  if (w <= 0) return PixelBlock();
  PixelBlock ball(w, w, 0);
  const int h = (w - 1) / 2;
  // A single pixel has radius 0, which would be a division by zero below.
  if (h == 0) return ball;
  const double dx = direction[0], dy = direction[1], dz = direction[2];
  for (int r = -h; r <= h; ++r) {
    for (int k = -h; k <= h; ++k) {
      if (k * k + r * r > h * h) continue;
      const double u = static_cast<double>(k) / h;
      const double v = static_cast<double>(r) / h;
      // Height of the unit sphere above (u, v), which makes (u, v, nz) the surface normal. At the
      // rim, rounding can push the difference just below zero; fabs keeps sqrt from returning NaN.
      const double nz = std::sqrt(std::fabs(1.0 - u * u - v * v));
      // The direction points away from the light, so the dot product is negated to be positive on
      // the lit side. With direction (0, 0, -1) the centre has normal (0, 0, 1) and d = 1.
      const double d = -(u * dx + v * dy + nz * dz);
      double diffuse = 0.5;
      double specular = 0.0;
      if (d > 0.0) {
        diffuse = 0.5 + 1.5 * 0.5 * d;
        // The z part of the reflected ray, the viewer looking along z. The high power keeps the
        // highlight small. For d = 1 at the centre it is -1 + 2 = 1, so specular is 0.75 and
        // diffuse 1.25: red 441.25 is capped at 255 and green and blue are 191. Unlit pixels get
        // red 100 and no green or blue.
        const double reflected = dz + 2.0 * d * nz;
        if (reflected > 0.0) specular = std::pow(reflected, 47) * 1.5 * 0.5;
      }
      const int red = ToChannel(specular * 255.0 + diffuse * 200.0);
      const int green = ToChannel(specular * 255.0);
      const int blue = green;
      // Row r counts upwards from the centre; picture rows run from the top.
      ball.At(k + h, h - r) = (static_cast<uint32_t>(red) << 16) |
                              (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue);
    }
  }
  return ball;
}

CLightPage::CLightPage(const char* title)
    : CArrowPicturePage(kLightPageTemplate, title, kLightPicture, kRing, kLightTopLeft,
                        kLightTopRight) {}

const DialogTemplate* CLightPage::PageDialogTemplate() const {
  static const DialogTemplate page = BuildTemplate();
  return &page;
}

void CLightPage::OnInitDialog() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  window->SetChecked(kLightDisabledCheck, Data.LightDisabled == 1);
  // Four characters leave room for values such as 0.25.
  for (const ColourCheck& field : kColourChecks) {
    window->LimitText(field.Id, 4);
    SetFloatText(field.Id, RowOf(Data, field.Row)[field.Channel]);
  }
  window->AttachUpDown(kLightStepEdit, 1, 10, 1);
  SetIntText(kLightStepEdit, 1);
  SetUpArrows();
  window->InvalidateControl(kLightPicture);
}

void CLightPage::OnPaint() {
  if (GetWindow()) PaintBall();
}

// Needs a window, since the pointer is used without a test. It also changes Data: the direction is
// normalised in place, which removes the rounding drift of repeated turns and scales a vector from
// SetData that is not of unit length.
void CLightPage::PaintBall() {
  IDialogHost* window = GetWindow();
  float* d = Data.Direction;
  const double length = std::sqrt(static_cast<double>(d[0]) * d[0] +
                                  static_cast<double>(d[1]) * d[1] +
                                  static_cast<double>(d[2]) * d[2]);
  // A zero or non-finite vector cannot be scaled and stays as it is; a zero one gives an evenly
  // dark red ball.
  if (length > 0.0 && std::isfinite(length)) {
    for (int i = 0; i < 3; ++i) d[i] = static_cast<float>(d[i] / length);
  }
  const ClientRect frame = window->ControlRect(kLightPicture);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) return;
  PixelBlock ball = RenderLightBall(width, d);
  // The square goes to the frame's top-left corner; what falls below the frame is cut.
  const int rows = std::min(ball.Height, height);
  if (Picture.Width != ball.Width || Picture.Height != rows) Picture = PixelBlock(ball.Width, rows);
  // Pixels are stored row by row from the top, so the first rows are one contiguous run. A frame
  // of 120 x 80 gives a ball of 119 x 119, of which 80 * 119 = 9520 pixels are copied.
  std::copy(ball.Pixels.begin(), ball.Pixels.begin() + static_cast<ptrdiff_t>(rows) * ball.Width,
            Picture.Pixels.begin());
  if (Picture.Width > 0 && Picture.Height > 0) window->PaintPixels(kLightPicture, 0, 0, Picture);
}

// A plane rotation with TurnSize as the sine and c as the matching cosine, so the length is kept.
// From (0, 0, -1), Turn(1, 2, false) at 0.1 gives about (0, -0.1, -0.995): the light now falls
// downwards and the bright spot moves up.
void CLightPage::Turn(int p, int q, bool negative) {
  const double s = negative ? -TurnSize : TurnSize;
  const double c = std::sqrt(std::max(0.0, 1.0 - static_cast<double>(TurnSize) * TurnSize));
  float* d = Data.Direction;
  // Both old values are saved first because each new component needs both of them.
  const double oldP = d[p];
  const double oldQ = d[q];
  d[p] = static_cast<float>(c * oldP + s * oldQ);
  d[q] = static_cast<float>(c * oldQ - s * oldP);
}

void CLightPage::RunArrow(int buttonId) {
  int step = 1;
  ValidateInt(kLightStepEdit, step, 1, 10, "Invalid Rotation Step");
  // Steps 1 to 10 become sines 0.1 to 1.0, so step 3 turns by about 17.5 degrees and step 10 by a
  // quarter turn. TurnSize is set afresh here, so a value left by a drag has no effect.
  TurnSize = static_cast<float>(step) * 0.1f;
  switch (buttonId) {
    case kLightTopCentre: Turn(1, 2, false); break;
    case kLightBottomCentre: Turn(1, 2, true); break;
    case kLightMiddleLeft: Turn(2, 0, false); break;
    case kLightMiddleRight: Turn(2, 0, true); break;
    // Corners turn x and y about the viewing axis, opposite corners the same way. A direction
    // straight along z is therefore left unchanged by them.
    case kLightTopLeft:
    case kLightBottomRight: Turn(0, 1, true); break;
    case kLightTopRight:
    case kLightBottomLeft: Turn(0, 1, false); break;
    default: return;
  }
  PaintBall();
  SetModified();
}

void CLightPage::OnCommand(int controlId) {
  IDialogHost* window = GetWindow();
  if (!window) return;
  if (IsArrow(controlId)) {
    RunArrow(controlId);
  } else if (controlId == kLightDisabledCheck) {
    Data.LightDisabled = IsChecked(kLightDisabledCheck) ? 1 : 0;
    PaintBall();
    SetModified();
  }
}

void CLightPage::OnEditUpdate(int /*controlId*/) {
  if (GetWindow() && IsInitialised()) SetModified();
}

void CLightPage::DragBy(int dx, int dy) {
  // Each pixel adds 0.02 to the sine: 10 pixels give 0.2, and from 50 on it stays at 0.99, short
  // of a quarter turn. A negative distance makes the sine negative and so reverses the turn. The
  // vertical turn starts from the result of the horizontal one.
  TurnSize = std::clamp(static_cast<float>(dx) * 0.02f, -0.99f, 0.99f);
  Turn(2, 0, true);
  TurnSize = std::clamp(static_cast<float>(dy) * 0.02f, -0.99f, 0.99f);
  Turn(2, 1, true);
  PaintBall();
}

// This is where typed colours reach Data; OnEditUpdate merely marks the page as modified. The
// value is stored even when its check fails, and the result then reports the failure.
bool CLightPage::OnKillActive() {
  if (!GetWindow()) return true;
  // Every field is checked in turn; each invalid one shows its message and is clamped.
  bool valid = true;
  for (const ColourCheck& field : kColourChecks) {
    float value = 0.0f;
    if (!ValidateFloat(field.Id, value, 0.0f, 1.0f, field.Message)) valid = false;
    RowOf(Data, field.Row)[field.Channel] = value;
  }
  Data.LightDisabled = IsChecked(kLightDisabledCheck) ? 1 : 0;
  return valid;
}
