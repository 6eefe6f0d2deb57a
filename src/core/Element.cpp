/*
 * Implements the shared behaviour of chart elements: placing and drawing them, finding them by
 * colour, and serving their context menu. DrawElement places the element, filters by drawing mode
 * and pass, then calls the virtual BindTexture, Draw and DrawAfter; in a pick pass it also gives
 * the element an id, which PickCompare later matches against a colour read back. The menu path
 * runs from ShowContextMenu through BuildContextMenu, which records item ids in MenuIds, to
 * OnContextCommand, which compares the chosen id with them. The pick counter and the copied
 * element's identity are process-wide state shared by all elements.
 */
#include "core/Element.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Errors.h"
#include "base/Paths.h"
#include "core/ChartContext.h"
#include "core/PopupMenu.h"
#include "persist/Archive.h"
#include "platform/WindowHost.h"
#include "render/GLRenderer.h"

namespace {

int32_t g_pickCounter = 0;
// Copy keeps only the identity, not a pointer or the property values. Paste looks the element up
// again, so it takes the properties the source has at paste time and does nothing when the source
// can't be found.
int32_t g_copiedTypeId = kTypeNone;
int32_t g_copiedInstanceNo = -1;

// Message boxes and menus of an element go to its window's host; an element without a window
// uses the host that has the focus.
IWindowHost& HostOf(const CChartNode& node) {
  IChartWindow* window = node.GetWindow();
  IWindowHost* host = window ? window->Host() : nullptr;
  return host ? *host : FocusHost();
}

}  // namespace

// The counter is raised before it is assigned, so the first element drawn after a reset gets id 1,
// distinct from the PickId 0 that means not drawn.
void ResetPickCounter() { g_pickCounter = 0; }

int32_t GetPickCounter() { return g_pickCounter; }

void SetCopiedElement(int32_t typeId, int32_t instanceNo) {
  g_copiedTypeId = typeId;
  g_copiedInstanceNo = instanceNo;
}

void GetCopiedElement(int32_t& typeId, int32_t& instanceNo) {
  typeId = g_copiedTypeId;
  instanceNo = g_copiedInstanceNo;
}

void CopyName(char* buffer, size_t max, const char* text) {
  if (buffer == nullptr || max == 0) return;
  // One byte is held back for the terminator: with max 4, "Title" becomes "Tit". Null text counts
  // as length 0 and leaves an empty string.
  const size_t length = text ? std::min(std::strlen(text), max - 1) : 0;
  if (length > 0) std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

void AppendName(char* buffer, size_t max, const char* text) {
  if (buffer == nullptr || max == 0 || text == nullptr) return;
  // The search stops at max - 1, so at least one byte remains for CopyName to terminate. When the
  // buffer is already full, nothing is added and the last byte is written as the terminator again.
  const size_t used = strnlen(buffer, max - 1);
  CopyName(buffer + used, max - used, text);
}

// ---- construction and persistence -----------------------------------------------------------

CElement::CElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                   CChartRoot* chart)
    : CChartNode(relRect, parent, chart) {
  TakeIdentity(typeId, chart);
}

bool CElement::IsKindOf(int32_t classId) const {
  return classId == kClassElement || CChartNode::IsKindOf(classId);
}

// The order of the calls is the record layout, and the same function both saves and loads, so a
// field added or moved here changes both directions. A properties-only archive skips the switches,
// so a paste leaves the target's draw pass, page switches and Movable at this level as they were.
int CElement::Serialize(CChartArchive& ar) {
  if (!ar.IsPropertiesOnly()) {
    ar.SerializeInt(DrawPass);
    ar.SerializeInt(SizeMovePageOn);
    ar.SerializeInt(SizeMoveOption);
    ar.SerializeInt(MoveParent);
    ar.SerializeInt(LightPageOn);
    ar.SerializeInt(LinePatternPageOn);
    ar.SerializeInt(ScenePageOn);
    ar.SerializeInt(Movable);
  }
  for (float& c : TextColor) ar.SerializeInt(c);
  ar.SerializeInt(LinePattern);
  ar.SerializeInt(LineWidth);
  ar.SerializeInt(LineFactor);
  for (float& c : LineColor) ar.SerializeInt(c);
  return CChartNode::Serialize(ar);
}

// The qualified call bypasses virtual dispatch, so just the element and node levels are
// transferred, even when this object is of a derived class. An override must choose the same
// levels for both partners, because one writes the archive and the other reads it.
int CElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (other == nullptr || !other->IsKindOf(kClassElement)) return 0;
  return CElement::Serialize(ar);
}

int CElement::DisablePages() {
  TexturePageOn = 0;
  SizeMovePageOn = 0;
  LightPageOn = 0;
  LinePatternPageOn = 0;
  return 0;
}

// ---- field access ---------------------------------------------------------------------------

void CElement::GetName(char* buffer, size_t max) const { CopyName(buffer, max, "Element"); }

void CElement::SetTextColor(float r, float g, float b) {
  TextColor[0] = r;
  TextColor[1] = g;
  TextColor[2] = b;
}

void CElement::GetTextColor(float& r, float& g, float& b) const {
  r = TextColor[0];
  g = TextColor[1];
  b = TextColor[2];
}

void CElement::SetDrawPass(int32_t pass) { DrawPass = pass; }

int32_t CElement::GetDrawPass() const { return DrawPass; }

void CElement::SetLineColor(float r, float g, float b) {
  LineColor[0] = r;
  LineColor[1] = g;
  LineColor[2] = b;
}

void CElement::GetLineColor(float& r, float& g, float& b) const {
  r = LineColor[0];
  g = LineColor[1];
  b = LineColor[2];
}

void CElement::SetLinePattern(int32_t pattern, float width, int32_t factor) {
  LinePattern = pattern;
  LineWidth = width;
  LineFactor = factor;
}

void CElement::GetLinePattern(int32_t& pattern, float& width, int32_t& factor) const {
  pattern = LinePattern;
  width = LineWidth;
  factor = LineFactor;
}

void CElement::GetInstanceSuffix(char* buffer, size_t max) const {
  // The count is of objects with the same TypeId, so once a second one has been made the first
  // also gets its number. InstanceNo 1 then adds " - 1".
  if (Chart == nullptr || Chart->InstanceCount(TypeId) < 2) return;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, " - %d", static_cast<int>(InstanceNo));
  AppendName(buffer, max, suffix);
}

void CElement::GetToolTipText(char* buffer, size_t max) const { CopyName(buffer, max, ""); }

void CElement::OnPageChanged(CPropertyPage*) {}

// ---- drawing and picking --------------------------------------------------------------------

void CElement::BindTexture(CGLRenderer*) {
  IChartWindow* window = GetWindow();
  const bool picking = window != nullptr && window->IsPicking();
  // A texture would alter the flat pick colour, so texturing isn't enabled while picking.
  // DrawElement calls this after glPushAttrib, and its glPopAttrib undoes both the enabling and
  // the binding.
  if (TextureId != 0 && !picking && (Chart == nullptr || !Chart->TexturesOff))
    glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(TextureId));
}

int CElement::Draw(CGLRenderer*) { return 0; }

void CElement::DrawAfter(CGLRenderer*) {}

void CElement::DrawElement(const PixelRectangle& parentPixelRect,
                           const SceneRectangle& parentSceneRect) {
  // Placement and EnablePages come before the mode and pass tests, so they also take effect for an
  // element that isn't drawn in this pass. A true result means that there is a renderer, which is
  // why window and renderer are used below without null checks.
  if (!PlaceForDrawing(parentPixelRect, parentSceneRect)) return;
  EnablePages();

  IChartWindow* window = GetWindow();
  CGLRenderer* renderer = window->Renderer();
  if (renderer->DrawingMode > kDrawingModeGL) {
    HostOf(*this).MessageBox("This drawing mode isn't supported.", "Error!", MessageButtons::Ok,
                             MessageIcon::Error);
    return;
  }
  if (renderer->DrawingMode < kDrawingModeGL) return;
  // The chart runs its passes one after another and each element draws in its own. In pass 1 the
  // DrawingAnnotations flag further separates annotations from the other flat elements, so an
  // element must match both values.
  if (GetDrawPass() != Chart->CurrentPass) return;
  if (Chart->CurrentPass == 1 && IsAnnotation() != Chart->DrawingAnnotations) return;

  // Every early return stands before this push, which keeps it paired with the pop below. An early
  // return added between them would have to pop first, or the attribute stack would fill up.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  BindTexture(renderer);
  if (window->IsPicking()) {
    // NextPickId must run before AssignPickColor, which copies the counter's present value;
    // otherwise two elements would share a colour. The colour is set before Draw, which must leave
    // it unchanged.
    NextPickId();
    AssignPickColor();
    glColor3ub(PickColor[0], PickColor[1], PickColor[2]);
    if (renderer->IsGLCapable()) CGLRenderer::SetFlatPickState();
  }
  Draw(renderer);
  DrawAfter(renderer);
  glPopAttrib();
  ++Chart->DrawnSinceClear;
}

void CElement::NextPickId() { g_pickCounter = (g_pickCounter + 1) & kPickIdMask; }

void CElement::AssignPickColor() {
  PickId = g_pickCounter;
  // The id is split into bytes, high byte first: id 70000 is 0x011170 and gives the colour 1, 17,
  // 112.
  PickColor[0] = static_cast<uint8_t>((g_pickCounter >> 16) & 0xFF);
  PickColor[1] = static_cast<uint8_t>((g_pickCounter >> 8) & 0xFF);
  PickColor[2] = static_cast<uint8_t>(g_pickCounter & 0xFF);
}

void CElement::PickCompare(float r, float g, float b, float& bestDistance, CElement*& best) {
  // Not drawn in this pick pass: nothing to compare.
  if (PickId == 0) return;
  // The sum of the channel differences is 0 for the element whose colour was read back. With ids 5
  // and 6 and the colour of 5 read, the distances are 0 and 1/255.
  const float distance = std::fabs(PickColor[0] / 255.0f - r) +
                         std::fabs(PickColor[1] / 255.0f - g) +
                         std::fabs(PickColor[2] / 255.0f - b);
  // Cleared whether or not this element wins, so that an id from this pass can't be compared after
  // a later pass in which the element isn't drawn.
  PickId = 0;
  PickColor[0] = PickColor[1] = PickColor[2] = 255;
  // The strict comparison keeps the earlier element when two are equally near. The caller's
  // starting bestDistance also acts as a limit: an element at or beyond it is never chosen.
  if (distance < bestDistance) {
    bestDistance = distance;
    best = this;
  }
}

// ---- placement ------------------------------------------------------------------------------

void CElement::KeepInsideParent(bool vertical, bool horizontal) {
  bool changed = false;
  // (low, high) is (top, bottom) or (left, right): fractions that should stay inside 0..1.
  auto keep = [&changed](double& low, double& high) {
    // Shifts the span without changing its size: -0.2..0.5 becomes 0..0.7.
    if (low < 0.0) {
      high -= low;
      low = 0.0;
      changed = true;
    }
    if (high > 1.0) {
      // The shift is limited to low so that low can't fall below 0. The span 0.5..1.2 moves to
      // 0.3..1, while 0.1..1.2 is too long to fit and is cut to 0..1.
      const double c = std::min(high - 1.0, low);
      high = 1.0;
      low -= c;
      changed = true;
    }
  };
  if (vertical) keep(RelRect.RelTop, RelRect.RelBottom);
  if (horizontal) keep(RelRect.RelLeft, RelRect.RelRight);
  // Pixel and scene rectangles are both derived from RelRect, so both are renewed from the
  // parent's current rectangles.
  if (changed && Parent != nullptr) {
    PlaceInParent(Parent->GetPixelRect());
    PlaceInParentScene(Parent->GetSceneRect());
  }
}

// ---- context menu ---------------------------------------------------------------------------

void CElement::ShowContextMenu(int x, int y) {
  CPopupMenu menu;
  BuildContextMenu(menu);
  const int command = HostOf(*this).TrackPopupMenu(menu.Items(), x, y);
  if (command > 0) OnContextCommand(command, x, y);
}

void CElement::BuildContextMenu(CPopupMenu& menu) {
  // Ids of an earlier menu must not survive, since an item left out this time, such as the switch
  // item of an element that isn't movable, could then match a command of the new menu.
  std::fill(std::begin(MenuIds), std::end(MenuIds), 0);
  IChartWindow* window = GetWindow();

  char name[kElementNameCapacity] = "";
  GetName(name, sizeof name);
  menu.AppendMenuItem(name, MFS_DEFAULT | MFS_CHECKED);

  menu.AppendSeparator();
  MenuIds[kMenuProperties] = menu.AppendMenuItem("Properties");
  if (Movable) {
    // The label names the mode the command leads to, not the current one. Without a window it
    // reads "Switch to size".
    const bool moveMode = window == nullptr || window->GetMoveMode();
    MenuIds[kMenuSwitch] = menu.AppendMenuItem(moveMode ? "Switch to size" : "Switch to move");
  }

  menu.AppendSeparator();
  MenuIds[kMenuCopy] = menu.AppendMenuItem("Copy");
  int32_t copiedType = kTypeNone;
  int32_t copiedInstance = -1;
  GetCopiedElement(copiedType, copiedInstance);
  CChartObject* found = nullptr;
  // FindInChart yields a plain CChartObject, so the IsKindOf test has to precede the cast to
  // CElement. A source named "Element" gives "Paste (Element)".
  if (FindInChart(copiedType, copiedInstance, found) && found != nullptr &&
      found->IsKindOf(kClassElement)) {
    char sourceName[kElementNameCapacity] = "";
    static_cast<CElement*>(found)->GetName(sourceName, sizeof sourceName);
    char text[kElementNameCapacity] = "Paste (";
    AppendName(text, sizeof text, sourceName);
    AppendName(text, sizeof text, ")");
    MenuIds[kMenuPaste] = menu.AppendMenuItem(text);
  } else {
    MenuIds[kMenuPaste] = menu.AppendMenuItem("Paste", MFS_GRAYED);
  }

  menu.AppendSeparator();
  MenuIds[kMenuPrint] = menu.AppendMenuItem("Print");
  MenuIds[kMenuSaveBitmap] = menu.AppendMenuItem("Save as bitmap");
  MenuIds[kMenuSaveJpeg] = menu.AppendMenuItem("Save as jpeg");
  MenuIds[kMenuSavePng] = menu.AppendMenuItem("Save as PNG");

  menu.AppendSeparator();
  MenuIds[kMenuAnotherElement] = menu.AppendMenuItem("Get another element");
}

void CElement::OnContextCommand(int command, int x, int y) {
  // Zero marks an absent item in MenuIds, so a command of 0 would otherwise match the first such
  // entry.
  if (command <= 0) return;
  IChartWindow* window = GetWindow();
  if (command == MenuIds[kMenuProperties]) {
    OpenPropertySheet();
  } else if (command == MenuIds[kMenuSwitch]) {
    if (window != nullptr) window->SetMoveMode(!window->GetMoveMode());
  } else if (command == MenuIds[kMenuCopy]) {
    SetCopiedElement(TypeId, InstanceNo);
  } else if (command == MenuIds[kMenuPaste]) {
    PasteProperties();
  } else if (command == MenuIds[kMenuPrint]) {
    // At the printer's resolution.
    if (window != nullptr) window->PrintCharts(0);
  } else if (command == MenuIds[kMenuSaveBitmap]) {
    SavePicture(ExportFormat::Bmp);
  } else if (command == MenuIds[kMenuSaveJpeg]) {
    SavePicture(ExportFormat::Jpeg);
  } else if (command == MenuIds[kMenuSavePng]) {
    SavePicture(ExportFormat::Png);
  } else if (command == MenuIds[kMenuAnotherElement]) {
    CElement* other = Chart ? Chart->ChooseElementMenu(x, y) : nullptr;
    if (other != nullptr) other->ShowContextMenu(x, y);
  }
}

void CElement::PasteProperties() {
  int32_t copiedType = kTypeNone;
  int32_t copiedInstance = -1;
  GetCopiedElement(copiedType, copiedInstance);
  CChartObject* found = nullptr;
  if (!FindInChart(copiedType, copiedInstance, found) || found == nullptr ||
      !found->IsKindOf(kClassElement))
    return;
  auto* source = static_cast<CElement*>(found);

  CMemoryArchive& clipboard = PropertyClipboard();
  clipboard.Rewind(true);
  clipboard.SetPropertiesOnly(1);
  clipboard.SetSaveAll(0);
  // Source and target each pass the other, so that both settle on the same shared levels. The
  // source writes first; if that fails, the function returns before loading anything into this
  // element.
  if (source->SerializeShared(clipboard, this) != 0) {
    SetLastErrorCode(ERR_SAVE_PROPERTIES);
    return;
  }
  clipboard.Rewind(false);
  if (SerializeShared(clipboard, source) != 0) {
    SetLastErrorCode(ERR_LOAD_PROPERTIES);
    return;
  }
  // Must follow the load, which could otherwise replace the value: an object of this TypeId ends a
  // successful paste with FillOption 0.
  if (TypeId == kClassAreaElement) FillOption = 0;
  // The template changed: closing must ask before the change is lost.
  if (IChartWindow* window = GetWindow()) window->SetModified(1);
  if (Chart != nullptr) Chart->Redraw();
  if (IChartWindow* window = GetWindow()) window->ChangeComplete("Paste");
}

void CElement::SavePicture(ExportFormat format) {
  IChartWindow* window = GetWindow();
  if (window == nullptr) return;
  const PixelRectangle client = window->GetDesignRect();

  FileDialogRequest request;
  request.Save = true;
  request.OverwritePrompt = true;
  request.InitialDirectory = ProgramDirectory();
  if (format == ExportFormat::Jpeg) {
    request.DefaultExtension = "jpg";
    request.Filters = {{"JPEG Files (*.jpg, *jpeg)", "*.jpg; *.jpeg"}};
  } else if (format == ExportFormat::Png) {
    request.DefaultExtension = "png";
    request.Filters = {{"PNG Files (*.png)", "*.png"}};
  } else {
    request.DefaultExtension = "bmp";
    request.Filters = {{"Bitmap Files (*.bmp)", "*.bmp"}};
  }
  const std::string path = HostOf(*this).FileDialog(request);
  // An empty path means that no file was chosen, and nothing is exported.
  if (path.empty()) return;
  // The window's export scale (chosen with the chart size) enlarges the picture.
  const double scale = window->GetExportScale();
  // Width and height are scaled and rounded separately, halves away from zero: a 333 by 200
  // rectangle at scale 1.5 is exported as 500 by 300.
  window->ExportPicture(path.c_str(),
                        static_cast<int>(std::lround((client.Right - client.Left) * scale)),
                        static_cast<int>(std::lround((client.Bottom - client.Top) * scale)), format,
                        0);
}
