/*
 * Shows a fixed text in a box whose font height follows the box's own height. FontReferenceLength
 * gives the length that ties the two: SetFontScale takes it after the font page is applied, and
 * Draw passes it to ScaleFont before the text is drawn, so both must use the same measure. The
 * note's menu can also delete the element, which ends the object's life in the middle of its own
 * method.
 */
#include "furniture/StaticNotesElement.h"

#include <GL/gl.h>

#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "core/ElementGroup.h"
#include "core/FaceFill.h"
#include "core/PopupMenu.h"
#include "pages/TextFontPages.h"
#include "persist/Archive.h"

CStaticNotesElement::CStaticNotesElement(int32_t typeId, const RelativeRectangle& relRect,
                                         CChartNode* parent, CChartRoot* chart)
    : CStringElement(typeId, relRect, parent, chart) {
  AutoSize = 1;
  CenterHorizontally = 1;
  CenterVertically = 1;
}

bool CStaticNotesElement::IsKindOf(int32_t classId) const {
  return classId == kClassStaticNotesElement || CStringElement::IsKindOf(classId);
}

void CStaticNotesElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "Static Notes Element");
}

void CStaticNotesElement::Initialize() {
  CStringElement::Initialize();
  SetFontHeight(24);
}

void CStaticNotesElement::SetNotesText(const char* text) {
  CopyName(NotesText, kTextCapacity, text);
}

int CStaticNotesElement::Serialize(CChartArchive& ar) {
  if (!ar.IsPropertiesOnly()) {
    // Text, Layer and ReservedOne come before the base's data and in this order, for reading and
    // writing alike; moving one would break the reading of charts already saved. A properties-only
    // pass leaves them out.
    ar.SerializeString(NotesText, kTextCapacity);
    ar.SerializeInt(Layer);
    ar.SerializeInt(ReservedOne);
  }
  return CStringElement::Serialize(ar);
}

int CStaticNotesElement::SerializeShared(CChartArchive& ar, CElement* other) {
  // The qualified call bypasses virtual dispatch, so the exchange covers this class's fields and
  // its base's, even when either element is of a derived class.
  if (other != nullptr && other->IsKindOf(kClassStaticNotesElement))
    return CStaticNotesElement::Serialize(ar);
  return CStringElement::SerializeShared(ar, other);
}

int CStaticNotesElement::DisablePages() { return 0; }

void CStaticNotesElement::EnablePages() {
  TexturePageOn = 1;
  SizeMovePageOn = Movable;
  FontPageOn = 1;
}

void CStaticNotesElement::BindTexture(CGLRenderer* renderer) {
  CElement::BindTexture(renderer);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
}

double CStaticNotesElement::FontReferenceLength() const {
  // The edges are subtracted as doubles, so extreme int values cannot overflow. A note from pixel
  // row 100 to 300 gives 50.
  return (static_cast<double>(PixelRect.Bottom) - PixelRect.Top) * 0.25;
}

int CStaticNotesElement::Draw(CGLRenderer* renderer) {
  if (Chart == nullptr) return 0;
  const double z = Chart->DepthOfLayer(Layer);
  IChartWindow* window = GetWindow();
  if (window != nullptr && window->IsPicking()) {
    DrawSceneQuad(z);
    return 0;
  }
  DrawFlatFace(*this, z);
  glColor3fv(TextColor);
  if (NotesText[0] != '\0') {
    // Scaled again on each draw, because the note's pixel height can change between draws.
    ScaleFont(FontReferenceLength());
    DrawTextInRect(renderer, GLRect.XLeft, GLRect.XRight, GLRect.YBottom, GLRect.YTop,
                   PixelRect.Left, PixelRect.Top, PixelRect.Right, PixelRect.Bottom, NotesText,
                   Chart->DepthOfLayer(Layer + 5));
  }
  return 0;
}

void CStaticNotesElement::OnInitPage(CPropertyPage* page, void* data) {
  if (page != nullptr && page == StringPage && data != nullptr) {
    auto* text = static_cast<TextPageData*>(data);
    CopyName(text->Caption, sizeof(text->Caption), "&Edit text:");
    CopyName(text->Text, sizeof(text->Text), NotesText);
    return;
  }
  CStringElement::OnInitPage(page, data);
}

int CStaticNotesElement::OnApplyPage(CPropertyPage* page, void* data, int apply) {
  if (page != nullptr && page == StringPage && data != nullptr) {
    SetNotesText(static_cast<TextPageData*>(data)->Text);
    return 0;
  }
  return CStringElement::OnApplyPage(page, data, apply);
}

int CStaticNotesElement::AfterApplyPage(CPropertyPage* page, int apply) {
  if (page != nullptr && page == StringPage) {
    // The chosen height stays in proportion to a quarter of the note's height.
    SetFontScale(FontReferenceLength());
    return 0;
  }
  return CStringElement::AfterApplyPage(page, apply);
}

void CStaticNotesElement::BuildContextMenu(CPopupMenu& menu) {
  CStringElement::BuildContextMenu(menu);
  menu.AppendSeparator();
  DeleteCommand = menu.AppendMenuItem("Delete");
}

void CStaticNotesElement::OnContextCommand(int command, int x, int y) {
  // Decided before the base runs: its "Get another element" may show this note's menu again and
  // delete the note from there, and then nothing of it may be read any more.
  const bool deleting = command > 0 && command == DeleteCommand;
  CStringElement::OnContextCommand(command, x, y);
  if (!deleting) return;
  // Copied while the element still exists, since the redraw after the delete needs the chart.
  CChartRoot* chart = Chart;
  CChartNode* parent = Parent;
  // The cast below is valid only for an element group; under another parent the command does
  // nothing more.
  if (parent == nullptr || parent == this || !parent->IsKindOf(kClassElementGroup)) return;
  // The window must not go on holding a pointer to an element that is about to be destroyed.
  if (IChartWindow* window = GetWindow())
    if (window->GetSelectedElement() == this) window->SetSelectedElement(nullptr);
  // The element is destroyed here: nothing of it may be touched afterwards.
  if (static_cast<CElementGroup*>(parent)->DeleteElement(this) && chart != nullptr) chart->Redraw();
}
