/*
 * Draws the chart's title in its box and lets the user edit it on the string page. The title text
 * is not stored here: drawing, filling the page and applying it each ask the chart for its first
 * series data source and read or write the title there. Calls for other pages, or without page
 * data, go on to the base class.
 */
#include "furniture/TitleElement.h"

#include <GL/gl.h>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "core/FaceFill.h"
#include "model/DataSource.h"
#include "pages/TextFontPages.h"

namespace {

constexpr size_t kTitleCapacity = 1024;

}  // namespace

CTitleElement::CTitleElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                             CChartRoot* chart)
    : CStringElement(typeId, relRect, parent, chart) {
  AutoSize = 1;
  CenterHorizontally = 1;
  CenterVertically = 1;
}

bool CTitleElement::IsKindOf(int32_t classId) const {
  return classId == kClassTitleElement || CStringElement::IsKindOf(classId);
}

void CTitleElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "Title Element");
}

int CTitleElement::SerializeShared(CChartArchive& ar, CElement* other) {
  // The title has no level of its own.
  return CStringElement::SerializeShared(ar, other);
}

void CTitleElement::EnablePages() {
  TexturePageOn = 1;
  SizeMovePageOn = Movable;
  FontPageOn = 1;
}

void CTitleElement::BindTexture(CGLRenderer* renderer) {
  CElement::BindTexture(renderer);
  // With lighting on, OpenGL would shade the face and text instead of showing the plain colour set
  // by glColor3fv.
  glDisable(GL_LIGHTING);
}

void CTitleElement::AddPropertyPages(CPropertySheet* sheet) {
  SetPageTitle("Title");
  CStringElement::AddPropertyPages(sheet);
}

int CTitleElement::Draw(CGLRenderer* renderer) {
  if (Chart == nullptr) return ERR_NO_DATA_SOURCE;
  CDataSource* source = Chart->FirstSeriesDataSource();
  if (source == nullptr) return ERR_NO_DATA_SOURCE;
  const double z = Chart->DepthOfLayer(10);
  IChartWindow* window = GetWindow();
  // While picking, a bare quad stands for the title, so the whole box can be hit and not just its
  // letters.
  if (window != nullptr && window->IsPicking()) {
    DrawSceneQuad(z);
    return 0;
  }
  DrawFlatFace(*this, z);
  char title[kTitleCapacity] = {};
  const int result = source->GetTitle(title, kTitleCapacity - 1);
  // The face is already painted here, so a failed title read still leaves the box on screen.
  if (result != 0) return result;
  glColor3fv(TextColor);
  // The text lies on layer 15 and the face on layer 10, which keeps their depths apart.
  DrawTextInRect(renderer, GLRect.XLeft, GLRect.XRight, GLRect.YBottom, GLRect.YTop, PixelRect.Left,
                 PixelRect.Top, PixelRect.Right, PixelRect.Bottom, title, Chart->DepthOfLayer(15));
  return 0;
}

void CTitleElement::OnInitPage(CPropertyPage* page, void* data) {
  if (page == nullptr || page != StringPage || data == nullptr) {
    CStringElement::OnInitPage(page, data);
    return;
  }
  auto* text = static_cast<TextPageData*>(data);
  CopyName(text->Caption, sizeof(text->Caption), "&Edit Title:");
  CDataSource* source = Chart ? Chart->FirstSeriesDataSource() : nullptr;
  // A failed read gives an empty edit field instead of whatever the buffer held.
  if (source != nullptr && source->GetTitle(text->Text, sizeof(text->Text)) != 0)
    text->Text[0] = '\0';
  if (AutoSize != 0) text->DisableBits |= kTextPageNoSize | kTextPageNoOrientation;
  // The title always fits its box.
  text->DisableBits |= kTextPageNoAutoSize;
}

int CTitleElement::OnApplyPage(CPropertyPage* page, void* data, int apply) {
  if (page == nullptr || page != StringPage || data == nullptr)
    return CStringElement::OnApplyPage(page, data, apply);
  CDataSource* source = Chart ? Chart->FirstSeriesDataSource() : nullptr;
  if (source != nullptr) source->SetTitle(static_cast<TextPageData*>(data)->Text);
  return 0;
}
