/*
 * Draws and shows the about box, finds and displays help pages, and runs the message, colour and
 * file dialogs with wx widgets. The three Run functions share one shape: they turn a
 * toolkit-neutral request into wx styles or data, block in ShowModal, and turn the answer back
 * into an ID code, a packed colour or a UTF-8 path. HelpPagePath picks a page and ShowHelpPage
 * loads a path into a frame that outlives the call through two file-level variables. The modal
 * dialogs are locals and are gone when their function returns.
 */
#include "platform/wx/WxDialogs.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/weakref.h>

#include <sys/stat.h>

#include <cctype>
#include <climits>

#include "app/Application.h"
#include "platform/wx/WxText.h"

wxBitmap AboutPicture() {
  constexpr int kWidth = 240, kHeight = 150;
  wxBitmap bitmap(kWidth, kHeight, 24);
  wxMemoryDC dc(bitmap);
  dc.GradientFillLinear(wxRect(0, 0, kWidth, kHeight), wxColour(24, 40, 88), wxColour(120, 150, 210),
                        wxSOUTH);
  // A floor and three bars with a lit side, as the editor draws its default chart.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(200, 200, 210)));
  const wxPoint floor[] = {{30, 125}, {200, 125}, {225, 105}, {55, 105}};
  dc.DrawPolygon(4, floor);
  const wxColour fronts[] = {wxColour(220, 60, 50), wxColour(60, 170, 80), wxColour(240, 190, 40)};
  const int heights[] = {55, 80, 40};
  for (int i = 0; i < 3; ++i) {
    // Bars stand 50 pixels apart on a base line at y = 118. For i = 0, x is 50 and h is 55, so the
    // front covers x 50 to 78 and y 63 to 118; the side and top faces recede 10 pixels right and 8
    // up, to (88, 55).
    const int x = 50 + i * 50, h = heights[i];
    dc.SetBrush(wxBrush(fronts[i]));
    dc.DrawRectangle(x, 118 - h, 28, h);
    // ChangeLightness darkens below 100 and lightens above it, so one front colour yields a darker
    // side here and a lighter top below.
    dc.SetBrush(wxBrush(fronts[i].ChangeLightness(70)));
    const wxPoint side[] = {{x + 28, 118 - h}, {x + 38, 110 - h}, {x + 38, 110}, {x + 28, 118}};
    dc.DrawPolygon(4, side);
    dc.SetBrush(wxBrush(fronts[i].ChangeLightness(130)));
    const wxPoint top[] = {{x, 118 - h}, {x + 10, 110 - h}, {x + 38, 110 - h}, {x + 28, 118 - h}};
    dc.DrawPolygon(4, top);
  }
  dc.SetTextForeground(*wxWHITE);
  dc.SetFont(wxFontInfo(13).Bold());
  dc.DrawText("Velmar", 12, 8);
  // The bitmap must be out of the DC before anyone else uses it, so it is deselected before being
  // returned.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

void ShowAboutDialog(wxWindow* parent) {
  wxDialog dialog(parent, wxID_ANY, kAppTitle);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticBitmap(&dialog, wxID_ANY, AboutPicture()), 0, wxALL | wxALIGN_CENTER, 10);
  sizer->Add(new wxStaticText(&dialog, wxID_ANY,
                              "An editor for the look of 3D charts:\nfurniture, colours, "
                              "textures, fonts and light,\nsaved as chart templates.",
                              wxDefaultPosition, wxDefaultSize, wxALIGN_CENTER_HORIZONTAL),
             0, wxLEFT | wxRIGHT | wxALIGN_CENTER, 10);
  auto* ok = new wxButton(&dialog, wxID_OK, "OK");
  ok->SetDefault();
  sizer->Add(ok, 0, wxALL | wxALIGN_CENTER, 10);
  dialog.SetSizerAndFit(sizer);
  // OK is the only button, so Escape ends the dialog through it as well.
  dialog.SetEscapeId(wxID_OK);
  dialog.CentreOnParent();
  dialog.ShowModal();
}

namespace {

// False for an empty path, a failed stat or a directory; stat follows links, so a link to a
// regular file counts.
bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the ending. The comparison is case-sensitive.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The weak reference turns null by itself when the frame is destroyed. g_helpHtml is a child of
// that frame and is not reset, so it may be used only while g_helpFrame is non-null.
wxWeakRef<wxFrame> g_helpFrame;
wxHtmlWindow* g_helpHtml = nullptr;

}  // namespace

// A positive topic, say 12, looks for help/topic-12.html and ignores file; otherwise file itself
// is taken if it is an existing .html or .htm page. Whatever fails falls back to help/index.html,
// and an empty result means that is absent too.
std::string HelpPagePath(const std::string& programDirectory, const std::string& file, int topic) {
  const std::string directory = programDirectory + "/help";
  if (topic > 0) {
    const std::string page = directory + "/topic-" + std::to_string(topic) + ".html";
    if (IsFile(page)) return page;
  } else if ((EndsWith(file, ".html") || EndsWith(file, ".htm")) && IsFile(file)) {
    return file;
  }
  const std::string contents = directory + "/index.html";
  return IsFile(contents) ? contents : std::string();
}

void ShowHelpPage(wxWindow* parent, const std::string& path) {
  // An existing frame is reused with the new page loaded, so parent matters only when a frame has
  // to be created.
  if (!g_helpFrame) {
    auto* frame = new wxFrame(parent, wxID_ANY, "Velmar Chart Template Creator Help",
                              wxDefaultPosition, wxSize(640, 560),
                              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    g_helpHtml = new wxHtmlWindow(frame);
    g_helpFrame = frame;
  }
  g_helpHtml->LoadPage(wxString::FromUTF8(path));
  g_helpFrame->Show();
  g_helpFrame->Raise();
}

wxWindow* HelpWindow() { return g_helpFrame.get(); }

// ---- Common dialogs -----------------------------------------------------------------------------

namespace {

// "*.*" means every file in the filters the chart code writes; GTK takes it literally.
std::string Pattern(const std::string& pattern) { return pattern == "*.*" ? std::string("*") : pattern; }

}  // namespace

int RunMessageBox(wxWindow* parent, const std::string& text, const std::string& caption,
                  MessageButtons buttons, MessageIcon icon) {
  long style = 0;
  switch (buttons) {
    case MessageButtons::Ok: style = wxOK; break;
    case MessageButtons::OkCancel: style = wxOK | wxCANCEL; break;
    case MessageButtons::YesNo: style = wxYES_NO; break;
    case MessageButtons::YesNoCancel: style = wxYES_NO | wxCANCEL; break;
  }
  switch (icon) {
    case MessageIcon::None: style |= wxICON_NONE; break;
    case MessageIcon::Information: style |= wxICON_INFORMATION; break;
    case MessageIcon::Warning: style |= wxICON_WARNING; break;
    case MessageIcon::Error: style |= wxICON_ERROR; break;
    case MessageIcon::Question: style |= wxICON_QUESTION; break;
  }
  wxMessageDialog dialog(parent, FromMessageText(text), FromMessageText(caption), style);
  switch (dialog.ShowModal()) {
    case wxID_OK: return IDOK;
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    // Any other answer, closing the box included, counts as Cancel, even where no Cancel button
    // was requested.
    default: return IDCANCEL;
  }
}

// Colours are packed with red in the lowest byte, so 0x0000FF is pure red; the masks drop the top
// byte. custom16 is null or points to 16 entries. Unless the person confirms, neither color nor
// custom16 is changed.
bool RunColourDialog(wxWindow* parent, uint32_t& color, uint32_t* custom16) {
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(wxColour(static_cast<unsigned long>(color & 0xFFFFFFu)));
  if (custom16 != nullptr)
    for (int i = 0; i < 16; ++i)
      data.SetCustomColour(i, wxColour(static_cast<unsigned long>(custom16[i] & 0xFFFFFFu)));
  wxColourDialog dialog(parent, &data);
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxColourData& result = dialog.GetColourData();
  color = static_cast<uint32_t>(result.GetColour().GetRGB()) & 0xFFFFFFu;
  if (custom16 != nullptr)
    for (int i = 0; i < 16; ++i) {
      const wxColour custom = result.GetCustomColour(i);
      // A slot without a valid colour leaves the caller's entry as it was.
      if (custom.IsOk()) custom16[i] = static_cast<uint32_t>(custom.GetRGB()) & 0xFFFFFFu;
    }
  return true;
}

// Returns the chosen path in UTF-8, or an empty string when cancelled.
std::string RunFileDialog(wxWindow* parent, const FileDialogRequest& request) {
  wxString wildcard;
  // wx wants descriptions and patterns alternating between bars: {"Charts", "*.abc"} and {"All",
  // "*.*"} become "Charts|*.abc|All|*".
  for (const auto& [description, patterns] : request.Filters) {
    if (!wildcard.empty()) wildcard += "|";
    wildcard += wxString::FromUTF8(description) + "|" + wxString::FromUTF8(Pattern(patterns));
  }
  if (wildcard.empty()) wildcard = "*";
  long style = request.Save ? wxFD_SAVE : wxFD_OPEN;
  // Each of these flags belongs to one mode only, so OverwritePrompt is ignored when opening and
  // MustExist when saving.
  if (request.Save && request.OverwritePrompt) style |= wxFD_OVERWRITE_PROMPT;
  if (!request.Save && request.MustExist) style |= wxFD_FILE_MUST_EXIST;
  wxString title = wxString::FromUTF8(request.Title);
  if (title.empty()) title = request.Save ? "Save As" : "Open";
  wxFileDialog dialog(parent, title, wxString::FromUTF8(request.InitialDirectory),
                      wxString::FromUTF8(request.InitialName), wildcard, style);
  if (dialog.ShowModal() != wxID_OK) return {};
  wxFileName name(dialog.GetPath());
  // A name typed without an extension gets the default one.
  if (!name.HasExt() && !request.DefaultExtension.empty())
    name.SetExt(wxString::FromUTF8(request.DefaultExtension));
  return name.GetFullPath().utf8_string();
}
