// The editor's main window started in a temporary program directory (with Templates/ and
// Textures/), shown on the tests' own X server; closed without questions afterwards.
#pragma once

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <wx/propdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "GuiTestEnvironment.h"
#include "support/TempDirectory.h"
#include "chart/ChartWindow.h"
#include "platform/wx/ChartCanvas.h"
#include "platform/wx/MainFrame.h"
#include "platform/wx/WxSheetHost.h"

class EditorFrameFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Dir.Path().empty());
    std::filesystem::create_directories(Dir.Path() + "/Templates");
    std::filesystem::create_directories(Dir.Path() + "/Textures");
    Frame = new CMainFrame();
    WeakFrame = Frame;
    ASSERT_TRUE(Frame->Start(Dir.Path()));
    ASSERT_TRUE(guitest::PumpUntil([&] { return Frame->Canvas()->IsShownOnScreen(); }));
    guitest::Pump(400);
    ASSERT_NE(Window(), nullptr);
  }

  void TearDown() override {
    if (WeakFrame) {
      if (Window() != nullptr) Window()->SetModified(0);
      WeakFrame->Close(true);
      guitest::PumpUntil([&] { return !WeakFrame; });
    }
  }

  CChartWindow* Window() { return Frame->App().ChartWindow(); }

  // Hands the next property sheet to `use` (which closes it) once it runs; on a busy machine the
  // sheet may open after the first look, so it looks again every 100 ms, up to 100 times.
  void WhenSheetRuns(std::function<void(wxPropertySheetDialog&)> use) {
    SheetLooks = 0;
    SheetLook = [this, use] {
      wxPropertySheetDialog* dialog = Frame->SheetHostOf()->RunningDialog();
      if (dialog == nullptr) {
        if (++SheetLooks < 100) guitest::WhenModal(100, SheetLook);
        return;
      }
      use(*dialog);
    };
    guitest::WhenModal(700, SheetLook);
  }
  // No further looks for a sheet.
  void StopLookingForSheets() { SheetLooks = 1000; }
  wxPoint ScreenPoint(int x, int y) { return Frame->Canvas()->ClientToScreen(wxPoint(x, y)); }

  TempDirectory Dir;
  CMainFrame* Frame = nullptr;
  wxWeakRef<CMainFrame> WeakFrame;
  wxUIActionSimulator Simulator;
  std::function<void()> SheetLook;
  int SheetLooks = 0;
};
