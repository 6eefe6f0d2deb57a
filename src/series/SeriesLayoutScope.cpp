/*
 * Sets up and takes down the frame a chart-type layout runs in. A layout creates a
 * CSeriesLayoutScope on the stack, goes on only when Source() is not null, and uses the free
 * functions here for its labels and points. The destructor undoes the GL and group state on every
 * way out. Scope and layout share their state through the group's own fields: the rectangles, the
 * axis pointers, FirstInstance and PlacedCount.
 */
#include "series/SeriesLayoutScope.h"

#include <GL/gl.h>

#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "series/DataElement.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
#include "furniture/StringElement.h"
#include "render/Colors.h"
#include "render/GLRenderer.h"

bool IsSceneLayoutPass(const CSeriesGroup& group) {
  if (group.Chart == nullptr || group.Chart->CurrentPass != 0) return false;
  IChartWindow* window = group.GetWindow();
  CGLRenderer* renderer = window != nullptr ? window->Renderer() : nullptr;
  return renderer != nullptr && renderer->IsGLCapable();
}

bool TakeBoxRectangles(CSeriesGroup& group) {
  CChartObject* box = nullptr;
  if (!group.FindInChart(kClass3DGroup, 0, box) || box == nullptr ||
      !box->IsKindOf(kClass3DGroup))
    return false;
  group.GLRect = static_cast<CChartNode*>(box)->GLRect;
  group.PixelRect = static_cast<CChartNode*>(box)->PixelRect;
  return true;
}

CSeriesLayoutScope::CSeriesLayoutScope(CSeriesGroup& group, bool stretch) : Group(group) {
  if (!IsSceneLayoutPass(group)) return;
  TakeBoxRectangles(group);
  const IChartWindow* window = group.GetWindow();
  Picking = window != nullptr && window->IsPicking();

  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  // Set before the early return below, because the destructor must balance the two pushes and
  // BeginRender even when an axis or the data source is missing.
  Open = true;
  group.BeginRender();
  if (!Picking) {
    if (!group.Chart->LightingOff) glEnable(GL_LIGHTING);
    // Scaling changes the length of the normals too; GL_NORMALIZE brings them back to unit length,
    // which the lighting needs.
    glEnable(GL_NORMALIZE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (stretch) glScaled(1.0, 1.01, 1.0);
  }

  group.XAxis = group.FindAxis(kClassXAxisElement);
  group.YAxis = group.FindAxis(kClassYAxisElement);
  group.ZAxis = group.FindAxis(kClassZAxisElement);
  CDataSource* source = group.GetDataSource();
  if (group.XAxis == nullptr || group.YAxis == nullptr || group.ZAxis == nullptr ||
      source == nullptr)
    return;
  DataSource = source;
  group.BeginElementLookup();
  group.FirstInstance = group.Chart->InstanceCount(group.GetDataElementType());
  group.PlacedCount = 0;
  if (!Picking) glColor3f(1.0f, 1.0f, 1.0f);
}

// EndRender draws the transparent elements that waited, so it must run while the frame's matrix
// and attributes are still in force.
CSeriesLayoutScope::~CSeriesLayoutScope() {
  if (!Open) return;
  Group.EndElementLookup();
  Group.XAxis = Group.YAxis = Group.ZAxis = nullptr;
  Group.EndRender();
  glPopMatrix();
  glPopAttrib();
}

CDataElement* FindOrAddDataElement(CSeriesGroup& group, int series, int point, int32_t typeId,
                                   int32_t requiredClass) {
  if (CDataElement* element = group.FindDataElement(series, point)) return element;
  CChartNode* object = group.CreateObject(typeId);
  if (object == nullptr) return nullptr;
  // Until AddElement succeeds the object belongs to this function, so both failure paths delete
  // it.
  if (!object->IsKindOf(kClassDataElement) || !object->IsKindOf(requiredClass)) {
    delete object;
    return nullptr;
  }
  auto* element = static_cast<CDataElement*>(object);
  if (!group.AddElement(element)) {
    delete element;
    return nullptr;
  }
  // Known by its point from now on, also when the point is skipped in this draw.
  element->SetIdentityPair(series, point);
  // Without this a second lookup of the same pair in this pass would miss the element and make
  // another.
  group.IndexDataElement(element);
  group.GiveBackConstructorNumber(element);
  return element;
}

// A box 400 pixels wide over 2.0 scene units and a sceneHeight of 0.1 give 400 / 2.0 * 0.1 = 20
// pixels. With a scene width of zero the old LabelHeight stays and still goes to the font.
void ScaleDataLabels(CSeriesGroup& group, double sceneHeight) {
  const double sceneWidth = group.GLRect.XRight - group.GLRect.XLeft;
  if (sceneWidth != 0.0) {
    const double pixelWidth =
        static_cast<double>(group.PixelRect.Right) - static_cast<double>(group.PixelRect.Left);
    group.LabelHeight = static_cast<float>(pixelWidth / sceneWidth * sceneHeight);
  }
  if (group.DataLabelElement != nullptr) group.DataLabelElement->ScaleFont(group.LabelHeight);
}

void ApplyPointFill(const CDataSource& source, int point, int series, CDataElement& element) {
  PackedColor color1 = 0, color2 = 0;
  int fillStyle = kFillSingleColor;
  // On any result but 0 the element keeps the colours and style it already had.
  if (source.GetPointFill(point, series, color1, color2, fillStyle) == 0) {
    UnpackColor(color1, element.FillColor1[0], element.FillColor1[1], element.FillColor1[2]);
    if (fillStyle != kFillSingleColor)
      UnpackColor(color2, element.FillColor2[0], element.FillColor2[1], element.FillColor2[2]);
    element.FillStyle = fillStyle;
  }
  int texture = 0;
  if (source.GetPointTexture(point, series, texture) == 0) element.TextureId = texture;
}
