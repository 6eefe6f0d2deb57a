/*
 * Draws stock items as bars and answers the legend per item instead of per series. Render opens
 * the layout scope and a bar batch, and LayOutItems walks the series in threes, placing the outer
 * two against the middle one. The legend methods take an item number and multiply it by
 * kSeriesPerItem to reach the item's first series, so callers must pass items, not series.
 */
#include "series/StockSeriesGroup.h"

#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "series/DataElement.h"
#include "model/DataSource.h"
#include "series/SeriesLayoutScope.h"
#include "furniture/AxisElements.h"

CStockSeriesGroup::CStockSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                     CChartNode* parent, CChartRoot* chart)
    : CBarSeriesGroup(typeId, relRect, parent, chart) {}

bool CStockSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassStockSeriesGroup || CBarSeriesGroup::IsKindOf(classId);
}

void CStockSeriesGroup::Render(const PixelRectangle&, const SceneRectangle&) {
  CSeriesLayoutScope scope(*this, false);
  if (CDataSource* source = scope.Source()) {
    BeginBarBatch();
    LayOutItems(*source, scope.IsPicking());
    EndBarBatch();
  }
}

void CStockSeriesGroup::LayOutItems(CDataSource& source, bool picking) {
  const int32_t elementType = GetDataElementType();
  const double unitWidth = GetUnitWidth();
  ScaleDataLabels(*this, unitWidth * 0.2);

  int seriesCount = 0;
  source.GetSeriesCount(seriesCount, 1);
  // m is the middle series of an item; an incomplete last item is left out.
  for (int m = 1; m + 1 < seriesCount; m += kSeriesPerItem) {
    // With 7 series m takes the values 1 and 4, and series 6 belongs to no item. Integer division
    // turns them into items 0 and 1, the values placed on the Z axis; an item outside that axis is
    // left out.
    double z = 0.0;
    if (!AxisCoordinate(ZAxis, static_cast<double>(m / kSeriesPerItem), z)) continue;
    int pointCount = 0;
    source.GetPointCount(m, pointCount, 1);
    for (int i = 0; i < pointCount; ++i) {
      CDataPoint middle;
      // Both bars start at the middle value, so a missing or hidden middle point drops the two of
      // them.
      if (source.GetPoint(i, m, middle) != 0 || middle.Hidden != 0) continue;
      double mid = 0.0;
      YAxis->ValueCoordinate(middle.Y, mid);
      for (const int k : {m - 1, m + 1}) {
        CDataPoint point;
        if (source.GetPoint(i, k, point) != 0 || point.Hidden != 0) continue;
        CDataElement* element = FindOrAddDataElement(*this, k, i, elementType, kClassDataElement);
        // Ends the layout only; Render still calls EndBarBatch, so the bars collected so far are
        // drawn.
        if (element == nullptr) return;
        double top = 0.0;
        YAxis->ValueCoordinate(point.Y, top);
        double x = 0.0;
        // Comes before RegisterElement, so a point outside the X range keeps its element but takes
        // no number in this draw.
        if (!AxisCoordinate(XAxis, point.X, x)) continue;

        // The height is signed: a top of 0.4 with a mid of 0.5 gives -0.1, a bar running down from
        // the middle.
        element->SetGeometry(top - mid, unitWidth, x, mid, z);
        element->SetValue(point.Y);
        RegisterElement(element, k, i);
        if (!picking) {
          source.GetPointColorF(i, k, element->FillColor1[0], element->FillColor1[1],
                                element->FillColor1[2]);
          int texture = 0;
          if (source.GetPointTexture(i, k, texture) == 0) element->TextureId = texture;
        }
        element->SetDataLabelCopy(point.LabelText(), -1.0);
        element->DrawElement(PixelRect, GLRect);
      }
    }
  }
}

// ---- Legend: one entry per item, named by its first series ------------------------------------

int CStockSeriesGroup::GetLegendCount(int all) {
  return CBarSeriesGroup::GetLegendCount(all) / kSeriesPerItem;
}

bool CStockSeriesGroup::GetLegendTexture(int entry, int& texture) {
  return CBarSeriesGroup::GetLegendTexture(kSeriesPerItem * entry, texture);
}

bool CStockSeriesGroup::GetLegendColor(int entry, float& r, float& g, float& b) {
  return CBarSeriesGroup::GetLegendColor(kSeriesPerItem * entry, r, g, b);
}

bool CStockSeriesGroup::GetLegendText(int entry, char* buffer, size_t max, int all,
                                      int forLegend) {
  if (buffer == nullptr) return true;
  if (max > 0) buffer[0] = '\0';
  CDataSource* source = GetDataSource();
  if (source == nullptr) return true;
  // The entry goes in unscaled, because IsLegendEntryEmpty does the step from item to series
  // itself.
  if (all == 0 && IsLegendEntryEmpty(entry)) return false;
  (void)forLegend;
  source->GetLabel(buffer, max, kSeriesPerItem * entry, 2);
  return true;
}

bool CStockSeriesGroup::SetLegendText(int entry, const char* text, int all) {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return true;
  if (all == 0 && IsLegendEntryEmpty(entry)) return false;
  source->SetLabel(text, kSeriesPerItem * entry, 2);
  return true;
}

bool CStockSeriesGroup::IsLegendEntryEmpty(int entry) {
  return CBarSeriesGroup::IsLegendEntryEmpty(kSeriesPerItem * entry);
}

// Counts n down over the non-empty items. If item 0 is empty and items 1 and 2 are not, n = 1
// passes item 1 and returns 0 with series 6. When the items run out, the result is the series
// count and series stays -1. Without a data source the result is 0 as well, so only series tells
// whether an entry was found.
int CStockSeriesGroup::GetLegendEntry(int n, int& series) {
  series = -1;
  CDataSource* source = GetDataSource();
  if (source == nullptr) return 0;
  int seriesCount = 0;
  source->GetSeriesCount(seriesCount, 1);
  const int items = seriesCount / kSeriesPerItem;
  for (int item = 0; item < items; ++item) {
    if (IsLegendEntryEmpty(item)) continue;
    if (n == 0) {
      series = kSeriesPerItem * item;
      return 0;
    }
    --n;
  }
  return seriesCount;
}
