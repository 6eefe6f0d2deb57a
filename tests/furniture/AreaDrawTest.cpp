// The box elements on screen: the twelve walls and the three grids where a person sees them, the
// scroll buttons (drawn and picked), "Add notes", and the corner and page rules of the 3D area.
#include <gtest/gtest.h>

#include <array>

#include "series/GroupSceneFixture.h"
#include "core/PopupMenu.h"
#include "furniture/StaticNotesElement.h"
#include "pages/TexturePage.h"

using namespace groups_test;

namespace {

// The three angles MakeRotatedChart passes to SetRotation, in that order.
constexpr float kDefaultRotation[3] = {15.5041f, -14.4775f, -3.9671f};

// Collects walls by exact TypeId and not by IsKindOf, so classes derived from the wall are left
// out. The list order is kept, and the tests index by it: walls 0 and 3 are the inner and outer
// side of the back wall.
std::vector<C3DAreaElement*> PlainWalls(CElementGroup& box) {
  std::vector<C3DAreaElement*> walls;
  for (CElement* element : box.ElementItems())
    if (element->TypeId == kClass3DAreaElement) walls.push_back(static_cast<C3DAreaElement*>(element));
  return walls;
}

// Gives the first element of that TypeId, or null when the box has none. The cast is unchecked, so
// typeId must be one of the grid types.
CGridElement* GridOf(CElementGroup& box, int32_t typeId) {
  for (CElement* element : box.ElementItems())
    if (element->TypeId == typeId) return static_cast<CGridElement*>(element);
  return nullptr;
}

// The same search for an axis; typeId must name an axis class, and null means the box has no such
// axis.
CAxisElement* AxisOf(CElementGroup& box, int32_t typeId) {
  for (CElement* element : box.ElementItems())
    if (element->TypeId == typeId) return static_cast<CAxisElement*>(element);
  return nullptr;
}

}  // namespace

// Paints real charts and reads pixels back. The usual order is to build the chart, add a
// MatrixProbe to the 3D group, call Paint, and then use Project with what the probe captured to
// find the pixel of a point in the box. The probe has to be in the group before Paint, since it
// captures while the group is drawn.
class AreaSceneTest : public GroupSceneTest {
 protected:
  // A chart of the given style at the default bar rotation with a series group on one source.
  CChart* MakeRotatedChart(int32_t style) {
    CChart* chart = MakeChart(style);
    chart->SetRotation(kDefaultRotation[0], kDefaultRotation[1], kDefaultRotation[2], 0);
    // Three series of five values each; the group added below draws from this source, and with it
    // the axes get their ranges.
    const int id = AddSource({{5, 6, 4, 7, 4}, {11, 10, 9, 11, 12}, {16, 14, 15, 13, 15}}, -1, 5,
                             0, 20, -1, 3);
    AddSeriesGroup(chart, id);
    return chart;
  }
};

TEST_F(AreaSceneTest, EveryWallShowsItsColourAtItsCentre) {
  CChart* chart = MakeRotatedChart(kStyleWalls | kStyle3DFurniture);
  C3DGroup* box = BoxOf(chart);
  ASSERT_NE(box, nullptr);
  MatrixProbe* probe = AddProbe(box);
  std::vector<C3DAreaElement*> walls = PlainWalls(*box);
  ASSERT_EQ(walls.size(), 12u);
  const std::array<std::array<float, 3>, 6> colours = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}}};

  // The six colours repeat, so walls i and i + 6 share one. That does no harm, because one wall is
  // visible at a time.
  for (size_t i = 0; i < walls.size(); ++i) {
    SCOPED_TRACE(i);
    // Only this wall is drawn (a transparent face is not drawn at all).
    for (C3DAreaElement* wall : walls) wall->FillOption = 1;
    C3DAreaElement* wall = walls[i];
    wall->FillOption = 0;
    const auto& c = colours[i % colours.size()];
    wall->FillColor1[0] = c[0];
    wall->FillColor1[1] = c[1];
    wall->FillColor1[2] = c[2];
    Paint(chart);
    ASSERT_TRUE(probe->Captured);
    int x = 0, y = 0;
    ASSERT_TRUE(Project(*probe, CentreOf(*wall), x, y));
    // Components are 0 or 1, so the expected bytes are exactly 0 or 255 and no tolerance is
    // needed.
    EXPECT_EQ(PixelAt(x, y), (Rgb{int(c[0] * 255), int(c[1] * 255), int(c[2] * 255)}));

    // The second picture, without the wall, must be black at the same pixel. This shows that the
    // colour came from the wall and from nothing else there.
    wall->FillOption = 1;
    Paint(chart);
    EXPECT_EQ(PixelAt(x, y), (Rgb{0, 0, 0}));
  }
}

TEST_F(AreaSceneTest, OpaqueBoxHidesItsOuterSides) {
  CChart* chart = MakeRotatedChart(kStyleWalls | kStyle3DFurniture);
  C3DGroup* box = BoxOf(chart);
  MatrixProbe* probe = AddProbe(box);
  std::vector<C3DAreaElement*> walls = PlainWalls(*box);
  // Black walls leave red and green as the two colours that can tell which side is in front.
  for (C3DAreaElement* wall : walls)
    wall->FillColor1[0] = wall->FillColor1[1] = wall->FillColor1[2] = 0.0f;
  walls[0]->FillColor1[0] = 1.0f;  // back wall inside: red
  walls[3]->FillColor1[1] = 1.0f;  // back wall outside: green, behind it
  Paint(chart);
  int x = 0, y = 0;
  // Aims at the centre of the outer side. Green there would mean that the outer side was drawn
  // over the inner one.
  ASSERT_TRUE(Project(*probe, CentreOf(*walls[3]), x, y));
  EXPECT_EQ(PixelAt(x, y), (Rgb{255, 0, 0}));
}

TEST_F(AreaSceneTest, EachGridDrawsLinesInItsPlane) {
  struct Case {
    int32_t Grid;
    Rgb Colour;
  };
  const Case cases[] = {{kTypeXYGrid, {255, 0, 0}}, {kTypeXZGrid, {0, 255, 0}},
                        {kTypeYZGrid, {255, 0, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Grid);
    // A new chart for each case, because the loop deletes the two other grids and hides the walls.
    // The colour looked for can then come from one grid alone.
    CChart* chart = MakeRotatedChart(kStyleWalls | kStyleAxes | kStyleGrids | kStyle3DFurniture);
    C3DGroup* box = BoxOf(chart);
    for (C3DAreaElement* wall : PlainWalls(*box)) wall->FillOption = 1;
    for (int32_t other : {kTypeXYGrid, kTypeXZGrid, kTypeYZGrid})
      if (other != c.Grid) box->DeleteElement(GridOf(*box, other));
    CGridElement* grid = GridOf(*box, c.Grid);
    ASSERT_NE(grid, nullptr);
    grid->SetLineColor(c.Colour.r / 255.0f, c.Colour.g / 255.0f, c.Colour.b / 255.0f);
    // All sixteen pattern bits are set, so the line has no gaps that the sampled pixel could fall
    // into.
    grid->SetLinePattern(0xFFFF, 3.0f, 1);
    MatrixProbe* probe = AddProbe(box);
    Paint(chart);
    ASSERT_TRUE(probe->Captured);

    // The middle of one grid line: X value 2 (XY, XZ) or Z value 1 (YZ), halfway across the box.
    CAxisElement* xAxis = AxisOf(*box, kClassXAxisElement);
    CAxisElement* zAxis = AxisOf(*box, kClassZAxisElement);
    double w, h, mean;
    grid->GetBoxScale(w, h, mean);
    double x2 = 0, z1 = 0;
    ASSERT_TRUE(xAxis->ValueCoordinate(2.0, x2));
    ASSERT_TRUE(zAxis->ValueCoordinate(1.0, z1));
    Point3 middle;
    // In each case the 0.001 term is the direction across the grid's plane and puts the point next
    // to the box face. The other two terms choose the spot within the plane: a line's own
    // coordinate, and a fifth of a box measure along that line.
    if (c.Grid == kTypeXYGrid) middle.Set(x2, 0.2 * mean, 0.001 * mean);
    if (c.Grid == kTypeXZGrid) middle.Set(x2, 0.001 * h, 0.2 * h);
    if (c.Grid == kTypeYZGrid) middle.Set(0.001 * w, 0.2 * mean, z1);
    int px = 0, py = 0;
    ASSERT_TRUE(Project(*probe, middle, px, py));
    EXPECT_EQ(PixelAt(px, py), c.Colour);

    // Between two lines the grid leaves the background: halfway between two ticks of each axis.
    if (c.Grid != kTypeYZGrid) {
      // The lines across X belong to the Y axis in the XY grid and to the Z axis in the XZ grid.
      // The index k below picks the matching component, 1 for y and 2 for z.
      CAxisElement* across = AxisOf(*box, c.Grid == kTypeXYGrid ? kClassYAxisElement : kClassZAxisElement);
      std::unique_ptr<Point3[]> ticks;
      int count = 0;
      across->GetTickPoints(ticks, count);
      // Ticks 1 and 2 are read below, so at least three must exist.
      ASSERT_GE(count, 3);
      const int k = c.Grid == kTypeXYGrid ? 1 : 2;
      double x25 = 0;
      ASSERT_TRUE(xAxis->ValueCoordinate(2.5, x25));
      Point3 between = middle;
      // X moves to 2.5, between the lines at 2 and 3, and component k to the middle of two
      // neighbouring ticks. The remaining component keeps the value from middle, so the point
      // stays in the grid's plane.
      between.SetX(x25);
      between.Data()[k] = (ticks[1].Data()[k] + ticks[2].Data()[k]) / 2;
      ASSERT_TRUE(Project(*probe, between, px, py));
      EXPECT_EQ(PixelAt(px, py), (Rgb{0, 0, 0}));
    }
  }
}

TEST_F(AreaSceneTest, AxisWithoutGridHidesBothOfItsGrids) {
  CChart* chart = MakeRotatedChart(kStyleWalls | kStyleAxes | kStyleGrids | kStyle3DFurniture);
  C3DGroup* box = BoxOf(chart);
  for (C3DAreaElement* wall : PlainWalls(*box)) wall->FillOption = 1;
  const Rgb colours[3] = {{255, 0, 0}, {0, 255, 0}, {255, 0, 255}};
  const int32_t types[3] = {kTypeXYGrid, kTypeXZGrid, kTypeYZGrid};
  for (int i = 0; i < 3; ++i) {
    CGridElement* grid = GridOf(*box, types[i]);
    grid->SetLineColor(colours[i].r / 255.0f, colours[i].g / 255.0f, colours[i].b / 255.0f);
    grid->SetLinePattern(0xFFFF, 3.0f, 1);
  }
  // X takes part in the XY and XZ grids, so both must vanish, while YZ has no X lines and has to
  // stay.
  AxisOf(*box, kClassXAxisElement)->ShowGrid = 0;
  MatrixProbe* probe = AddProbe(box);
  Paint(chart);

  int seen[3] = {0, 0, 0};
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(Surface->ReadPixels(0, 0, kWidth, kHeight, rgb));
  // Three bytes make a pixel. Just exact matches count, so a pixel blended with the background is
  // in no total.
  for (size_t p = 0; p + 2 < rgb.size(); p += 3)
    for (int i = 0; i < 3; ++i)
      if (Rgb{rgb[p], rgb[p + 1], rgb[p + 2]} == colours[i]) ++seen[i];
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[1], 0);
  // The grid that stays must leave a good number of pixels; without this check an entirely empty
  // picture would satisfy the two zero counts.
  EXPECT_GT(seen[2], 100);
  EXPECT_TRUE(probe->Captured);
}

TEST_F(AreaSceneTest, GridWithoutAxesOrOfNoKnownPlaneReportsIt) {
  CChart* chart = MakeChart(kBarStyle);  // no series group: no axis to draw against
  C3DGroup* box = BoxOf(chart);
  CGridElement* grid = GridOf(*box, kTypeXYGrid);
  ASSERT_NE(grid, nullptr);
  // 23 reports missing axes. The stray grid stands in the same box without axes but gives 24, so
  // an unknown plane is reported ahead of missing axes.
  EXPECT_EQ(grid->Draw(nullptr), 23);
  // Made with the general grid class instead of one of the three plane types, which is why it has
  // no plane and answers with the plain name below.
  CGridElement stray(kClassGridElement, kWholeParent, box, chart);
  EXPECT_EQ(stray.Draw(nullptr), 24);
  char name[64];
  stray.GetName(name, sizeof name);
  EXPECT_STREQ(name, "Grid Element");
  grid->GetName(name, sizeof name);
  EXPECT_STREQ(name, "XY Grid Element");
}

TEST_F(AreaSceneTest, ScrollButtonsSitAtTheAxisEndsAndCanBePicked) {
  CChart* chart = MakeRotatedChart(kBarStyle | kStyleScrollY);
  // With lighting on, the shading would change the colours, and the exact comparisons below would
  // fail.
  chart->SetLightingOff(1);
  C3DGroup* box = BoxOf(chart);
  // Found by class, while TypeId tells the two apart. The up button comes first in the list, and
  // the other scroll test relies on that order as well.
  auto buttons = ElementsOf<CScrollElement>(*box, kClassScrollElement);
  ASSERT_EQ(buttons.size(), 2u);
  CScrollElement* up = buttons[0];
  CScrollElement* down = buttons[1];
  ASSERT_EQ(up->TypeId, kTypeScrollUp);
  ASSERT_EQ(down->TypeId, kTypeScrollDown);
  up->SetTextColor(1.0f, 0.0f, 1.0f);
  down->SetTextColor(0.0f, 1.0f, 1.0f);
  MatrixProbe* probe = AddProbe(box);
  Paint(chart);

  // Up at the Maximum end (corner 0), down at the Minimum end (corner 3).
  Point3 top, bottom;
  up->OwnerAxis->ScaledCornerPoint(0, top);
  down->OwnerAxis->ScaledCornerPoint(3, bottom);
  int ux = 0, uy = 0, dx = 0, dy = 0;
  ASSERT_TRUE(Project(*probe, top, ux, uy));
  ASSERT_TRUE(Project(*probe, bottom, dx, dy));
  EXPECT_EQ(PixelAt(ux, uy), (Rgb{255, 0, 255}));
  EXPECT_EQ(PixelAt(dx, dy), (Rgb{0, 255, 255}));
  // Project and PixelAt count rows from the bottom, so the upper button has the larger y.
  EXPECT_GT(uy, dy + 50);

  // Three quarters of the tick length: a pixel 2 px inside the radius is the button's.
  Point3 tickEnd;
  up->OwnerAxis->ScaledCornerPoint(1, tickEnd);
  // The distance from corner 0 to corner 1 is the tick length in scene units. Three quarters of it
  // is the radius, and the factor 256 turns that into pixels.
  const double radiusPixels = 0.75 * top.Distance(tickEnd) * 256.0;
  // Keeps the sample 2 px inside the edge clear of the centre. That sample and the one 3 px
  // outside leave room for rounding at the rim.
  ASSERT_GT(radiusPixels, 3.0);
  EXPECT_EQ(PixelAt(ux, uy + static_cast<int>(radiusPixels) - 2), (Rgb{255, 0, 255}));
  EXPECT_NE(PixelAt(ux, uy + static_cast<int>(radiusPixels) + 3), (Rgb{255, 0, 255}));

  // Client rows count downward.
  EXPECT_EQ(Window->FindElementAt(ux, kHeight - 1 - uy, kPickSelect), up);
  EXPECT_EQ(Window->FindElementAt(dx, kHeight - 1 - dy, kPickSelect), down);
}

TEST_F(AreaSceneTest, ScrollButtonShiftsItsAxisOnlyWhenItMayScroll) {
  CChart* chart = MakeChart(kBarStyle | kStyleScrollY);
  auto buttons = ElementsOf<CScrollElement>(*BoxOf(chart), kClassScrollElement);
  ASSERT_EQ(buttons.size(), 2u);
  CAxisElement* axis = buttons[0]->OwnerAxis;
  axis->SetRange(0.0, 10.0);
  axis->ScrollStep = 2.0;
  axis->CanScroll = 1;
  // Up adds the step to both ends, so 0 to 10 becomes 2 to 12 and the length stays 10. Two steps
  // down then take Minimum from 2 over 0 to -2.
  buttons[0]->Activate();
  EXPECT_DOUBLE_EQ(axis->Minimum, 2.0);
  EXPECT_DOUBLE_EQ(axis->Maximum, 12.0);
  buttons[1]->Activate();
  buttons[1]->Activate();
  EXPECT_DOUBLE_EQ(axis->Minimum, -2.0);
  // With CanScroll off the same button leaves Minimum at -2, where a step would have brought it to
  // 0.
  axis->CanScroll = 0;
  buttons[0]->Activate();
  EXPECT_DOUBLE_EQ(axis->Minimum, -2.0);

  // Without its axis a button draws nothing and says so.
  CScrollElement orphan(kTypeScrollUp, kWholeParent, BoxOf(chart), chart, nullptr);
  EXPECT_EQ(orphan.Draw(nullptr), 23);
  orphan.Activate();  // nothing to scroll
  char name[64];
  orphan.GetName(name, sizeof name);
  EXPECT_STREQ(name, "Scroll Up Element");
  buttons[1]->GetName(name, sizeof name);
  EXPECT_STREQ(name, "Scroll Down Element");
  EXPECT_TRUE(orphan.IsKindOf(kClassActiveElement));
  EXPECT_FALSE(orphan.IsKindOf(kClassAreaElement));
}

TEST_F(AreaSceneTest, AddNotesFromTheBackgroundMenuAddsNotesToItsGroup) {
  CChart* chart = MakeRotatedChart(kBarStyle);
  Paint(chart);
  CFrameGroup* frame = FrameOf(chart);
  const int before = frame->Elements.GetCount();
  // The choice is scripted beforehand because the pick below opens the menu and carries out the
  // chosen command within the same call.
  Host->ScriptMenuChoices({CHeadlessHost::MenuChoice::ItemText("Add notes")});
  // Left of the box and below the title only the background is drawn.
  CElement* picked = Window->FindElementAt(4, kHeight / 2, kPickContextMenu);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->TypeId, kClassAreaElement);
  ASSERT_FALSE(Host->Menus().empty());
  const auto& items = Host->Menus().back().Items;
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items.back().Text, "Add notes");
  EXPECT_TRUE(items[items.size() - 2].Separator);

  ASSERT_EQ(frame->Elements.GetCount(), before + 1);
  // The new notes are appended, so they are the tail of the frame's list.
  auto* notes = static_cast<CElement*>(frame->Elements.GetTail()->Item);
  ASSERT_TRUE(notes->IsKindOf(kClassStaticNotesElement));
  EXPECT_STREQ(static_cast<CStaticNotesElement*>(notes)->GetNotesText(), "--- New Static Notes ---");
  // Left 0.6, right 0.9, bottom 0.4, top 0.2, with the last two counted from the top: a box 0.3
  // wide and 0.2 high in the right part of the upper half.
  EXPECT_EQ(notes->RelRect, (RelativeRectangle{0.6, 0.9, 0.4, 0.2}));
  EXPECT_EQ(notes->GetDrawPass(), 1);
}

TEST_F(AreaSceneTest, AddNotesOnAnAxisGoesToThe3DGroup) {
  CChart* chart = MakeChart(kBarStyle);
  C3DGroup* box = BoxOf(chart);
  CAxisElement* axis = AxisOf(*box, kClassYAxisElement);
  // The axis lies in the 3D group, so that group's count must grow and not the frame's, as it does
  // for the background.
  const int before = box->Elements.GetCount();
  CPopupMenu menu;
  axis->BuildContextMenu(menu);
  ASSERT_EQ(menu.Items().back().Text, "Add notes");
  // The id is taken from the menu that was just built, so the test does not depend on its number.
  axis->OnContextCommand(menu.Items().back().Id, 0, 0);
  ASSERT_EQ(box->Elements.GetCount(), before + 1);
  EXPECT_TRUE(static_cast<CElement*>(box->Elements.GetTail()->Item)->IsKindOf(kClassStaticNotesElement));
  // Another command adds nothing.
  axis->OnContextCommand(menu.Items().back().Id + 100, 0, 0);
  EXPECT_EQ(box->Elements.GetCount(), before + 1);
}

TEST(AreaCorners, SetAndReverseCorners) {
  C3DAreaElement face(kClass3DAreaElement, kWholeParent, nullptr, nullptr);
  // The face spans x 0 to 1 and y 1 to 2 at z 4. Its corners run (1,1), (0,1), (0,2), (1,2), as
  // the reversed list below shows when read backwards.
  face.SetCornersXY(0, 1, 1, 2, 4, 2);
  int x, y, z;
  face.GetCorner(2, x, y, z);
  EXPECT_EQ((std::array<int, 3>{x, y, z}), (std::array<int, 3>{0, 2, 4}));
  face.GetCorner(1, x, y, z);
  EXPECT_EQ((std::array<int, 3>{x, y, z}), (std::array<int, 3>{0, 1, 4}));
  // Corner i changes places with corner 3 - i, which turns the direction around the face. Doing it
  // twice restores the start, so corner 0 is (1,1,4) again.
  face.ReverseCorners();
  const std::array<std::array<int, 3>, 4> reversed = {{{1, 2, 4}, {0, 2, 4}, {0, 1, 4}, {1, 1, 4}}};
  for (int i = 0; i < 4; ++i) {
    face.GetCorner(i, x, y, z);
    EXPECT_EQ((std::array<int, 3>{x, y, z}), reversed[i]) << i;
  }
  face.ReverseCorners();
  face.GetCorner(0, x, y, z);
  EXPECT_EQ((std::array<int, 3>{x, y, z}), (std::array<int, 3>{1, 1, 4}));

  // Valid indices are 0 to 3. Both calls use the value just outside that range, and no corner may
  // pick up a 9.
  face.SetCorner(4, 9, 9, 9);  // ignored
  face.SetCorner(-1, 9, 9, 9);
  for (int i = 0; i < 4; ++i) {
    face.GetCorner(i, x, y, z);
    EXPECT_NE(x, 9);
  }
  // Outside a 3D group there is no box to take coordinates from.
  Point3 point(7, 7, 7);
  EXPECT_FALSE(face.CornerPoint(0, point));
  EXPECT_EQ(point.GetX(), 7);
}

TEST_F(AreaSceneTest, TexturePageRulesOfAreaAndWalls) {
  CChart* chart = MakeChart(kBarStyle);
  CElement* background = static_cast<CElement*>(FrameOf(chart)->Elements.GetHead()->Item);
  ASSERT_EQ(background->TypeId, kClassAreaElement);
  std::vector<C3DAreaElement*> walls = PlainWalls(*BoxOf(chart));

  CTexturePage page;
  // The background cannot be made transparent; a wall can.
  TexturePageData data;
  // The handlers run with the element's TexturePage set to the page. The pointer is cleared
  // afterwards because page is a local of this test and the chart outlives it.
  background->TexturePage = &page;
  background->OnInitPage(&page, &data);
  background->TexturePage = nullptr;
  EXPECT_EQ(data.DisableBits & 0x800, 0x800);
  TexturePageData wallData;
  walls[0]->TexturePage = &page;
  walls[0]->OnInitPage(&page, &wallData);
  EXPECT_EQ(wallData.DisableBits & 0x800, 0);

  // Both sides of a wall turn transparent together.
  walls[0]->FillOption = 1;
  // Wall 3 is the other side of wall 0 and must take over the new FillOption; wall 1 belongs to
  // another pair and stays filled.
  EXPECT_EQ(walls[0]->AfterApplyPage(&page, 1), 0);
  walls[0]->TexturePage = nullptr;
  EXPECT_EQ(walls[3]->FillOption, 1);
  EXPECT_EQ(walls[1]->FillOption, 0);

  // Pages: walls offer size and move and become movable; the background only when movable.
  walls[6]->EnablePages();
  EXPECT_EQ(walls[6]->SizeMovePageOn, 1);
  EXPECT_EQ(walls[6]->Movable, 1);
  background->EnablePages();
  EXPECT_EQ(background->SizeMovePageOn, 0);
  EXPECT_EQ(background->TexturePageOn, 1);
  CGridElement* grid = GridOf(*BoxOf(chart), kTypeYZGrid);
  // A grid has lines and no surface, so it offers the line pattern page in place of the texture
  // page, and MoveParent is set.
  grid->EnablePages();
  EXPECT_EQ(grid->TexturePageOn, 0);
  EXPECT_EQ(grid->LinePatternPageOn, 1);
  EXPECT_EQ(grid->MoveParent, 1);

  // The background does not move while it is not movable.
  const RelativeRectangle rect = background->RelRect;
  // The step asks for a real move of 5, so an unchanged RelRect shows that the request was refused
  // and not that there was nothing to do.
  MoveSizeStep step;
  step.Dx = 5;
  step.Mode = kMoveSizeMove;
  step.Direction = 7;
  background->MoveSize(step, nullptr);
  EXPECT_EQ(background->RelRect, rect);
}
