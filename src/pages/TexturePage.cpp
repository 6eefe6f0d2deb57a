#include "pages/TexturePage.h"

CTexturePage::CTexturePage(const char* title) : CPropertyPage(kTexturePageTemplate, title) {}

void CTexturePage::SetData(const TexturePageData& data) {
  Data = data;
  Data.FileName[kTextureNameCapacity - 1] = '\0';
  Data.GroupCaption[kTextureNameCapacity - 1] = '\0';
  const int code = data.FillStyle;
  GradientSwitch = 1;
  Shading = code % 10;
  Variant = code / 10 + 1;
  if (Variant == 5) {  // 40 to 49
    GradientSwitch = code % 10;
    Shading = 1;
    Variant = 1;
  }
}

TexturePageData CTexturePage::GetData() const {
  TexturePageData data = Data;
  data.FillStyle = GradientSwitch == 0 ? kFillStyleSolid : Shading + 10 * Variant - 10;
  return data;
}
