/*
 * Lets the user choose the fill of a chart element: a picture from the textures directory, plain
 * or coloured, or a colour fill, with a live preview and an import for new pictures. Pictures,
 * Thumbnails and the list items share one index and are rebuilt together by FillPictureList.
 * Disable bits decide which controls work; when textures are switched off, EnableTextureControls
 * has to run after ApplyDisableBits, which would otherwise turn them on again. SetData splits the
 * fill code into three fields and GetData joins them, while the chosen file name is stored in
 * OnApply.
 */
#include "pages/TexturePage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/Errors.h"
#include "base/Paths.h"
#include "pages/ColorGradientDialog.h"
#include "persist/FileReplacement.h"
#include "platform/FontRasterizer.h"
#include "render/BmpWriter.h"
#include "render/BmpCodec.h"
#include "render/JpegCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kWindowColor = 0xFFFFFF;
// Thumbnails and previews skip picture files larger than this.
constexpr std::uintmax_t kMaxPictureFileBytes = 64u << 20;

DialogControl Control(int id, ControlKind kind, const char* text, int x, int y, int width,
                      int height, uint32_t style = 0) {
  return TemplateControl(kTexturePageTemplate, id, kind, text, x, y, width, height, style);
}

DialogTemplate BuildTemplate() {
  DialogTemplate page;
  page.Number = kTexturePageTemplate;
  page.Caption = "Texture";
  auto& c = page.Controls;
  c.push_back(Control(-1, ControlKind::GroupBox, "Type", 7, 4, 92, 56));
  // The group starts here and the next one at the tile check, which makes the three mode buttons
  // exclude each other.
  c.push_back(Control(kTextureModeNoneRadio, ControlKind::RadioButton, "&No Texture", 14, 16, 80,
                      10, kGroupStart));
  c.push_back(
      Control(kTextureModeTextureRadio, ControlKind::RadioButton, "&Texture", 14, 30, 80, 10));
  c.push_back(Control(kTextureModeColoredRadio, ControlKind::RadioButton, "C&olored Texture", 14,
                      44, 80, 10));
  c.push_back(Control(kTextureTileCheck, ControlKind::CheckBox, "Til&e", 9, 65, 90, 10,
                      kGroupStart));
  c.push_back(Control(kTextureGroupCheck, ControlKind::CheckBox, "&Group", 9, 78, 90, 10));
  c.push_back(Control(kTextureBackToSeriesCheck, ControlKind::CheckBox, "&Back to Series", 9, 91,
                      90, 10));
  c.push_back(
      Control(kTextureTransparentCheck, ControlKind::CheckBox, "T&ransparent", 9, 104, 90, 10));
  c.push_back(Control(kTextureDisabledCheck, ControlKind::CheckBox, "Textures &Disabled", 9, 117,
                      90, 10));
  c.push_back(Control(kTextureColorButton, ControlKind::PushButton, "&Color and Gradient", 7, 133,
                      92, 14));
  c.push_back(
      Control(kTextureImportButton, ControlKind::PushButton, "&Import Texture", 7, 151, 92, 14));
  c.push_back(Control(kTextureList, ControlKind::PictureList, "", 106, 8, 90, 157));
  c.push_back(Control(kTexturePreview, ControlKind::Picture, "", 203, 8, 90, 120));
  c.push_back(Control(kTextureNameLabel, ControlKind::Label, "Texture Name", 203, 132, 90, 20,
                      kMultiLine));
  return page;
}

// Disable bits and the controls they govern.
struct GovernedControl {
  // Pairs one disable bit with the one control it switches off.
  int Bit;
  int Id;
};
// The "Textures Disabled" check and the import button have no entry: no bit governs them, and the
// check stays usable so that the switch can be turned back.
constexpr GovernedControl kGoverned[] = {
    {kTextureNoList, kTextureList},
    {kTextureNoColorButton, kTextureColorButton},
    {kTextureNoTile, kTextureTileCheck},
    {kTextureNoGroup, kTextureGroupCheck},
    {kTextureNoModeNone, kTextureModeNoneRadio},
    {kTextureNoModeTexture, kTextureModeTextureRadio},
    {kTextureNoModeColored, kTextureModeColoredRadio},
    {kTextureNoBackToSeries, kTextureBackToSeriesCheck},
    {kTextureNoTransparent, kTextureTransparentCheck},
};

// Bits 0 and 1 as the mode leaves them: no list without a texture, no colours for a plain texture.
int ModeBits(int mode) {
  // The two bits exclude each other here; a coloured texture needs both the list and the colours
  // and gets 0.
  if (mode == kTextureModeNone) return kTextureNoList;
  if (mode == kTextureModeTexture) return kTextureNoColorButton;
  return 0;
}

std::string Lower(std::string text) {
  // The cast matters: tolower is undefined for negative values, which plain char can hold for
  // bytes above 127.
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  // An empty directory gives the bare name, which the system resolves against the current
  // directory.
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The regular "*.bmp" files of a directory (extension in any case), byte order; none when the
// directory cannot be read.
std::vector<std::string> ListBmpFiles(const std::string& directory) {
  std::vector<std::string> files;
  std::error_code error;
  // The error code form does not throw when the directory is missing, and an empty name stands for
  // the current directory.
  fs::directory_iterator it(directory.empty() ? "." : directory, error);
  if (error) return files;
  for (const fs::directory_entry& entry : it) {
    std::error_code typeError;
    // An entry whose type cannot be determined counts as not regular and is skipped.
    if (!entry.is_regular_file(typeError)) continue;
    const std::string name = entry.path().filename().string();
    if (Lower(entry.path().extension().string()) == ".bmp") files.push_back(name);
  }
  // Directory order is unspecified; sorting gives the list a repeatable order. Byte order puts
  // "Z.bmp" before "a.bmp".
  std::sort(files.begin(), files.end());
  return files;
}

// Reads and decodes a BMP file quietly: null when it cannot be read or decoded.
std::unique_ptr<RgbImage> ReadPicture(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  // The size is checked before decoding, so a file over 64 MiB costs no memory. An empty file is
  // refused as well.
  if (error || size == 0 || size > kMaxPictureFileBytes) return nullptr;
  BmpReadResult result;
  std::unique_ptr<RgbImage> picture = ReadBmpFile(path.c_str(), result);
  // TilePicture divides by the sides and indexes the pixels without checks of its own. This
  // guarantees positive sides and 3 bytes for each pixel.
  if (!picture || picture->Width <= 0 || picture->Height <= 0 ||
      picture->Pixels.size() < static_cast<size_t>(picture->Width) * picture->Height * 3)
    return nullptr;
  return picture;
}

// Tiles the picture over the block from (x0, y0) to its right and bottom edges.
void TilePicture(PixelBlock& block, int x0, int y0, const RgbImage& picture) {
  // Both sides must be above zero, because they are divisors of the remainders below.
  const int w = picture.Width, h = picture.Height;
  for (int y = y0; y < block.Height; ++y) {
    // With h = 4 the first block row takes stored row 3, the next row 2, and the fifth row starts
    // over at 3.
    const int row = h - 1 - (y - y0) % h;  // picture rows are stored bottom first
    const uint8_t* source = picture.Pixels.data() + static_cast<size_t>(row) * w * 3;
    for (int x = x0; x < block.Width; ++x) {
      const uint8_t* p = source + static_cast<size_t>((x - x0) % w) * 3;
      // The stored bytes are red, green, blue, and rows follow each other without padding.
      block.At(x, y) = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
  }
}

// Draws a border one pixel thick; right and bottom lie just outside it. Nothing is clipped here,
// so callers pass a rectangle within the block.
void Frame(PixelBlock& block, int left, int top, int right, int bottom, uint32_t color) {
  if (right <= left || bottom <= top) return;
  for (int x = left; x < right; ++x) {
    block.At(x, top) = color;
    block.At(x, bottom - 1) = color;
  }
  for (int y = top; y < bottom; ++y) {
    block.At(left, y) = color;
    block.At(right - 1, y) = color;
  }
}

// Parts of the source that fall outside the target are dropped, negative positions included.
void Blit(PixelBlock& target, int x0, int y0, const PixelBlock& source) {
  for (int y = 0; y < source.Height; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= target.Height) continue;
    for (int x = 0; x < source.Width; ++x) {
      const int tx = x0 + x;
      if (tx >= 0 && tx < target.Width) target.At(tx, ty) = source.At(x, y);
    }
  }
}

// Black text whose cell's top-left corner is at (x, top); only the glyphs' set bits are drawn.
void DrawText(PixelBlock& block, const IFont& font, const char* text, int x, int top) {
  // Glyph positions are reckoned from the baseline, so the cell's top is moved down by the ascent
  // first.
  const int baseline = top + font.Metrics().Ascent;
  int pen = x;
  for (const char* c = text; *c; ++c) {
    GlyphBitmap glyph;
    // A character without a glyph is skipped and does not advance the pen.
    if (!font.Glyph(static_cast<unsigned char>(*c), glyph)) continue;
    const int rowBytes = glyph.RowBytes();
    const int left = pen + glyph.OriginX;
    const int glyphTop = baseline - glyph.OriginY;
    for (int r = 0; r < glyph.BlackBoxY; ++r) {
      const int y = glyphTop + (glyph.BlackBoxY - 1 - r);  // rows are stored bottom first
      if (y < 0 || y >= block.Height) continue;
      for (int col = 0; col < glyph.BlackBoxX; ++col) {
        const size_t index = static_cast<size_t>(r) * rowBytes + col / 8;
        // Ends the row when the bitmap holds fewer bytes than its box calls for.
        if (index >= glyph.Bits.size()) break;
        if (!(glyph.Bits[index] & (0x80 >> (col % 8)))) continue;
        const int px = left + col;
        if (px >= 0 && px < block.Width) block.At(px, y) = 0x000000;
      }
    }
    pen += glyph.AdvanceX;
  }
}

bool IsPowerOfTwoSide(int32_t side) {
  // A power of two has a single bit set, so 64 & 63 is 0 while 96 & 95 leaves 64. The range
  // refuses 1 and also negative heights, which a BMP uses for rows stored top first.
  return side >= 2 && side <= 1024 && (side & (side - 1)) == 0;
}

int32_t ReadLe32(const uint8_t* p) {
  // Put together byte by byte, so neither the host's byte order nor the alignment of p matters: 00
  // 01 00 00 reads as 256.
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}

std::string SystemText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

constexpr const char* kInvalidTypeText = "The texture file is not JPEG nor BMP type.";
constexpr const char* kInvalidSizeText =
    "The texture file has to be power of 2 in height and width.";

// Copies a file into a new file at target (never replacing one); errno tells why it failed.
bool CopyIntoNewFile(const std::string& source, const std::string& target) {
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  CFileReplacement copy(target);
  // When the new file cannot be created the loop is skipped, yet the source is still closed below.
  bool ok = copy.Create();
  char buffer[65536];
  while (ok) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    // A read interrupted by a signal is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero bytes mean the end of the file and thus success; a negative count is a read error.
      ok = n == 0;
      break;
    }
    // One write may take fewer bytes than offered, so it repeats from where it stopped until the
    // buffer is out. A write of nothing counts as failure and ends the copy.
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t written = write(copy.Descriptor(), buffer + done, static_cast<size_t>(n - done));
      if (written < 0 && errno == EINTR) continue;
      ok = written > 0;
      if (ok) done += written;
    }
  }
  // close may overwrite errno, which the caller turns into the message text.
  const int savedErrno = errno;
  close(in);
  errno = savedErrno;
  // The target name is taken only after the whole source has been copied.
  return ok && copy.CommitNew() == 0;
}

}  // namespace

CTexturePage::CTexturePage(const char* title) : CPropertyPage(kTexturePageTemplate, title) {}

// Takes the fill code apart into GradientSwitch, Shading and Variant. From then on these three
// hold the fill, and Data.FillStyle is no longer consulted.
void CTexturePage::SetData(const TexturePageData& data) {
  Data = data;
  // Names are read as C strings later, so both are terminated whatever the caller passed.
  Data.FileName[kTextureNameCapacity - 1] = '\0';
  Data.GroupCaption[kTextureNameCapacity - 1] = '\0';
  const int code = data.FillStyle;
  GradientSwitch = 1;
  // The last digit is the shading and the tens are the variant counted from 1: code 23 gives
  // shading 3, variant 3.
  Shading = code % 10;
  Variant = code / 10 + 1;
  if (Variant == 5) {  // 40 to 49
    // In this range the last digit is the switch instead, so 40 turns the gradient off. Shading
    // and variant fall back to 1.
    GradientSwitch = code % 10;
    Shading = 1;
    Variant = 1;
  }
}

TexturePageData CTexturePage::GetData() const {
  TexturePageData data = Data;
  // Reverses SetData: shading 3 and variant 3 give 3 + 30 - 10 = 23. With the gradient off,
  // shading and variant are not kept in the code.
  data.FillStyle = GradientSwitch == 0 ? kFillStyleSolid : Shading + 10 * Variant - 10;
  return data;
}

const DialogTemplate* CTexturePage::PageDialogTemplate() const {
  // Built once and shared by all pages of this class, so the returned pointer stays valid.
  static const DialogTemplate page = BuildTemplate();
  return &page;
}

// A directory set in TexturesDir takes precedence; otherwise it is "Textures" beside the program.
std::string CTexturePage::GetTexturesDirectory() const {
  if (!TexturesDir.empty()) return TexturesDir;
  return JoinPath(ProgramDirectory(), "Textures");
}

void CTexturePage::OnInitDialog() {
  if (!Window) return;
  IDialogHost& host = *Window;
  const int modeRadios[3] = {kTextureModeNoneRadio, kTextureModeTextureRadio,
                             kTextureModeColoredRadio};
  for (int id : modeRadios) host.SetChecked(id, false);
  host.SetChecked(kTextureTileCheck, false);
  host.SetChecked(kTextureGroupCheck, false);
  host.SetChecked(kTextureTransparentCheck, false);
  // A mode outside 0 to 2 leaves all three buttons clear instead of reading past the array.
  if (Data.Mode >= 0 && Data.Mode <= 2) host.SetChecked(modeRadios[Data.Mode], true);
  // The caller's values of these two bits are discarded, since they follow the page's own state;
  // the other bits are kept.
  Data.DisableBits = (Data.DisableBits & ~(kTextureNoList | kTextureNoColorButton)) |
                     ModeBits(Data.Mode);

  host.SetChecked(kTextureTileCheck, Data.Tile != 0);
  host.SetChecked(kTextureGroupCheck, Data.Group != 0);
  host.SetChecked(kTextureDisabledCheck, Data.TexturesOff != 0);
  host.SetChecked(kTextureBackToSeriesCheck, Data.BackToSeries != 0);
  // Only an element of a series can go back to it: elsewhere (walls, legend, title) it is hidden.
  host.Show(kTextureBackToSeriesCheck, (Data.DisableBits & kTextureNoBackToSeries) == 0);
  host.SetChecked(kTextureTransparentCheck, Data.Transparent != 0);
  if (Data.GroupCaption[0] != '\0') host.SetText(kTextureGroupCheck, Data.GroupCaption);

  // The saved name may differ in case from the file on disk, so this match ignores case.
  FillPictureList(Data.FileName, true);

  if (Data.Transparent) Data.DisableBits |= kTextureNoColorButton;
  else Data.DisableBits &= ~kTextureNoColorButton;
  ApplyDisableBits();
  // Must come after ApplyDisableBits, which knows nothing of the switch and has just enabled
  // controls by their bits alone.
  if (Data.TexturesOff) EnableTextureControls();
  host.InvalidateControl(kTexturePreview);
}

// Reads the directory afresh and rebuilds names, thumbnails and list items in step, then selects
// and frames one. Needs a window. An empty directory leaves all three empty with nothing selected.
void CTexturePage::FillPictureList(const std::string& select, bool ignoreCase) {
  IDialogHost& host = *Window;
  Pictures = ListBmpFiles(GetTexturesDirectory());
  Thumbnails.clear();
  // The old index belongs to the former list; kept, it would make FrameThumbnail redraw an
  // unrelated item.
  FramedItem = -1;
  host.ListClear(kTextureList);
  const ClientRect rect = host.ControlRect(kTextureList);
  // Keeps the thumbnail at least one pixel wide when the control has no width yet.
  const int width = std::max(rect.right - rect.left, 1);
  const std::string directory = GetTexturesDirectory();
  for (const std::string& name : Pictures) {
    // A file that cannot be read still gets a blank white thumbnail, so the indices stay in step
    // with Pictures.
    PixelBlock thumbnail(width, kTextureItemHeight, kWindowColor);
    if (std::unique_ptr<RgbImage> picture = ReadPicture(JoinPath(directory, name)))
      TilePicture(thumbnail, 4, 4, *picture);
    Thumbnails.push_back(thumbnail);
    const int index = host.ListAdd(kTextureList, name);
    host.ListSetPicture(kTextureList, index, thumbnail);
  }
  if (Pictures.empty()) return;

  // The last picture is the fallback when no name matches, for instance after the saved file was
  // removed.
  int selected = static_cast<int>(Pictures.size()) - 1;
  for (size_t i = 0; i < Pictures.size(); ++i) {
    const bool same = ignoreCase ? Lower(Pictures[i]) == Lower(select) : Pictures[i] == select;
    if (same) {
      selected = static_cast<int>(i);
      break;
    }
  }
  host.ListSelect(kTextureList, selected);
  FrameThumbnail(selected);
}

// Draws the selection frame 2 pixels inside the selected item and takes it off the item that had
// it before.
void CTexturePage::FrameThumbnail(int index) {
  IDialogHost& host = *Window;
  // The stored thumbnails stay without a frame. That is why the old item can be restored from its
  // entry and the frame is drawn on a copy.
  const int count = static_cast<int>(Thumbnails.size());
  if (FramedItem >= 0 && FramedItem < count && FramedItem != index)
    host.ListSetPicture(kTextureList, FramedItem, Thumbnails[static_cast<size_t>(FramedItem)]);
  FramedItem = -1;
  // An index outside the list, such as -1 for no selection, just takes the old frame away.
  if (index < 0 || index >= count) return;
  PixelBlock framed = Thumbnails[static_cast<size_t>(index)];
  // Pictures are tiled from pixel 4, so the left and top lines lie in the white margin; the right
  // and bottom lines cross the picture.
  Frame(framed, 2, 2, framed.Width - 2, framed.Height - 2, 0x000000);
  host.ListSetPicture(kTextureList, index, framed);
  FramedItem = index;
}

// Looks at the bits alone. With textures switched off, EnableTextureControls has to follow.
void CTexturePage::ApplyDisableBits() {
  for (const GovernedControl& control : kGoverned)
    Window->Enable(control.Id, (Data.DisableBits & control.Bit) == 0);
}

// "Textures Disabled": the texture controls not disabled by their bits follow the switch, and so
// does the import.
void CTexturePage::EnableTextureControls() {
  const bool on = Data.TexturesOff == 0;
  for (const GovernedControl& control : kGoverned) {
    // The colour button is left alone, because colours can be chosen with textures off.
    if (control.Id == kTextureColorButton) continue;
    // Controls disabled by their own bit are passed over, so switching textures on again does not
    // free them.
    if ((Data.DisableBits & control.Bit) == 0) Window->Enable(control.Id, on);
  }
  Window->Enable(kTextureImportButton, on);
}

void CTexturePage::OnPaint() {
  if (!Window) return;
  PaintPreview();
}

// Paints one of three views: the transparent one comes before any mode, then the selected picture,
// then the colour fill.
void CTexturePage::PaintPreview() {
  // A texture needs a picture; a colour fill is shown whether or not there are pictures.
  const bool texture = Data.Mode == kTextureModeTexture || Data.Mode == kTextureModeColored;
  if (!Window || (texture && !Data.Transparent && Pictures.empty())) return;
  IDialogHost& host = *Window;
  const ClientRect rect = host.ControlRect(kTexturePreview);
  // Three pixels on each side stay free, matching the offset passed to PaintPixels: a frame 100
  // wide gives an area of 94.
  const int width = rect.right - rect.left - 6;
  const int height = rect.bottom - rect.top - 6;
  // The content starts at pixel 1, so an area of one pixel would have no room for it.
  if (width <= 1 || height <= 1) return;
  PixelBlock area(width, height, kButtonFaceColor);
  // The shorter side sizes the fill preview, which therefore fits in either direction.
  const int n = std::min(width, height);

  if (Data.Transparent) {
    Blit(area, 1, 1,
         ComputeFillPreview(n, CurrentCode(), Data.Color1, Data.Color2, GradientSwitch, true));
    const char* text = "Transparent";
    if (std::unique_ptr<IFont> font =
            FontRasterizer().CreateFont(PageFont(), host.PixelsPerInch())) {
      // Measured first so that the word can be centred. If it is wider than the area it starts at
      // a negative position, and DrawText clips it.
      const int textWidth = font->Extent(text, static_cast<int>(std::strlen(text))).cx;
      DrawText(area, *font, text, (width - textWidth) / 2, height / 2 - 4);
    }
  } else if (texture) {
    int index = host.ListSelection(kTextureList);
    // Without a selection the first picture is shown; there is one, as an empty list has already
    // returned above.
    if (index < 0 || index >= static_cast<int>(Pictures.size())) index = 0;
    const std::string& name = Pictures[static_cast<size_t>(index)];
    host.SetText(kTextureNameLabel, name);
    if (std::unique_ptr<RgbImage> picture = ReadPicture(JoinPath(GetTexturesDirectory(), name)))
      TilePicture(area, 1, 1, *picture);
  } else {
    // The lock on the second colour is passed to the preview as its last argument, the one the
    // transparent view sets to true.
    const bool greyed = (Data.DialogLocks & kColorLockSecondColor) != 0;
    Blit(area, 1, 1,
         ComputeFillPreview(n, CurrentCode(), Data.Color1, Data.Color2, GradientSwitch, greyed));
  }
  host.PaintPixels(kTexturePreview, 3, 3, area);
}

// Cases that break end in SetModified; an unknown id returns before it.
void CTexturePage::OnCommand(int controlId) {
  if (!Window) return;
  IDialogHost& host = *Window;
  switch (controlId) {
    case kTextureModeNoneRadio:
    case kTextureModeTextureRadio:
    case kTextureModeColoredRadio: {
      // Each mode sets or clears the list's bit. The colour button's bit is left as it is while
      // the element is transparent, since transparency has priority over the mode.
      if (controlId == kTextureModeNoneRadio) {
        Data.DisableBits |= kTextureNoList;
        if (!Data.Transparent) Data.DisableBits &= ~kTextureNoColorButton;
        Data.Mode = kTextureModeNone;
      } else if (controlId == kTextureModeTextureRadio) {
        if (!Data.Transparent) Data.DisableBits |= kTextureNoColorButton;
        Data.DisableBits &= ~kTextureNoList;
        Data.Mode = kTextureModeTexture;
      } else {
        Data.DisableBits &= ~kTextureNoList;
        if (!Data.Transparent) Data.DisableBits &= ~kTextureNoColorButton;
        Data.Mode = kTextureModeColored;
      }
      ApplyDisableBits();
      // ApplyDisableBits has just enabled the texture controls by their bits, so the switch has to
      // be applied once more.
      if (Data.TexturesOff) EnableTextureControls();
      PaintPreview();
      ReportPageChanged();
      break;
    }
    case kTextureTransparentCheck:
      Data.Transparent = host.IsChecked(kTextureTransparentCheck) ? 1 : 0;
      // Both bits are cleared first, so that nothing remains of the former state before the new
      // one is set.
      Data.DisableBits &= ~(kTextureNoList | kTextureNoColorButton);
      // Cleared, the list and colour button come back as the mode has them.
      Data.DisableBits |= Data.Transparent ? (kTextureNoList | kTextureNoColorButton)
                                           : ModeBits(Data.Mode);
      ApplyDisableBits();
      if (Data.TexturesOff) EnableTextureControls();
      PaintPreview();
      break;
    case kTextureTileCheck:
      Data.Tile = host.IsChecked(kTextureTileCheck) ? 1 : 0;
      break;
    case kTextureGroupCheck:
      Data.Group = host.IsChecked(kTextureGroupCheck) ? 1 : 0;
      break;
    case kTextureBackToSeriesCheck:
      Data.BackToSeries = host.IsChecked(kTextureBackToSeriesCheck) ? 1 : 0;
      break;
    case kTextureDisabledCheck:
      Data.TexturesOff = host.IsChecked(kTextureDisabledCheck) ? 1 : 0;
      EnableTextureControls();
      PaintPreview();
      break;
    case kTextureColorButton: {
      CColorGradientDialog dialog;
      // The dialog works on copies of the fill. They are taken back only when it returns 1, so
      // cancelling leaves the page's colours and gradient unchanged.
      dialog.DialogLocks = Data.DialogLocks;
      dialog.GradientSwitch = GradientSwitch;
      dialog.Shading = Shading;
      dialog.Variant = Variant;
      dialog.Color1 = Data.Color1;
      dialog.Color2 = Data.Color2;
      if (dialog.DoModal(this) == 1) {
        Data.DialogLocks = dialog.DialogLocks;
        SetFill(dialog.GradientSwitch, dialog.Shading, dialog.Variant);
        Data.Color1 = dialog.Color1;
        Data.Color2 = dialog.Color2;
        PaintPreview();
      }
      break;
    }
    case kTextureImportButton:
      ImportTexture();
      break;
    default:
      return;
  }
  SetModified();
}

void CTexturePage::OnSelChange(int controlId) {
  if (!Window || controlId != kTextureList) return;
  // The frame follows the list's own selection, and the preview then reads that same selection.
  FrameThumbnail(Window->ListSelection(kTextureList));
  PaintPreview();
  SetModified();
}

int CTexturePage::OnApply(int closing) {
  if (Window) {
    const int index = Window->ListSelection(kTextureList);
    // Without a valid selection the name given to SetData stays. Otherwise the selected one
    // replaces it, including the fallback that FillPictureList chose for a missing file.
    if (index >= 0 && index < static_cast<int>(Pictures.size()))
      CopyPageText(Data.FileName, Pictures[static_cast<size_t>(index)].c_str());
  }
  return CPropertyPage::OnApply(closing);
}

bool CTexturePage::ShowImportMessage(const std::string& text, const char* caption) {
  Window->MessageBox(text, caption, MessageButtons::Ok, MessageIcon::Information);
  return false;
}

// Checks type, name and size before anything gets the target name, then rebuilds the list with the
// new picture selected. Each failure shows one message and leaves the list as it was.
void CTexturePage::ImportTexture() {
  if (!Window) return;
  IDialogHost& host = *Window;
  FileDialogRequest request;
  request.Title = "Import Picture File";
  request.InitialDirectory = ProgramDirectory();
  request.Filters = {{"Windows Bitmap (*.bmp)", "*.bmp"},
                     {"JPEG File Interchange Format (*.jpg;*.jpeg)", "*.jpg;*.jpeg"},
                     {"All Files (*.bmp;*.jpg;*.jpeg)", "*.bmp;*.jpg;*.jpeg"}};
  request.InitialName = "*.bmp";
  request.DefaultExtension = "bmp";
  request.MustExist = true;
  const std::string source = host.FileDialog(request);
  // An empty path means that nothing was chosen; a path of 1024 characters or more is dropped
  // without a message.
  if (source.empty() || source.size() >= 1024) return;

  // The picture's type from its first bytes; a BMP's size from its header.
  uint8_t header[54] = {};
  size_t got = 0;
  {
    std::FILE* file = std::fopen(source.c_str(), "rb");
    if (!file) {
      ShowImportMessage(SystemText(errno), "Error");
      return;
    }
    got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
  }
  // The content decides, not the extension: a JPEG named "*.bmp" takes the JPEG branch below.
  const bool isBmp = got >= 2 && header[0] == 'B' && header[1] == 'M';
  const bool isJpeg = got >= 2 && header[0] == 0xFF && header[1] == 0xD8;
  if (!isBmp && !isJpeg) {
    ShowImportMessage(kInvalidTypeText, "Invalid Type");
    return;
  }

  // Only the chosen file's own name is kept: the picture never lands outside the directory.
  const size_t slash = source.find_last_of("/\\");
  std::string name = Upper(slash == std::string::npos ? source : source.substr(slash + 1));
  // Only the last extension is replaced: "Brick.Wall.jpg" becomes "BRICK.WALL.BMP".
  const size_t dot = name.rfind('.');
  name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".BMP";
  // A file named just ".jpg" has nothing before its dot and would give a texture without a name.
  if (name == ".BMP") {
    ShowImportMessage(kInvalidTypeText, "Invalid Type");
    return;
  }
  const std::string directory = GetTexturesDirectory();
  std::error_code error;
  // A failure is not reported here; it shows when the target cannot be written.
  fs::create_directories(directory, error);
  const std::string target = JoinPath(directory, name);
  // Texture names are matched without regard to case: a file differing only in case is the same.
  if (!FindFileNoCase(directory, name).empty()) {
    // No system call has failed at this point, so the code for an existing file is given directly
    // to obtain the text.
    ShowImportMessage(SystemText(EEXIST), "Error");
    return;
  }

  if (isBmp) {
    // A BMP header stores the width at offset 18 and the height at 22. The length is tested first,
    // since a shorter file leaves zeros in the buffer.
    if (got < sizeof header || !IsPowerOfTwoSide(ReadLe32(header + 18)) ||
        !IsPowerOfTwoSide(ReadLe32(header + 22))) {
      ShowImportMessage(kInvalidSizeText, "Invalid Texture Size");
      return;
    }
    // Copied into a new file of the program's own (0666 less the umask), which takes its name
    // only when complete and never replaces a file that appeared meanwhile.
    if (!CopyIntoNewFile(source, target)) {
      ShowImportMessage(SystemText(errno), "Error");
      return;
    }
  } else {
    // Decoded first, so a picture of the wrong size never takes its name.
    CJpegCodec codec;
    RgbImage picture;
    if (codec.DecodeJpegFile(source.c_str(), picture) != 0) {
      ShowImportMessage(GetErrorString(ERR_JPEG), "Import Error");
      return;
    }
    if (!IsPowerOfTwoSide(picture.Width) || !IsPowerOfTwoSide(picture.Height)) {
      ShowImportMessage(kInvalidSizeText, "Invalid Texture Size");
      return;
    }
    // Stored as a BMP of 24 bits per pixel, because the list takes in "*.bmp" files alone.
    if (!SaveBitmapFile(picture, target.c_str(), 24, false)) {
      ShowImportMessage(SystemText(errno), "Error");
      return;
    }
  }

  // The name was made a moment ago in capitals, so an exact match finds the new file.
  FillPictureList(name, false);
  if (Data.TexturesOff) EnableTextureControls();
  PaintPreview();
}
