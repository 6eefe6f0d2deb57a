// The frame group and the 3D group: furniture chosen by the style flags, the box, its codes and
// its persisted form, and how dragging the walls changes the box.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "series/GroupSceneFixture.h"
#include "furniture/LegendElement.h"
#include "furniture/StaticNotesElement.h"
#include "furniture/TitleElement.h"
#include "persist/Archive.h"

using namespace groups_test;

namespace {

using Corners = std::array<std::array<int, 3>, 4>;

// Each corner is three codes, one for each of x, y and z, not coordinates; GetBoxCoordinate turns
// a code into a position. Nested arrays compare by value, so whole walls can be checked with one
// ==.
Corners CornersOf(const C3DAreaElement& element) {
  Corners out{};
  for (int i = 0; i < 4; ++i) element.GetCorner(i, out[i][0], out[i][1], out[i][2]);
  return out;
}

}  // namespace

TEST_F(GroupSceneTest, BarStyleMakesFlatFurnitureAndTheWholeBox) {
  CChart* chart = MakeChart(kBarStyle);
  ASSERT_NE(chart, nullptr);
  CFrameGroup* frame = FrameOf(chart);
  ASSERT_NE(frame, nullptr);

  // Area, legend, title in this order, all in the flat pass; then the 3D group.
  std::vector<CElement*> flat;
  // The order in the list is part of what is tested, as the checks below go by index.
  for (CElement* element : frame->ElementItems()) flat.push_back(element);
  ASSERT_EQ(flat.size(), 3u);
  EXPECT_EQ(flat[0]->TypeId, kClassAreaElement);
  EXPECT_EQ(flat[1]->TypeId, kClassLegendElement);
  EXPECT_EQ(flat[2]->TypeId, kClassTitleElement);
  for (CElement* element : flat) EXPECT_EQ(element->GetDrawPass(), 1);
  EXPECT_EQ(flat[0]->RelRect, (RelativeRectangle{0.0, 1.0, 1.0, 0.0}));
  EXPECT_EQ(flat[1]->RelRect, (RelativeRectangle{0.75, 0.95, 0.7, 0.5}));
  EXPECT_EQ(flat[2]->RelRect, (RelativeRectangle{0.2, 0.8, 0.2, 0.0}));
  float r, g, b;
  // Colours come back through three references; the green part is the one compared for the legend.
  flat[1]->GetTextColor(r, g, b);
  EXPECT_FLOAT_EQ(g, 0.5f);

  C3DGroup* box = BoxOf(chart);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Parent, frame);
  // The rectangle holds doubles that were set from float literals. 0.033f widened to double is not
  // 0.033, so an exact comparison needs the same widening on the expected side.
  EXPECT_EQ(box->RelRect.RelLeft, static_cast<double>(0.033f));
  EXPECT_EQ(box->RelRect.RelBottom, static_cast<double>(1.01f));

  // One Y axis, an X and a Z axis, twelve walls, three grids, no scroll buttons.
  std::vector<int32_t> types;
  for (CElement* element : box->ElementItems()) types.push_back(element->TypeId);
  // The full list has 18 entries: 3 axes, 12 walls and 3 grids. The box counts in the next test
  // build on this number.
  std::vector<int32_t> expected = {kClassYAxisElement, kClassXAxisElement, kClassZAxisElement};
  expected.insert(expected.end(), 12, kClass3DAreaElement);
  expected.insert(expected.end(), {kTypeXYGrid, kTypeXZGrid, kTypeYZGrid});
  EXPECT_EQ(types, expected);
  // The box's furniture belongs to pass 0, the legend, title and area to pass 1; a wall in the
  // flat pass would be drawn without the box's rotation.
  for (CElement* element : box->ElementItems()) EXPECT_EQ(element->GetDrawPass(), 0);
}

TEST_F(GroupSceneTest, StyleFlagsChooseFurniture) {
  struct Case {
    int32_t Style;
    size_t FlatElements;
    bool HasBox;
    size_t BoxElements;
    size_t ScrollButtons;
  };
  // The box counts add up from the 18 basic elements. Scrolling in Y adds two buttons, giving 20.
  // A second Y axis adds itself and, with scrolling, two more buttons: 18 + 1 + 4 = 23. Scrolling
  // on all three axes gives 18 + 6 = 24.
  const Case cases[] = {
      {kBarStyle | kStyleScrollY, 3, true, 20, 2},
      {kBarStyle | kStyleSecondYAxis | kStyleScrollY, 3, true, 23, 4},
      {kBarStyle | kStyleScrollX | kStyleScrollY | kStyleScrollZ, 3, true, 24, 6},
      {kBarStyle & ~kStyle3DFurniture, 3, true, 0, 0},  // the box without its furniture
      {8222, 3, true, 0, 0},                            // pie: no walls, axes or grids
      {8749, 2, true, 18, 0},                           // surface: no legend
      {kStyleArea, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Style);
    CChart* chart = MakeChart(c.Style);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(static_cast<size_t>(FrameOf(chart)->Elements.GetCount()), c.FlatElements);
    C3DGroup* box = BoxOf(chart);
    // A missing box is a correct result for a style without one, so the test compares presence
    // first and then skips the checks that need a box.
    ASSERT_EQ(box != nullptr, c.HasBox);
    if (box == nullptr) continue;
    EXPECT_EQ(static_cast<size_t>(box->Elements.GetCount()), c.BoxElements);
    // The lookup goes by kind, so it finds up and down buttons alike, although each has its own
    // type id.
    auto buttons = ElementsOf<CScrollElement>(*box, kClassScrollElement);
    ASSERT_EQ(buttons.size(), c.ScrollButtons);
    // Each axis's buttons follow it: up first, then down, both on that axis.
    CElement* previous = nullptr;
    for (CElement* element : box->ElementItems()) {
      if (element->TypeId == kTypeScrollUp) {
        ASSERT_NE(previous, nullptr);
        EXPECT_EQ(static_cast<CScrollElement*>(element)->OwnerAxis, previous);
      }
      // Remembers the latest axis. Buttons leave it unchanged, so a button is compared with the
      // axis that stands before it in the list.
      if (element->IsKindOf(kClassAxisElement)) previous = element;
    }
  }
}

TEST_F(GroupSceneTest, BoxCoordinatesFollowTheCodes) {
  C3DGroup box(kClass3DGroup, kWholeParent, nullptr, nullptr);
  // Code 4 is the extent plus 0.001: the default height 0.4 gives 0.401. Code 0 is minus the wall
  // thickness, code 1 is zero, code 2 the extent itself and code 3 the fixed 0.001.
  EXPECT_DOUBLE_EQ(box.GetBoxCoordinate(4, 1), 0.401);
  EXPECT_DOUBLE_EQ(box.GetBoxCoordinate(0, 2), -0.025);
  EXPECT_DOUBLE_EQ(box.GetBoxCoordinate(1, 0), 0.0);
  EXPECT_DOUBLE_EQ(box.GetBoxCoordinate(2, 0), 0.7);
  EXPECT_DOUBLE_EQ(box.GetBoxCoordinate(3, 2), 0.001);
  // An axis outside 0 to 2 has no extent and gives 0, and so does an unknown code such as 5.
  EXPECT_DOUBLE_EQ(box.GetBoxCoordinate(2, 3), 0.0);
  EXPECT_DOUBLE_EQ(box.GetBoxCoordinate(4, -1), 0.0);
  EXPECT_DOUBLE_EQ(box.GetBoxCoordinate(5, 0), 0.0);
  // Code 0 needs the wall thickness alone, so even an axis that does not exist leaves the result
  // at -0.025.
  EXPECT_DOUBLE_EQ(box.GetBoxCoordinate(0, 7), -0.025);
  // Axis 3 is one past the last extent; neither setting nor reading it may reach memory behind the
  // three sizes.
  box.SetBoxSize(1.5, 3);  // ignored
  EXPECT_DOUBLE_EQ(box.GetBoxSize(3), 0.0);
}

TEST_F(GroupSceneTest, WallsAxesAndGridsGetTheirCorners) {
  CChart* chart = MakeChart(kBarStyle | kStyleSecondYAxis);
  C3DGroup* box = BoxOf(chart);
  ASSERT_NE(box, nullptr);

  auto walls = ElementsOf<C3DAreaElement>(*box, kClass3DAreaElement);
  std::vector<C3DAreaElement*> plainWalls;
  // Axes are 3D area elements too and come back from the lookup by kind; comparing the exact type
  // id leaves the plain walls.
  for (C3DAreaElement* wall : walls)
    if (wall->TypeId == kClass3DAreaElement) plainWalls.push_back(wall);
  ASSERT_EQ(plainWalls.size(), 12u);
  // Rows 0 to 2 are the inner sides, built from codes 1 and 2, and rows 3 to 5 the outer sides,
  // which reach out to code 0. With the default sizes, corner {2, 1, 1} lies at (0.7, 0, 0) and
  // corner {2, 0, 0} at (0.7, -0.025, -0.025). The order of corners within a row matters as well,
  // since the arrays are compared entry by entry.
  const Corners wallCorners[12] = {
      {{{1, 1, 1}, {1, 2, 1}, {2, 2, 1}, {2, 1, 1}}}, {{{1, 1, 2}, {1, 1, 1}, {2, 1, 1}, {2, 1, 2}}},
      {{{1, 1, 2}, {1, 2, 2}, {1, 2, 1}, {1, 1, 1}}}, {{{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}},
      {{{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}}}, {{{0, 0, 0}, {0, 2, 0}, {0, 2, 2}, {0, 0, 2}}},
      {{{0, 0, 2}, {0, 1, 2}, {2, 1, 2}, {2, 0, 2}}}, {{{0, 0, 2}, {0, 2, 2}, {1, 2, 2}, {1, 0, 2}}},
      {{{0, 2, 1}, {0, 2, 0}, {2, 2, 0}, {2, 2, 1}}}, {{{0, 2, 2}, {0, 2, 1}, {1, 2, 1}, {1, 2, 2}}},
      {{{2, 0, 2}, {2, 1, 2}, {2, 1, 0}, {2, 0, 0}}}, {{{2, 1, 1}, {2, 2, 1}, {2, 2, 0}, {2, 1, 0}}},
  };
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CornersOf(*plainWalls[i]), wallCorners[i]);
  }
  // The inner and outer sides of each wall know each other.
  for (int i = 0; i < 3; ++i) {
    // Inner wall i and outer wall i + 3 form a pair: 0 with 3, 1 with 4, 2 with 5. The link is the
    // partner's instance number, not a pointer or a list index.
    EXPECT_EQ(plainWalls[i]->LinkedWall, plainWalls[i + 3]->InstanceNo);
    EXPECT_EQ(plainWalls[i + 3]->LinkedWall, plainWalls[i]->InstanceNo);
  }
  // The remaining six walls have no partner, and -1 stands for that.
  for (int i = 6; i < 12; ++i) EXPECT_EQ(plainWalls[i]->LinkedWall, -1);

  auto axes = ElementsOf<CAxisElement>(*box, kClassAxisElement);
  ASSERT_EQ(axes.size(), 4u);  // Y, second Y, X, Z
  // Each axis lies in the plane of a code 4, just 0.001 beyond the box's extent, and reaches from
  // the inner edge at code 1 to code 0 or 2.
  EXPECT_EQ(CornersOf(*axes[0]), (Corners{{{1, 2, 4}, {0, 2, 4}, {0, 1, 4}, {1, 1, 4}}}));
  EXPECT_EQ(CornersOf(*axes[1]), (Corners{{{4, 2, 0}, {4, 2, 1}, {4, 1, 1}, {4, 1, 0}}}));
  EXPECT_EQ(CornersOf(*axes[2]), (Corners{{{2, 1, 4}, {2, 0, 4}, {1, 0, 4}, {1, 1, 4}}}));
  EXPECT_EQ(CornersOf(*axes[3]), (Corners{{{4, 1, 1}, {4, 0, 1}, {4, 0, 2}, {4, 1, 2}}}));

  auto grids = ElementsOf<CGridElement>(*box, kClassGridElement);
  ASSERT_EQ(grids.size(), 3u);
  // Code 3 lifts each grid 0.001 off the inner wall behind it. At the same depth as the wall, grid
  // lines and wall would compete for the same pixels.
  EXPECT_EQ(CornersOf(*grids[0]), (Corners{{{1, 2, 3}, {2, 2, 3}, {2, 1, 3}, {1, 1, 3}}}));
  EXPECT_EQ(CornersOf(*grids[1]), (Corners{{{1, 3, 1}, {2, 3, 1}, {2, 3, 2}, {1, 3, 2}}}));
  EXPECT_EQ(CornersOf(*grids[2]), (Corners{{{3, 1, 2}, {3, 2, 2}, {3, 2, 1}, {3, 1, 1}}}));
}

TEST_F(GroupSceneTest, AddStaticNotesPutsBlueNotesInTheFlatPass) {
  CChart* chart = MakeChart(kBarStyle);
  C3DGroup* box = BoxOf(chart);
  ASSERT_NE(box, nullptr);
  CStaticNotesElement* notes = box->AddStaticNotes({0.1, 0.5, 0.6, 0.3}, "Hello");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->Parent, box);
  EXPECT_EQ(notes->TypeId, kClassStaticNotesElement);
  EXPECT_EQ(notes->GetDrawPass(), 1);
  EXPECT_STREQ(notes->GetNotesText(), "Hello");
  EXPECT_EQ(notes->RelRect, (RelativeRectangle{0.1, 0.5, 0.6, 0.3}));
  float r, g, b;
  // The parts are compared exactly, as 0 and 1 have exact float values.
  notes->GetTextColor(r, g, b);
  EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(g, 0.0f);
  EXPECT_EQ(b, 1.0f);
  // New notes go to the end of the box's list, behind the furniture made by the style.
  EXPECT_EQ(box->Elements.GetTail()->Item, notes);
}

TEST_F(GroupSceneTest, FlatPassSquaresTheBoxAndTheRotatedPassCentresIt) {
  CChart* chart = MakeChart(kBarStyle);
  C3DGroup* box = BoxOf(chart);
  ASSERT_NE(box, nullptr);
  // The probe must be in the box before Paint, because it captures its matrices while the box is
  // drawn.
  MatrixProbe* probe = AddProbe(box);
  Paint(chart);
  ASSERT_TRUE(probe->Captured);

  const SceneRectangle rect = box->GetSceneRect();
  // The rectangle is square in scene units, whatever shape the relative rectangle asks for.
  EXPECT_NEAR(rect.XRight - rect.XLeft, rect.YTop - rect.YBottom, 1e-9);
  // The frame group fills the window; the box's rectangle is squared about its placed centre.
  const SceneRectangle frame = FrameOf(chart)->GetSceneRect();
  // The middle of the relative left and right edges, scaled to the frame's width. Squaring may
  // change the extent but must leave this centre where it was.
  const double placedCentreX =
      frame.XLeft + (frame.XRight - frame.XLeft) * (box->RelRect.RelLeft + box->RelRect.RelRight) / 2;
  EXPECT_NEAR((rect.XLeft + rect.XRight) / 2, placedCentreX, 1e-9);

  // Unrotated, the box's origin lies half the box left of and below the rectangle's centre.
  const double w = rect.XRight - rect.XLeft;
  const double h = rect.YTop - rect.YBottom;
  int ox = 0, oy = 0, cx = 0, cy = 0;
  ASSERT_TRUE(Project(*probe, Point3(0, 0, 0), ox, oy));
  // The box's extents are fractions of the rectangle's size, so half of the default 0.7 by 0.4 is
  // 0.35 of the width and 0.2 of the height. This point is the middle of the box's x and y extents
  // and has to land on the rectangle's centre.
  ASSERT_TRUE(Project(*probe, Point3(0.35 * w, 0.2 * h, 0), cx, cy));
  int rx = 0, ry = 0;
  // Pixels per scene unit: 256.
  const double centreX = (rect.XLeft + rect.XRight) / 2, centreY = (rect.YBottom + rect.YTop) / 2;
  // Scene coordinate 0 is the middle of the window, hence the added half width. The cast cuts off
  // the fraction, which is why the comparison below allows one pixel.
  rx = static_cast<int>(centreX * 256 + kWidth / 2.0);
  ry = static_cast<int>(centreY * 256 + kHeight / 2.0);
  EXPECT_NEAR(cx, rx, 1);
  EXPECT_NEAR(cy, ry, 1);
  EXPECT_LT(ox, cx);
  EXPECT_LT(oy, cy);
}

TEST_F(GroupSceneTest, DraggingWallsResizesTheBox) {
  CChart* chart = MakeChart(kBarStyle);
  C3DGroup* box = BoxOf(chart);
  ASSERT_NE(box, nullptr);
  Paint(chart);  // places every element
  auto walls = ElementsOf<C3DAreaElement>(*box, kClass3DAreaElement);
  C3DAreaElement* floor = nullptr;
  C3DAreaElement* leftWall = nullptr;
  C3DAreaElement* backWall = nullptr;
  C3DAreaElement* xAxis = nullptr;
  for (C3DAreaElement* wall : walls) {
    // Walls are recognised by their corner codes and not by their place in the list, so this test
    // does not depend on the order in which they are made.
    const Corners c = CornersOf(*wall);
    if (wall->TypeId == kClassXAxisElement) xAxis = wall;
    // Comes after the X axis has been noted: axes are in this list as well, but only plain walls
    // may be matched by corners.
    if (wall->TypeId != kClass3DAreaElement) continue;
    if (c == Corners{{{1, 1, 2}, {1, 1, 1}, {2, 1, 1}, {2, 1, 2}}}) floor = wall;
    if (c == Corners{{{1, 1, 2}, {1, 2, 2}, {1, 2, 1}, {1, 1, 1}}}) leftWall = wall;
    if (c == Corners{{{1, 1, 1}, {1, 2, 1}, {2, 2, 1}, {2, 1, 1}}}) backWall = wall;
  }
  ASSERT_TRUE(floor && leftWall && backWall && xAxis);
  const PixelRectangle pixels = floor->GetPixelRect();
  // The floor's size in pixels is the divisor for the drags of the other walls and of the X axis
  // too. It is read once, so resizing the box must not alter the rectangle that the drags are
  // measured against.
  const double pixelWidth = pixels.Right - pixels.Left;
  const double pixelHeight = pixels.Bottom - pixels.Top;
  ASSERT_GT(pixelWidth, 0);

  struct Case {
    C3DAreaElement* Element;
    int Direction;
    int Dx, Dy;
    int Axis;  // 0..2 box extent, 3 wall thickness
    double Delta;
  };
  // A drag changes a size by its pixels as a fraction of that rectangle. If it were 400 pixels
  // wide, 20 pixels on the floor's right edge would widen the box by 0.05, from 0.7 to 0.75.
  // Dragging the opposite edge the same way takes the same amount off.
  const Case cases[] = {
      {floor, 7, 20, 0, 0, 20 / pixelWidth},        // sideways: wider
      {floor, 1, 20, 0, 0, -20 / pixelWidth},       // left edge in: narrower
      {floor, 4, 0, 10, 2, 10 / pixelHeight},       // floor up and down: deeper
      {leftWall, 0, 30, 0, 2, 30 / pixelWidth},     // left wall sideways: deeper
      {leftWall, 2, 0, 15, 1, 15 / pixelHeight},    // left wall up: higher
      {backWall, 5, 0, 12, 1, -12 / pixelHeight},   // back wall's bottom up: lower
      {xAxis, 4, 0, 6, 3, 6 / pixelHeight},         // X axis: thicker walls, longer ticks
      {xAxis, 3, 0, 6, 3, -6 / pixelHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Direction);
    // Read anew for each case, as the drags add up on the same box.
    double before[4] = {box->GetBoxSize(0), box->GetBoxSize(1), box->GetBoxSize(2),
                        box->GetWallThickness()};
    // Cleared before each drag, so the 1 expected afterwards must come from this drag.
    Window->SetModified(0);
    MoveSizeStep step;
    step.Dx = c.Dx;
    step.Dy = c.Dy;
    step.Mode = kMoveSizeSize;
    step.Direction = c.Direction;
    c.Element->MoveSize(step, nullptr);
    const double after[4] = {box->GetBoxSize(0), box->GetBoxSize(1), box->GetBoxSize(2),
                             box->GetWallThickness()};
    // Checks all four sizes: the dragged one changes by Delta and the other three must stay as
    // they were.
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(after[i], before[i] + (i == c.Axis ? c.Delta : 0.0), 1e-12) << i;
    EXPECT_EQ(Window->GetModified(), 1);
  }

  // Never below 0.001.
  MoveSizeStep shrink;
  // Far more pixels than the window has, so the plain result would be a negative width; the size
  // must stop at the lower limit.
  shrink.Dx = 100000;
  shrink.Mode = kMoveSizeSize;
  shrink.Direction = 1;
  floor->MoveSize(shrink, nullptr);
  EXPECT_DOUBLE_EQ(box->GetBoxSize(0), 0.001);
  // Clears the sideways part, so only the vertical drag acts on the X axis.
  shrink.Dx = 0;
  shrink.Dy = 100000;
  shrink.Direction = 3;
  xAxis->MoveSize(shrink, nullptr);
  EXPECT_DOUBLE_EQ(box->GetWallThickness(), 0.001);
}

TEST_F(GroupSceneTest, MovingAWallMovesTheWhole3DGroup) {
  CChart* chart = MakeChart(kBarStyle);
  C3DGroup* box = BoxOf(chart);
  Paint(chart);
  const PixelRectangle before = box->GetPixelRect();
  const RelativeRectangle relBefore = box->RelRect;
  auto walls = ElementsOf<C3DAreaElement>(*box, kClass3DAreaElement);
  ASSERT_FALSE(walls.empty());

  MoveSizeStep step;
  step.Dx = 0;
  step.Dy = 10;
  step.Mode = kMoveSizeMove;
  step.Direction = 4;
  // The step is given to one element of the box, yet the box's own rectangle is what moves, so the
  // element has to pass the move on to its parent.
  walls.back()->MoveSize(step, nullptr);
  const PixelRectangle after = box->GetPixelRect();
  // Top and bottom shift by the same 10 pixels, which shows a move without a change of height.
  EXPECT_EQ(after.Top, before.Top + 10);
  EXPECT_EQ(after.Bottom, before.Bottom + 10);
  EXPECT_GT(box->RelRect.RelTop, relBefore.RelTop);
  EXPECT_DOUBLE_EQ(box->GetBoxSize(0), 0.7);  // the box itself keeps its size

  // Sizing the 3D group (its own move and size) widens its rectangle.
  step.Mode = kMoveSizeSize;
  // Direction 7 takes the right edge alone: Right follows Dx by 8 pixels and Left stays.
  step.Direction = 7;
  step.Dx = 8;
  box->MoveSize(step, nullptr);
  EXPECT_EQ(box->GetPixelRect().Right, after.Right + 8);
  EXPECT_EQ(box->GetPixelRect().Left, after.Left);
}

namespace {

// A 3D group that makes the box elements when loading.
class LoadingBox : public C3DGroup {
 public:
  LoadingBox(CChartNode* parent, CChartRoot* chart)
      : C3DGroup(kClass3DGroup, kWholeParent, parent, chart) {}
  // Maps each stored type id to a new element with this box as parent. The grid and scroll types
  // share one class each and are told apart by the id passed on, so the id must reach the
  // constructor unchanged.
  CChartNode* CreateObject(int32_t typeId) override {
    switch (typeId) {
      case kClass3DAreaElement:
        return new C3DAreaElement(typeId, kWholeParent, this, Chart);
      case kClassXAxisElement:
        return new CXAxisElement(typeId, kWholeParent, this, Chart);
      case kClassYAxisElement:
        return new CYAxisElement(typeId, kWholeParent, this, Chart);
      case kClassZAxisElement:
        return new CZAxisElement(typeId, kWholeParent, this, Chart);
      case kTypeXYGrid:
      case kTypeXZGrid:
      case kTypeYZGrid:
        return new CGridElement(typeId, kWholeParent, this, Chart);
      case kTypeScrollUp:
      case kTypeScrollDown:
        // A button starts without an axis here; reading the record has to restore the link, which
        // the record test checks.
        return new CScrollElement(typeId, kWholeParent, this, Chart, nullptr);
      default:
        return C3DGroup::CreateObject(typeId);
    }
  }
};

std::vector<uint8_t> Store(CChartObject& object) {
  CMemoryArchive ar(1024);
  ar.SetSaveAll(1);
  // EXPECT and not ASSERT, because the fatal macros return without a value and do not compile in a
  // function that returns one.
  EXPECT_EQ(object.Serialize(ar), 0);
  std::vector<uint8_t> bytes(ar.WrittenBytes());
  // Turns the archive to reading so that the same SerializeBytes call now hands the record out.
  ar.Rewind(false);
  ar.SerializeBytes(bytes.data(), bytes.size());
  return bytes;
}

// The bytes come by value because SerializeBytes, which also reads into its buffer, needs a
// writable pointer.
int Load(CChartObject& object, std::vector<uint8_t> bytes) {
  CMemoryArchive ar(1024);
  // An empty vector may have a null data pointer, so nothing is written for it and the object
  // meets an archive without data.
  if (!bytes.empty()) ar.SerializeBytes(bytes.data(), bytes.size());
  ar.Rewind(false);
  // Set to the same value as in Store, so that writer and reader work under the same setting.
  ar.SetSaveAll(1);
  return object.Serialize(ar);
}

}  // namespace

TEST_F(GroupSceneTest, BoxRecordKeepsSizesCornersLinksAndButtonAxes) {
  CChart* chart = MakeChart(kBarStyle | kStyleScrollY);
  C3DGroup* box = BoxOf(chart);
  // Width, depth and thickness get new values while the height keeps its default 0.4, so the load
  // is checked for changed and untouched sizes alike.
  box->SetBoxSize(0.9, 0);
  box->SetBoxSize(0.3, 2);
  box->SetWallThickness(0.05);
  const std::vector<uint8_t> bytes = Store(*box);
  // Thickness and the three extents lead the record.
  double first = 0;
  // Copies the leading eight bytes into a double. No arithmetic was done on the thickness, so it
  // can be compared exactly.
  std::memcpy(&first, bytes.data(), sizeof first);
  EXPECT_EQ(first, 0.05);

  CChart* other = Window->AddChart(0, kWholeParent);
  auto* loaded = new LoadingBox(other, other);
  // The loaded box becomes part of the other chart before its record is read.
  other->AddSubGroup(loaded);
  ASSERT_EQ(Load(*loaded, bytes), 0);
  EXPECT_DOUBLE_EQ(loaded->GetBoxSize(0), 0.9);
  EXPECT_DOUBLE_EQ(loaded->GetBoxSize(1), 0.4);
  EXPECT_DOUBLE_EQ(loaded->GetBoxSize(2), 0.3);
  EXPECT_DOUBLE_EQ(loaded->GetWallThickness(), 0.05);

  std::vector<CElement*> original, copy;
  for (CElement* element : box->ElementItems()) original.push_back(element);
  for (CElement* element : loaded->ElementItems()) copy.push_back(element);
  ASSERT_EQ(copy.size(), original.size());
  for (size_t i = 0; i < copy.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(copy[i]->TypeId, original[i]->TypeId);
    // The instance numbers must survive the round trip, because LinkedWall refers to its partner
    // by that number; renumbered walls would point to wrong partners.
    EXPECT_EQ(copy[i]->InstanceNo, original[i]->InstanceNo);
    if (copy[i]->IsKindOf(kClass3DAreaElement)) {
      auto* a = static_cast<C3DAreaElement*>(original[i]);
      auto* b = static_cast<C3DAreaElement*>(copy[i]);
      EXPECT_EQ(CornersOf(*b), CornersOf(*a));
      EXPECT_EQ(b->LinkedWall, a->LinkedWall);
    }
    if (copy[i]->IsKindOf(kClassScrollElement)) {
      auto* button = static_cast<CScrollElement*>(copy[i]);
      ASSERT_NE(button->OwnerAxis, nullptr);
      // The owner must be an axis of the loaded box. A link that still led to the original box
      // would have the right type but the wrong parent.
      EXPECT_EQ(button->OwnerAxis->Parent, loaded);
      EXPECT_EQ(button->OwnerAxis->TypeId, kClassYAxisElement);
    }
  }

  // A record cut short fails cleanly.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 40);
  auto* broken = new LoadingBox(other, other);
  other->AddSubGroup(broken);
  // The 40 bytes cover the thickness and the three extents, 32 bytes as doubles, and eight bytes
  // more, so reading breaks off after the sizes and has to return an error.
  EXPECT_NE(Load(*broken, cut), 0);
}
