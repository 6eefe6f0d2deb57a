// Printing through the editor's printout onto a PDF of our own (the GTK print dialog cannot run
// without a print service), and long popup menus laid out in columns.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/graphics.h>
#include <wx/dcgraph.h>  // after graphics.h: it tests wxUSE_GRAPHICS_CONTEXT first
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/gtk/print.h>

#include "EditorFrameFixture.h"
#include "GuiTestEnvironment.h"
#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "chart/ImageExport.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "core/PopupMenu.h"
#include "platform/wx/ChartCanvas.h"
#include "platform/wx/MainFrame.h"
#include "platform/wx/WxPopupMenu.h"
#include "platform/wx/WxPrinting.h"
#include "platform/wx/WxWindowHost.h"
#include "app/CommandIds.h"
#include "persist/RecentFiles.h"

using guitest::Pump;
using guitest::PumpUntil;

namespace {

constexpr int kLegendTypeId = 33;

struct Rgb {
  int R, G, B;
};

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
         std::abs(a.B - b.B) <= tolerance;
}

// Runs a printout on dc the way wxPrinter does, with a page of width x height device pixels.
bool RunPrintout(wxPrintout& printout, wxDC& dc, int width, int height, int dotsPerInch) {
  printout.SetDC(&dc);
  printout.SetPPIScreen(96, 96);
  printout.SetPPIPrinter(dotsPerInch, dotsPerInch);
  printout.SetPageSizePixels(width, height);
  printout.SetPaperRectPixels(wxRect(0, 0, width, height));
  printout.SetPageSizeMM(width * 254 / (10 * dotsPerInch), height * 254 / (10 * dotsPerInch));
  printout.OnPreparePrinting();
  int minPage = 0, maxPage = 0, fromPage = 0, toPage = 0;
  printout.GetPageInfo(&minPage, &maxPage, &fromPage, &toPage);
  printout.OnBeginPrinting();
  bool printed = printout.OnBeginDocument(fromPage, toPage);
  for (int page = fromPage; printed && page <= toPage && printout.HasPage(page); ++page) {
    dc.StartPage();
    printed = printout.OnPrintPage(page);
    dc.EndPage();
  }
  printout.OnEndDocument();
  printout.OnEndPrinting();
  printout.SetDC(nullptr);
  return printed;
}

// The printout on a cairo surface through wxGCDC.
bool RunOnCairo(wxPrintout& printout, cairo_surface_t* surface, int width, int height, int dpi) {
  cairo_t* cr = cairo_create(surface);
  bool printed = false;
  {
    wxGraphicsContext* context =
        wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
    wxGCDC dc(context);
    printed = RunPrintout(printout, dc, width, height, dpi);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return printed;
}

// A PDF page of width x height points (72 per inch).
bool PrintToPdf(wxPrintout& printout, const std::string& path, int width, int height) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
  const bool printed = RunOnCairo(printout, surface, width, height, 72);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return printed && ok;
}

// What the printout puts on a page of width x height pixels, read back.
std::vector<Rgb> PrintToPixels(wxPrintout& printout, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<Rgb> pixels;
  if (RunOnCairo(printout, surface, width, height, 72)) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, data + static_cast<size_t>(y) * stride + x * 4, 4);
        pixels.push_back({static_cast<int>((pixel >> 16) & 255), static_cast<int>((pixel >> 8) & 255),
                          static_cast<int>(pixel & 255)});
      }
  }
  cairo_surface_destroy(surface);
  return pixels;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Page objects in a PDF written by cairo (its object dictionaries are not compressed).
int PdfPageCount(const std::string& pdf) {
  const std::regex page("/Type\\s*/Page(?![a-zA-Z])");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page),
                                        std::sregex_iterator()));
}

bool HasProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The first page of a PDF rasterized by poppler (binary PPM), or empty.
std::vector<Rgb> Rasterize(const std::string& pdf, const std::string& stem, int& width, int& height) {
  width = height = 0;
  const std::string command = "pdftoppm -r 36 -singlefile '" + pdf + "' '" + stem + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream file(stem + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  file >> magic >> width >> height >> maxValue;
  file.get();
  if (magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) return {};
  std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 3);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::vector<Rgb> pixels;
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  return pixels;
}

// Where a shown menu item is on the screen.
wxRect ScreenRectOf(const wxMenuItem* item) {
  GtkWidget* widget = item->GetMenuItem();
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  gint x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
  return wxRect(x + area.x, y + area.y, area.width, area.height);
}

wxMenuItem* FindByLabel(wxMenu& menu, const std::string& label) {
  for (wxMenuItem* item : menu.GetMenuItems())
    if (item->GetItemLabelText().utf8_string() == label) return item;
  return nullptr;
}

class PrintingAndMenusTest : public EditorFrameFixture {
 protected:
  void TearDown() override {
    SetPrintSink(nullptr);
    EditorFrameFixture::TearDown();
  }

  CWxWindowHost& Host() { return *Frame->WindowHost(); }

  // Clicks the item of the shown popup menu that chooses() picks, once the menu is up.
  void ClickInNextMenu(std::function<wxMenuItem*(wxMenu&)> choose) {
    guitest::WhenModal(700, [this, choose] {
      wxMenu* menu = Host().ShownPopupMenu();
      wxMenuItem* item = menu != nullptr ? choose(*menu) : nullptr;
      if (item == nullptr) {
        Simulator.Char(WXK_ESCAPE);
        return;
      }
      const wxRect rect = ScreenRectOf(item);
      Simulator.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
      Pump(150);
      Simulator.MouseClick();
    });
  }

};

TEST_F(PrintingAndMenusTest, PrintoutStretchesThePageOverThePrintableArea) {
  // A page picture with A4 proportions, bottom row first: red top half with a green corner at the
  // top left, blue bottom half.
  RgbImage page;
  page.Width = 100;
  page.Height = 141;
  page.Pixels.resize(static_cast<size_t>(page.Width) * page.Height * 3);
  for (int row = 0; row < page.Height; ++row)
    for (int x = 0; x < page.Width; ++x) {
      const int fromTop = page.Height - 1 - row;
      Rgb colour = fromTop < page.Height / 2 ? Rgb{200, 30, 30} : Rgb{30, 30, 200};
      if (fromTop < 10 && x < 10) colour = {30, 200, 30};
      unsigned char* pixel = &page.Pixels[(static_cast<size_t>(row) * page.Width + x) * 3];
      pixel[0] = static_cast<unsigned char>(colour.R);
      pixel[1] = static_cast<unsigned char>(colour.G);
      pixel[2] = static_cast<unsigned char>(colour.B);
    }

  CChartPrintout printout("Velmar Chart", page);
  const int width = 300, height = 423;
  const std::vector<Rgb> pixels = PrintToPixels(printout, width, height);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
  EXPECT_TRUE(Near(at(10, 10), {30, 200, 30}, 10));           // top left stays top left
  EXPECT_TRUE(Near(at(150, 100), {200, 30, 30}, 10));         // upper half
  EXPECT_TRUE(Near(at(150, 330), {30, 30, 200}, 10));         // lower half
  EXPECT_TRUE(Near(at(width - 3, height - 3), {30, 30, 200}, 10));  // stretched to the corner

  const std::string pdf = Dir.Path() + "/page.pdf";
  ASSERT_TRUE(PrintToPdf(printout, pdf, 595, 842));
  const std::string text = FileText(pdf);
  ASSERT_GT(text.size(), 1000u);
  EXPECT_EQ(text.rfind("%PDF", 0), 0u);
  EXPECT_EQ(PdfPageCount(text), 1);
  if (HasProgram("pdftoppm")) {
    int w = 0, h = 0;
    const std::vector<Rgb> raster = Rasterize(pdf, Dir.Path() + "/page", w, h);
    ASSERT_FALSE(raster.empty());
    EXPECT_TRUE(Near(raster[static_cast<size_t>(h / 4) * w + w / 2], {200, 30, 30}, 16));
    EXPECT_TRUE(Near(raster[static_cast<size_t>(h * 3 / 4) * w + w / 2], {30, 30, 200}, 16));
  }

  // A page the printout cannot show is not printed.
  CChartPrintout empty("Velmar Chart", RgbImage{});
  EXPECT_TRUE(PrintToPixels(empty, 10, 10).empty());
}

TEST_F(PrintingAndMenusTest, ContextMenuPrintPutsTheChartOnOnePdfPage) {
  // The print dialog chooses A4 portrait at 72 dots per inch; the printer is a PDF file.
  int dialogs = 0;
  Host().Printer().SetChooser([&](wxPrintData& data) {
    ++dialogs;
    data.SetPaperId(wxPAPER_A4);
    data.SetOrientation(wxPORTRAIT);
    data.SetQuality(72);
    return true;
  });
  const std::string pdf = Dir.Path() + "/chart.pdf";
  std::vector<Rgb> pixels;
  Host().Printer().SetRunner([&](wxPrintout& printout, const wxPrintData&) {
    pixels = PrintToPixels(printout, 595, 842);
    return PrintToPdf(printout, pdf, 595, 842);
  });

  // The colour of a bar on the screen.
  const wxImage screen = guitest::ScreenOfClient(Frame->Canvas());
  Rgb bar{-1, -1, -1};
  const wxSize client = Frame->Canvas()->GetClientSize();
  for (int y = client.y / 4; y < client.y && bar.R < 0; y += 8)
    for (int x = 16; x < client.x / 2 && bar.R < 0; x += 8) {
      CElement* element = Window()->FindElementAt(x, y, kPickSelect);
      if (element != nullptr && element->IsKindOf(kClass3DBarDataElement))
        bar = {screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y)};
    }
  Window()->SetSelectedElement(nullptr);
  ASSERT_GE(bar.R, 0) << "no bar found";

  CElement* legend = nullptr;
  {
    CChartObject* found = nullptr;
    ASSERT_TRUE(Window()->FirstChart()->FindInChart(kLegendTypeId, 0, found));
    legend = static_cast<CElement*>(found);
  }
  const PixelRectangle rect = legend->GetPixelRect();
  Simulator.MouseMove(ScreenPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2));
  Pump(100);
  ClickInNextMenu([](wxMenu& menu) { return FindByLabel(menu, "Print"); });
  Simulator.MouseClick(wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return !pixels.empty(); }, 8000));
  Pump(300);

  EXPECT_EQ(dialogs, 1);
  EXPECT_NE(&PrintSink(), static_cast<IPrintSink*>(&Host().Printer()));  // only for the document
  const std::string text = FileText(pdf);
  EXPECT_GT(text.size(), 1000u);
  EXPECT_EQ(PdfPageCount(text), 1);

  // The chart (landscape) fills the page across, from the top; below it the page stays white.
  ASSERT_EQ(pixels.size(), 595u * 842u);
  int barPixels = 0;
  for (int y = 0; y < 842 / 2; ++y)
    for (int x = 0; x < 595; ++x) barPixels += Near(pixels[static_cast<size_t>(y) * 595 + x], bar, 12);
  EXPECT_GT(barPixels, 200) << "bar colour " << bar.R << "," << bar.G << "," << bar.B;
  EXPECT_TRUE(Near(pixels[static_cast<size_t>(830) * 595 + 300], {255, 255, 255}, 2));

  // The window keeps drawing after the off-screen pass.
  Frame->Canvas()->Refresh(false);
  Frame->Canvas()->Update();
  Pump(300);
  const wxImage after = guitest::ScreenOfClient(Frame->Canvas());
  long same = 0;
  for (int y = 0; y < screen.GetHeight(); y += 4)
    for (int x = 0; x < screen.GetWidth(); x += 4)
      same += Near({screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y)},
                   {after.GetRed(x, y), after.GetGreen(x, y), after.GetBlue(x, y)}, 8);
  EXPECT_GT(same, static_cast<long>(screen.GetWidth() / 4) * (screen.GetHeight() / 4) * 9 / 10);
}

// The message box shown now (GTK's own dialog): its text, and closed with OK.
std::string CloseMessageBox() {
  std::string text;
  GList* windows = gtk_window_list_toplevels();
  for (GList* node = windows; node != nullptr; node = node->next) {
    auto* window = static_cast<GtkWidget*>(node->data);
    if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_visible(window)) continue;
    gchar* message = nullptr;
    g_object_get(window, "text", &message, nullptr);
    text = message != nullptr ? message : "";
    g_free(message);
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
    break;
  }
  g_list_free(windows);
  return text;
}

// "Print to File" as the print dialog hands it over (the printer and the file in the print
// settings); the rest is the editor's own way to the file. The window keeps showing the chart
// while the dialog is open, and a file that cannot be written is reported.
TEST_F(PrintingAndMenusTest, PrintToFileWritesAPdfPageWithTheChart) {
  const wxImage screen = guitest::ScreenOfClient(Frame->Canvas());
  Rgb bar{-1, -1, -1};
  const wxSize client = Frame->Canvas()->GetClientSize();
  for (int y = client.y / 4; y < client.y && bar.R < 0; y += 8)
    for (int x = 16; x < client.x / 2 && bar.R < 0; x += 8) {
      CElement* element = Window()->FindElementAt(x, y, kPickSelect);
      if (element != nullptr && element->IsKindOf(kClass3DBarDataElement))
        bar = {screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y)};
    }
  Window()->SetSelectedElement(nullptr);
  ASSERT_GE(bar.R, 0) << "no bar found";

  std::string file;
  long sameWhileAsking = -1;
  Host().Printer().SetChooser([&](wxPrintData& data) {
    // The window is drawn again while the dialog is open.
    Frame->Canvas()->Refresh(false);
    Frame->Canvas()->Update();
    Pump(300);
    const wxImage asking = guitest::ScreenOfClient(Frame->Canvas());
    sameWhileAsking = 0;
    for (int y = 0; y < screen.GetHeight(); y += 4)
      for (int x = 0; x < screen.GetWidth(); x += 4)
        sameWhileAsking += Near({screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y)},
                                {asking.GetRed(x, y), asking.GetGreen(x, y), asking.GetBlue(x, y)}, 8);
    data.SetPaperId(wxPAPER_A4);
    data.SetOrientation(wxPORTRAIT);
    data.SetQuality(72);
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    if (native == nullptr) return false;
    GtkPrintSettings* settings = native->GetPrintConfig();
    gtk_print_settings_set_printer(settings, "Print to File");
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    return true;
  });
  CElement* legend = nullptr;
  {
    CChartObject* found = nullptr;
    ASSERT_TRUE(Window()->FirstChart()->FindInChart(kLegendTypeId, 0, found));
    legend = static_cast<CElement*>(found);
  }
  const PixelRectangle rect = legend->GetPixelRect();
  auto print = [&] {
    Simulator.MouseMove(ScreenPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2));
    Pump(100);
    ClickInNextMenu([](wxMenu& menu) { return FindByLabel(menu, "Print"); });
    Simulator.MouseClick(wxMOUSE_BTN_RIGHT);
  };

  file = Dir.Path() + "/chart.pdf";
  print();
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(file) && Window()->GetRenderMode() == kRenderIdle; }, 10000));
  Pump(300);
  EXPECT_GT(sameWhileAsking, static_cast<long>(screen.GetWidth() / 4) * (screen.GetHeight() / 4) * 9 / 10)
      << "the window went blank while the print dialog was open";
  const std::string text = FileText(file);
  EXPECT_EQ(text.rfind("%PDF", 0), 0u);
  EXPECT_EQ(PdfPageCount(text), 1);
  ASSERT_TRUE(HasProgram("pdftoppm")) << "poppler-utils is needed (scripts/install-deps)";
  int w = 0, h = 0;
  const std::vector<Rgb> raster = Rasterize(file, Dir.Path() + "/chart", w, h);
  ASSERT_FALSE(raster.empty());
  EXPECT_NEAR(static_cast<double>(w) / h, 210.0 / 297.0, 0.02);  // an A4 page
  int barPixels = 0;
  for (const Rgb& pixel : raster) barPixels += Near(pixel, bar, 16);
  EXPECT_GT(barPixels, 20) << "bar colour " << bar.R << "," << bar.G << "," << bar.B;

  // A file in a directory that does not exist: the person is told, naming the file.
  file = Dir.Path() + "/missing/chart.pdf";
  std::string message;
  auto close = std::make_shared<std::function<void()>>();
  *close = [&message, close] {
    message = CloseMessageBox();
    if (message.empty() && *close) guitest::WhenModal(100, *close);
  };
  guitest::WhenModal(1500, *close);
  print();
  EXPECT_TRUE(PumpUntil([&] { return !message.empty(); }, 10000));
  *close = nullptr;
  EXPECT_NE(message.find(file), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PrintingAndMenusTest, LongMenuShowsItem26AtTheTopOfASecondColumn) {
  CPopupMenu menu;
  for (int i = 1; i <= 9; ++i) menu.AppendMenuItem(("Element " + std::to_string(i)).c_str());
  menu.AppendSeparator();
  for (int i = 11; i <= 30; ++i) menu.AppendMenuItem(("Element " + std::to_string(i)).c_str());
  ASSERT_EQ(menu.Items().size(), 30u);

  {
    // Column and row of each item in the native grid.
    std::unique_ptr<wxMenu> built = BuildPopupMenu(menu.Items());
    const wxMenuItemList& entries = built->GetMenuItems();
    ASSERT_EQ(entries.size(), 30u);
    struct Cell {
      int Index, Column, Row;
    };
    for (const Cell& cell : {Cell{0, 0, 0}, Cell{9, 0, 9}, Cell{24, 0, 24}, Cell{25, 1, 0},
                             Cell{29, 1, 4}}) {
      int column = -1, row = -1;
      EXPECT_TRUE(PopupMenuCell(*entries[cell.Index], column, row)) << cell.Index;
      EXPECT_EQ(column, cell.Column) << cell.Index;
      EXPECT_EQ(row, cell.Row) << cell.Index;
    }
    // A short menu stays a plain list.
    CPopupMenu small;
    small.AppendMenuItem("Properties", MFS_DEFAULT);
    small.AppendMenuItem("Paste", MFS_GRAYED);
    std::unique_ptr<wxMenu> plain = BuildPopupMenu(small.Items());
    int column = 0, row = 0;
    EXPECT_FALSE(PopupMenuCell(*plain->GetMenuItems()[0], column, row));
    EXPECT_FALSE(plain->GetMenuItems()[1]->IsEnabled());
  }

  // On the screen: item 26 stands right of item 1, level with it, and clicking it chooses it.
  wxRect first, item26;
  ClickInNextMenu([&](wxMenu& shown) {
    first = ScreenRectOf(shown.GetMenuItems()[0]);
    item26 = ScreenRectOf(shown.GetMenuItems()[25]);
    return shown.GetMenuItems()[25];
  });
  const wxPoint at = ScreenPoint(20, 20);
  const int chosen = Host().TrackPopupMenu(menu.Items(), at.x, at.y);
  EXPECT_EQ(chosen, 26);
  EXPECT_GE(item26.x, first.x + first.width);
  EXPECT_EQ(item26.y, first.y);
  EXPECT_GT(first.height, 0);
}

}  // namespace

namespace {

// Where a shown menu's window is on the screen.
wxRect ScreenRectOfMenu(wxMenu& menu) {
  GtkWidget* top = gtk_widget_get_toplevel(menu.m_menu);
  GdkWindow* window = top != nullptr ? gtk_widget_get_window(top) : nullptr;
  if (window == nullptr || !gtk_widget_get_mapped(top)) return {};
  gint x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  return wxRect(x, y, gdk_window_get_width(window), gdk_window_get_height(window));
}

TEST_F(PrintingAndMenusTest, FileMenuShowsAllItsEntriesAfterTheRecentListChanges) {
  wxMenu& file = *Frame->FileMenu();
  const RecentFileList saved = RecentFiles();
  // Opens the File menu with its key and reports where "New ..." and "Exit" are and where the menu
  // is, then closes it.
  auto open = [&](wxRect& menuRect, wxRect& first, wxRect& exit) {
    Frame->Raise();
    Frame->Canvas()->SetFocus();
    Pump(100);
    Simulator.Char('f', wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([&] { return !ScreenRectOfMenu(file).IsEmpty(); }, 3000));
    Pump(400);
    menuRect = ScreenRectOfMenu(file);
    first = ScreenRectOf(file.GetMenuItems()[0]);
    exit = ScreenRectOf(file.FindChildItem(CMainFrame::MenuIdOf(kCmdExit)));
    Simulator.Char(WXK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return ScreenRectOfMenu(file).IsEmpty(); }, 3000));
    Pump(200);
  };
  auto expectWhole = [](const wxRect& menuRect, const wxRect& first, const wxRect& exit) {
    ASSERT_FALSE(menuRect.IsEmpty());
    // No blank strip or scroll arrow above the first entry, the last one inside the menu.
    EXPECT_LE(first.y - menuRect.y, 8) << "first entry at " << first.y << ", menu at " << menuRect.y;
    EXPECT_GE(first.y, menuRect.y);
    EXPECT_LE(exit.GetBottom(), menuRect.GetBottom()) << "Exit at " << exit.y << "+" << exit.height
                                                      << ", menu " << menuRect.y << "+" << menuRect.height;
  };

  wxRect menuRect, first, exit;
  open(menuRect, first, exit);  // no recent entries yet
  expectWhole(menuRect, first, exit);

  // Four entries appear (as after saving): the menu grows to hold them.
  RecentFiles() = RecentFileList{};
  for (const char* name : {"a.kpx", "b.kpx", "c.kpx", "d.kpx"})
    AddRecentFile((Dir.Path() + "/Templates/" + name).c_str());
  open(menuRect, first, exit);
  expectWhole(menuRect, first, exit);
  EXPECT_NE(file.FindChildItem(CMainFrame::MenuIdOf(kRecentMenuFirstId + 3)), nullptr);

  // And once more unchanged, then shrunk to one entry.
  open(menuRect, first, exit);
  expectWhole(menuRect, first, exit);
  RecentFiles() = RecentFileList{};
  AddRecentFile((Dir.Path() + "/Templates/a.kpx").c_str());
  open(menuRect, first, exit);
  expectWhole(menuRect, first, exit);
  EXPECT_EQ(file.FindChildItem(CMainFrame::MenuIdOf(kRecentMenuFirstId + 1)), nullptr);
  RecentFiles() = saved;
}

}  // namespace
