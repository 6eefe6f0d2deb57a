/*
 * Sets up line, area and surface chart groups as a chain of classes in which each kind builds on
 * the one before, so a surface group also answers to the area and line class ids. A group's main
 * choice is the class id of the element to use for its points; the width rule is written once for
 * lines and inherited by the other two. The surface alone also gives its series a starting look,
 * taken from a picture file or, failing that, a default colour.
 */
#include "series/LineSeriesGroup.h"

#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "model/DataSource.h"

// ---- Line -------------------------------------------------------------------------------------

CLineSeriesGroup::CLineSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                   CChartNode* parent, CChartRoot* chart)
    : CSeriesGroup(typeId, relRect, parent, chart) {}

bool CLineSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassLineSeriesGroup || CSeriesGroup::IsKindOf(classId);
}

int32_t CLineSeriesGroup::GetDataElementType() const { return kClass3DLineDataElement; }

int CLineSeriesGroup::GetWidthAxis(CAxisElement*& axis, double& factor, int) {
  axis = ZAxis;
  factor = 1.0;
  return 0;
}

// ---- Area -------------------------------------------------------------------------------------

CAreaSeriesGroup::CAreaSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                   CChartNode* parent, CChartRoot* chart)
    : CLineSeriesGroup(typeId, relRect, parent, chart) {}

bool CAreaSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassAreaSeriesGroup || CLineSeriesGroup::IsKindOf(classId);
}

int32_t CAreaSeriesGroup::GetDataElementType() const { return kClass3DAreaDataElement; }

// ---- Surface ----------------------------------------------------------------------------------

CSurfaceSeriesGroup::CSurfaceSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                         CChartNode* parent, CChartRoot* chart)
    : CAreaSeriesGroup(typeId, relRect, parent, chart) {}

bool CSurfaceSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassSurfaceSeriesGroup || CAreaSeriesGroup::IsKindOf(classId);
}

int32_t CSurfaceSeriesGroup::GetDataElementType() const { return kClass3DSurfaceDataElement; }

// Without a data source or a chart nothing is changed.
void CSurfaceSeriesGroup::ApplyDefaultStyle() {
  CDataSource* source = GetDataSource();
  if (source == nullptr || Chart == nullptr) return;
  char name[1024] = "";
  // The picture is looked up once, before the loop, so the series share one file name.
  const bool found = Chart->FindBitmapFile(0, name, sizeof name);
  int seriesCount = 0;
  source->GetSeriesCount(seriesCount, 1);
  for (int s = 0; s < seriesCount; ++s) {
    // Every series holds its own reference to the picture, as loading a template gives it.
    int32_t texture = 0;
    if (found) SetTextureByName(Chart, texture, name);
    // Zero covers both cases, no picture file found and a picture that did not load.
    if (texture == 0) {
      ApplyDefaultColor(*source, s);
      continue;
    }
    int oldTexture = 0;
    // On a nonzero result the series has not taken the new reference, so it is given back here.
    if (source->SetSeriesTexture(s, texture, oldTexture) != 0) {
      ReleaseTexture(texture);
      continue;
    }
    if (oldTexture != 0) ReleaseTexture(oldTexture);
  }
}
