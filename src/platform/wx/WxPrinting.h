// Printing in the editor: the GTK print dialog chooses the printer and its page, the chart code
// renders the page picture off screen, and a wxPrintout puts the picture on one page.
#pragma once

#include <functional>
#include <string>

#include <wx/cmndata.h>
#include <wx/print.h>

#include "chart/ImageExport.h"

class IWindowHost;
class wxWindow;

// Resolution the page picture is rendered at when the printer names none.
constexpr int kDefaultPrintDotsPerInch = 300;

// The printable page of the chosen paper at the printer's resolution (or the default one).
PrinterTarget PrinterTargetFor(const wxPrintData& data);

// The file chosen with "Print to File" in the print dialog (and its format: "pdf", "ps" or "svg"),
// or empty when the document goes to a printer.
std::string PrintFileOf(const wxPrintData& data, std::string& format);

// Runs the printout onto a file of the format, one page of the target's size: whether the file
// was written whole.
bool PrintToFile(wxPrintout& printout, const std::string& path, const std::string& format,
                 const PrinterTarget& page);

// One page: the page picture stretched over the printable area, its proportions kept.
class CChartPrintout : public wxPrintout {
 public:
  // page: bottom row first, as the chart code hands it over.
  CChartPrintout(const std::string& title, const RgbImage& page);

  bool HasPage(int page) override { return page == 1; }
  void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override;
  bool OnPrintPage(int page) override;

 private:
  wxImage Picture;
};

// The print sink of a window: StartDoc/PrintPage/EndDoc collect the page and the finished document
// goes to the printer chosen in Choose.
class CWxPrinter : public IPrintSink {
 public:
  // Asks for the printer: true and the settings stored when the person chose one.
  using Chooser = std::function<bool(wxPrintData& data)>;
  // Runs the printout on the chosen printer: whether it printed.
  using Runner = std::function<bool(wxPrintout& printout, const wxPrintData& data)>;

  // parent: owner of the dialogs; host: where failures are reported. Neither is owned.
  CWxPrinter(wxWindow* parent, IWindowHost& host);
  ~CWxPrinter() override;
  CWxPrinter(const CWxPrinter&) = delete;
  CWxPrinter& operator=(const CWxPrinter&) = delete;

  // The print dialog. When a printer was chosen: its page in target, and this object is the print
  // sink until the document ends.
  bool Choose(PrinterTarget& target);

  bool StartDoc(const std::string& name, const PrinterTarget& printer) override;
  bool PrintPage(const RgbImage& page) override;
  void EndDoc() override;

  // Replace the GTK dialog and the printer (tests print onto a file of their own).
  void SetChooser(Chooser chooser) { Ask = std::move(chooser); }
  void SetRunner(Runner runner) { Run = std::move(runner); }
  const wxPrintData& Settings() const { return Data; }

 private:
  void Uninstall();

  wxWindow* Parent;
  IWindowHost& Host;
  Chooser Ask;
  Runner Run;
  wxPrintData Data;
  bool Installed = false;
  bool InDocument = false;
  std::string DocumentName;
  PrinterTarget Target;
  RgbImage Page;
  bool PageReady = false;
};
