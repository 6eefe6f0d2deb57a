// Dragging with the left button: the rubber band follows the mouse (moving, or in size mode
// growing about the middle), and on release the element lands where the band was, its fractions
// of the parent following the placement rules; dragging a wall moves or sizes the whole box.
#include <algorithm>

#include "BehaviourFixture.h"
#include "furniture/LegendElement.h"
#include "furniture/StaticNotesElement.h"

using namespace behaviour_test;

namespace {

constexpr Rgb kBackground{128, 128, 128};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kNoteText{0, 0, 255};

// Bounding box (client pixels, right and bottom exclusive) and count of one colour's pixels
// inside a region.
struct Patch {
  PixelRectangle Box{0, 0, 0, 0};
  int Count = 0;
};

class BehaviourDragTest : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    if (HasFatalFailure()) return;
    SetFill(Find(kClassAreaElement), 0.5f, 0.5f, 0.5f);
    for (C3DAreaElement* wall : Walls()) SetFill(wall, 0, 0, 0);
  }

  Patch Find(Rgb colour, const PixelRectangle& region = {0, 0, kWidth, kHeight}) {
    const std::vector<uint8_t> picture = Picture();
    Patch patch;
    patch.Box = {kWidth, kHeight, -1, -1};
    for (int y = std::max(region.Top, 0); y < std::min(region.Bottom, kHeight); ++y)
      for (int x = std::max(region.Left, 0); x < std::min(region.Right, kWidth); ++x)
        if (Inked(At(picture, x, y), colour)) {
          ++patch.Count;
          patch.Box = {std::min(patch.Box.Left, x), std::min(patch.Box.Top, y),
                       std::max(patch.Box.Right, x + 1), std::max(patch.Box.Bottom, y + 1)};
        }
    return patch;
  }
  using BehaviourTest::Find;

  // A step of a drag that is still going on.
  void MoveTo(int x, int y) { Send(Mouse(MessageKind::MouseMove, x, y, MK_LBUTTON)); }
};

// The legend (made opaque yellow, as the Texture page would) moves with the band; dragged past
// the window's edge it is pushed back inside.
TEST_F(BehaviourDragTest, TheLegendMovesWithTheBandAndStaysInsideTheWindow) {
  auto* legend = Find<CLegendElement>(kClassLegendElement);
  ASSERT_NE(legend, nullptr);
  legend->FillOption = 0;
  SetFill(legend, 1, 1, 0);
  ASSERT_EQ(Paint(), 1);
  const PixelRectangle start = legend->GetPixelRect();
  ASSERT_EQ(start, (PixelRectangle{300, 150, 380, 210}));
  EXPECT_EQ(Find(kYellow).Box, start);

  int x = 0, y = 0;
  Centre(start, x, y);
  Send(Mouse(MessageKind::LeftButtonDown, x, y, MK_LBUTTON));
  EXPECT_TRUE(Host.IsMouseCaptured());
  EXPECT_EQ(Host.VisibleBands(), (std::vector<ClientRect>{{300, 150, 380, 210}}));
  MoveTo(x - 10, y + 5);
  MoveTo(x - 30, y + 20);
  EXPECT_EQ(Host.VisibleBands(), (std::vector<ClientRect>{{270, 170, 350, 230}}));
  Send(Mouse(MessageKind::LeftButtonUp, x - 30, y + 20));
  glFinish();

  EXPECT_FALSE(Host.IsMouseCaptured());
  EXPECT_TRUE(Host.VisibleBands().empty());
  // The frame group is the whole 400 x 300 window: the fractions are the band's pixels over it.
  EXPECT_NEAR(legend->RelRect.RelLeft, 270.0 / 400, 1e-12);
  EXPECT_NEAR(legend->RelRect.RelRight, 350.0 / 400, 1e-12);
  EXPECT_NEAR(legend->RelRect.RelTop, 170.0 / 300, 1e-12);
  EXPECT_NEAR(legend->RelRect.RelBottom, 230.0 / 300, 1e-12);
  EXPECT_EQ(legend->GetPixelRect(), (PixelRectangle{270, 170, 350, 230}));
  EXPECT_EQ(Find(kYellow).Box, (PixelRectangle{270, 170, 350, 230}));
  EXPECT_EQ(ClientPixel(375, 155), kBackground) << "nothing is left where it was";
  EXPECT_EQ(Window->GetModified(), 1);

  // 60 pixels to the right would put its right edge at 410: it stays inside, flush right.
  Centre(legend->GetPixelRect(), x, y);
  Drag(x, y, {{x + 60, y}});
  EXPECT_DOUBLE_EQ(legend->RelRect.RelRight, 1.0);
  EXPECT_NEAR(legend->RelRect.RelLeft, 320.0 / 400, 1e-12);
  EXPECT_EQ(Find(kYellow).Box, (PixelRectangle{320, 170, 400, 230}));
}

// A right click while the legend is dragged shows no menu and picks nothing: the release still
// moves the legend, and the wall under the right click stays where it was.
TEST_F(BehaviourDragTest, ARightClickDuringADragLeavesTheDragToItsElement) {
  auto* legend = Find<CLegendElement>(kClassLegendElement);
  ASSERT_EQ(Paint(), 1);
  const BoxView view = CaptureBoxView();
  int wx = 0, wy = 0;
  ASSERT_TRUE(Project(view, CentreOf(*InnerBackWall()), wx, wy));
  const RelativeRectangle box = Box()->RelRect;

  Send(Mouse(MessageKind::LeftButtonDown, 340, 180, MK_LBUTTON));
  MoveTo(310, 200);
  const CHeadlessHost::ShownMenu menu = RightClick(wx, wy, "Copy");
  EXPECT_TRUE(menu.Items.empty());
  EXPECT_EQ(Window->GetSelectedElement(), legend);
  EXPECT_EQ(Host.VisibleBands(), (std::vector<ClientRect>{{270, 170, 350, 230}}));
  Send(Mouse(MessageKind::LeftButtonUp, 310, 200));

  EXPECT_EQ(legend->GetPixelRect(), (PixelRectangle{270, 170, 350, 230}));
  EXPECT_EQ(Box()->RelRect, box);
  EXPECT_FALSE(Host.IsMouseCaptured());
  // Once the drag is over the right button works again.
  EXPECT_FALSE(RightClick(wx, wy).Items.empty());
}

// In size mode (switched from the note's own menu) the band grows about the note's middle, the
// note takes the band's rectangle and its text is fitted to the larger rectangle.
TEST_F(BehaviourDragTest, SizeModeGrowsANoteAndItsTextFollows) {
  RightClick(5, 150, "Add notes");
  auto* note = Find<CStaticNotesElement>(kClassStaticNotesElement);
  ASSERT_NE(note, nullptr);
  ASSERT_EQ(Paint(), 1);
  const PixelRectangle start = note->GetPixelRect();
  ASSERT_EQ(start, (PixelRectangle{240, 60, 360, 120}));
  const Patch before = Find(kNoteText, start);
  ASSERT_GT(before.Count, 50);

  int x = 0, y = 0;
  Centre(start, x, y);
  const CHeadlessHost::ShownMenu menu = RightClick(x, y, "Switch to size");
  ASSERT_FALSE(menu.Items.empty());
  EXPECT_EQ(menu.Items[0].Text, "Static Notes Element");
  EXPECT_EQ(Window->GetMoveMode(), 0);

  Send(Mouse(MessageKind::LeftButtonDown, x, y, MK_LBUTTON));
  MoveTo(x + 6, y + 2);
  MoveTo(x + 10, y + 5);
  EXPECT_EQ(Host.VisibleBands(), (std::vector<ClientRect>{{230, 55, 370, 125}}));
  Send(Mouse(MessageKind::LeftButtonUp, x + 10, y + 5));
  glFinish();

  EXPECT_NEAR(note->RelRect.RelLeft, 230.0 / 400, 1e-12);
  EXPECT_NEAR(note->RelRect.RelRight, 370.0 / 400, 1e-12);
  EXPECT_NEAR(note->RelRect.RelTop, 55.0 / 300, 1e-12);
  EXPECT_NEAR(note->RelRect.RelBottom, 125.0 / 300, 1e-12);
  EXPECT_EQ(note->GetPixelRect(), (PixelRectangle{230, 55, 370, 125}));
  int everywhere = 0;
  const int inside = CountInk(kNoteText, note->GetPixelRect(), &everywhere);
  const Patch after = Find(kNoteText, note->GetPixelRect());
  EXPECT_EQ(inside, after.Count);
  EXPECT_GT(after.Box.Right - after.Box.Left, before.Box.Right - before.Box.Left)
      << "the text was fitted to the wider rectangle";
  // Still centred in the note.
  EXPECT_NEAR((after.Box.Left + after.Box.Right) / 2.0, 300.0, 3.0);

  // Back to moving, from the same menu.
  RightClick(x, y, "Switch to move");
  EXPECT_EQ(Window->GetMoveMode(), 1);
}

// A wall is dragged like any movable element, but the step goes to the 3D group: moving shifts
// the whole box, sizing grows the group's rectangle about its middle and so the box itself.
TEST_F(BehaviourDragTest, DraggingAWallMovesOrSizesTheWholeBox) {
  C3DGroup* box = Box();
  C3DAreaElement* back = InnerBackWall();
  SetFill(back, 1, 0, 0);
  ASSERT_EQ(Paint(), 1);
  const BoxView view = CaptureBoxView();
  const Patch start = Find(kRed);
  ASSERT_GT(start.Count, 1000);
  int x = 0, y = 0;
  ASSERT_TRUE(Project(view, CentreOf(*back), x, y));
  const PixelRectangle group = box->GetPixelRect();
  const RelativeRectangle rel = box->RelRect;

  // The band is the wall's rectangle: the whole 3D group's.
  Send(Mouse(MessageKind::LeftButtonDown, x, y, MK_LBUTTON));
  EXPECT_EQ(Window->GetSelectedElement(), back);
  const ClientRect groupBand{group.Left, group.Top, group.Right, group.Bottom};
  EXPECT_EQ(Host.VisibleBands(), std::vector<ClientRect>{groupBand});
  MoveTo(x + 20, y + 10);
  Send(Mouse(MessageKind::LeftButtonUp, x + 20, y + 10));
  glFinish();

  // The group's fractions follow its old pixel-to-fraction mapping.
  const double kx = (rel.RelRight - rel.RelLeft) / (group.Right - group.Left);
  const double ky = (rel.RelTop - rel.RelBottom) / (group.Top - group.Bottom);
  EXPECT_NEAR(box->RelRect.RelLeft, rel.RelLeft + 20 * kx, 1e-12);
  EXPECT_NEAR(box->RelRect.RelRight, rel.RelRight + 20 * kx, 1e-12);
  EXPECT_NEAR(box->RelRect.RelTop, rel.RelTop + 10 * ky, 1e-12);
  EXPECT_NEAR(box->RelRect.RelBottom, rel.RelBottom + 10 * ky, 1e-12);
  EXPECT_DOUBLE_EQ(box->GetBoxSize(0), 0.7) << "moving keeps the box's own size";
  const Patch moved = Find(kRed);
  EXPECT_NEAR(moved.Box.Left - start.Box.Left, 20, 1);
  EXPECT_NEAR(moved.Box.Top - start.Box.Top, 10, 1);
  EXPECT_NEAR(moved.Count, start.Count, start.Count / 50);
  EXPECT_EQ(Click(x + 20, y + 10), back);

  // Size mode: 20 pixels wider and 10 higher on every side. The box is drawn in a square of the
  // mean side, which grows by 30 pixels.
  Window->SetMoveMode(0);
  const PixelRectangle placed = box->GetPixelRect();
  const double side = ((placed.Right - placed.Left) + (placed.Bottom - placed.Top)) / 2.0;
  Drag(x + 20, y + 10, {{x + 40, y + 20}});
  const PixelRectangle grown = box->GetPixelRect();
  EXPECT_NEAR(grown.Right - grown.Left, placed.Right - placed.Left + 40, 1);
  EXPECT_NEAR(grown.Bottom - grown.Top, placed.Bottom - placed.Top + 20, 1);
  const Patch sized = Find(kRed);
  EXPECT_NEAR(static_cast<double>(sized.Box.Right - sized.Box.Left) /
                  (moved.Box.Right - moved.Box.Left),
              (side + 30) / side, 0.02);
  EXPECT_DOUBLE_EQ(box->GetBoxSize(0), 0.7);
}

}  // namespace
