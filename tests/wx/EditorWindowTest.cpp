// The editor as a person uses it: a real window on an X server, driven with the real mouse and
// keyboard (XTest), checked by what the screen shows.
#include <sys/stat.h>

#include <cstdlib>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <string>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "EditorFrameFixture.h"
#include "GuiTestEnvironment.h"
#include "app/CommandIds.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "chart/ImageExport.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "platform/PixelScale.h"
#include "platform/wx/ChartCanvas.h"
#include "platform/wx/MainFrame.h"
#include "series/BarDataElement.h"
#include "pages/PropertySheet.h"
#include "platform/wx/WxDialogHost.h"
#include "platform/wx/WxDialogs.h"
#include "platform/wx/WxGLSurface.h"
#include "platform/wx/WxSheetHost.h"
#include "platform/wx/WxWindowHost.h"
#include <wx/propdlg.h>
#include <wx/bookctrl.h>
#include <wx/textctrl.h>

using guitest::Pump;
using guitest::PumpUntil;
using guitest::ScreenOfClient;

namespace {

constexpr int kLegendTypeId = 33;

// Share of pixels whose channels all differ by at most tolerance.
double MatchingShare(const wxImage& a, const wxImage& b, int tolerance) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return 0.0;
  const unsigned char* pa = a.GetData();
  const unsigned char* pb = b.GetData();
  const long count = static_cast<long>(a.GetWidth()) * a.GetHeight();
  long same = 0;
  for (long i = 0; i < count; ++i) {
    bool close = true;
    for (int c = 0; c < 3; ++c)
      if (std::abs(pa[3 * i + c] - pb[3 * i + c]) > tolerance) close = false;
    same += close ? 1 : 0;
  }
  return static_cast<double>(same) / static_cast<double>(count);
}

// Share of the pixels of row y between x0 and x1 that show the inverse of `before`.
double InvertedShareOfRow(const wxImage& now, const wxImage& before, int y, int x0, int x1) {
  int inverted = 0, total = 0;
  for (int x = x0; x < x1; ++x) {
    if (x < 0 || y < 0 || x >= now.GetWidth() || y >= now.GetHeight()) continue;
    ++total;
    const bool inv = std::abs(now.GetRed(x, y) - (255 - before.GetRed(x, y))) <= 2 &&
                     std::abs(now.GetGreen(x, y) - (255 - before.GetGreen(x, y))) <= 2 &&
                     std::abs(now.GetBlue(x, y) - (255 - before.GetBlue(x, y))) <= 2;
    inverted += inv ? 1 : 0;
  }
  return total == 0 ? 0.0 : static_cast<double>(inverted) / total;
}

CElement* FindElement(CChart& chart, int32_t typeId) {
  CChartObject* found = nullptr;
  if (chart.FindInChart(typeId, 0, found) && found != nullptr && found->IsKindOf(kClassElement))
    return static_cast<CElement*>(found);
  return nullptr;
}

class EditorWindowTest : public EditorFrameFixture {
 protected:
  // A client point where the chart shows an element of the class, found by picking; false when
  // there is none.
  bool FindPointOf(int32_t classId, int& x, int& y) {
    const wxSize size = Frame->Canvas()->GetClientSize();
    for (int py = size.y / 4; py < size.y; py += 16)
      for (int px = 16; px < size.x / 2; px += 16) {
        CElement* element = Window()->FindElementAt(px, py, kPickSelect);
        if (element != nullptr && element->IsKindOf(classId)) {
          x = px;
          y = py;
          Window()->SetSelectedElement(nullptr);
          return true;
        }
      }
    return false;
  }
  CChart* Chart() { return Window() != nullptr ? Window()->FirstChart() : nullptr; }


  // Paints the window now and waits for the screen to show it.
  wxImage PaintedScreen() {
    Frame->Canvas()->Refresh(false);
    Frame->Canvas()->Update();
    Pump(200);
    return ScreenOfClient(Frame->Canvas());
  }

  // The same chart window rendered off screen at the client size, as picture export does it (on a
  // screen the toolkit scales, at that scale).
  wxImage ExportedPicture() {
    const wxSize size = Frame->Canvas()->GetClientSize();
    const double scale = Frame->Canvas()->PixelScale();
    const std::string path = Dir.Path() + "/picture.bmp";
    // EGL cannot be made current while the window's GLX context is.
    Frame->GLSurface()->ReleaseCurrent();
    Window()->SetExportScale(scale);
    EXPECT_EQ(ExportImage(*Window(), path.c_str(), DeviceLength(size.x, scale),
                          DeviceLength(size.y, scale), false, 0),
              0);
    Window()->SetExportScale(1.0);
    wxImage picture;
    EXPECT_TRUE(picture.LoadFile(path, wxBITMAP_TYPE_BMP));
    return picture;
  }

};

TEST_F(EditorWindowTest, OpensWithTitleMenusAndTheDefaultBarChart) {
  EXPECT_EQ(Frame->GetTitle().utf8_string(), "Velmar Chart Template Creator  -  Untitled");

  wxMenuBar* bar = Frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 5u);
  EXPECT_EQ(bar->GetMenuLabel(0).utf8_string(), "&File");
  EXPECT_EQ(bar->GetMenuLabel(1).utf8_string(), "&Edit");
  EXPECT_EQ(bar->GetMenuLabel(2).utf8_string(), "&Data");
  EXPECT_EQ(bar->GetMenuLabel(3).utf8_string(), "&Window");
  EXPECT_EQ(bar->GetMenuLabel(4).utf8_string(), "&Help");
  wxMenuItem* pie = bar->FindItem(CMainFrame::MenuIdOf(kCmdNewPie));
  ASSERT_NE(pie, nullptr);
  EXPECT_EQ(pie->GetItemLabel().utf8_string(), "&Pie Chart");
  EXPECT_EQ(pie->GetMenu()->GetMenuItemCount(), 11u);  // every chart type
  ASSERT_NE(bar->FindItem(CMainFrame::MenuIdOf(kCmdExit)), nullptr);
  EXPECT_EQ(bar->FindItem(CMainFrame::MenuIdOf(kCmdExit))->GetItemLabel().utf8_string(), "E&xit");

  ASSERT_NE(Chart(), nullptr);
  EXPECT_EQ(Chart()->GetStyleFlags(), kStyleFullChart);
  const wxSize client = Frame->Canvas()->GetClientSize();
  EXPECT_EQ(Frame->GetSize(), wxSize(CMainFrame::kDefaultWidth, CMainFrame::kDefaultHeight));
  EXPECT_GT(client.x, 700);
  EXPECT_GT(client.y, 450);
}

TEST_F(EditorWindowTest, ScreenShowsWhatExportDrawsAndKeepsDrawingAfterIt) {
  const wxImage screen = PaintedScreen();
  const wxImage exported = ExportedPicture();
  ASSERT_TRUE(exported.IsOk());
  EXPECT_GT(MatchingShare(screen, exported, 8), 0.99);

  // The export used the off-screen context; the window draws into its own again.
  const wxImage again = PaintedScreen();
  EXPECT_GT(MatchingShare(again, screen, 0), 0.999);
}

TEST_F(EditorWindowTest, DraggingTheLegendShowsABandAndMovesIt) {
  CElement* legend = FindElement(*Chart(), kLegendTypeId);
  ASSERT_NE(legend, nullptr);
  const PixelRectangle start = legend->GetPixelRect();
  ASSERT_GT(start.Right - start.Left, 20);
  const int cx = (start.Left + start.Right) / 2, cy = (start.Top + start.Bottom) / 2;
  const wxImage before = PaintedScreen();

  Simulator.MouseMove(ScreenPoint(cx, cy));
  Pump(100);
  Simulator.MouseDown();
  Pump(200);
  const int dx = -120, dy = -60;
  for (int step = 1; step <= 6; ++step) {
    Simulator.MouseMove(ScreenPoint(cx + dx * step / 6, cy + dy * step / 6));
    Pump(60);
  }
  Pump(300);
  ASSERT_TRUE(Window()->IsBandVisible());
  const PixelRectangle band = Window()->GetBandRect();
  EXPECT_EQ(band.Left, start.Left + dx);
  EXPECT_EQ(band.Top, start.Top + dy);

  // What a person sees: the band's outline inverts the picture under it.
  const wxImage during = ScreenOfClient(Frame->Canvas());
  EXPECT_GT(InvertedShareOfRow(during, before, band.Top, band.Left + 2, band.Right - 2), 0.95);
  EXPECT_GT(InvertedShareOfRow(during, before, band.Bottom - 1, band.Left + 2, band.Right - 2), 0.95);
  // Inside the band the picture is unchanged.
  EXPECT_LT(InvertedShareOfRow(during, before, (band.Top + band.Bottom) / 2, band.Left + 4,
                               band.Right - 4),
            0.2);

  Simulator.MouseUp();
  Pump(400);
  EXPECT_FALSE(Window()->IsBandVisible());
  const PixelRectangle moved = legend->GetPixelRect();
  EXPECT_NEAR(moved.Left, start.Left + dx, 3);
  EXPECT_NEAR(moved.Top, start.Top + dy, 3);
  EXPECT_TRUE(Window()->GetModified());

  // The band is gone from the screen, and the window shows the moved chart as export draws it.
  const wxImage after = PaintedScreen();
  EXPECT_LT(InvertedShareOfRow(after, before, band.Top, band.Left + 2, band.Right - 2), 0.5);
  EXPECT_GT(MatchingShare(after, ExportedPicture(), 8), 0.99);
}

TEST_F(EditorWindowTest, ArrowKeyRotatesTheChart) {
  float x0 = 0, y0 = 0, z0 = 0;
  Chart()->GetRotation(x0, y0, z0);
  const wxImage before = PaintedScreen();

  Frame->Canvas()->SetFocus();
  Pump(100);
  Simulator.Char(WXK_RIGHT);
  Pump(400);

  float x1 = 0, y1 = 0, z1 = 0;
  Chart()->GetRotation(x1, y1, z1);
  EXPECT_TRUE(x1 != x0 || y1 != y0 || z1 != z0);
  EXPECT_TRUE(Window()->GetModified());
  const wxImage after = ScreenOfClient(Frame->Canvas());
  EXPECT_LT(MatchingShare(after, before, 0), 0.999) << "the picture did not change";
  EXPECT_GT(MatchingShare(after, ExportedPicture(), 8), 0.99);
}

TEST_F(EditorWindowTest, MenuKeysMakeANewPieChart) {
  Window()->SetModified(0);
  ASSERT_NE(Frame->App().ChartType, kChartPie);
  Frame->Raise();
  Frame->Canvas()->SetFocus();
  Pump(100);
  Simulator.Char('f', wxMOD_ALT);
  Pump(300);
  Simulator.Char('n');
  Pump(300);
  Simulator.Char('p');
  // The new window may take the old one's address, so wait for the chart type instead.
  ASSERT_TRUE(PumpUntil([&] { return Frame->App().ChartType == kChartPie && Window() != nullptr; }));
  Pump(200);
  EXPECT_EQ(Frame->App().ChartType, kChartPie);
  ASSERT_NE(Chart(), nullptr);
  EXPECT_EQ(Chart()->GetStyleFlags(), kStylePieChart);
  EXPECT_EQ(Frame->GetTitle().utf8_string(), "Velmar Chart Template Creator  -  Untitled");
}

TEST_F(EditorWindowTest, NewWithUnsavedChangesAsksAndCancelKeepsTheChart) {
  Window()->SetModified(1);
  CChartWindow* old = Window();
  // The question is a modal message box: Escape answers Cancel.
  guitest::WhenModal(500, [this] { Simulator.Char(WXK_ESCAPE); });
  Frame->ProcessCommand(CMainFrame::MenuIdOf(kCmdNewPie));
  Pump(1500);
  EXPECT_EQ(Window(), old);
  EXPECT_EQ(Chart()->GetStyleFlags(), kStyleFullChart);
  EXPECT_TRUE(Window()->GetModified());
}

TEST_F(EditorWindowTest, ContextMenuCopiesTheLegend) {
  CElement* legend = FindElement(*Chart(), kLegendTypeId);
  ASSERT_NE(legend, nullptr);
  SetCopiedElement(kTypeNone, -1);
  const PixelRectangle rect = legend->GetPixelRect();
  Simulator.MouseMove(ScreenPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2));
  Pump(100);
  // Items: the name, Properties, Switch to size, Copy, ... (separators are skipped).
  guitest::WhenModal(600, [this] {
    for (int i = 0; i < 4; ++i) {
      Simulator.Char(WXK_DOWN);
      Pump(50);
    }
    Simulator.Char(WXK_RETURN);
  });
  Simulator.MouseClick(wxMOUSE_BTN_RIGHT);
  Pump(1500);
  int32_t typeId = 0, instance = 0;
  GetCopiedElement(typeId, instance);
  EXPECT_EQ(typeId, kLegendTypeId);
  EXPECT_EQ(instance, legend->InstanceNo);
}

TEST_F(EditorWindowTest, RestingOnABarShowsItsValueAsTooltip) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindPointOf(kClass3DBarDataElement, x, y));
  CElement* bar = Window()->FindElementAt(x, y, kPickSelect);
  ASSERT_NE(bar, nullptr);
  char expected[256] = "";
  bar->GetToolTipText(expected, sizeof expected);
  Window()->SetSelectedElement(nullptr);
  ASSERT_EQ(std::string(expected).rfind("Value = ", 0), 0u) << expected;

  Simulator.MouseMove(ScreenPoint(x - 6, y));
  Pump(50);
  Simulator.MouseMove(ScreenPoint(x, y));
  ASSERT_TRUE(PumpUntil([&] { return Frame->WindowHost()->IsTipShown(); }, 3000));
  EXPECT_EQ(Frame->WindowHost()->TipText(), expected);
  // The tip now covers a 7 x 7 box around the pointer: leaving it hides the tip.
  const ClientRect box = Frame->WindowHost()->TipRect();
  EXPECT_EQ(box.right - box.left, 7);
  EXPECT_EQ(box.bottom - box.top, 7);
  Simulator.MouseMove(ScreenPoint(x + 20, y + 20));
  EXPECT_TRUE(PumpUntil([&] { return !Frame->WindowHost()->IsTipShown(); }, 2000));
}

TEST_F(EditorWindowTest, DoubleClickOpensThePropertySheetWithThePageTitles) {
  CElement* legend = FindElement(*Chart(), kLegendTypeId);
  ASSERT_NE(legend, nullptr);
  const PixelRectangle rect = legend->GetPixelRect();
  std::vector<std::string> tabs;
  std::string caption;
  WhenSheetRuns([&](wxPropertySheetDialog& dialog) {
    caption = dialog.GetTitle().utf8_string();
    wxBookCtrlBase* book = dialog.GetBookCtrl();
    for (size_t i = 0; i < book->GetPageCount(); ++i) tabs.push_back(book->GetPageText(i).utf8_string());
    Simulator.Char(WXK_ESCAPE);
  });
  Simulator.MouseMove(ScreenPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2));
  Pump(100);
  Simulator.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return !tabs.empty() && Frame->SheetHostOf()->RunningDialog() == nullptr; }, 8000));
  StopLookingForSheets();
  EXPECT_EQ(Frame->SheetHostOf()->RunningDialog(), nullptr);
  char name[256] = "";
  legend->GetName(name, sizeof name);
  EXPECT_EQ(caption, name);
  ASSERT_FALSE(tabs.empty());
  EXPECT_NE(std::find(tabs.begin(), tabs.end(), "Size - Move"), tabs.end());
  EXPECT_FALSE(Window()->IsBandVisible());
}

TEST_F(EditorWindowTest, F1OpensTheHelpContents) {
  std::filesystem::create_directories(Dir.Path() + "/help");
  {
    FILE* page = std::fopen((Dir.Path() + "/help/index.html").c_str(), "w");
    ASSERT_NE(page, nullptr);
    std::fputs("<html><body><h1>Contents</h1></body></html>", page);
    std::fclose(page);
  }
  Frame->Canvas()->SetFocus();
  Pump(100);
  Simulator.Char(WXK_F1);
  ASSERT_TRUE(PumpUntil([] { return HelpWindow() != nullptr && HelpWindow()->IsShown(); }, 3000));
  HelpWindow()->Close(true);
  Pump(100);
}

// The whole way a person reshapes a bar: double-click it, pick the "Bar element" tab, type a radius
// of 0 into "&Radius:", OK. The bar takes the radius and is drawn anew.
TEST_F(EditorWindowTest, RadiusTypedOnTheBarPageReshapesTheBar) {
  constexpr int kBarPageRadiusEdit = 21085;
  int x = 0, y = 0;
  ASSERT_TRUE(FindPointOf(kClass3DBarDataElement, x, y));
  auto* bar = static_cast<C3DBarDataElement*>(Window()->FindElementAt(x, y, kPickSelect));
  Window()->SetSelectedElement(nullptr);
  ASSERT_NE(bar, nullptr);
  ASSERT_GT(bar->BarCornerRadius, 0.0f);
  const wxImage before = PaintedScreen();

  bool typed = false;
  guitest::WhenModal(700, [&] {
    wxPropertySheetDialog* dialog = Frame->SheetHostOf()->RunningDialog();
    if (dialog == nullptr) return;
    wxBookCtrlBase* book = dialog->GetBookCtrl();
    int tab = -1;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
      if (book->GetPageText(i) == "Bar element") tab = static_cast<int>(i);
    if (tab >= 0) {
      book->SetSelection(static_cast<size_t>(tab));
      Pump(300);
      if (CWxDialogHost* host = Frame->SheetHostOf()->PageHost(tab)) {
        auto* edit = static_cast<wxTextCtrl*>(host->ControlWindow(kBarPageRadiusEdit));
        edit->SetFocus();
        edit->SelectAll();
        Pump(100);
        Simulator.Text("0");
        typed = PumpUntil([&] { return host->GetText(kBarPageRadiusEdit) == "0"; }, 2000);
      }
    }
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog->GetEventHandler()->ProcessEvent(ok);
  });
  Simulator.MouseMove(ScreenPoint(x, y));
  Pump(100);
  Simulator.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return typed && Frame->SheetHostOf()->RunningDialog() == nullptr; },
                        5000));
  EXPECT_FLOAT_EQ(bar->BarCornerRadius, 0.0f);
  EXPECT_TRUE(Window()->GetModified());
  EXPECT_LT(MatchingShare(PaintedScreen(), before, 0), 0.999) << "the bar was not drawn anew";
}

// "Chart Size" runs "Image Size" from the template-driven dialog runner over the main window: the
// width typed over the selected one and Enter (OK) resize the chart's client area.
TEST_F(EditorWindowTest, ChartSizeDialogResizesTheClientArea) {
  const wxSize before = Frame->Canvas()->GetClientSize();
  ASSERT_NE(before.x, 600);
  guitest::WhenModal(700, [this] {
    Simulator.Text("600");
    Pump(200);
    Simulator.Char(WXK_RETURN);
  });
  Frame->ProcessCommand(CMainFrame::MenuIdOf(kCmdChartSize));
  ASSERT_TRUE(PumpUntil([&] { return Frame->Canvas()->GetClientSize().x == 600; }, 5000));
  EXPECT_EQ(Frame->Canvas()->GetClientSize().y, before.y);
  EXPECT_TRUE(Window()->GetModified());
}

void CollectElements(CElementGroup& group, std::vector<CElement*>& out) {
  for (CElement* element : group.ElementItems()) out.push_back(element);
  for (CElementGroup* sub : group.SubGroupItems()) CollectElements(*sub, out);
}

// One element of each class of the bar and the pie chart: its sheet opens in the real window,
// every tab is shown with its controls and painted, and OK closes the sheet.
TEST_F(EditorWindowTest, EveryKindOfElementShowsEachTabOfItsSheet) {
  for (const int newChart : {0, kCmdNewPie}) {
    if (newChart != 0) {
      Window()->SetModified(0);
      Frame->ProcessCommand(CMainFrame::MenuIdOf(newChart));
      ASSERT_TRUE(PumpUntil([&] { return Frame->App().ChartType == kChartPie; }));
    }
    PaintedScreen();
    std::vector<CElement*> elements;
    CollectElements(*Chart(), elements);
    std::vector<int32_t> seen;
    for (CElement* element : elements) {
      if (std::find(seen.begin(), seen.end(), element->TypeId) != seen.end()) continue;
      seen.push_back(element->TypeId);
      char name[256] = "";
      element->GetName(name, sizeof name);
      SCOPED_TRACE(name);
      size_t tabs = 0, shown = 0;
      guitest::WhenModal(300, [&] {
        wxPropertySheetDialog* dialog = Frame->SheetHostOf()->RunningDialog();
        if (dialog == nullptr) return;
        wxBookCtrlBase* book = dialog->GetBookCtrl();
        tabs = book->GetPageCount();
        for (size_t i = 0; i < tabs; ++i) {
          book->SetSelection(i);
          Pump(120);
          if (book->GetSelection() == static_cast<int>(i) &&
              Frame->SheetHostOf()->PageHost(static_cast<int>(i)) != nullptr)
            ++shown;
        }
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->GetEventHandler()->ProcessEvent(ok);
      });
      CPropertySheet sheet(Window()->Host());
      const int result = RunPropertySheet(*element, sheet);
      if (result < 0) continue;  // no pages
      EXPECT_EQ(Frame->SheetHostOf()->RunningDialog(), nullptr);
      EXPECT_GT(tabs, 0u);
      EXPECT_EQ(shown, tabs);
    }
    EXPECT_GE(seen.size(), 4u);
  }
}

}  // namespace
