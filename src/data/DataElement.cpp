/*
 * Saves and loads the element's series and point indices and its line pattern around the base
 * element's record, and holds the geometry and label set before a draw.
 */
#include "data/DataElement.h"

#include "base/Errors.h"
#include "persist/Archive.h"

CDataElement::CDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                           CChart* chart)
    : CElement(typeId, relRect, parent, chart) {}

CDataElement::~CDataElement() { TextureId = 0; }

int CDataElement::Serialize(CChartArchive& ar) {
  // A properties-only archive carries no indices, so the element keeps its own.
  if (!ar.IsPropertiesOnly()) {
    ar.SerializeInt(SeriesIndex);
    ar.SerializeInt(PointIndex);
    ar.SerializeInt(DataSeries);
    ar.SerializeInt(DataPoint);
  }
  // The point's texture lives in the data source; the element's is only a view of it.
  TextureId = 0;
  if (int result = CElement::Serialize(ar)) return result;
  ar.SerializeInt(SeriesLinePattern);
  // Loaded settings make geometry built earlier stale.
  if (!ar.IsStoring()) GeometryBuilt = 0;
  return ar.HasFailed() ? ERR_BAD_SIGNATURE : ERR_SUCCESS;
}

bool CDataElement::IsKindOf(int32_t classId) const {
  return classId == kClassDataElement || CElement::IsKindOf(classId);
}

void CDataElement::GetName(char* buffer, size_t max) const { CopyName(buffer, max, "Data Element"); }

void CDataElement::BuildGeometry() { EnablePages(); }

void CDataElement::SetGeometry(double height, double width, double x, double y, double z) {
  Height = height;
  Width = width;
  PosX = x;
  PosY = y;
  PosZ = z;
}

void CDataElement::SetDataLabel(const char* text, double offset) {
  DataLabel = text;
  // An offset of 0 or below keeps the previous one.
  if (offset > 0.0) LabelOffset = offset;
}

void CDataElement::SetDataLabelCopy(const char* text, double offset) {
  if (text == nullptr) {
    SetDataLabel(nullptr, offset);
    return;
  }
  // The member keeps the characters alive after the call; DataLabel points into it, so changing
  // LabelCopy elsewhere could leave that pointer dangling.
  LabelCopy = text;
  SetDataLabel(LabelCopy.c_str(), offset);
}
