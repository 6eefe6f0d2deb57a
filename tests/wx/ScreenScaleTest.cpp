// The editor on a screen the toolkit scales (run once more with GDK_SCALE=2, see
// cmake/Editor.cmake): the canvas draws at device pixels and a click picks what it is over.
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/propdlg.h>

#include "EditorFrameFixture.h"
#include "GuiTestEnvironment.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "platform/PixelScale.h"
#include "platform/wx/WxGLSurface.h"
#include "platform/wx/WxSheetHost.h"
#include "platform/wx/WxWindowHost.h"

using guitest::Pump;
using guitest::PumpUntil;

namespace {

class ScreenScaleTest : public EditorFrameFixture {
 protected:
  double Scale() const { return Frame->Canvas()->PixelScale(); }

  // A logical client point whose device pixel shows an element of the class; false when none.
  bool FindLogicalPointOf(int32_t classId, int& x, int& y) {
    const wxSize size = Frame->Canvas()->GetClientSize();
    for (int py = size.y / 4; py < size.y; py += 8)
      for (int px = 8; px < size.x / 2; px += 8) {
        CElement* element = Window()->FindElementAt(DeviceFromLogical(px, Scale()),
                                                    DeviceFromLogical(py, Scale()), kPickSelect);
        if (element != nullptr && element->IsKindOf(classId)) {
          x = px;
          y = py;
          Window()->SetSelectedElement(nullptr);
          return true;
        }
      }
    return false;
  }
};

TEST_F(ScreenScaleTest, TheCanvasDrawsAtDevicePixels) {
  const char* forced = std::getenv("GDK_SCALE");
  if (forced != nullptr && std::string(forced) == "2") {
    EXPECT_EQ(Scale(), 2.0);
  }
  const wxSize logical = Frame->Canvas()->GetClientSize();
  EXPECT_EQ(Frame->GLSurface()->Width(), DeviceLength(logical.x, Scale()));
  EXPECT_EQ(Frame->GLSurface()->Height(), DeviceLength(logical.y, Scale()));
  const PixelRectangle client = Window()->GetClientRect();
  EXPECT_EQ(client.Right, Frame->GLSurface()->Width());
  // Sizes the editor keeps and shows are the logical ones.
  const PixelRectangle design = Window()->GetDesignRect();
  EXPECT_EQ(design.Right, logical.x);
  EXPECT_EQ(design.Bottom, logical.y);
}

// A double click on a bar opens that bar's sheet, whatever the scale.
TEST_F(ScreenScaleTest, DoubleClickOnABarOpensItsSheet) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindLogicalPointOf(kClass3DBarDataElement, x, y));
  CElement* bar = Window()->FindElementAt(DeviceFromLogical(x, Scale()),
                                          DeviceFromLogical(y, Scale()), kPickSelect);
  ASSERT_NE(bar, nullptr);
  char name[256] = "";
  bar->GetName(name, sizeof name);
  Window()->SetSelectedElement(nullptr);

  std::string caption;
  WhenSheetRuns([&](wxPropertySheetDialog& dialog) {
    caption = dialog.GetTitle().utf8_string();
    Simulator.Char(WXK_ESCAPE);
  });
  Simulator.MouseMove(ScreenPoint(x, y));
  Pump(100);
  Simulator.MouseDblClick();
  ASSERT_TRUE(PumpUntil(
      [&] { return !caption.empty() && Frame->SheetHostOf()->RunningDialog() == nullptr; }, 8000));
  StopLookingForSheets();
  EXPECT_EQ(caption, name);
}

// The tip's tool rectangle is in device pixels around the pointer: resting on a bar shows the
// bar's value, moving off it hides the tip.
TEST_F(ScreenScaleTest, RestingOnABarShowsItsTooltip) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindLogicalPointOf(kClass3DBarDataElement, x, y));
  CElement* bar = Window()->FindElementAt(DeviceFromLogical(x, Scale()),
                                          DeviceFromLogical(y, Scale()), kPickSelect);
  ASSERT_NE(bar, nullptr);
  char expected[256] = "";
  bar->GetToolTipText(expected, sizeof expected);
  Window()->SetSelectedElement(nullptr);

  Simulator.MouseMove(ScreenPoint(x - 6, y));
  Pump(50);
  Simulator.MouseMove(ScreenPoint(x, y));
  ASSERT_TRUE(PumpUntil([&] { return Frame->WindowHost()->IsTipShown(); }, 3000));
  EXPECT_EQ(Frame->WindowHost()->TipText(), expected);
  const ClientRect box = Frame->WindowHost()->TipRect();
  const int deviceX = DeviceFromLogical(x, Scale()), deviceY = DeviceFromLogical(y, Scale());
  EXPECT_TRUE(box.left <= deviceX && deviceX < box.right && box.top <= deviceY &&
              deviceY < box.bottom);
  Simulator.MouseMove(ScreenPoint(x + 20, y + 20));
  EXPECT_TRUE(PumpUntil([&] { return !Frame->WindowHost()->IsTipShown(); }, 2000));
}

}  // namespace
