// The chart-type series groups in a bar-style chart on an off-screen surface. Groups are made
// through Testable<>, which gives them data elements that record their draws, so that a layout can
// be checked without depending on what each element draws.
#pragma once

#include <GL/gl.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "series/BarSeriesGroup.h"
#include "series/GroupSceneFixture.h"
#include "series/BarDataElement.h"
#include "series/LineDataElement.h"
#include "series/LineSeriesGroup.h"
#include "series/PointDataElement.h"
#include "series/PieDataElement.h"
#include "series/PieSeriesGroup.h"
#include "series/PointSeriesGroup.h"
#include "series/StockSeriesGroup.h"

namespace series_test {

using groups_test::GroupSceneTest;
using groups_test::kBarStyle;
using groups_test::PointSpec;

// A data element of any TypeId (answering IsKindOf for it) that counts its draws.
class RecordingElement : public CDataElement {
 public:
  RecordingElement(int32_t typeId, CChartNode* parent, CChartRoot* chart)
      : CDataElement(typeId, kWholeParent, parent, chart) {}
  bool IsKindOf(int32_t classId) const override {
    return classId == TypeId || CDataElement::IsKindOf(classId);
  }
  int Draw(CGLRenderer*) override {
    ++DrawCount;
    return 0;
  }
  int DrawCount = 0;
};

// A pie slice that counts its draws instead of drawing.
class RecordingSlice : public C3DPieDataElement {
 public:
  RecordingSlice(int32_t typeId, CChartNode* parent, CChartRoot* chart)
      : C3DPieDataElement(typeId, kWholeParent, parent, chart) {}
  int Draw(CGLRenderer*) override {
    ++DrawCount;
    return 0;
  }
  int DrawCount = 0;
};

// A chart-type group whose data elements are recording elements, or, with RealElements, the
// program's own data elements (drawn for real).
template <class Group, bool RealElements = false>
class Testable : public Group {
 public:
  Testable(int32_t typeId, CChartNode* parent, CChartRoot* chart)
      : Group(typeId, kWholeParent, parent, chart) {}
  CChartNode* CreateObject(int32_t typeId) override {
    if (RealElements) {
      if (CChartNode* real = RealElement(typeId)) return real;
    } else if (typeId == kClass3DPieDataElement) {
      return new RecordingSlice(typeId, this, this->Chart);
    } else if (typeId >= kClass3DBarDataElement && typeId <= kClass3DSurfaceDataElement) {
      return new RecordingElement(typeId, this, this->Chart);
    }
    return Group::CreateObject(typeId);
  }

 private:
  CChartNode* RealElement(int32_t typeId) {
    CChartRoot* chart = this->Chart;
    switch (typeId) {
      case kClass3DBarDataElement:
        return new C3DBarDataElement(typeId, kWholeParent, this, chart);
      case kClass3DBubbleDataElement:
        return new C3DBubbleDataElement(typeId, kWholeParent, this, chart);
      case kClass3DPointDataElement:
        return new C3DPointDataElement(typeId, kWholeParent, this, chart);
      case kClass3DLineDataElement:
        return new C3DLineDataElement(typeId, kWholeParent, this, chart);
      case kClass3DAreaDataElement:
        return new C3DAreaDataElement(typeId, kWholeParent, this, chart);
      case kClass3DSurfaceDataElement:
        return new C3DSurfaceDataElement(typeId, kWholeParent, this, chart);
      case kClass3DPieDataElement:
        return new C3DPieDataElement(typeId, kWholeParent, this, chart);
      default:
        return nullptr;
    }
  }
};

// A testable group of any chart type; null for other TypeIds.
template <bool RealElements = false>
CSeriesGroup* MakeTestableGroup(int32_t typeId, CChartNode* parent, CChartRoot* chart) {
  switch (typeId) {
    case kClassBarSeriesGroup:
      return new Testable<CBarSeriesGroup, RealElements>(typeId, parent, chart);
    case kClassStackedBarSeriesGroup:
      return new Testable<CStackedBarSeriesGroup, RealElements>(typeId, parent, chart);
    case kClassStockSeriesGroup:
      return new Testable<CStockSeriesGroup, RealElements>(typeId, parent, chart);
    case kClassPointSeriesGroup:
      return new Testable<CPointSeriesGroup, RealElements>(typeId, parent, chart);
    case kClassScatteredSeriesGroup:
      return new Testable<CScatteredSeriesGroup, RealElements>(typeId, parent, chart);
    case kClassBubbleSeriesGroup:
      return new Testable<CBubbleSeriesGroup, RealElements>(typeId, parent, chart);
    case kClassLineSeriesGroup:
      return new Testable<CLineSeriesGroup, RealElements>(typeId, parent, chart);
    case kClassAreaSeriesGroup:
      return new Testable<CAreaSeriesGroup, RealElements>(typeId, parent, chart);
    case kClassSurfaceSeriesGroup:
      return new Testable<CSurfaceSeriesGroup, RealElements>(typeId, parent, chart);
    case kClassPieSeriesGroup:
      return new Testable<CPieSeriesGroup, RealElements>(typeId, parent, chart);
    case kClassSpherePieSeriesGroup:
      return new Testable<CSpherePieSeriesGroup, RealElements>(typeId, parent, chart);
    default:
      return nullptr;
  }
}

// A 1 x 1 red 24-bit bitmap file.
inline void WriteRedPicture(const std::string& path) {
  std::string b = "BM";
  auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(58, 4), put(0, 4), put(54, 4);                // file header
  put(40, 4), put(1, 4), put(1, 4), put(1, 2), put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);            // info header
  put(0x00FF0000, 4);                               // B, G, R and row padding
  std::ofstream(path, std::ios::binary) << b;
}

inline double Coord(CAxisElement* axis, double value) {
  double c = 0.0;
  axis->ValueCoordinate(value, c);
  return c;
}

inline void HidePoint(CDataSource& source, int p, int s) {
  CDataPoint point;
  ASSERT_EQ(source.GetPoint(p, s, point), 0);
  point.Hidden = 1;
  ASSERT_EQ(source.SetPoint(p, s, point), 0);
}

class SeriesTypesTest : public GroupSceneTest {
 protected:

  // A bar-style chart (made once) with a new testable group of typeId on the source.
  template <bool RealElements = false>
  CSeriesGroup* AddGroup(int32_t typeId, int sourceId) {
    if (Chart == nullptr) Chart = MakeChart(kBarStyle);
    CSeriesGroup* group = MakeTestableGroup<RealElements>(typeId, Chart, Chart);
    if (group == nullptr) return nullptr;
    group->SetDataSourceId(sourceId);
    group->SetAxisInstances(0, 0, 0);
    Chart->AddSubGroup(group);
    return group;
  }

  CDataSource* SourceOf(CSeriesGroup* group) const { return group->GetDataSource(); }

  // Pixels of the whole surface for which isColour(r, g, b) holds.
  template <class Predicate>
  int CountPixels(Predicate isColour) {
    std::vector<uint8_t> rgb;
    if (!Surface->ReadPixels(0, 0, kWidth, kHeight, rgb)) return -1;
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      if (isColour(rgb[i], rgb[i + 1], rgb[i + 2])) ++n;
    return n;
  }

  static std::vector<RecordingElement*> Recorded(CSeriesGroup& group) {
    std::vector<RecordingElement*> out;
    for (CElement* element : group.ElementItems())
      out.push_back(static_cast<RecordingElement*>(element));
    return out;
  }

  CChart* Chart = nullptr;
};

}  // namespace series_test
