/*
 * Drives a chart window with synthetic messages and checks the outcome in the state of the window
 * and its elements, in the calls the recording host kept, and in pixels read back from the
 * off-screen surface. The first group shares a painted scene in a 400 by 200 window, so expected
 * rectangles and mouse offsets are plain arithmetic on those sizes. Many of its tests depend on
 * the window being idle, and the drag tests on the order press, move, release. The second group
 * builds windows with neither surface nor host and exercises just the chart and data source lists
 * and a few settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "ChartTestSupport.h"
#include "model/DataSource.h"
#include "pages/PropertySheet.h"

namespace {

// The three colours differ in their strongest channel, so one pixel tells which element was drawn.
// RgbOf turns them into surface bytes: 0.8 becomes 204.
constexpr Colour3 kRed{0.8f, 0.1f, 0.1f};
constexpr Colour3 kBlue{0.1f, 0.2f, 0.9f};
constexpr Colour3 kGreen{0.1f, 0.9f, 0.2f};

// A whole-window chart with a flat background and a movable flat box at pixels (100, 100) to
// (200, 150), and a face in the rotated pass around the centre.
class ChartWindowTest : public ChartWindowFixture {
 protected:
  // The base set-up has to run first because it creates the window and its GL context. The paint
  // then puts the scene on the surface, and the rectangle check pins the pixel positions that the
  // tests below click on.
  void SetUp() override {
    ChartWindowFixture::SetUp();
    Chart = Window->AddChart(0, kWholeParent);
    ASSERT_NE(Chart, nullptr);
    Background = AddBox(Chart, kWholeParent, kRed, 1, "Background", 0);
    // A press on a fixed element still selects it but starts no drag, which
    // ClickOnAFixedElementSelectsWithoutABand relies on.
    Background->Movable = 0;
    // The fractions are left, right, bottom, top: 0.25 * 400 = 100, 0.5 * 400 = 200, 0.75 * 200 =
    // 150 and 0.5 * 200 = 100. Layer 10 puts the box in front of the background at layer 0, so a
    // click inside it hits the box.
    Box = AddBox(Chart, {0.25, 0.5, 0.75, 0.5}, kBlue, 1, "Box", 10);
    Face = AddBox(Chart, {0.6, 0.8, 0.8, 0.2}, kGreen, 0, "Face");
    Face->Z = 0.3;  // off the rotation centre in every direction
    ASSERT_EQ(Send(Paint()), 1);
    ASSERT_EQ(Box->GetPixelRect(), (PixelRectangle{100, 100, 200, 150}));
    // Drops what the set-up made the host record, so a test sees the calls caused by its own
    // messages.
    Host.ClearRecords();
  }

  CChart* Chart = nullptr;
  BoxElement* Background = nullptr;
  BoxElement* Box = nullptr;
  BoxElement* Face = nullptr;
};

// The flags are compared with the named constant and also with the spelled-out bits, so a change
// to the constant itself fails here too.
TEST_F(ChartWindowTest, SetupGLAsksForAWindowFormatAndReadsTheLightCount) {
  EXPECT_EQ(Surface->LastRequest().Flags, kWindowPixelFormatFlags);
  EXPECT_EQ(Surface->LastRequest().Flags,
            PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER);
  EXPECT_EQ(Surface->LastRequest().DepthBits, 16);
  // OpenGL guarantees at least eight fixed-function lights, so this holds on any driver once the
  // limit has been read.
  EXPECT_GE(Window->GetMaxLights(), 8);
  ASSERT_NE(Window->Renderer(), nullptr);
  EXPECT_EQ(Window->Renderer()->DrawingMode, kDrawingModeGL);

  // Without a surface, mode 2 fails and leaves no renderer, while mode 1 works. The failed call
  // does not spoil the window for the next attempt.
  CChartWindow offscreen;
  EXPECT_FALSE(offscreen.SetupGL(2));
  EXPECT_EQ(offscreen.Renderer(), nullptr);
  EXPECT_TRUE(offscreen.SetupGL(1));
  EXPECT_NE(offscreen.Renderer(), nullptr);
}

TEST_F(ChartWindowTest, PaintWithAnEmptyRectangleDrawsNothing) {
  // White is none of the scene's colours, so pixels that are still white prove that nothing was
  // drawn.
  ClearTo(1, 1, 1);
  // Top and bottom are both 50, so the rectangle is 400 wide but has no height. The result is 0,
  // unlike the message without an update region below, which returns 1 and draws nothing either.
  EXPECT_EQ(Send(Paint({0, 50, kWidth, 50})), 0);
  EXPECT_EQ(ClientPixel(150, 125), (Rgb{255, 255, 255}));
  EXPECT_EQ(ClientPixel(5, 5), (Rgb{255, 255, 255}));

  WindowMessage nothingToPaint = Paint();
  nothingToPaint.HasUpdateRegion = false;
  EXPECT_EQ(Send(nothingToPaint), 1);
  EXPECT_EQ(ClientPixel(5, 5), (Rgb{255, 255, 255}));

  // A full paint on the same surface shows that the white pixels above came from the skipped
  // drawing. It also has to leave the mode idle, or later messages would be ignored.
  EXPECT_EQ(Send(Paint()), 1);
  EXPECT_EQ(ClientPixel(150, 125), RgbOf(kBlue));
  EXPECT_EQ(ClientPixel(5, 5), RgbOf(kRed));
  EXPECT_EQ(Window->GetRenderMode(), kRenderIdle);
}

// Any mode other than idle stands for a drawing in progress. The handler must then return 0 and
// touch nothing, so that a message arriving in the middle of a paint cannot start a drag, a
// rotation or a second paint.
TEST_F(ChartWindowTest, MessagesAreIgnoredWhileRendering) {
  Window->SetRenderMode(kRenderPaint);
  EXPECT_EQ(Send(Message(MessageKind::LeftButtonDown, 150, 125)), 0);
  EXPECT_EQ(Send(Key(VK_LEFT)), 0);
  EXPECT_EQ(Send(Paint()), 0);
  Window->SetRenderMode(kRenderIdle);
  EXPECT_EQ(Window->GetSelectedElement(), nullptr);
  EXPECT_EQ(Window->IsBandVisible(), 0);
  EXPECT_TRUE(Host.BandDraws().empty());
  EXPECT_EQ(Host.CaptureCount(), 0);
  EXPECT_EQ(Chart->RotationY, 0.0f);

  // A message for another window is not this window's business either.
  WindowMessage other = Message(MessageKind::LeftButtonDown, 150, 125);
  // The address of a local serves as a target that cannot equal this window.
  int someoneElse = 0;
  other.Target = &someoneElse;
  EXPECT_EQ(Send(other), 0);
  EXPECT_EQ(Window->GetSelectedElement(), nullptr);
  // A result of 1 claims the erase as done, as in Win32, where a nonzero answer tells the system
  // that the background needs no further erasing.
  EXPECT_EQ(Send(Message(MessageKind::EraseBackground)), 1);
}

TEST_F(ChartWindowTest, SizeModeDragGrowsTheBandSymmetricallyAndSizesTheElement) {
  // Mode 0 makes a drag resize. The default mode moves the element, as the next test shows.
  Window->SetMoveMode(0);
  EXPECT_EQ(Send(Message(MessageKind::LeftButtonDown, 150, 125, MK_LBUTTON)), 1);
  EXPECT_EQ(Window->GetSelectedElement(), Box);
  EXPECT_TRUE(Host.IsMouseCaptured());
  EXPECT_EQ(Host.VisibleBands(), (std::vector<ClientRect>{{100, 100, 200, 150}}));

  // The mouse went 10 right and 5 down from the press, and each side moves outward by that much:
  // 100 - 10 = 90, 100 - 5 = 95, 200 + 10 = 210, 150 + 5 = 155.
  EXPECT_EQ(Send(Message(MessageKind::MouseMove, 160, 130, MK_LBUTTON)), 1);
  EXPECT_EQ(Window->GetBandRect(), (PixelRectangle{90, 95, 210, 155}));
  EXPECT_EQ(Host.VisibleBands(), (std::vector<ClientRect>{{90, 95, 210, 155}}));
  // Without the left button nothing follows the mouse.
  EXPECT_EQ(Send(Message(MessageKind::MouseMove, 170, 140, 0)), 0);
  EXPECT_EQ(Window->GetBandRect(), (PixelRectangle{90, 95, 210, 155}));

  // The release ends the whole drag: it gives up the capture, removes the band, clears the
  // selection and writes the band back to the element as fractions of the client size, for example
  // 90 / 400 = 0.225 for the left side.
  EXPECT_EQ(Send(Message(MessageKind::LeftButtonUp, 160, 130)), 1);
  EXPECT_FALSE(Host.IsMouseCaptured());
  EXPECT_TRUE(Host.VisibleBands().empty());
  EXPECT_EQ(Window->IsBandVisible(), 0);
  EXPECT_EQ(Window->GetSelectedElement(), nullptr);
  EXPECT_NEAR(Box->RelRect.RelLeft, 90.0 / 400.0, 1e-9);
  EXPECT_NEAR(Box->RelRect.RelRight, 210.0 / 400.0, 1e-9);
  EXPECT_NEAR(Box->RelRect.RelTop, 95.0 / 200.0, 1e-9);
  EXPECT_NEAR(Box->RelRect.RelBottom, 155.0 / 200.0, 1e-9);
  EXPECT_EQ(Window->GetModified(), 1);
  // The redraw shows the box at its new size.
  EXPECT_EQ(ClientPixel(92, 97), RgbOf(kBlue));
  // The new left edge is at 90, so x = 92 above lies inside the box and x = 88 still shows the
  // background.
  EXPECT_EQ(ClientPixel(88, 97), RgbOf(kRed));
}

TEST_F(ChartWindowTest, MoveModeDragMovesTheBandAndTheElement) {
  Send(Message(MessageKind::LeftButtonDown, 150, 125, MK_LBUTTON));
  Send(Message(MessageKind::MouseMove, 160, 130, MK_LBUTTON));
  Send(Message(MessageKind::MouseMove, 140, 140, MK_LBUTTON));
  // Offsets count from the press and not from the previous move: 140 - 150 = -10 and 140 - 125 =
  // 15 take the box from (100, 100, 200, 150) to (90, 115, 190, 165).
  EXPECT_EQ(Window->GetBandRect(), (PixelRectangle{90, 115, 190, 165}));
  // Three bands have been drawn by now. Just one may remain visible, so each move has to take off
  // the old band before it draws the new one.
  EXPECT_EQ(Host.VisibleBands().size(), 1u);
  Send(Message(MessageKind::LeftButtonUp, 140, 140));
  EXPECT_NEAR(Box->RelRect.RelLeft, 90.0 / 400.0, 1e-9);
  EXPECT_NEAR(Box->RelRect.RelBottom, 165.0 / 200.0, 1e-9);
  // Row 160 lies inside the moved box alone, and row 105 lay inside the old one alone, so the pair
  // shows both the new position and the repainted background.
  EXPECT_EQ(ClientPixel(150, 160), RgbOf(kBlue));
  EXPECT_EQ(ClientPixel(150, 105), RgbOf(kRed));
}

TEST_F(ChartWindowTest, ClickOnAFixedElementSelectsWithoutABand) {
  EXPECT_EQ(Send(Message(MessageKind::LeftButtonDown, 5, 5, MK_LBUTTON)), 1);
  EXPECT_EQ(Window->GetSelectedElement(), Background);
  EXPECT_EQ(Window->IsBandVisible(), 0);
  EXPECT_EQ(Host.CaptureCount(), 0);
  // With no band there is nothing to drag, so the move is reported as unhandled even though the
  // left button is down.
  EXPECT_EQ(Send(Message(MessageKind::MouseMove, 20, 20, MK_LBUTTON)), 0);
  Send(Message(MessageKind::LeftButtonUp, 20, 20));
  EXPECT_EQ(Background->RelRect, kWholeParent);
  EXPECT_TRUE(Host.BandDraws().empty());
}

// A repaint during a drag takes the band off; the release then applies nothing and still gives
// the mouse back.
// A repaint while the button is down (the toolkit repaints when a tooltip goes away) keeps the
// band and the drag; a release where the press was moves nothing and changes nothing.
TEST_F(ChartWindowTest, PaintDuringADragKeepsTheBandAndAClickMovesNothing) {
  Send(Message(MessageKind::LeftButtonDown, 150, 125, MK_LBUTTON));
  Send(Paint());
  EXPECT_EQ(Host.VisibleBands(), (std::vector<ClientRect>{{100, 100, 200, 150}}));
  Send(Message(MessageKind::LeftButtonUp, 150, 125));
  EXPECT_FALSE(Host.IsMouseCaptured());
  EXPECT_TRUE(Host.VisibleBands().empty());
  EXPECT_EQ(Box->RelRect, (RelativeRectangle{0.25, 0.5, 0.75, 0.5}));
  // The modified flag stays 0, so a plain click does not mark the chart as changed.
  EXPECT_EQ(Window->GetModified(), 0);
}

// Each key turns the chart by 5 degrees about one axis, and Page Up and End share a direction, as
// do Page Down and Home.
TEST_F(ChartWindowTest, KeysRotateTheCurrentChartAsTabled) {
  const struct {
    int key;
    float x, y, z;
  } cases[] = {{VK_PRIOR, 0, 0, -5}, {VK_END, 0, 0, -5}, {VK_NEXT, 0, 0, 5}, {VK_HOME, 0, 0, 5},
               {VK_LEFT, 0, -5, 0},  {VK_RIGHT, 0, 5, 0}, {VK_UP, -5, 0, 0},  {VK_DOWN, 5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Every case starts from zero rotation, a fresh picture and a cleared flag, so the expected
    // angles are single steps and not sums over the table.
    Chart->SetRotation(0, 0, 0, 0);
    Send(Paint());
    const std::vector<uint8_t> before = Picture();
    Window->SetModified(0);
    EXPECT_EQ(Send(Key(c.key)), 1);
    EXPECT_NEAR(Chart->RotationX, c.x, 1e-3);
    EXPECT_NEAR(Chart->RotationY, c.y, 1e-3);
    EXPECT_NEAR(Chart->RotationZ, c.z, 1e-3);
    EXPECT_EQ(Window->GetModified(), 1);
    // No paint message is sent between the two pictures, so the key handler itself has to redraw.
    EXPECT_NE(Picture(), before);
  }

  Chart->SetRotation(20, 30, 40, 0);
  Send(Paint());
  const std::vector<uint8_t> turned = Picture();
  EXPECT_EQ(Send(Key(VK_DELETE)), 1);
  EXPECT_EQ(Chart->RotationX, 0.0f);
  EXPECT_EQ(Chart->RotationY, 0.0f);
  EXPECT_EQ(Chart->RotationZ, 0.0f);
  EXPECT_NE(Picture(), turned);

  // Keys without a meaning return 0, and so does an arrow key once keyboard rotation is switched
  // off.
  EXPECT_EQ(Send(Key('A')), 0);
  Window->SetKeyboardRotation(0);
  EXPECT_EQ(Send(Key(VK_LEFT)), 0);
  EXPECT_EQ(Chart->RotationY, 0.0f);
}

TEST_F(ChartWindowTest, SetCurrentRotationTurnsTheCurrentChart) {
  const std::vector<uint8_t> before = Picture();
  // This call already adds 10 degrees but does not redraw, which is why the picture stays the
  // same. The second call adds another 10, giving 20, and redraws.
  Window->SetCurrentRotation(0, 10, 0, 0, 0);
  EXPECT_EQ(Picture(), before);
  Window->SetCurrentRotation(0, 10, 0, 1, 1);
  EXPECT_EQ(Chart->RotationY, 20.0f);
  EXPECT_NE(Picture(), before);
}

TEST_F(ChartWindowTest, TooltipFollowsTheElementUnderTheCursor) {
  Box->ToolTip = "Blue box";
  Host.SetCursorPosition(150, 125);
  WindowMessage notify = Message(MessageKind::Notify);
  notify.Notification = TooltipNotification::NeedText;
  EXPECT_EQ(Send(notify), 0);
  EXPECT_EQ(Host.TooltipText(), "Blue box");

  // A point without an element with a tooltip keeps showing the previous text.
  Host.SetCursorPosition(500, 500);
  // The point (500, 500) is outside the 400 by 200 client area, so no element is found there.
  Send(notify);
  EXPECT_EQ(Host.TooltipText(), "Blue box");

  Host.SetCursorPosition(150, 125);
  notify.Notification = TooltipNotification::Show;
  Send(notify);
  // The rectangle reaches 3 pixels to each side of the cursor, with right and bottom exclusive:
  // 150 - 3 = 147 and 150 + 3 + 1 = 154, likewise 122 and 129 around 125.
  EXPECT_EQ(Host.TooltipRect(), (ClientRect{147, 122, 154, 129}));

  // Cleared so that the call indexes below count from the pop: it widens the tooltip area to the
  // whole client, empties the text, and switches the tooltip off and on again.
  Host.ClearRecords();
  notify.Notification = TooltipNotification::Pop;
  Send(notify);
  EXPECT_EQ(Host.TooltipRect(), (ClientRect{0, 0, kWidth, kHeight}));
  EXPECT_STREQ(Window->GetToolTipText(), "");
  ASSERT_EQ(Host.TooltipCalls().size(), 3u);
  EXPECT_FALSE(Host.TooltipCalls()[1].Active);
  EXPECT_TRUE(Host.TooltipCalls()[2].Active);
  EXPECT_TRUE(Host.IsTooltipActive());
}

TEST_F(ChartWindowTest, TooltipIsSetUpWithTheWindowAndTextIsCut) {
  // A host of its own records the calls made by the constructor. It is declared before the window,
  // so it is destroyed after it.
  CHeadlessHost host;
  CChartWindow window(nullptr, &host);
  EXPECT_STREQ(window.GetToolTipText(), "<This is a tooltip>");
  EXPECT_TRUE(host.IsTooltipActive());
  EXPECT_EQ(window.IsToolTipActive(), 1);
  // Stays false if no delays were ever set, so a missing call fails as well as a wrong value.
  bool delays = false;
  for (const auto& call : host.TooltipCalls())
    if (call.What == CHeadlessHost::TooltipCall::Kind::SetDelays)
      delays = call.InitialMs == 100 && call.AutoPopMs == 32767;
  EXPECT_TRUE(delays);

  // Activation is sent only when it changes.
  const size_t calls = host.TooltipCalls().size();
  window.ActivateToolTip(1);
  EXPECT_EQ(host.TooltipCalls().size(), calls);

  const std::string longText(300, 'x');
  window.SetToolTipText(longText.c_str());
  // Text longer than 254 characters is cut without an error, and a null pointer counts as empty
  // text.
  EXPECT_EQ(std::string(window.GetToolTipText()), std::string(254, 'x'));
  window.SetToolTipText(nullptr);
  EXPECT_STREQ(window.GetToolTipText(), "");

  window.Reset(kResetToolTip);
  EXPECT_FALSE(host.IsTooltipActive());
  EXPECT_EQ(host.TooltipCalls().back().What, CHeadlessHost::TooltipCall::Kind::Remove);

  CChartWindow offscreen;
  EXPECT_STREQ(offscreen.GetToolTipText(), "");
}

// Minimising and hiding ask for no repaint, while the other three kinds ask for exactly one. The
// records are cleared in each round so that the count belongs to one message.
TEST_F(ChartWindowTest, SizeMessageRefreshesAndAsksForARepaint) {
  WindowMessage size = Message(MessageKind::Size);
  for (int kind : {SIZE_RESTORED, SIZE_MAXIMIZED, SIZE_MAXSHOW, SIZE_MINIMIZED, SIZE_MAXHIDE}) {
    Host.ClearRecords();
    size.SizeKind = kind;
    EXPECT_EQ(Send(size), 0);
    const bool refreshes = kind != SIZE_MINIMIZED && kind != SIZE_MAXHIDE;
    EXPECT_EQ(Host.Invalidations().size(), refreshes ? 1u : 0u) << kind;
  }
  EXPECT_EQ(Window->ClientRect, (PixelRectangle{0, 0, kWidth, kHeight}));
}

TEST_F(ChartWindowTest, DoubleClickOpensTheElementsPropertySheet) {
  // A box has no page switched on: the sheet cannot run and nothing changes.
  EXPECT_EQ(Send(Message(MessageKind::LeftButtonDoubleClick, 150, 125)), 1);
  EXPECT_EQ(Window->GetSelectedElement(), Box);
  // The sheet belongs to the caller, which is why the test deletes it.
  CPropertySheet* sheet = Window->CreatePropertySheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetPageCount(), 0);
  delete sheet;
}

TEST_F(ChartWindowTest, RightClickShowsTheContextMenu) {
  // The choice has to be queued before the click, because the menu is shown and answered while the
  // message is being handled. Its first item carries the name of the element under the cursor.
  Host.ScriptMenuChoices({CHeadlessHost::MenuChoice::ItemText("Switch to size")});
  EXPECT_EQ(Send(Message(MessageKind::RightButtonDown, 150, 125)), 1);
  ASSERT_EQ(Host.Menus().size(), 1u);
  EXPECT_EQ(Host.Menus()[0].Items.at(0).Text, "Box");
  EXPECT_EQ(Window->GetMoveMode(), 0);
}

// ---- Charts and data sources --------------------------------------------------------------------

TEST(ChartWindowListsTest, AddChartTakesTheSmallestFreeNumber) {
  CChartWindow window;
  for (int i = 0; i < 4; ++i) ASSERT_NE(window.AddChart(0, kWholeParent), nullptr);
  CChart* two = nullptr;
  for (CChart* c = window.FirstChart(); c != nullptr; c = window.NextChart())
    if (c->GetChartNumber() == 2) two = c;
  ASSERT_NE(two, nullptr);
  // The chart leaves the list before it is deleted, so the list never holds a pointer to a deleted
  // chart.
  window.Charts.RemoveAt(window.Charts.Find(two));
  delete two;

  // Numbers 0, 1 and 3 are in use, so the gap at 2 is filled first and the chart after it gets 4.
  CChart* added = window.AddChart(8765, kWholeParent);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetChartNumber(), 2);
  EXPECT_EQ(added->InstanceNo, 2);
  EXPECT_EQ(added->StyleFlags, 8765);
  EXPECT_EQ(added->Window, &window);
  EXPECT_EQ(window.GetCurrentChart(), added);
  EXPECT_EQ(window.AddChart(0, kWholeParent)->GetChartNumber(), 4);

  std::vector<int> numbers;
  for (CChart* c = window.FirstChart(); c != nullptr; c = window.NextChart())
    numbers.push_back(c->GetChartNumber());
  // The list keeps the order of insertion, so the reused number 2 comes after 3.
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 3, 2, 4}));

  while (window.ChartCount() < 255) ASSERT_NE(window.AddChart(0, kWholeParent), nullptr);
  // At 255 charts the window refuses another one with a null result, which callers have to expect.
  EXPECT_EQ(window.AddChart(0, kWholeParent), nullptr);

  window.SetModified(1);
  window.Reset(kResetCharts);
  EXPECT_EQ(window.ChartCount(), 0);
  EXPECT_EQ(window.GetCurrentChart(), nullptr);
  EXPECT_EQ(window.FirstChart(), nullptr);
  EXPECT_EQ(window.NextChart(), nullptr);
  EXPECT_EQ(window.GetModified(), 0);
}

// Ids start at 1. With 1 and 3 taken the next free one is 2, and looking up an id that is not in
// use yields null.
TEST(ChartWindowListsTest, DataSourcesAreFoundByIdAndTheFirstFreeIdIsTheSmallest) {
  CChartWindow window;
  EXPECT_EQ(window.NextFreeSourceId(), 1);
  EXPECT_FALSE(window.AddDataSource(nullptr));
  for (int id : {1, 3}) {
    auto* source = new CDataSource();
    source->SetSourceId(id);
    ASSERT_TRUE(window.AddDataSource(source));
    EXPECT_EQ(window.GetCurrentDataSource(), source);
  }
  EXPECT_EQ(window.NextFreeSourceId(), 2);
  ASSERT_NE(window.FindDataSource(3), nullptr);
  EXPECT_EQ(window.FindDataSource(3)->GetSourceId(), 3);
  EXPECT_EQ(window.FindDataSource(2), nullptr);

  CChart* chart = window.AddChart(0, kWholeParent);
  EXPECT_EQ(chart->DataSourceById(1), window.FindDataSource(1));
  EXPECT_EQ(chart->DataSourceById(-1), nullptr);

  // Resetting the data sources leaves the chart in place; the two lists are emptied separately.
  window.Reset(kResetDataSources);
  EXPECT_EQ(window.DataSourceCount(), 0);
  EXPECT_EQ(window.GetCurrentDataSource(), nullptr);
  EXPECT_EQ(window.NextFreeSourceId(), 1);
  EXPECT_EQ(window.ChartCount(), 1);
}

TEST(ChartWindowListsTest, PrintScaleNeverDropsBelowOne) {
  CChartWindow window;
  window.SetPrintScale(0);
  EXPECT_EQ(window.GetPrintScale(), 1);
  window.SetPrintScale(3);
  EXPECT_EQ(window.GetPrintScale(), 3);
  EXPECT_FALSE(window.IsPicking());
  // Picking follows from the render mode alone. Elements such as BoxElement ask for it while
  // drawing, to leave out their own colour.
  window.SetRenderMode(kRenderPickAlt);
  EXPECT_TRUE(window.IsPicking());
}

}  // namespace
