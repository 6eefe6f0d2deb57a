// The default charts as a person drags them: a left drag that starts on a bar or a pie slice moves
// the whole 3D scene, as a drag on a wall does, also when the window is repainted meanwhile.
#include <gtest/gtest.h>

#include <memory>

#include "app/SampleData.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "core/Element.h"
#include "platform/PropertySheetHost.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessSheetHost.h"
#include "platform/headless/OffscreenSurface.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

class BehaviourDataDragTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    SetFocusHost(&Host);
    SetSheetHost(&Sheets);
    Host.SetClientRect({0, 0, kWidth, kHeight});
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Window = BuildSampleChart(GetParam(), Surface.get(), &Host);
    ASSERT_NE(Window, nullptr);
    Paint();
  }
  void TearDown() override {
    Window.reset();
    Surface.reset();
    SetSheetHost(nullptr);
    SetFocusHost(nullptr);
  }

  int Send(MessageKind kind, int x, int y, uint32_t buttons = 0) {
    WindowMessage m;
    m.Kind = kind;
    m.X = x;
    m.Y = y;
    m.Buttons = buttons;
    return Window->HandleWindowMessage(m);
  }
  void Paint() {
    WindowMessage m;
    m.Kind = MessageKind::Paint;
    m.PaintRect = {0, 0, kWidth, kHeight};
    Window->HandleWindowMessage(m);
  }
  CChartNode* Box() {
    CChartObject* found = nullptr;
    Window->FirstChart()->FindInChart(kClass3DGroup, 0, found);
    return static_cast<CChartNode*>(found);
  }
  // A point of the window where a data element lies: along the middle row of the 3D box.
  bool FindDataElement(int& x, int& y) {
    const PixelRectangle box = Box()->GetPixelRect();
    y = (box.Top + box.Bottom) / 2;
    for (int step = 1; step < 16; ++step) {
      x = box.Left + (box.Right - box.Left) * step / 16;
      CElement* element = Window->FindElementAt(x, y, kPickSelect);
      if (element != nullptr && element->IsKindOf(kClassDataElement)) return true;
    }
    return false;
  }

  CHeadlessHost Host;
  CHeadlessSheetHost Sheets;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
};

TEST_P(BehaviourDataDragTest, DraggingADataElementMovesTheWholeScene) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindDataElement(x, y));
  CChartNode* box = Box();
  const PixelRectangle group = box->GetPixelRect();
  const RelativeRectangle rel = box->RelRect;

  Send(MessageKind::LeftButtonDown, x, y, MK_LBUTTON);
  ASSERT_NE(Window->GetSelectedElement(), nullptr);
  EXPECT_TRUE(Window->GetSelectedElement()->IsKindOf(kClassDataElement));
  // The toolkit repaints as the press hides the element's tooltip: the drag goes on.
  Paint();
  EXPECT_EQ(Host.VisibleBands().size(), 1u);
  Send(MessageKind::MouseMove, x + 12, y + 4, MK_LBUTTON);
  Send(MessageKind::MouseMove, x + 20, y + 10, MK_LBUTTON);
  Send(MessageKind::LeftButtonUp, x + 20, y + 10);

  // The 3D group moved by the drag, measured through its own pixel-to-fraction mapping.
  const double kx = (rel.RelRight - rel.RelLeft) / (group.Right - group.Left);
  const double ky = (rel.RelTop - rel.RelBottom) / (group.Top - group.Bottom);
  EXPECT_NEAR(box->RelRect.RelLeft, rel.RelLeft + 20 * kx, 1e-12);
  EXPECT_NEAR(box->RelRect.RelRight, rel.RelRight + 20 * kx, 1e-12);
  EXPECT_NEAR(box->RelRect.RelTop, rel.RelTop + 10 * ky, 1e-12);
  EXPECT_NEAR(box->RelRect.RelBottom, rel.RelBottom + 10 * ky, 1e-12);
  EXPECT_EQ(Window->GetModified(), 1);
  // The element moved with its scene: it is found again where the drag ended.
  CElement* there = Window->FindElementAt(x + 20, y + 10, kPickSelect);
  ASSERT_NE(there, nullptr);
  EXPECT_TRUE(there->IsKindOf(kClassDataElement));
}

INSTANTIATE_TEST_SUITE_P(BarAndPie, BehaviourDataDragTest, ::testing::Values(kChartBar, kChartPie),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == kChartBar ? "Bar" : "Pie");
                         });

}  // namespace
