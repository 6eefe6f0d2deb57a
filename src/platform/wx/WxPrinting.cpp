/*
 * Takes a one-page document from the choice of printer to paper or file. Choose stores the
 * settings, works out the page and installs the object as print sink; StartDoc, PrintPage and
 * EndDoc must follow in that order. EndDoc removes the sink, wraps the picture in a CChartPrintout
 * and hands it to Run, which writes a file itself when the settings name one and otherwise uses
 * wxPrinter. Each new document needs a new Choose, because the sink is gone after EndDoc.
 */
#include "platform/wx/WxPrinting.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <gtk/gtk.h>

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/dcgraph.h>  // after graphics.h
#include <wx/gtk/print.h>
#include <wx/paper.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/WindowHost.h"
#include "platform/wx/WxText.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

// A4 is 2100 tenths wide: 210 mm / 25.4 * 300 dots gives 2480 pixels, and its height of 2970 gives
// 3508.
int PixelsOf(int tenthsOfMillimetre, int dotsPerInch) {
  return static_cast<int>(std::lround(tenthsOfMillimetre / 10.0 / kMillimetresPerInch * dotsPerInch));
}

}  // namespace

PrinterTarget PrinterTargetFor(const wxPrintData& data) {
  PrinterTarget target;
  // Positive quality is the resolution itself; the named qualities leave it to us.
  const int quality = data.GetQuality();
  target.DotsPerInch = quality > 0 ? std::clamp(quality, 72, 1200) : kDefaultPrintDotsPerInch;

  // Paper size in tenths of a millimetre, A4 when neither the size nor the kind is known.
  wxSize paper(data.GetPaperSize().x * 10, data.GetPaperSize().y * 10);
  if (paper.x <= 0 || paper.y <= 0) {
    // The paper database gives sizes in tenths of a millimetre already, unlike GetPaperSize above,
    // which gives whole millimetres.
    const wxPrintPaperType* type =
        wxThePrintPaperDatabase != nullptr ? wxThePrintPaperDatabase->FindPaperType(data.GetPaperId())
                                           : nullptr;
    paper = type != nullptr ? type->GetSize() : wxSize(2100, 2970);
  }
  // The sizes so far are those of upright paper, so landscape swaps them before any pixels are
  // computed.
  if (data.GetOrientation() == wxLANDSCAPE) std::swap(paper.x, paper.y);
  target.PageWidth = PixelsOf(paper.x, target.DotsPerInch);
  target.PageHeight = PixelsOf(paper.y, target.DotsPerInch);
  // Never more than the largest picture (drawn in tiles): lower the resolution instead.
  while (target.DotsPerInch > 72 && !IsExportableSize(target.PageWidth, target.PageHeight)) {
    // From 300 the steps are 150, 75 and 72, where the loop ends whatever the size. The page is
    // computed from the paper again each time, so rounding errors do not add up.
    target.DotsPerInch = std::max(72, target.DotsPerInch / 2);
    target.PageWidth = PixelsOf(paper.x, target.DotsPerInch);
    target.PageHeight = PixelsOf(paper.y, target.DotsPerInch);
  }
  return target;
}

std::string PrintFileOf(const wxPrintData& data, std::string& format) {
  // Set first, so that format is valid on every return, also when the answer is empty or comes
  // from the wx file name below.
  format = "pdf";
  auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
  GtkPrintSettings* settings = native != nullptr ? native->GetPrintConfig() : nullptr;
  const char* uri = settings != nullptr ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI)
                                        : nullptr;
  if (uri == nullptr || *uri == '\0') {
    // Without an output URI in the GTK settings, the file name of the wx settings counts, but only
    // in file mode.
    if (data.GetPrintMode() == wxPRINT_MODE_FILE && !data.GetFilename().empty())
      return data.GetFilename().utf8_string();
    return {};
  }
  if (const char* chosen = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT))
    if (std::strcmp(chosen, "ps") == 0 || std::strcmp(chosen, "svg") == 0) format = chosen;
  // A URI that is not a local file gives null and thus an empty path, which callers take as "goes
  // to a printer".
  gchar* path = g_filename_from_uri(uri, nullptr, nullptr);
  std::string file = path != nullptr ? path : "";
  g_free(path);
  return file;
}

bool PrintToFile(wxPrintout& printout, const std::string& path, const std::string& format,
                 const PrinterTarget& page) {
  if (path.empty() || page.PageWidth <= 0 || page.PageHeight <= 0 || page.DotsPerInch <= 0)
    return false;
  // Cairo pages are measured in points.
  const double width = page.PageWidth * 72.0 / page.DotsPerInch;
  // A page of 2480 by 3508 pixels at 300 dots becomes 595.2 by 841.92 points.
  const double height = page.PageHeight * 72.0 / page.DotsPerInch;
  cairo_surface_t* surface =
      format == "ps"    ? cairo_ps_surface_create(path.c_str(), width, height)
      : format == "svg" ? cairo_svg_surface_create(path.c_str(), width, height)
                        : cairo_pdf_surface_create(path.c_str(), width, height);
  // Cairo returns a surface in an error state rather than null, so a path that cannot be opened
  // shows up here, and the surface must still be destroyed.
  bool printed = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (printed) {
    cairo_t* cr = cairo_create(surface);
    {
      // The inner block ends the dc before cairo_destroy takes away the context it draws on.
      wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
      const int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
      printout.SetDC(&dc);
      printout.SetPPIScreen(72, 72);
      // Screen and printer both count 72 dots per inch, so one pixel of the printout is one point
      // of the cairo page.
      printout.SetPPIPrinter(72, 72);
      printout.SetPageSizePixels(w, h);
      printout.SetPaperRectPixels(wxRect(0, 0, w, h));
      printout.SetPageSizeMM(static_cast<int>(width * 25.4 / 72), static_cast<int>(height * 25.4 / 72));
      printout.OnPreparePrinting();
      printout.OnBeginPrinting();
      printed = printout.OnBeginDocument(1, 1);
      if (printed) {
        dc.StartPage();
        printed = printout.OnPrintPage(1);
        dc.EndPage();
      }
      printout.OnEndDocument();
      printout.OnEndPrinting();
      // The printout outlives this dc and must not keep a pointer to it.
      printout.SetDC(nullptr);
    }
    cairo_destroy(cr);
  }
  cairo_surface_finish(surface);
  // Finishing writes out what is still buffered, so an error such as a full disk may appear only
  // now; the status has to be read before the surface is destroyed.
  printed = printed && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!printed) std::remove(path.c_str());  // no half-written file is left behind
  return printed;
}

// ---- The printout -------------------------------------------------------------------------------

CChartPrintout::CChartPrintout(const std::string& title, const RgbImage& page)
    : wxPrintout(FromMessageText(title)) {
  const size_t rowBytes = static_cast<size_t>(std::max(page.Width, 0)) * 3;
  // A picture with no size or too few bytes leaves Picture invalid, and OnPrintPage then answers
  // false instead of reading past the data.
  if (page.Width <= 0 || page.Height <= 0 ||
      page.Pixels.size() < rowBytes * static_cast<size_t>(page.Height))
    return;
  Picture.Create(page.Width, page.Height, false);
  unsigned char* pixels = Picture.GetData();
  // wxImage rows run top down.
  for (int y = 0; y < page.Height; ++y)
    std::memcpy(pixels + static_cast<size_t>(y) * rowBytes,
                page.Pixels.data() + static_cast<size_t>(page.Height - 1 - y) * rowBytes, rowBytes);
}

void CChartPrintout::GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) {
  *minPage = *maxPage = *fromPage = *toPage = 1;
}

bool CChartPrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (dc == nullptr || page != 1 || !Picture.IsOk()) return false;
  int width = 0, height = 0;
  GetPageSizePixels(&width, &height);
  if (width <= 0 || height <= 0) dc->GetSize(&width, &height);
  if (width <= 0 || height <= 0) return false;
  // The smaller ratio makes the whole picture fit. For 2480 by 3508 pixels on a page of 595 by
  // 842, the ratios are 0.2399 and 0.2400, so the width decides.
  const double scale = std::min(static_cast<double>(width) / Picture.GetWidth(),
                                static_cast<double>(height) / Picture.GetHeight());
  dc->SetDeviceOrigin(0, 0);
  dc->SetUserScale(scale, scale);
  dc->DrawBitmap(wxBitmap(Picture), 0, 0, false);
  dc->SetUserScale(1.0, 1.0);
  return true;
}

// ---- The sink -----------------------------------------------------------------------------------

CWxPrinter::CWxPrinter(wxWindow* parent, IWindowHost& host) : Parent(parent), Host(host) {
  Ask = [this](wxPrintData& data) {
    wxPrintDialogData dialogData(data);
    // The document has exactly one page, so the dialog offers no range or selection.
    dialogData.SetMinPage(1);
    dialogData.SetMaxPage(1);
    dialogData.SetFromPage(1);
    dialogData.SetToPage(1);
    dialogData.EnableSelection(false);
    dialogData.EnablePageNumbers(false);
    wxPrintDialog dialog(Parent, &dialogData);
    if (dialog.ShowModal() != wxID_OK) return false;
    data = dialog.GetPrintDialogData().GetPrintData();
    return true;
  };
  Run = [this](wxPrintout& printout, const wxPrintData& data) {
    // "Print to File": the toolkit's print job would need a print service to write it.
    std::string format;
    const std::string file = PrintFileOf(data, format);
    // Target is the page of the last successful Ask in Choose, the same one the picture was
    // rendered for.
    if (!file.empty()) return PrintToFile(printout, file, format, Target);
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    // No second dialog: the settings were already chosen through Ask.
    return printer.Print(Parent, &printout, false);
  };
}

CWxPrinter::~CWxPrinter() { Uninstall(); }

void CWxPrinter::Uninstall() {
  // A sink that another object has installed in the meantime stays in place.
  if (Installed && &PrintSink() == this) SetPrintSink(nullptr);
  Installed = false;
}

bool CWxPrinter::Choose(PrinterTarget& target) {
  Uninstall();
  // The dialog works on a copy, so a cancel keeps the earlier settings; an accepted choice is
  // where the next dialog starts.
  wxPrintData chosen = Data;
  if (!Ask || !Ask(chosen)) return false;
  Data = chosen;
  target = PrinterTargetFor(Data);
  Target = target;
  if (target.PageWidth <= 0 || target.PageHeight <= 0 || target.DotsPerInch <= 0) return false;
  SetPrintSink(this);
  Installed = true;
  return true;
}

// The printer argument is not used: the page stored by Choose applies.
bool CWxPrinter::StartDoc(const std::string& name, const PrinterTarget&) {
  DocumentName = name;
  InDocument = true;
  PageReady = false;
  Page = RgbImage{};
  return true;
}

bool CWxPrinter::PrintPage(const RgbImage& page) {
  if (!InDocument || PageReady) return false;  // one page per document
  Page = page;
  PageReady = true;
  return true;
}

void CWxPrinter::EndDoc() {
  // The flags are reset and the sink removed before printing starts, so each return below leaves
  // the object ready for another Choose. A document without a page ends here silently.
  const bool print = InDocument && PageReady;
  InDocument = false;
  PageReady = false;
  Uninstall();
  if (!print) return;
  CChartPrintout printout(DocumentName, Page);
  // The printout has its own copy by now; a 300-dot A4 page is about 26 MB, which need not be held
  // twice while printing.
  Page = RgbImage{};
  std::string format;
  const std::string file = PrintFileOf(Data, format);
  if (Run && Run(printout, Data)) return;
  // A cancel in the printing system is no failure.
  if (file.empty() && wxPrinter::GetLastError() == wxPRINTER_CANCELLED) return;
  Host.MessageBox(file.empty() ? std::string("The chart could not be printed.")
                               : "The chart could not be printed to " + file + ".",
                  "Print", MessageButtons::Ok, MessageIcon::Error);
}
