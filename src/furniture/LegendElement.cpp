/*
 * Draws a chart legend as a box of rows, each a swatch and a name, and fits that box to its
 * content. LayOut works out the drawn box, and Draw divides its height back into rows by the same
 * rows * 1.5 + 0.5 rule, so the two must change together. The entry walk (LegendGroups, then
 * EntriesOf) serves drawing, measuring and label editing, which keeps names and rows in one order.
 * RelRect holds the stored placement and DrawnRel the fitted one; only MoveSize copies the second
 * into the first for good.
 */
#include "furniture/LegendElement.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "core/FaceFill.h"
#include "core/PopupMenu.h"
#include "pages/SizeMovePage.h"
#include "pages/TextFontPages.h"
#include "persist/Archive.h"
#include "render/Colors.h"

namespace {

constexpr size_t kLegendTextCapacity = 255;

// Truncation toward zero into an int; false for values no int holds.
bool TruncToInt(double v, int32_t& out) {
  const double t = std::trunc(v);
  // The range is tested before the cast, because converting a double that an int cannot hold is
  // undefined. On false, out keeps its old value and LayOut leaves the edges alone.
  if (!std::isfinite(t) || t < static_cast<double>(INT32_MIN) || t > static_cast<double>(INT32_MAX))
    return false;
  out = static_cast<int32_t>(t);
  return true;
}

}  // namespace

CLegendElement::CLegendElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                               CChartRoot* chart)
    : CStringElement(typeId, relRect, parent, chart) {
  AutoSize = 0;
  CenterHorizontally = 1;
  CenterVertically = 0;
  LinePattern = 0;
}

bool CLegendElement::IsKindOf(int32_t classId) const {
  return classId == kClassLegendElement || CStringElement::IsKindOf(classId);
}

void CLegendElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "Legend Element");
}

void CLegendElement::Initialize() {
  CStringElement::Initialize();
  SetFontHeight(16);
}

int CLegendElement::Serialize(CChartArchive& ar) {
  // Loading replaces the stored placement, so MoveSize must not start from the box fitted for the
  // old one.
  if (!ar.IsStoring()) HasDrawnRel = false;
  if (!ar.IsPropertiesOnly()) ar.SerializeInt(Hidden);
  return CStringElement::Serialize(ar);
}

int CLegendElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (other != nullptr && other->IsKindOf(kClassLegendElement))
    return CLegendElement::Serialize(ar);
  return CStringElement::SerializeShared(ar, other);
}

void CLegendElement::EnablePages() {
  TexturePageOn = 1;
  SizeMovePageOn = Movable;
  FontPageOn = 1;
  TextPageOn = 1;
  LinePatternPageOn = 1;
}

void CLegendElement::AddPropertyPages(CPropertySheet* sheet) {
  SetPageTitle("Labels");
  CStringElement::AddPropertyPages(sheet);
}

// --- entries -----------------------------------------------------------------------------------

std::vector<ISeriesView*> CLegendElement::LegendGroups() const {
  std::vector<ISeriesView*> groups;
  if (Chart == nullptr) return groups;
  // The chart itself holds the position of this walk, since NextSeriesView takes no argument.
  // Collecting the groups first lets callers work on them without disturbing a walk in progress.
  for (ISeriesView* group = Chart->FirstSeriesView(); group != nullptr;
       group = Chart->NextSeriesView()) {
    if (group->IsInLegend()) groups.push_back(group);
  }
  return groups;
}

void CLegendElement::CountEntries(int& rows, int& total) const {
  rows = 0;
  total = 0;
  for (ISeriesView* group : LegendGroups()) {
    rows += std::max(group->GetLegendCount(0), 0);
    total += std::max(group->GetLegendCount(1), 0);
    int extra = 0;
    if (group->GetExtraLegendEntry(extra)) ++rows, ++total;
  }
}

std::vector<int> CLegendElement::EntriesOf(ISeriesView* group) {
  std::vector<int> entries;
  const int count = group->GetLegendCount(1);
  for (int entry = 0; entry < count; ++entry) entries.push_back(entry);
  int extra = 0;
  if (group->GetExtraLegendEntry(extra)) entries.push_back(extra);
  return entries;
}

std::vector<std::string> CLegendElement::VisibleNames() const {
  std::vector<std::string> names;
  int rows = 0, total = 0;
  CountEntries(rows, total);
  for (ISeriesView* group : LegendGroups()) {
    for (int entry : EntriesOf(group)) {
      // rows counts the entries with points, so the list never outgrows the rows the box is sized
      // for. An entry whose GetLegendText fails takes up no place.
      if (static_cast<int>(names.size()) >= rows) return names;
      char name[kLegendTextCapacity] = {};
      if (group->GetLegendText(entry, name, kLegendTextCapacity, 0, 1)) names.emplace_back(name);
    }
  }
  return names;
}

// --- layout ------------------------------------------------------------------------------------

void CLegendElement::BindTexture(CGLRenderer* renderer) {
  CElement::BindTexture(renderer);
  glDisable(GL_LIGHTING);
  if (Chart == nullptr || Chart->TexturesOff == 0) glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  SetScaledLineWidth(GetWindow(), 1.5f);
  LayOut();
}

void CLegendElement::DrawElement(const PixelRectangle& parentPixelRect,
                                 const SceneRectangle& parentSceneRect) {
  CStringElement::DrawElement(parentPixelRect, parentSceneRect);
  if (Chart != nullptr && GetDrawPass() != Chart->CurrentPass && Parent != nullptr) LayOut();
}

void CLegendElement::MoveSize(MoveSizeStep step, const PixelRectangle* newRect) {
  // The pixels moved are those of the box as drawn: measured through its fractions.
  if (HasDrawnRel) RelRect = DrawnRel;
  CStringElement::MoveSize(step, newRect);
  LayOut();
  // LayOut clears HasDrawnRel when there is no parent with an area to measure in; the fractions
  // left by the base's move then stand.
  if (HasDrawnRel) RelRect = DrawnRel;
}

// The order matters: height from the rows, vertical push inside the parent and clear of the title,
// name height from the rows that are left, width from the widest name, and last the horizontal
// push. Width must follow FitNamesToRows because MeasureText depends on the height it limits.
void CLegendElement::LayOut() {
  // The box of this size of the window: the placement of RelRect, fitted to the rows and pushed
  // inside the parent. RelRect itself stays, so no size leaves its mark on the next.
  PixelRectangle box = PixelRect;
  int rows = 0, total = 0;
  CountEntries(rows, total);
  const bool fitsRows = AutoSize == 0 && rows > 0 && Font.Height > 0;
  double need = 0.0;
  if (fitsRows) {
    const double h = PointsToPixels(Font.Height);
    // Each row is one font height plus half a height of gap, with one more half over. Three rows
    // of 16 pixels need 16 * (4.5 + 0.5) = 80.
    need = h * (rows * 1.5 + 0.5);
    const int64_t currentHeight = int64_t{box.Bottom} - box.Top;
    if (currentHeight > 0) {
      const double ratio = need / static_cast<double>(currentHeight);
      // Within 5 percent the height is left alone. Otherwise the box scales about its middle:
      // 100..200 with need 80 has ratio 0.8 and middle 150, and becomes 110..190.
      if (ratio > 1.05 || ratio < 0.95) {
        const double m = (static_cast<double>(box.Top) + box.Bottom) / 2.0;
        int32_t top = 0, bottom = 0;
        if (TruncToInt(m - (m - box.Top) * ratio, top) &&
            TruncToInt(m + (box.Bottom - m) * ratio, bottom)) {
          box.Top = top;
          box.Bottom = bottom;
        }
      }
    }
  }

  // Pushed back inside (low, high) = (top, bottom) or (left, right); a box larger than the parent
  // is cut at the far edge.
  auto keep = [](int64_t& low, int64_t& high, int64_t min, int64_t max) {
    // The box moves first and is cut only if it does not fit. Within 0..80, the pair 10..90 moves
    // to 0..80, while -5..95 moves to 0..100 and is then cut to 0..80, since low has no room left
    // to go down.
    if (low < min) {
      high += min - low;
      low = min;
    }
    if (high > max) {
      low -= std::min(high - max, low - min);
      high = max;
    }
  };
  const bool inParent = Parent != nullptr && Parent != this;
  const PixelRectangle parent = inParent ? Parent->GetPixelRect() : PixelRectangle{};
  int64_t edges[4] = {box.Left, box.Top, box.Right, box.Bottom};
  if (inParent) {
    int64_t top = parent.Top, bottom = parent.Bottom;
    // A box the person sizes (the font fits itself to it) stays where it is put.
    if (fitsRows) KeepClearOfTitle(box, parent, top, bottom);
    keep(edges[1], edges[3], top, bottom);
  }

  if (fitsRows) {
    const std::vector<std::string> names = VisibleNames();
    std::vector<const char*> texts;
    texts.reserve(names.size());
    for (const std::string& name : names) texts.push_back(name.c_str());
    const int widest = WidestText(texts.data(), static_cast<int>(texts.size()));
    // Rows cut shorter than the font draw their names smaller, so that names never overlap.
    const double rowPixels = static_cast<double>(edges[3] - edges[1]) / (rows * 1.5 + 0.5);
    FitNamesToRows(rowPixels, widest >= 0 ? texts[widest] : nullptr);
    int w = 0;
    if (widest >= 0) {
      int cy = 0;
      MeasureText(texts[widest], w, cy);
    }
    int32_t span = 0;
    // This is the room beside the text for the swatch and the gaps. With need 80 and 3 rows it is
    // 40, so a name 60 pixels wide in a box at left 10 puts the right edge at 110.
    if (TruncToInt(1.5 * need / rows, span)) {
      // In 64 bits: a box at the int limits (a damaged template) must not overflow.
      const int64_t right = int64_t{span} + box.Left + w;
      if (right >= INT32_MIN && right <= INT32_MAX && std::llabs(right - box.Right) > 1 &&
          box.Bottom > box.Top)
        edges[2] = right;
    }
  } else {
    LimitDrawnHeight(0);
  }

  DrawnRel = RelRect;
  HasDrawnRel = false;
  auto pixel = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  if (!inParent) {
    PixelRect = {pixel(edges[0]), pixel(edges[1]), pixel(edges[2]), pixel(edges[3])};
    return;
  }
  // A box stored wholly to the left or right of the parent, beyond a small tolerance, is left
  // there; one that overlaps it is pushed in. The vertical push above has no such exception.
  if (RelRect.RelLeft < 1.001 && RelRect.RelRight > -0.001)
    keep(edges[0], edges[2], parent.Left, parent.Right);
  PixelRect = {pixel(edges[0]), pixel(edges[1]), pixel(edges[2]), pixel(edges[3])};

  const double width = static_cast<double>(parent.Right) - parent.Left;
  const double height = static_cast<double>(parent.Bottom) - parent.Top;
  // A parent without area has no fractions to measure in: the box keeps the stored ones.
  if (width > 0.0 && height > 0.0) {
    DrawnRel.RelLeft = (edges[0] - parent.Left) / width;
    DrawnRel.RelRight = (edges[2] - parent.Left) / width;
    DrawnRel.RelTop = (edges[1] - parent.Top) / height;
    DrawnRel.RelBottom = (edges[3] - parent.Top) / height;
    HasDrawnRel = true;
  }
  const RelativeRectangle stored = RelRect;
  // PlaceInParentScene works from RelRect, so the fitted fractions are lent to it for the call and
  // the stored ones put back. Without this the scene rectangle would not match PixelRect.
  RelRect = DrawnRel;
  PlaceInParentScene(Parent->GetSceneRect());
  RelRect = stored;
}

void CLegendElement::KeepClearOfTitle(const PixelRectangle& box, const PixelRectangle& parent,
                                      int64_t& top, int64_t& bottom) {
  CChartObject* found = nullptr;
  if (Chart == nullptr || !FindInChart(kClassTitleElement, 0, found) || found == nullptr ||
      !found->IsKindOf(kClassTitleElement))
    return;
  auto* title = static_cast<CChartNode*>(found);
  if (title->Parent != Parent) return;
  // Where the title is at this size of the window, whether or not it was placed yet.
  const PixelRectangle placed = title->PlacementIn(parent);
  const int64_t titleLeft = std::min(placed.Left, placed.Right);
  const int64_t titleRight = std::max(placed.Left, placed.Right);
  const int64_t titleTop = std::min(placed.Top, placed.Bottom);
  const int64_t titleBottom = std::max(placed.Top, placed.Bottom);
  const int64_t boxLeft = std::min(box.Left, box.Right);
  const int64_t boxRight = std::max(box.Left, box.Right);
  if (titleRight <= boxLeft || boxRight <= titleLeft || titleBottom <= titleTop) return;
  // The legend keeps to the side of the title that its middle is on.
  if (titleTop + titleBottom <= int64_t{box.Top} + box.Bottom) {
    // Comparing sums of edges compares middles without halving. A title at 10..40 and a box at
    // 30..200 give 50 and 230, so a top of 0 becomes 40. A title that reaches bottom is ignored,
    // as it would leave no pixels below it.
    if (titleBottom < bottom) top = std::max(top, titleBottom);
  } else if (titleTop > top) {
    bottom = std::min(bottom, titleTop);
  }
}

void CLegendElement::FitNamesToRows(double rowPixels, const char* widest) {
  // The key holds what the search depends on. The pixel height is compared beside the font, so a
  // changed scale from points to pixels starts a new search.
  const NamesFit key{rowPixels, Font, PointsToPixels(Font.Height), widest ? widest : "", true};
  if (LastNamesFit == key) {
    LimitDrawnHeight(LastNamesFit.Points);
    return;
  }
  // Measured at the font's own height first; then the largest height whose names fit the row
  // (measuring makes a font for each height tried, so the answer is kept).
  LimitDrawnHeight(0);
  int32_t points = 0;
  int cx = 0, cy = 0;
  if (widest != nullptr && Font.Height > 2) {
    MeasureText(widest, cx, cy);
    if (cy > rowPixels) {
      int32_t lo = 2, hi = Font.Height;
      // Bisection: hi is known not to fit, and lo is the best height so far. From 16 the first try
      // is 9; if that fits, 12 is next. Height 2 is the floor, used untested when nothing larger
      // fits.
      while (hi > lo + 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        LimitDrawnHeight(mid);
        MeasureText(widest, cx, cy);
        if (cy <= rowPixels)
          lo = mid;
        else
          hi = mid;
      }
      points = lo;
    }
  }
  LimitDrawnHeight(points);
  LastNamesFit = key;
  LastNamesFit.Points = points;
}

// --- drawing -----------------------------------------------------------------------------------

int CLegendElement::Draw(CGLRenderer* renderer) {
  const double x0 = GLRect.XLeft, x1 = GLRect.XRight;
  const double y0 = GLRect.YBottom, y1 = GLRect.YTop;
  const double width = x1 - x0;
  const double height = y1 - y0;
  // Written as negated comparisons so that NaN sizes are turned away too.
  if (!(width >= DBL_MIN) || !(height >= DBL_MIN) || Chart == nullptr) return 0;
  const double z5 = Chart->DepthOfLayer(5);
  IChartWindow* window = GetWindow();
  if (window != nullptr && window->IsPicking()) {
    // Picking comes before the Hidden test, so a hidden legend can still be picked, and its menu
    // can offer to show it again.
    DrawSceneQuad(z5);
    return 0;
  }
  if (Hidden != 0) return 0;

  DrawFlatFace(*this, z5);
  const double z10 = Chart->DepthOfLayer(10);
  SetScaledLineStipple(window, LineFactor, static_cast<GLushort>(LinePattern & 0xFFFF));
  glEnable(GL_LINE_STIPPLE);
  SetScaledLineWidth(window, LineWidth);
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor3fv(LineColor);
  glBegin(GL_LINE_LOOP);
  glVertex3d(x0, y0, z10);
  glVertex3d(x1, y0, z10);
  glVertex3d(x1, y1, z10);
  glVertex3d(x0, y1, z10);
  glEnd();
  glColor3fv(TextColor);

  int rows = 0, total = 0;
  CountEntries(rows, total);
  if (rows <= 0) return 0;

  // The inverse of LayOut's rule: a height of 80 with 3 rows gives f = 16. With a width of 100, s
  // is 16, xl is 24 and xr is 84, measured from the origin that glTranslated sets below. In a
  // narrow box the swatch shrinks to a quarter of the width.
  const double f = height / (rows * 1.5 + 0.5);
  const double half = f / 2.0;
  const double s = width > 4.0 * f ? f : width / 4.0;
  const double xl = s + half;
  double xr = width - f;
  if (xr < xl) xr = xl + 0.001;

  // The row's text rectangle in pixels; only its size matters to fitting and centring.
  const WindowRect upward = Chart->SceneToWindowRect(SceneRectangle{xl, xr, -f, 0.0});
  int drawHeight = 0;
  if (window != nullptr) {
    const PixelRectangle client = window->GetClientRect();
    drawHeight = client.Bottom - client.Top;
  }
  const int pl = upward.left, pr = upward.right;
  // A far-off scene (a damaged template) gives rectangles at the int limits: no overflow here.
  auto downward = [drawHeight](int y) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{drawHeight} - y, INT32_MIN, INT32_MAX));
  };
  const int pt = downward(upward.top), pb = downward(upward.bottom);

  if (AutoSize != 0) {
    const std::vector<std::string> names = VisibleNames();
    std::vector<const char*> texts;
    for (const std::string& name : names) texts.push_back(name.c_str());
    const int widest = WidestText(texts.data(), static_cast<int>(texts.size()));
    if (widest >= 0) FitFontToRect(pl, pt, pr, pb, texts[widest]);
  }

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslated(x0 + half, y1 - half, 0.0);
  const int32_t savedAutoSize = AutoSize;
  // The font has been fitted once, to the widest name, and AutoSize stays off while the rows are
  // drawn. An exit added inside the loop would have to restore it and pop the matrix.
  AutoSize = 0;
  for (ISeriesView* group : LegendGroups()) {
    for (int entry : EntriesOf(group)) {
      // Skipped before the glTranslated at the end of the loop, so an empty entry leaves no gap.
      if (group->IsLegendEntryEmpty(entry)) continue;
      // The texture is multiplied by the current colour, so white lets it show unchanged when the
      // group gives no colour to use.
      glColor3f(1.0f, 1.0f, 1.0f);
      int texture = 0;
      if (!group->GetLegendTexture(entry, texture)) texture = 0;
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
      float rgb[3] = {0.0f, 0.0f, 0.0f};
      if (group->GetLegendColor(entry, rgb[0], rgb[1], rgb[2]) &&
          !IsBlackTextureOnlyLook(texture, rgb))
        glColor3fv(rgb);
      glBegin(GL_QUADS);
      glTexCoord2d(0.0, 0.0);
      glVertex3d(0.0, 0.0, z10);
      // Texture coordinates equal the vertex positions, so the pattern keeps its scale in scene
      // units instead of stretching with the swatch.
      glTexCoord2d(0.0, -f);
      glVertex3d(0.0, -f, z10);
      glTexCoord2d(s, -f);
      glVertex3d(s, -f, z10);
      glTexCoord2d(s, 0.0);
      glVertex3d(s, 0.0, z10);
      glEnd();
      glBindTexture(GL_TEXTURE_2D, 0);
      char name[kLegendTextCapacity] = {};
      if (group->GetLegendText(entry, name, kLegendTextCapacity, 1, 1)) {
        glColor3fv(TextColor);
        DrawTextInRect(renderer, xl, xr, -f, 0.0, pl, pt, pr, pb, name, z10);
      }
      glTranslated(0.0, -f - half, 0.0);
    }
  }
  AutoSize = savedAutoSize;
  glPopMatrix();
  return 0;
}

// --- pages and menu ----------------------------------------------------------------------------

void CLegendElement::OnInitPage(CPropertyPage* page, void* data) {
  if (page != nullptr && data != nullptr && page == StringPage) {
    auto* text = static_cast<TextPageData*>(data);
    CopyName(text->Caption, sizeof(text->Caption), "&Edit Labels:");
    text->DisableBits |= kTextPageNoOrientation | kTextPageNoVertCenter | kTextPageNoHorizCenter;
    if (AutoSize != 0) text->DisableBits |= kTextPageNoSize;
    if (CTextListFontPage* listPage = StringListPage())
      for (const std::string& name : VisibleNames()) listPage->AddLine(name.c_str());
    return;
  }
  if (page != nullptr && data != nullptr && page == SizeMovePage) {
    if (AutoSize == 0) {
      // A legend that sizes itself can only be moved.
      auto* step = static_cast<MoveSizeStep*>(data);
      step->Mode = kMoveSizeMove;
      step->Options |= kSizeMoveNoMode;
    }
    return;
  }
  CStringElement::OnInitPage(page, data);
}

int CLegendElement::OnApplyPage(CPropertyPage* page, void* data, int apply) {
  if (page == nullptr || page != StringPage) return CStringElement::OnApplyPage(page, data, apply);
  CTextListFontPage* listPage = StringListPage();
  if (listPage == nullptr) return 0;
  int k = 0;
  for (ISeriesView* group : LegendGroups()) {
    for (int entry : EntriesOf(group)) {
      char line[kLegendTextCapacity + 1] = {};
      listPage->GetLine(k, line, sizeof(line));
      // The line number moves on only when the entry takes the text, so an entry that refuses
      // leaves the same line for the next one. This relies on OnInitPage having added the lines in
      // the order of the entry walk.
      if (group->SetLegendText(entry, line, 0)) ++k;
    }
  }
  return 0;
}

// Keeps the size and move page in step with the font page: fitting the font lifts the move-only
// lock, and not fitting it sets the lock. When the font is fitted and no lock is set, the chosen
// mode is left alone.
void CLegendElement::OnPageChanged(CPropertyPage* page) {
  if (page != nullptr && page == StringPage && SizeMovePage != nullptr) {
    auto* sizeMove = static_cast<CSizeMovePage*>(SizeMovePage);
    MoveSizeStep step = sizeMove->GetData();
    TextPageData data;
    GetStringPageData(data);
    if (data.AutoSize != 0) {
      if ((step.Options & kSizeMoveNoMode) != 0) {
        step.Options &= ~kSizeMoveNoMode;
        step.Mode = kMoveSizeSize;
      }
    } else if (!(step.Mode == kMoveSizeMove && (step.Options & kSizeMoveNoMode) != 0)) {
      step.Mode = kMoveSizeMove;
      step.Options |= kSizeMoveNoMode;
    }
    sizeMove->SetData(step);
  }
  CStringElement::OnPageChanged(page);
}

void CLegendElement::BuildContextMenu(CPopupMenu& menu) {
  CStringElement::BuildContextMenu(menu);
  menu.AppendSeparator();
  ShowHideCommand = menu.AppendMenuItem(Hidden != 0 ? "Show Legend" : "Hide Legend");
}

void CLegendElement::OnContextCommand(int command, int x, int y) {
  CStringElement::OnContextCommand(command, x, y);
  // ShowHideCommand is zero until BuildContextMenu has run, so a command of zero must not be
  // matched against it.
  if (command <= 0 || command != ShowHideCommand) return;
  Hidden = Hidden != 0 ? 0 : 1;
  if (Chart != nullptr) Chart->Redraw();
}
