// A bar-style chart without data series, painted and clicked through the window's messages: the
// background, the twelve walls and the three grids are where the person sees them, a click on a
// wall picks that wall, and the pick ids follow the drawing order: background, box, annotations.
#include <set>

#include "BehaviourFixture.h"
#include "furniture/StaticNotesElement.h"

using namespace behaviour_test;

namespace {

constexpr Rgb kBackground{128, 128, 128};

// Twelve colours a person tells apart, one per wall in the 3D group's order.
Rgb WallColour(int i) {
  static const Rgb colours[12] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
                                  {0, 255, 255}, {255, 0, 255}, {255, 128, 0}, {128, 0, 255},
                                  {0, 128, 0},   {128, 0, 0},   {0, 0, 128},   {255, 128, 128}};
  return colours[i];
}

class BehaviourFurnitureTest : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    if (HasFatalFailure()) return;
    SetFill(Find(kClassAreaElement), 128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
    const std::vector<C3DAreaElement*> walls = Walls();
    ASSERT_EQ(walls.size(), 12u);
    for (size_t i = 0; i < walls.size(); ++i) {
      const Rgb c = WallColour(static_cast<int>(i));
      SetFill(walls[i], c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
    }
  }

  // A wall's colour, or the (white) text blended into one by its coverage.
  bool WallOrTextOverWall(const Rgb& c) {
    auto between = [](int v, int wall) { return v >= wall - 2 && v <= 255; };
    for (int i = 0; i < 12; ++i) {
      const Rgb w = WallColour(i);
      if (between(c.r, w.r) && between(c.g, w.g) && between(c.b, w.b)) return true;
    }
    return false;
  }
  // The wall whose colour this is, or -1.
  int WallOfColour(const Rgb& colour) {
    for (int i = 0; i < 12; ++i)
      if (WallColour(i) == colour) return i;
    return -1;
  }
};

TEST_F(BehaviourFurnitureTest, BackgroundAndTheTwelveWallsAreSeenAndAClickPicksTheWallUnderIt) {
  ASSERT_EQ(Paint(), 1);
  const BoxView view = CaptureBoxView();
  const std::vector<C3DAreaElement*> walls = Walls();

  // The background fills the window around the box.
  for (auto [x, y] : {std::pair{2, 2}, {397, 2}, {2, 297}, {397, 297}, {350, 250}})
    EXPECT_EQ(ClientPixel(x, y), kBackground) << x << ", " << y;

  // Every wall facing the viewer shows its colour at its centre, and a click there picks it; an
  // outer side is hidden behind its inner side, which is what the click then picks.
  const std::vector<uint8_t> picture = Picture();
  int ownCentres = 0;
  for (size_t i = 0; i < walls.size(); ++i) {
    SCOPED_TRACE(i);
    C3DAreaElement* wall = walls[i];
    int x = 0, y = 0;
    ASSERT_TRUE(Project(view, CentreOf(*wall), x, y));
    ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << x << ", " << y;
    const int shown = WallOfColour(At(picture, x, y));
    ASSERT_GE(shown, 0) << "no wall colour at the wall's centre";
    CElement* picked = Click(x, y);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked, walls[shown]) << "the click picks the wall that is seen there";
    if (shown == static_cast<int>(i)) {
      ++ownCentres;
    } else {
      EXPECT_EQ(wall->LinkedWall, walls[shown]->InstanceNo) << "hidden only by its other side";
    }
  }
  EXPECT_EQ(ownCentres, 9);  // the three outer sides face away

  // A click without moving the mouse leaves the box where it was.
  EXPECT_EQ(Box()->RelRect, (RelativeRectangle{static_cast<double>(0.033f), static_cast<double>(0.71f),
                                               static_cast<double>(1.01f), static_cast<double>(0.097f)}));
  EXPECT_EQ(Window->IsBandVisible(), 0);
  EXPECT_FALSE(Host.IsMouseCaptured());
}

// Grids need the axes of a series group; with a data source that has no series yet they are
// drawn through the axis ticks, each in its own plane.
TEST_F(BehaviourFurnitureTest, TheThreeGridsAreDrawnOnTheirWalls) {
  AddEmptySeriesGroup(Chart);
  const int32_t grids[3] = {kTypeXYGrid, kTypeXZGrid, kTypeYZGrid};
  const Rgb colours[3] = {{255, 255, 255}, {32, 32, 32}, {64, 64, 64}};
  for (int i = 0; i < 3; ++i) {
    auto* grid = Find(grids[i]);
    ASSERT_NE(grid, nullptr);
    grid->SetLineColor(colours[i].r / 255.0f, colours[i].g / 255.0f, colours[i].b / 255.0f);
  }
  ASSERT_EQ(Paint(), 1);
  const BoxView view = CaptureBoxView();
  const std::vector<uint8_t> picture = Picture();
  // XY lies on the back wall, XZ on the floor, YZ on the left wall.
  C3DAreaElement* planes[3] = {InnerBackWall(), InnerFloor(), InnerLeftWall()};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(grids[i]);
    int seen = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (At(picture, x, y) == colours[i]) {
          ++seen;
          if (!InsideProjectedFace(view, *planes[i], x, y, 2)) ++outside;
        }
    EXPECT_GT(seen, 100);
    EXPECT_EQ(outside, 0);
  }
}

// One pick pass over the whole window shows every element in its pick colour: ids are handed out
// in drawing order, the background first, then the 3D group's elements in list order, then the
// annotations drawn over the scene (legend, title).
TEST_F(BehaviourFurnitureTest, PickIdsFollowTheDrawingOrderBackgroundBoxAnnotations) {
  ASSERT_EQ(Paint(), 1);
  const BoxView view = CaptureBoxView();
  auto* legend = Find(kClassLegendElement);
  ASSERT_NE(legend, nullptr);

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Window->SetRenderMode(kRenderPick);
  ResetPickCounter();
  Chart->DrawChart(Window->GetClientRect(), nullptr);
  Window->SetRenderMode(kRenderIdle);
  glFinish();
  const std::vector<uint8_t> picture = Picture();

  // The background (1).
  EXPECT_EQ(At(picture, 2, 2), PickRgb(1));
  EXPECT_EQ(At(picture, 200, 20), PickRgb(1)) << "the title has no face to pick without data";

  // The 3D group: every element after the background, in its list order.
  std::set<int> seen;
  int index = 0;
  for (CElement* element : Box()->ElementItems()) {
    const int id = 2 + index++;
    if (element->TypeId != kClass3DAreaElement) continue;
    auto* wall = static_cast<C3DAreaElement*>(element);
    int x = 0, y = 0;
    ASSERT_TRUE(Project(view, CentreOf(*wall), x, y));
    const Rgb colour = At(picture, x, y);
    if (colour == PickRgb(id)) seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 9u);
  // Then legend and title (drawing nothing without a data source).
  int lx = 0, ly = 0;
  Centre(legend->GetPixelRect(), lx, ly);
  EXPECT_EQ(At(picture, lx, ly), PickRgb(2 + index));
  EXPECT_EQ(GetPickCounter(), 3 + index);

  // The picture is back to normal at the next paint.
  ASSERT_EQ(Paint(), 1);
  EXPECT_EQ(ClientPixel(2, 2), kBackground);
}

// A note over the box is drawn over it, not hidden by the walls that come nearer the viewer than
// its flat layer, and a click on it picks the note rather than the wall behind.
TEST_F(BehaviourFurnitureTest, ANoteOverTheBoxIsSeenWholeAndPickedBeforeTheWalls) {
  auto* frame = Find<CFurnitureGroup>(kClassFrameGroup);
  ASSERT_NE(frame, nullptr);
  CStaticNotesElement* note = frame->AddStaticNotes({0.25, 0.55, 0.6, 0.4}, "--- Static Notes ---");
  ASSERT_NE(note, nullptr);
  constexpr Rgb kText{255, 255, 255};  // no wall and not the background
  note->SetTextColor(1.0f, 1.0f, 1.0f);
  const PixelRectangle noteRect{100, 120, 220, 180};

  // What the note shows with the box out of the way.
  const RelativeRectangle boxPlace = Box()->RelRect;
  Box()->RelRect = RelativeRectangle{5.0, 6.0, 6.0, 5.0};
  ASSERT_EQ(Paint(), 1);
  EXPECT_EQ(note->GetPixelRect(), noteRect);
  ASSERT_GT(CountInk(kText, noteRect), 100);
  // Fully covered text pixels: the text's own colour whatever lies behind it.
  const int alone = Count(kText, noteRect);
  ASSERT_GT(alone, 20);

  Box()->RelRect = boxPlace;
  ASSERT_EQ(Paint(), 1);
  int nonWall = 0;
  for (int y = noteRect.Top; y < noteRect.Bottom; ++y)
    for (int x = noteRect.Left; x < noteRect.Right; ++x)
      if (!WallOrTextOverWall(ClientPixel(x, y))) ++nonWall;
  EXPECT_LT(nonWall, noteRect.Right - noteRect.Left) << "the note lies over the box";
  int everywhere = 0;
  EXPECT_EQ(Count(kText, noteRect, &everywhere), alone) << "every text pixel over the walls";
  EXPECT_EQ(everywhere, alone);

  int x = 0, y = 0;
  Centre(noteRect, x, y);
  EXPECT_EQ(Click(x, y), note);
  EXPECT_EQ(Click(noteRect.Left + 3, noteRect.Bottom - 3), note);
}

}  // namespace
