/*
 * Edits a rotation by turning the eight corners of a box and drawing it in software. The corners
 * in Box are the only record of the rotation: SetData builds them from three angles, arrows and
 * drags turn them further, and GetData works the angles back out. After each turn by the user
 * PaintBox has RenderBox fill the visible faces, then scales the result into the picture control.
 * TurnBox adds to the present position, so the order of turns matters.
 */
#include "pages/ScenePage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/WindowMessage.h"

namespace {

constexpr CArrowPicturePage::ArrowRing kRing = {
    kSceneTopLeft,     kSceneTopCentre,  kSceneTopRight,     kSceneMiddleLeft,
    kSceneMiddleRight, kSceneBottomLeft, kSceneBottomCentre, kSceneBottomRight};

// GetData depends on this numbering: corner 2 minus corner 6 is (40, 0, 0) along x, and corner 7
// minus corner 6 is (0, 20, 0) along y. kFaces indexes the same rows.
constexpr double kInitialBox[8][3] = {
    {20, 10, 10},  {20, -10, 10},  {20, -10, -10},  {20, 10, -10},
    {-20, 10, 10}, {-20, -10, 10}, {-20, -10, -10}, {-20, 10, -10},
};

constexpr double kHalfTurn = 3.14159;

// arccos(x / length), with the ratio kept inside [-1, 1] against rounding.
double AngleOf(double x, double length) {
  if (length <= 0.0) return 0.0;
  double ratio = x / length;
  if (ratio > 1.0) ratio = 1.0;
  if (ratio < -1.0) ratio = -1.0;
  return std::acos(ratio);
}

DialogControl Control(int id, ControlKind kind, const char* text, int x, int y, int width,
                      int height, uint32_t style = 0) {
  return TemplateControl(kScenePageTemplate, id, kind, text, x, y, width, height, style);
}

DialogTemplate BuildTemplate() {
  DialogTemplate page;
  page.Number = kScenePageTemplate;
  page.Caption = "Scene";
  auto& c = page.Controls;
  CArrowPicturePage::AddPictureAndArrows(page, kScenePicture, kRing);
  c.push_back(Control(-1, ControlKind::Label, "R&otation Step (1 - 100) :", 8, 150, 104, 10));
  c.push_back(Control(kSceneStepEdit, ControlKind::Edit, "", 114, 148, 30, 13));
  c.push_back(Control(kSceneReset, ControlKind::PushButton, "&Reset", 172, 24, 50, 14));
  return page;
}

struct Vertex {
  int X;
  int Y;
};

// Fills the polygon with pixel centres inside it (even-odd), clipped to the block.
void FillPolygon(PixelBlock& block, const Vertex* points, int count, uint32_t color) {
  int top = points[0].Y, bottom = points[0].Y;
  for (int i = 1; i < count; ++i) {
    top = std::min(top, points[i].Y);
    bottom = std::max(bottom, points[i].Y);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, block.Height - 1);
  double crossings[8];
  for (int y = top; y <= bottom; ++y) {
    const double centre = y + 0.5;
    int found = 0;
    for (int i = 0; i < count && found < static_cast<int>(std::size(crossings)); ++i) {
      const Vertex& a = points[i];
      const Vertex& b = points[(i + 1) % count];
      // Vertices are whole numbers and the row centre ends in .5, so no vertex lies on the sampled
      // line. Horizontal edges are skipped here, which keeps the division below from having a zero
      // divisor.
      if ((a.Y <= centre) == (b.Y <= centre)) continue;
      crossings[found++] = a.X + (centre - a.Y) * (b.X - a.X) / (b.Y - a.Y);
    }
    // At most a few crossings: an insertion sort.
    for (int i = 1; i < found; ++i)
      for (int j = i; j > 0 && crossings[j] < crossings[j - 1]; --j)
        std::swap(crossings[j], crossings[j - 1]);
    for (int i = 0; i + 1 < found; i += 2) {
      // A pixel is filled when its centre lies between the crossings: 10.2 and 14.6 give from 10
      // and to 15, thus pixels 10 to 14. The end is exclusive, so faces that share an edge do not
      // both claim a pixel.
      const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5)));
      const int to = std::min(block.Width, static_cast<int>(std::ceil(crossings[i + 1] - 0.5)));
      for (int x = from; x < to; ++x) block.At(x, y) = color;
    }
  }
}

struct Face {
  int Corners[4];
  uint32_t Color;
};

// Each pair: the face drawn when its first corner is nearer (greater z) than the opposite face's.
constexpr Face kFaces[3][2] = {
    {{{0, 1, 2, 3}, 0xC80000}, {{4, 7, 6, 5}, 0x006464}},
    {{{7, 3, 0, 4}, 0xC800C8}, {{6, 2, 1, 5}, 0x64FA64}},
    {{{4, 0, 1, 5}, 0xC8C800}, {{7, 3, 2, 6}, 0x0000FA}},
};

}  // namespace

CScenePage::CScenePage(const char* title)
    : CArrowPicturePage(kScenePageTemplate, title, kScenePicture, kRing, kSceneBottomRight,
                        kSceneBottomLeft) {
  ResetBox();
}

void CScenePage::ResetBox() { std::memcpy(Box, kInitialBox, sizeof Box); }

const double* CScenePage::BoxCorner(int i) const {
  if (i < 0 || i >= 8) return nullptr;
  return Box[i];
}

void CScenePage::TurnBox(int axis, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (double* p : Box) {
    // Copies are needed because the second assignment in each case still uses the old value of the
    // coordinate the first one overwrites.
    const double x = p[0], y = p[1], z = p[2];
    switch (axis) {
      case 1:
        p[0] = c * x + s * y;
        p[1] = c * y - s * x;
        break;
      case 2:
        p[1] = c * y - s * z;
        p[2] = s * y + c * z;
        break;
      case 3:
        p[0] = c * x + s * z;
        p[2] = c * z - s * x;
        break;
      default:
        return;
    }
  }
}

void CScenePage::SetData(const ScenePageData& data) {
  ResetBox();
  TurnBox(2, data.A);
  TurnBox(3, data.B);
  TurnBox(1, data.C);
}

// Undoes SetData's turns in reverse order. The turned x edge u gives C from its direction in the
// xy plane, then B from its z part; the y edge e, with those two turns taken out, gives A. For A =
// 0, B = 0.3, C = 0, u is about (38.2, 0, -11.8), so gamma is 0, beta is -0.3 and B comes back as
// 0.3. B is reported within a quarter turn either way; a larger one returns as another set of
// angles for the same position.
ScenePageData CScenePage::GetData() const {
  double u[3], e[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = Box[2][k] - Box[6][k];
    e[k] = Box[7][k] - Box[6][k];
  }
  double gamma = std::atan2(u[1], u[0]);
  double h = std::cos(gamma) * u[0] + std::sin(gamma) * u[1];
  if (h < 0.0) {
    gamma += gamma >= 0.0 ? -kHalfTurn : kHalfTurn;
    h = std::cos(gamma) * u[0] + std::sin(gamma) * u[1];
  }
  double beta = AngleOf(h, std::sqrt(h * h + u[2] * u[2]));
  if (u[2] < 0.0) beta = -beta;
  const double w = std::cos(gamma) * e[1] - std::sin(gamma) * e[0];
  const double p = std::cos(gamma) * e[0] + std::sin(gamma) * e[1];
  const double q = std::cos(beta) * e[2] - std::sin(beta) * p;
  double alpha = AngleOf(w, std::sqrt(w * w + q * q));
  if (q <= 0.0) alpha = -alpha;
  return ScenePageData{static_cast<float>(alpha), static_cast<float>(-beta),
                       static_cast<float>(-gamma)};
}

PixelBlock CScenePage::RenderBox() const {
  PixelBlock block(kScenePictureSize, kScenePictureSize, 0);
  for (const auto& pair : kFaces) {
    const int front = pair[0].Corners[0];
    const int back = pair[1].Corners[0];
    // The two first corners are the ends of one box edge at right angles to both faces, so the
    // nearer end shows which face is turned to the viewer. At equal z both are seen edge-on and
    // the second is taken.
    const Face& face = Box[front][2] > Box[back][2] ? pair[0] : pair[1];
    Vertex points[4];
    for (int i = 0; i < 4; ++i) {
      const double* corner = Box[face.Corners[i]];
      // Depth is dropped, with no perspective. In the initial box x from -20 to 20 becomes 25 to
      // 145 and y from -10 to 10 becomes 50 to 110.
      points[i] = {static_cast<int>(corner[0] * 3 + 85), static_cast<int>(corner[1] * 3 + 80)};
    }
    FillPolygon(block, points, 4, face.Color);
  }
  return block;
}

const DialogTemplate* CScenePage::PageDialogTemplate() const {
  static const DialogTemplate page = BuildTemplate();
  return &page;
}

void CScenePage::OnInitDialog() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  window->AttachUpDown(kSceneStepEdit, 1, 100, 10);
  SetIntText(kSceneStepEdit, 10);
  // The box already stands as SetData turned it.
  SetUpArrows();
  window->InvalidateControl(kScenePicture);
}

void CScenePage::OnPaint() {
  if (GetWindow()) PaintBox();
}

void CScenePage::PaintBox() {
  IDialogHost* window = GetWindow();
  const ClientRect frame = window->ControlRect(kScenePicture);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // An empty frame would make k zero, and k is a divisor below.
  if (width <= 0 || height <= 0) return;
  // The box is placed for a frame of 165 x 162.5 pixels (its 110 x 100 dialog units in the classic
  // 8-point page font). A frame of another size shows that area scaled to fit and centred, so the
  // box stays in the middle of the frame whatever the toolkit's font.
  constexpr double kPlacedWidth = 165.0, kPlacedHeight = 162.5;
  const double k = std::min(width / kPlacedWidth, height / kPlacedHeight);
  const PixelBlock whole = RenderBox();
  PixelBlock shown(width, height);
  const double left = (width - kPlacedWidth * k) / 2.0;
  const double top = (height - kPlacedHeight * k) / 2.0;
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(std::floor((y + 0.5 - top) / k));
    for (int x = 0; x < width; ++x) {
      // In a 400 x 325 frame k is 2 and left is 35, so column 45 reads source column floor(10.5 /
      // 2) = 5. Column 34 gives floor(-0.25) = -1 and is skipped; a plain cast would turn it into
      // 0 and repeat the first column.
      const int sx = static_cast<int>(std::floor((x + 0.5 - left) / k));
      if (sx >= 0 && sy >= 0 && sx < whole.Width && sy < whole.Height)
        shown.At(x, y) = whole.At(sx, sy);
    }
  }
  window->PaintPixels(kScenePicture, 0, 0, shown);
}

void CScenePage::RunArrow(int buttonId) {
  int step = 10;
  ValidateInt(kSceneStepEdit, step, 1, 100, "Invalid Rotation Step");
  // Step 10 is about 0.033 radians, or 1.9 degrees, and step 100 about 19 degrees.
  StepAngle = static_cast<float>(step) * (1.0f / 300.0f);
  switch (buttonId) {
    case kSceneBottomCentre: TurnAxis = 2; TurnAngle = -StepAngle; break;
    case kSceneTopCentre: TurnAxis = 2; TurnAngle = StepAngle; break;
    case kSceneMiddleLeft: TurnAxis = 3; TurnAngle = -StepAngle; break;
    case kSceneMiddleRight: TurnAxis = 3; TurnAngle = StepAngle; break;
    case kSceneTopLeft:
    case kSceneBottomRight: TurnAxis = 1; TurnAngle = StepAngle; break;
    case kSceneTopRight:
    case kSceneBottomLeft: TurnAxis = 1; TurnAngle = -StepAngle; break;
    default: return;
  }
  TurnBox(TurnAxis, TurnAngle);
  PaintBox();
  SetModified();
}

void CScenePage::DragBy(int dx, int dy) {
  // A drag of 50 turns the box by one radian.
  TurnBox(3, dx * 0.02);
  TurnBox(2, dy * 0.02);
  PaintBox();
}

void CScenePage::OnCommand(int controlId) {
  if (!GetWindow()) return;
  if (IsArrow(controlId)) {
    RunArrow(controlId);
  } else if (controlId == kSceneReset) {
    ResetBox();
    PaintBox();
    SetModified();
  }
}

