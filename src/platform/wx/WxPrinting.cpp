#include "platform/wx/WxPrinting.h"

#include <wx/dc.h>
#include <wx/paper.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/WindowHost.h"
#include "platform/wx/WxText.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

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
    const wxPrintPaperType* type =
        wxThePrintPaperDatabase != nullptr ? wxThePrintPaperDatabase->FindPaperType(data.GetPaperId())
                                           : nullptr;
    paper = type != nullptr ? type->GetSize() : wxSize(2100, 2970);
  }
  if (data.GetOrientation() == wxLANDSCAPE) std::swap(paper.x, paper.y);
  target.PageWidth = PixelsOf(paper.x, target.DotsPerInch);
  target.PageHeight = PixelsOf(paper.y, target.DotsPerInch);
  // Never more than the off-screen surface can hold: lower the resolution instead.
  while (target.DotsPerInch > 72 &&
         (target.PageWidth > kOffscreenMaxSide || target.PageHeight > kOffscreenMaxSide ||
          static_cast<long long>(target.PageWidth) * target.PageHeight > kOffscreenMaxPixels)) {
    target.DotsPerInch = std::max(72, target.DotsPerInch / 2);
    target.PageWidth = PixelsOf(paper.x, target.DotsPerInch);
    target.PageHeight = PixelsOf(paper.y, target.DotsPerInch);
  }
  return target;
}

// ---- The printout -------------------------------------------------------------------------------

CChartPrintout::CChartPrintout(const std::string& title, const RgbImage& page)
    : wxPrintout(FromMessageText(title)) {
  const size_t rowBytes = static_cast<size_t>(std::max(page.Width, 0)) * 3;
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
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    return printer.Print(Parent, &printout, false);
  };
}

CWxPrinter::~CWxPrinter() { Uninstall(); }

void CWxPrinter::Uninstall() {
  if (Installed && &PrintSink() == this) SetPrintSink(nullptr);
  Installed = false;
}

bool CWxPrinter::Choose(PrinterTarget& target) {
  Uninstall();
  wxPrintData chosen = Data;
  if (!Ask || !Ask(chosen)) return false;
  Data = chosen;
  target = PrinterTargetFor(Data);
  if (target.PageWidth <= 0 || target.PageHeight <= 0 || target.DotsPerInch <= 0) return false;
  SetPrintSink(this);
  Installed = true;
  return true;
}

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
  const bool print = InDocument && PageReady;
  InDocument = false;
  PageReady = false;
  Uninstall();
  if (!print) return;
  CChartPrintout printout(DocumentName, Page);
  Page = RgbImage{};
  if (Run && Run(printout, Data)) return;
  // A cancel in the printing system is no failure.
  if (wxPrinter::GetLastError() == wxPRINTER_CANCELLED) return;
  Host.MessageBox("The chart could not be printed.", "Print", MessageButtons::Ok,
                  MessageIcon::Error);
}
