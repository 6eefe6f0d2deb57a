// The element's side of the property sheet: which pages it offers, what they start with and how
// their data come back.
#include <cmath>

#include "core/ChartContext.h"
#include "core/Element.h"
#include "pages/LightPage.h"
#include "pages/LinePatternPage.h"
#include "pages/PropertySheet.h"
#include "pages/ScenePage.h"
#include "pages/SizeMovePage.h"
#include "pages/TexturePage.h"
#include "render/Colors.h"

namespace {

// The chart stores its rotation in degrees while the scene page works in radians, so 90 degrees
// reach the page as about 1.5708.
constexpr float kDegreesToRadians = 0.01745328f;
constexpr float kRadiansToDegrees = 57.295826f;

// The pointer is taken by reference so that the slot itself becomes null. Deleting null does
// nothing, so releasing the same slot twice is harmless.
void DeletePage(CPropertyPage*& page) {
  delete page;
  page = nullptr;
}

}  // namespace

// The element owns the page in the slot, so the old one is deleted before the new one takes its
// place. The new page must not be the one already there, or the slot would keep a deleted object.
void CElement::ReplacePage(CPropertyPage*& slot, CPropertyPage* page) {
  delete slot;
  slot = page;
}

void CElement::AddPageToSheet(CPropertySheet* sheet, CPropertyPage* page) {
  if (sheet != nullptr) sheet->AddPage(page);
}

// The qualified name binds to this class's version, since the derived parts are already gone when
// this runs. A derived class with pages of its own has to release them in its own destructor.
CElement::~CElement() { CElement::ReleasePropertyPages(); }

// Each page that is switched on starts from a data block copied out of the element or its chart.
// The page is kept in a slot of the element, and ApplyPropertyPage later recognizes it by
// comparing pointers with that slot. The light and scene pages show chart values, so they are left
// out without a chart.
void CElement::AddPropertyPages(CPropertySheet* sheet) {
  IChartWindow* window = GetWindow();

  if (TexturePageOn) {
    TexturePageData data;
    // Texture id 0 stands for no texture. The element is then switched to colour filling right
    // here, before anything is applied, so that the block below hands its two colours to the page.
    if (TextureId == 0) {
      data.Mode = kTextureModeNone;
      FillWithColor = 1;
    } else {
      data.Mode = FillWithColor ? kTextureModeColored : kTextureModeTexture;
      if (window != nullptr) window->GetTextureName(TextureId, data.FileName, sizeof data.FileName);
    }
    if (FillWithColor) {
      data.Color1 = PackColor(FillColor1[0], FillColor1[1], FillColor1[2]);
      data.Color2 = PackColor(FillColor2[0], FillColor2[1], FillColor2[2]);
    }
    data.Tile = TextureMapping;
    data.Group = TextureMappingParam;
    // This switch belongs to the whole chart, unlike the other values on the page, which are the
    // element's own.
    data.TexturesOff = Chart ? Chart->TexturesOff : 0;
    data.Transparent = FillOption;
    data.FillStyle = FillStyle;
    // Only the elements of a series (which clear the bit) can go back to it.
    data.DisableBits = kTextureNoBackToSeries;
    CTexturePage* page = AddOwnPage<CTexturePage>(sheet, TexturePage, data);
    // The page lists and imports pictures where the chart looks textures up.
    if (window != nullptr) page->SetTexturesDirectory(window->TexturesDirectory());
  }

  if (SizeMovePageOn) {
    SizeMovePageData data;
    data.Dx = 100;
    data.Dy = 100;
    data.Mode = kMoveSizeSize;
    data.Direction = 0;
    // MoveParent decides both the starting target and the element bit, so the two must stay in
    // step: when it is set, the page starts on the group and kSizeMoveNoElement is on. The group
    // and chart bits are set in either case.
    data.Target = MoveParent ? kMoveTargetGroup : kMoveTargetElement;
    data.Options = (SizeMoveOption ? kSizeMoveNoMode : 0) | (MoveParent ? kSizeMoveNoElement : 0) |
                   kSizeMoveNoGroup | kSizeMoveNoChart;
    AddOwnPage<CSizeMovePage>(sheet, SizeMovePage, data);
  }

  if (LightPageOn && Chart != nullptr) {
    LightPageData data;
    // The page shows the direction from the light towards the origin, scaled to length 1: a light
    // at (0, 0, 5) gives (0, 0, -1).
    const float x = -Chart->LightPosition[0];
    const float y = -Chart->LightPosition[1];
    const float z = -Chart->LightPosition[2];
    const float length = std::sqrt(x * x + y * y + z * z);
    // A light at the origin has no direction; the page then starts from its own default.
    if (length > 0.0f && std::isfinite(length)) {
      data.Direction[0] = x / length;
      data.Direction[1] = y / length;
      data.Direction[2] = z / length;
    }
    for (int i = 0; i < 3; ++i) {
      data.Ambient[i] = Chart->LightAmbient[i];
      data.Diffuse[i] = Chart->LightDiffuse[i];
      data.Specular[i] = Chart->LightSpecular[i];
    }
    data.LightDisabled = Chart->LightingOff;
    AddOwnPage<CLightPage>(sheet, LightPage, data);
  }

  if (LinePatternPageOn) {
    LinePatternPageData data;
    // The pattern is a set of bits held in a signed field. The cast keeps those bits as they are,
    // and the opposite cast in ApplyPropertyPage brings them back.
    PatternToFlags(static_cast<uint32_t>(LinePattern), data.Flags);
    data.Color = PackColor(LineColor[0], LineColor[1], LineColor[2]);
    data.Width = LineWidth;
    data.Factor = LineFactor;
    AddOwnPage<CLinePatternPage>(sheet, LinePatternPage, data);
  }

  if (ScenePageOn && Chart != nullptr) {
    ScenePageData data;
    // The X angle changes sign here and again when the page is applied. Both places must agree, or
    // opening and applying the page would flip the rotation: 30 degrees become about -0.5236 and
    // return as 30.
    data.A = -Chart->RotationX * kDegreesToRadians;
    data.B = Chart->RotationY * kDegreesToRadians;
    data.C = Chart->RotationZ * kDegreesToRadians;
    AddOwnPage<CScenePage>(sheet, ScenePage, data);
  }
}

// Every branch works on a copy of the page's data. OnApplyPage may alter that copy, or stop with a
// nonzero code before the element or chart takes any value. AfterApplyPage runs once the values
// are stored, and a nonzero code from it skips the redraw.
int CElement::ApplyPropertyPage(CPropertyPage* page, int apply) {
  IChartWindow* window = GetWindow();
  if (window != nullptr) window->SetModified(1);
  if (page == nullptr) return 0;
  // With apply at zero nothing is redrawn here; OpenPropertySheet redraws once after the sheet
  // returns a positive result.
  const bool redraw = apply && Chart != nullptr;

  if (page == TexturePage) {
    TexturePageData data = static_cast<CTexturePage*>(page)->GetData();
    if (int code = OnApplyPage(page, &data, apply)) return code;
    // No texture counts as colour filling too, matching what AddPropertyPages does for texture id
    // 0.
    FillWithColor = data.Mode == kTextureModeNone || data.Mode == kTextureModeColored;
    if (FillWithColor) {
      UnpackColor(data.Color1, FillColor1[0], FillColor1[1], FillColor1[2]);
      UnpackColor(data.Color2, FillColor2[0], FillColor2[1], FillColor2[2]);
    } else {
      // White leaves a picture's own colours unchanged when the two are multiplied.
      // ComputeFaceColours uses the same white for nodes not filled with colour.
      SetColor(FillColor1[0], FillColor1[1], FillColor1[2], 1.0f, 1.0f, 1.0f);
      SetColor(FillColor2[0], FillColor2[1], FillColor2[2], 1.0f, 1.0f, 1.0f);
    }
    TextureMapping = data.Tile;
    TextureMappingParam = data.Group;
    FillStyle = data.FillStyle;
    FillOption = data.Transparent;
    if (Chart != nullptr) Chart->TexturesOff = data.TexturesOff;
    if (data.Mode != kTextureModeNone) {
      // The name comes from a fixed-size array; ending it here keeps string reads inside the array
      // even if every byte was filled.
      data.FileName[sizeof data.FileName - 1] = '\0';
      SetTextureByName(Chart, TextureId, data.FileName);
    } else {
      // The id is cleared only after the release, which needs it.
      ReleaseTexture(TextureId);
      TextureId = 0;
    }
    if (int code = AfterApplyPage(page, apply)) return code;
    if (redraw) Chart->Redraw();
    return 0;
  }

  if (page == SizeMovePage) {
    // A move or resize is a step, not a state: taking it again would shift the object a second
    // time. It therefore runs only on a real apply, and the hooks are skipped otherwise.
    if (!apply) return 0;
    MoveSizeStep step = static_cast<CSizeMovePage*>(page)->GetData();
    if (int code = OnApplyPage(page, &step, apply)) return code;
    bool repainted = false;
    if (step.Target == kMoveTargetElement) {
      MoveSize(step, nullptr);
    } else if (step.Target == kMoveTargetChart) {
      if (Chart != nullptr) Chart->MoveSize(step, nullptr);
      // Repainting the window replaces the chart redraw at the end of this branch, so the picture
      // is not drawn twice.
      if (window != nullptr) window->RepaintAll();
      repainted = true;
    } else if (step.Target == kMoveTargetGroup) {
      // A node can be its own parent at the top of the tree; it then has no group to move.
      if (Parent != nullptr && Parent != this) Parent->MoveSize(step, nullptr);
    }
    if (int code = AfterApplyPage(page, apply)) return code;
    if (redraw && !repainted) Chart->Redraw();
    return 0;
  }

  if (page == LightPage) {
    LightPageData data = static_cast<CLightPage*>(page)->GetData();
    if (int code = OnApplyPage(page, &data, apply)) return code;
    if (Chart != nullptr) {
      for (int i = 0; i < 3; ++i) {
        // This reverses the negation made for the page, so direction (0, 0, -1) puts the light at
        // (0, 0, 1).
        Chart->LightPosition[i] = -data.Direction[i];
        Chart->LightAmbient[i] = data.Ambient[i];
        Chart->LightDiffuse[i] = data.Diffuse[i];
        Chart->LightSpecular[i] = data.Specular[i];
      }
      Chart->LightingOff = data.LightDisabled;
    }
    if (int code = AfterApplyPage(page, apply)) return code;
    if (redraw) Chart->Redraw();
    return 0;
  }

  if (page == LinePatternPage) {
    LinePatternPageData data = static_cast<CLinePatternPage*>(page)->GetData();
    if (int code = OnApplyPage(page, &data, apply)) return code;
    LinePattern = static_cast<int32_t>(PatternFromFlags(data.Flags));
    UnpackColor(data.Color, LineColor[0], LineColor[1], LineColor[2]);
    LineWidth = data.Width;
    LineFactor = data.Factor;
    if (int code = AfterApplyPage(page, apply)) return code;
    if (redraw) Chart->Redraw();
    return 0;
  }

  if (page == ScenePage) {
    ScenePageData data = static_cast<CScenePage*>(page)->GetData();
    if (int code = OnApplyPage(page, &data, apply)) return code;
    if (Chart != nullptr)
      Chart->SetRotation(-data.A * kRadiansToDegrees, data.B * kRadiansToDegrees,
                         data.C * kRadiansToDegrees, 0);
    if (int code = AfterApplyPage(page, apply)) return code;
    if (redraw) Chart->Redraw();
    return 0;
  }
  // A page that matches none of the slots counts as success and changes no values.
  return 0;
}

void CElement::ReleasePropertyPages() {
  DeletePage(TexturePage);
  DeletePage(SizeMovePage);
  DeletePage(LightPage);
  DeletePage(LinePatternPage);
  DeletePage(ScenePage);
}

// Without a window, or if it gives no sheet, nothing happens. The sheet belongs to this function,
// which deletes it after the redraw.
void CElement::OpenPropertySheet() {
  IChartWindow* window = GetWindow();
  if (window == nullptr) return;
  CPropertySheet* sheet = window->CreatePropertySheet();
  if (sheet == nullptr) return;
  const int result = RunPropertySheet(*this, *sheet);
  if (result > 0 && Chart != nullptr) Chart->Redraw();
  delete sheet;
}
