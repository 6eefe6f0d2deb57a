/*
 * Turns the points of a data source into data elements laid out and drawn in the frame of the 3D
 * box. Render prepares the GL state and the axis pointers. LayOutPoints then finds or makes an
 * element for each shown point, places it, numbers it and draws it, and EndRender finally draws
 * the transparent elements that were held back. The numbers go into a registry, through which
 * FindObject leads back from a number to its series and point. Axis pointers, element lookup and
 * bar batch serve one draw at a time. Persistence, legend queries and axis ranges work from the
 * same data source.
 */
#include "series/SeriesGroup.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "series/BarBatch.h"
#include "series/DataElement.h"
#include "model/DataSource.h"
#include "furniture/AxisElements.h"
#include "furniture/StringElement.h"
#include "persist/Archive.h"
#include "render/Colors.h"
#include "render/GLRenderer.h"

namespace {

// A width pair list longer than this is taken to be endless.
constexpr int kMaxWidthPairs = 64;

// List items are untyped, so each one goes through CElement and its class test before the cast.
// Null and elements of other classes both come back as null.
CDataElement* AsDataElement(void* item) {
  auto* element = static_cast<CElement*>(item);
  return element != nullptr && element->IsKindOf(kClassDataElement)
             ? static_cast<CDataElement*>(element)
             : nullptr;
}

}  // namespace

CSeriesGroup::CSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                           CChartRoot* chart)
    : CElementGroup(typeId, relRect, parent, chart),
      ElementRegistry(static_cast<size_t>(kInitialRegistryCapacity)) {
  // The label gets a null parent, so the group itself has to delete it, store it and recreate its
  // resources. It can be null after a failed allocation, hence the tests wherever it is used.
  DataLabelElement =
      new (std::nothrow) CStringElement(kClassStringElement, kWholeParent, nullptr, chart);
  if (DataLabelElement != nullptr) {
    DataLabelElement->Initialize();
    DataLabelElement->SetAutoSize(0);
    DataLabelElement->SetCenterHorizontally(1);
    DataLabelElement->SetCenterVertically(0);
    DataLabelElement->DisablePages();
    DataLabelElement->FontPageOn = 1;
  }
}

CSeriesGroup::~CSeriesGroup() {
  // GL lists can be deleted only while a capable renderer exists. The objects after this are freed
  // in either case.
  if (BarBatch && CanDrawScene()) BarBatch->DeleteLists();
  delete DataLabelElement;
  DataLabelElement = nullptr;
  DeleteSeriesElements();
}

void CSeriesGroup::DeleteSeriesElements() {
  // Each element leaves the list before it is deleted, so the list never holds a dead pointer.
  while (!SeriesElements.IsEmpty())
    delete static_cast<CElement*>(SeriesElements.RemoveAt(SeriesElements.GetHead()));
}

bool CSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassSeriesGroup || CElementGroup::IsKindOf(classId);
}

// ---- Persistence ------------------------------------------------------------------------------

int CSeriesGroup::StoreSeriesElements(CChartArchive& ar) {
  // Two elements are written as the count 2, both type ids, then a marker and a record for each.
  // The loader reads in the same order, so the two must change together.
  int32_t count = SeriesElements.GetCount();
  ar.SerializeInt(count);
  for (CElement* element : ListItems<CElement>(SeriesElements)) {
    int32_t typeId = element->TypeId;
    ar.SerializeInt(typeId);
  }
  for (CElement* element : ListItems<CElement>(SeriesElements)) {
    if (int result = CheckSignature(ar, kMarkerElement)) return result;
    if (int result = element->Serialize(ar)) return result;
  }
  return ERR_SUCCESS;
}

int CSeriesGroup::LoadSeriesElements(CChartArchive& ar) {
  std::vector<int32_t> typeIds;
  // The whole type table is read before the old elements are deleted, so a bad table leaves the
  // group's elements as they were.
  if (!ReadTypeTable(ar, MinElementEntryBytes(ar), typeIds)) return ERR_BAD_SIGNATURE;

  // Each element is made only once the records before it were read.
  DeleteSeriesElements();
  for (int32_t typeId : typeIds) {
    if (!ar.ReserveObjects(1)) return ERR_BAD_SIGNATURE;
    CChartNode* object = CreateObject(typeId);
    if (object == nullptr) return ERR_NULL_POINTER;
    // The type id comes from the archive and may name any class. AsDataElement would never hand
    // out an object of another class, so the load stops here.
    if (!object->IsKindOf(kClassDataElement)) {
      delete object;
      return ERR_NULL_POINTER;
    }
    auto* element = static_cast<CElement*>(object);
    // Appended before its record is read, so that the list already owns the element if the record
    // turns out bad, and DeleteSeriesElements frees it later.
    if (SeriesElements.Append(element) == nullptr) {
      delete element;
      return ERR_NO_MEMORY;
    }
    if (int result = CheckSignature(ar, kMarkerElement)) return result;
    if (int result = element->Serialize(ar)) return result;
  }
  return ERR_SUCCESS;
}

int CSeriesGroup::Serialize(CChartArchive& ar) {
  ar.SerializeInt(XAxisInstance);
  ar.SerializeInt(YAxisInstance);
  ar.SerializeInt(ZAxisInstance);
  ar.SerializeInt(DataSourceId);
  // The label's record sits in the middle of the stream and cannot be left out, so a group without
  // a label can be neither stored nor loaded.
  if (DataLabelElement == nullptr) return ERR_NO_MEMORY;
  if (int result = DataLabelElement->Serialize(ar)) return result;
  const int result = ar.IsStoring() ? StoreSeriesElements(ar) : LoadSeriesElements(ar);
  if (result != ERR_SUCCESS) return result;
  return CElementGroup::Serialize(ar);
}

// ---- Lookup -----------------------------------------------------------------------------------

bool CSeriesGroup::RegisteredPoint(int32_t instanceNo, SeriesPointPair& pair) const {
  // The sign is tested before the cast because an unplaced element carries -1, which would turn
  // into a huge index. On failure the pair is left alone.
  if (instanceNo < 0 || static_cast<size_t>(instanceNo) >= ElementRegistry.size()) return false;
  pair = ElementRegistry[static_cast<size_t>(instanceNo)];
  return true;
}

bool CSeriesGroup::FindObject(int32_t typeId, int32_t instanceNo, CChartObject*& out) {
  CChartObject* found = nullptr;
  if (!CElementGroup::FindObject(typeId, instanceNo, found)) {
    // A number of the last draw that no element carries now: the first element stands in for it.
    if (typeId != GetDataElementType() || instanceNo < FirstInstance ||
        instanceNo - FirstInstance >= PlacedCount)
      return false;
    PointerListNode* head = Elements.GetHead();
    if (head == nullptr) return false;
    auto* first = static_cast<CElement*>(Elements.GetAt(head));
    if (first->IsKindOf(kClassDataElement)) first->InstanceNo = instanceNo;
    found = first;
  }
  // The address is refreshed from the registry at each lookup, because one element may stand in
  // for different points from call to call.
  if (found != this && found->IsKindOf(kClassDataElement)) {
    auto* element = static_cast<CDataElement*>(found);
    SeriesPointPair pair;
    if (RegisteredPoint(element->InstanceNo, pair)) element->SetDataAddress(pair.Series, pair.Point);
  }
  out = found;
  return true;
}

void CSeriesGroup::RecreateResources() {
  if (DataLabelElement != nullptr) DataLabelElement->RecreateResources();
  if (BarBatch) BarBatch->Reset();
  CElementGroup::RecreateResources();
}

CDataSource* CSeriesGroup::GetDataSource() const {
  return Chart != nullptr ? Chart->DataSourceById(DataSourceId) : nullptr;
}

void CSeriesGroup::SetAxisInstances(int32_t x, int32_t y, int32_t z) {
  XAxisInstance = x;
  YAxisInstance = y;
  ZAxisInstance = z;
}

void CSeriesGroup::SetStackSize(uint32_t n) {
  // The layout divides by StackSize and takes remainders of it, so it must never be 0.
  if (n == 0) n = 1;
  if (n == StackSize) return;
  StackSize = n;
  // Bases and heights depend on the stacking, so geometry that is already built no longer fits.
  InvalidateElements();
}

int32_t CSeriesGroup::AxisInstanceOf(int32_t axisClass) const {
  switch (axisClass) {
    case kClassXAxisElement: return XAxisInstance;
    case kClassYAxisElement: return YAxisInstance;
    case kClassZAxisElement: return ZAxisInstance;
    default: return -1;
  }
}

CElement* CSeriesGroup::SeriesAxis(int32_t axisClass) { return FindAxis(axisClass); }

// Finds the axis by its stored instance number each time. Null means an unknown class, no such
// axis in the chart, or an object that is not an axis.
CAxisElement* CSeriesGroup::FindAxis(int32_t typeId) {
  int32_t instance = 0;
  switch (typeId) {
    case kClassXAxisElement:
      instance = XAxisInstance;
      break;
    case kClassYAxisElement:
      instance = YAxisInstance;
      break;
    case kClassZAxisElement:
      instance = ZAxisInstance;
      break;
    default:
      return nullptr;
  }
  CChartObject* found = nullptr;
  if (!FindInChart(typeId, instance, found) || found == nullptr ||
      !found->IsKindOf(kClassAxisElement))
    return nullptr;
  return static_cast<CAxisElement*>(found);
}

// A null cursor makes GetNext start at the head of the list. The cursor belongs to the group, so
// two walks at once would disturb each other, and calling NextDataElement after it returned null
// starts over.
CDataElement* CSeriesGroup::FirstDataElement() {
  ElementCursor = nullptr;
  return NextDataElement();
}

CDataElement* CSeriesGroup::NextDataElement() {
  // Elements read from a file may be of any class: only data elements are handed out.
  for (ElementCursor = Elements.GetNext(ElementCursor); ElementCursor != nullptr;
       ElementCursor = ElementCursor->Next) {
    if (CDataElement* element = AsDataElement(ElementCursor->Item)) return element;
  }
  return nullptr;
}

// During a layout pass the grid answers first, and the hash map holds just the pairs outside the
// grid. At other times the list is walked, and the first element showing the pair wins.
CDataElement* CSeriesGroup::FindDataElement(int series, int point) {
  if (ElementIndexActive) {
    if (CDataElement** cell = GridCell(series, point); cell != nullptr && *cell != nullptr)
      return *cell;
    if (ElementIndex.empty()) return nullptr;
    auto found = ElementIndex.find(PairKey(series, point));
    return found != ElementIndex.end() ? found->second : nullptr;
  }
  for (PointerListNode* node = Elements.GetHead(); node != nullptr; node = node->Next) {
    CDataElement* element = AsDataElement(node->Item);
    if (element != nullptr && element->IsShowing(series, point)) return element;
  }
  return nullptr;
}

void CSeriesGroup::GiveBackConstructorNumber(CDataElement* element) {
  if (Chart == nullptr || element == nullptr) return;
  if (element->TypeId < 0 || element->TypeId >= kTypeIdCount) return;
  int32_t& counter = Chart->InstanceCounters[element->TypeId];
  // Only the number handed out last can be returned. With the counter at 8 and the element at 7,
  // the counter drops to 7; lowering it for an older number would give the numbers after it out
  // twice.
  if (counter > 0 && element->InstanceNo == counter - 1) --counter;
}

void CSeriesGroup::BeginElementLookup() {
  ElementIndex.clear();
  ElementIndexActive = true;
  // The grid spans the pairs the elements carry, unless they are so sparse that it would be
  // much larger than the elements themselves.
  int maxSeries = -1, maxPoint = -1;
  // The pairs are collected once here, since the grid's size must be known before any cell can be
  // filled.
  LookupScratch.clear();
  for (PointerListNode* node = Elements.GetHead(); node != nullptr; node = node->Next) {
    CDataElement* element = AsDataElement(node->Item);
    if (element == nullptr) continue;
    int series = 0, point = 0;
    element->GetIdentityPair(series, point);
    LookupScratch.push_back({element, series, point});
    maxSeries = std::max(maxSeries, series);
    maxPoint = std::max(maxPoint, point);
    // Numbered again when placed; an element whose point is not placed in this pass (hidden, out
    // of range) keeps no number that a placed one may carry.
    element->InstanceNo = -1;
  }
  const uint64_t count = LookupScratch.size();
  // Multiplied in 64 bits, as large indices would overflow an int. Three series of 100 points need
  // 300 cells against a limit of 5296 and get a grid. A lone element at point 999999 would need a
  // million cells against 4100, so its pair goes to the hash map.
  const uint64_t cells =
      static_cast<uint64_t>(maxSeries + 1) * static_cast<uint64_t>(maxPoint + 1);
  if (count > 0 && cells <= 4 * count + 4096) {
    GridSeries = maxSeries + 1;
    GridPoints = maxPoint + 1;
  } else {
    GridSeries = GridPoints = 0;
  }
  // The assignment also nulls every cell, so no element pointer from an earlier pass survives.
  ElementGrid.assign(static_cast<size_t>(GridSeries) * static_cast<size_t>(GridPoints), nullptr);
  for (const LookupEntry& entry : LookupScratch) IndexPair(entry.Element, entry.Series, entry.Point);
}

void CSeriesGroup::EndElementLookup() {
  // The grid keeps its old pointers but is not read while the flag is off, and the next
  // BeginElementLookup overwrites it.
  ElementIndexActive = false;
  ElementIndex.clear();
}

CDataElement** CSeriesGroup::GridCell(int series, int point) {
  // Cells are stored series by series: with 100 points to a series, series 2 and point 5 land in
  // cell 205. Pairs with a negative index have no cell and go to the hash map.
  if (series < 0 || point < 0 || series >= GridSeries || point >= GridPoints) return nullptr;
  return &ElementGrid[static_cast<size_t>(series) * static_cast<size_t>(GridPoints) +
                      static_cast<size_t>(point)];
}

// Needed for elements made during a pass. Without it FindDataElement would miss them until the
// next BeginElementLookup.
void CSeriesGroup::IndexDataElement(CDataElement* element) {
  if (!ElementIndexActive || element == nullptr) return;
  int series = 0, point = 0;
  element->GetIdentityPair(series, point);
  IndexPair(element, series, point);
}

void CSeriesGroup::IndexPair(CDataElement* element, int series, int point) {
  // The first in list order wins.
  if (CDataElement** cell = GridCell(series, point)) {
    if (*cell == nullptr) *cell = element;
    return;
  }
  // emplace leaves an existing entry in place, so the first element wins here just as it does in
  // the grid.
  ElementIndex.emplace(PairKey(series, point), element);
}

CDataElement* CSeriesGroup::FindSeriesElement(int series) {
  for (PointerListNode* node = SeriesElements.GetHead(); node != nullptr; node = node->Next) {
    CDataElement* element = AsDataElement(node->Item);
    if (element != nullptr && element->SeriesIndex == series) return element;
  }
  return nullptr;
}

CDataElement* CSeriesGroup::GetSeriesElement(int series) {
  if (CDataElement* element = FindSeriesElement(series)) return element;
  CChartNode* object = CreateObject(GetDataElementType());
  if (object == nullptr) return nullptr;
  if (!object->IsKindOf(kClassDataElement)) {
    delete object;
    return nullptr;
  }
  auto* element = static_cast<CDataElement*>(object);
  // Point -1 marks the pair as a whole series rather than one of its points.
  element->SetIdentityPair(series, -1);
  // A series element holds a series' shared look and is never addressed by number: it takes none,
  // so making it during a draw does not shift the numbers of the data elements.
  GiveBackConstructorNumber(element);
  element->InstanceNo = -1;
  if (SeriesElements.Append(element) == nullptr) {
    delete element;
    return nullptr;
  }
  return element;
}

void CSeriesGroup::InvalidateElements() {
  for (PointerListNode* node = Elements.GetHead(); node != nullptr; node = node->Next) {
    if (CDataElement* element = AsDataElement(node->Item)) element->GeometryBuilt = 0;
  }
}

void CSeriesGroup::RegisterElement(CDataElement* element, int series, int point) {
  if (element == nullptr || Chart == nullptr) return;
  // Numbers are counted by the group's element type, the same count from which LayOutPoints takes
  // FirstInstance. The element's own TypeId could differ and would then break that range.
  const int32_t n = Chart->NextInstanceNo(GetDataElementType());
  element->InstanceNo = n;
  element->SetIdentityPair(series, point);
  element->SetDataAddress(series, point);
  // An element without a valid number still has its identity and address, but enters neither the
  // registry nor PlacedCount.
  if (n < 0) return;
  // A loop, because the counter belongs to the chart: other groups with the same element type may
  // have used many numbers already, so n can lie several steps beyond the capacity.
  while (n >= RegistryCapacity) {
    RegistryCapacity += kRegistryGrowth;
    ElementRegistry.resize(static_cast<size_t>(RegistryCapacity));
  }
  ElementRegistry[static_cast<size_t>(n)] = {series, point};
  ++PlacedCount;
}

// ---- Style and legend -------------------------------------------------------------------------

void CSeriesGroup::ApplyDefaultStyle() {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return;
  int count = 0;
  source->GetSeriesCount(count, 1);
  for (int s = 0; s < count; ++s) ApplyDefaultColor(*source, s);
}

void CSeriesGroup::ApplyDefaultColor(CDataSource& source, int s) {
  // Each channel falls between 127 and 254, which gives light colors. They are random, so each
  // reset yields a new set.
  const auto r = static_cast<uint8_t>(127 + std::rand() % 128);
  const auto g = static_cast<uint8_t>(127 + std::rand() % 128);
  const auto b = static_cast<uint8_t>(127 + std::rand() % 128);
  source.SetSeriesColorB(s, r, g, b);
}

void CSeriesGroup::ResetStyle() { ApplyDefaultStyle(); }

int32_t CSeriesGroup::GetDataElementType() const { return kClassDataElement; }

// Hands out the axis and factor pairs for GetUnitWidth one at a time. A result other than 0
// announces another pair at k + 1; here the Z axis is the only one.
int CSeriesGroup::GetWidthAxis(CAxisElement*& axis, double& factor, int k) {
  axis = nullptr;
  factor = 1.0;
  if (k == 0) {
    axis = ZAxis;
    factor = 1.4;
  }
  return 0;
}

double CSeriesGroup::GetUnitWidth() {
  double best = DBL_MAX;
  for (int k = 0; k < kMaxWidthPairs; ++k) {
    CAxisElement* axis = nullptr;
    double factor = 1.0;
    const int more = GetWidthAxis(axis, factor, k);
    // The axis pointers are set only around a draw, so at other times the width falls back to 1.
    if (axis == nullptr) return 1.0;
    double from = 0.0;
    double to = 0.0;
    // Measures 1 / factor of an axis unit, starting at the minimum. On a linear axis with 0.14
    // scene units per unit, a factor of 1.4 gives a width of 0.1. The narrowest pair wins.
    axis->ValueCoordinate(axis->Minimum + 1.0 / factor, to);
    axis->ValueCoordinate(axis->Minimum, from);
    best = std::min(best, std::fabs(to - from));
    if (more == 0) break;
  }
  return best;
}

bool CSeriesGroup::GetPointPosition(int point, int series, double& x, double& yBase, double& z,
                                    double& y) {
  x = yBase = z = y = 0.0;
  CDataSource* source = GetDataSource();
  if (source == nullptr) return false;
  if (YAxis != nullptr) {
    CDataPoint data;
    // Walks back over hidden points to the nearest shown one. If points 4 and 5 are hidden, asking
    // for 5 yields point 3, and x below follows that index too. Running out of points returns
    // false.
    for (;;) {
      if (point < 0 || source->GetPoint(point, series, data) != ERR_SUCCESS) return false;
      if (data.Hidden == 0) break;
      --point;
    }
    YAxis->ValueCoordinate(data.Y, y);
    YAxis->ValueCoordinate(YAxis->Minimum, yBase);
  }
  if (XAxis != nullptr && !XAxis->ValueCoordinate(static_cast<double>(point), x)) return false;
  if (ZAxis != nullptr && !ZAxis->ValueCoordinate(static_cast<double>(series), z)) return false;
  return true;
}

bool CSeriesGroup::GetExtraLegendEntry(int& entry) {
  entry = -1;
  return false;
}

int CSeriesGroup::GetLegendCount(int all) {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return 0;
  int count = 0;
  source->GetSeriesCount(count, all);
  return count;
}

bool CSeriesGroup::GetLegendTexture(int entry, int& texture) {
  texture = 0;
  CDataSource* source = GetDataSource();
  return source != nullptr && source->GetSeriesTexture(entry, texture) == ERR_SUCCESS;
}

bool CSeriesGroup::GetLegendColor(int entry, float& r, float& g, float& b) {
  r = g = b = 0.0f;
  CDataSource* source = GetDataSource();
  return source != nullptr && source->GetSeriesColorF(entry, r, g, b) == ERR_SUCCESS;
}

bool CSeriesGroup::GetLegendText(int entry, char* buffer, size_t max, int all, int) {
  if (buffer == nullptr) return true;
  if (max > 0) buffer[0] = '\0';
  CDataSource* source = GetDataSource();
  if (source == nullptr) return true;
  // False tells the caller to leave the entry out. A missing data source gives true with an empty
  // text.
  if (all == 0 && IsLegendEntryEmpty(entry)) return false;
  source->GetLabel(buffer, max, entry, 2);
  return true;
}

bool CSeriesGroup::SetLegendText(int entry, const char* text, int all) {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return true;
  if (all == 0 && IsLegendEntryEmpty(entry)) return false;
  source->SetLabel(text, entry, 2);
  return true;
}

bool CSeriesGroup::IsLegendEntryEmpty(int entry) {
  CDataSource* source = GetDataSource();
  return source == nullptr || !source->HasShownPoint(entry);
}

float CSeriesGroup::GetLabelHeight() { return LabelHeight; }

double CSeriesGroup::PixelsPerSceneUnit() const {
  const double sceneWidth = GLRect.XRight - GLRect.XLeft;
  const double pixelWidth = static_cast<double>(PixelRect.Right) - PixelRect.Left;
  // The absolute value allows for a mirrored rectangle. A result of 0 means there is no usable
  // scale, so callers must not divide by it untested.
  const double ratio = sceneWidth != 0.0 ? std::fabs(pixelWidth / sceneWidth) : 0.0;
  return std::isfinite(ratio) ? ratio : 0.0;
}

// Finds the n-th series that has a shown point. If series 1 of three is empty, n = 1 gives series
// 2. The result is 0 both on success and without a data source, so it is series, at -1 or not,
// that tells whether one was found.
int CSeriesGroup::GetLegendEntry(int n, int& series) {
  series = -1;
  CDataSource* source = GetDataSource();
  if (source == nullptr) return 0;
  int count = 0;
  source->GetSeriesCount(count, 1);
  for (int s = 0; s < count; ++s) {
    if (IsLegendEntryEmpty(s)) continue;
    if (n == 0) {
      series = s;
      return 0;
    }
    --n;
  }
  return count;
}

int CSeriesGroup::RecomputeRanges() {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return ERR_NO_DATA_SOURCE;
  if (TypeId == kClassPieSeriesGroup || TypeId == kClassSpherePieSeriesGroup) return ERR_SUCCESS;

  const int stacked = TypeId == kClassStackedBarSeriesGroup ? 1 : 0;
  // StackSize is unsigned and is capped so that the conversion to int cannot turn negative.
  const int groupSize = static_cast<int>(std::min<uint32_t>(StackSize, INT32_MAX));
  double minSize = 0, minX = 0, minY = 0, minZ = 0;
  double maxSize = 0, maxX = 0, maxY = 0, maxZ = 0;
  if (int result = source->ComputeRanges(minSize, minX, minY, minZ, 0, stacked, groupSize))
    return result;
  if (int result = source->ComputeRanges(maxSize, maxX, maxY, maxZ, 1, stacked, groupSize))
    return result;

  // One unit of margin keeps the outermost points off the walls: X values from 1 to 12 give an
  // axis from 0 to 13.
  source->SetAxisRange(minX - 1.0, maxX + 1.0, 0);
  source->SetAxisRange(minZ - 1.0, maxZ + 1.0, 2);
  const double d = maxY - minY;
  // Data without negative values starts at zero: 20 to 120 gives 0 to 135. Data from -20 to 80
  // gets 15 percent of its span on both sides, -35 to 95.
  const double lower = minY >= 0.0 ? 0.0 : minY - 0.15 * d;
  source->SetAxisRange(lower, maxY + 0.15 * d, 1);

  int seriesCount = 0;
  source->GetSeriesCount(seriesCount, 1);
  // Stacked series share a depth, so the Z range set above is replaced. Six series in stacks of
  // two occupy depths 0 to 2 and get a range from -1 to 3.
  if (TypeId == kClassStackedBarSeriesGroup)
    source->SetAxisRange(-1.0, static_cast<double>(seriesCount / groupSize), 2);
  else if (TypeId == kClassStockSeriesGroup)
    source->SetAxisRange(-1.0, static_cast<double>(seriesCount / 3), 2);
  return ERR_SUCCESS;
}

// ---- Layout -----------------------------------------------------------------------------------

bool CSeriesGroup::DeferTransparent(CDataElement* element) {
  // True means the element is held back and must not draw itself yet. The list keeps plain
  // pointers, so the elements have to live until EndRender.
  if (element == nullptr || DrawingTransparent) return false;
  TransparentElements.push_back(element);
  return true;
}

void CSeriesGroup::BeginRender() {
  CElementGroup::BeginRender();
  TransparentElements.clear();
}

void CSeriesGroup::EndRender() {
  // Runs after the opaque elements are in the depth buffer, so that blending mixes with what lies
  // behind. With depth writes off, transparent elements do not cut one another out.
  if (!TransparentElements.empty()) {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // A transparent face lying on an opaque one (neighbouring slices share their cut faces) stays
    // behind it instead of flickering through.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    // While this is set, DeferTransparent refuses. Otherwise the elements would be appended to the
    // very vector this loop walks.
    DrawingTransparent = true;
    for (CDataElement* element : TransparentElements) element->DrawElement(PixelRect, GLRect);
    DrawingTransparent = false;
    glPopAttrib();
    TransparentElements.clear();
  }
  CElementGroup::EndRender();
}

bool CSeriesGroup::CanDrawScene() const {
  IChartWindow* window = GetWindow();
  CGLRenderer* renderer = window ? window->Renderer() : nullptr;
  return renderer != nullptr && renderer->IsGLCapable();
}

bool CSeriesGroup::IsPicking() const {
  const IChartWindow* window = GetWindow();
  return window != nullptr && window->IsPicking();
}

void CSeriesGroup::BeginBarBatch() {
  if (GetDataElementType() != kClass3DBarDataElement) return;
  if (!BarBatch) BarBatch = std::make_unique<CBarBatch>();
  const bool picking = IsPicking();
  BarBatch->Begin(picking, !picking && CBarBatch::FacesLitEvenly());
  BarBatchActive = true;
}

void CSeriesGroup::EndBarBatch() {
  // Does nothing unless BeginBarBatch started a batch, so Render can call the pair for any element
  // type.
  if (!BarBatchActive) return;
  BarBatchActive = false;
  IChartWindow* window = GetWindow();
  // The batch gets its display lists through this function. A missing window or a failed
  // allocation becomes 0, since a negative number cast to unsigned would look like a valid list.
  BarBatch->Draw(Chart != nullptr && Chart->TexturesOff, [window]() -> uint32_t {
    const int list = window != nullptr ? window->AllocateDisplayLists(1) : 0;
    return list > 0 ? static_cast<uint32_t>(list) : 0u;
  });
}

bool CSeriesGroup::AxisCoordinate(CAxisElement* axis, double value, double& coordinate) {
  coordinate = 0.0;
  return axis != nullptr && axis->ValueCoordinate(value, coordinate);
}

void CSeriesGroup::Render(const PixelRectangle&, const SceneRectangle&) {
  // Passes other than 0 leave before any GL state is touched. From the glPushAttrib below down to
  // the end there must be no early return, or the GL stacks would stay unbalanced.
  if (Chart == nullptr || !CanDrawScene() || Chart->CurrentPass != 0) return;

  // The group always lays out in the frame of the 3D box.
  CChartObject* box = nullptr;
  if (FindInChart(kClass3DGroup, 0, box) && box != nullptr && box->IsKindOf(kClass3DGroup)) {
    GLRect = static_cast<CChartNode*>(box)->GLRect;
    PixelRect = static_cast<CChartNode*>(box)->PixelRect;
  }

  glPushAttrib(GL_ALL_ATTRIB_BITS);
  // The vertical stretch below must not carry over into the next series group.
  glPushMatrix();
  BeginRender();
  if (!IsPicking()) {
    if (!Chart->LightingOff) glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glScaled(1.0, 1.01, 1.0);
  }

  XAxis = FindAxis(kClassXAxisElement);
  YAxis = FindAxis(kClassYAxisElement);
  ZAxis = FindAxis(kClassZAxisElement);
  CDataSource* source = GetDataSource();
  // LayOutPoints uses the three axes without null tests, so all of them must be present.
  if (XAxis != nullptr && YAxis != nullptr && ZAxis != nullptr && source != nullptr) {
    BeginBarBatch();
    LayOutPoints(*source);
    // Batched bars are drawn before EndRender, so that the transparent elements blend over them.
    EndBarBatch();
  }

  XAxis = YAxis = ZAxis = nullptr;
  EndRender();
  glPopMatrix();
  glPopAttrib();
}

void CSeriesGroup::LayOutPoints(CDataSource& source) {
  CElementLookup lookup(*this);
  const int32_t elementType = GetDataElementType();
  const bool picking = IsPicking();
  // Read before any number is given out. Together with PlacedCount it marks the range of this
  // draw, which FindObject checks.
  FirstInstance = Chart->InstanceCount(elementType);
  PlacedCount = 0;
  if (!picking) glColor3f(1.0f, 1.0f, 1.0f);

  const double unitWidth = GetUnitWidth();
  // The axes stay where they are while the points are placed.
  const AxisPlacement xAxis = XAxis->Placement(), yAxis = YAxis->Placement(),
                      zAxis = ZAxis->Placement();
  double baseline = 0.0;
  // Bars on a linear axis stand on zero, so negative values hang down with a negative height. A
  // logarithmic axis has no zero, so bars there start at its minimum, as the other element types
  // do.
  if (elementType == kClass3DBarDataElement && !YAxis->Logarithmic)
    yAxis.Coordinate(0.0, baseline);
  else
    yAxis.Coordinate(YAxis->Minimum, baseline);

  const double sceneWidth = GLRect.XRight - GLRect.XLeft;
  if (sceneWidth != 0.0) {
    const double pixelWidth = static_cast<double>(PixelRect.Right) - PixelRect.Left;
    // Text height in pixels, a fifth of the unit width: 800 pixels across 2 scene units and a unit
    // width of 0.1 give 8.
    LabelHeight = static_cast<float>(pixelWidth / sceneWidth * unitWidth * 0.2);
  }
  if (DataLabelElement != nullptr) DataLabelElement->ScaleFont(LabelHeight);

  int seriesCount = 0;
  source.GetSeriesCount(seriesCount, 1);
  int maxPoints = 0;
  source.GetMaxPointCount(maxPoints);
  // One running total for each point index, shared by the series of a stack.
  std::vector<double> stackTop(static_cast<size_t>(std::max(maxPoints, 0)), 0.0);

  for (int i = 0; i < seriesCount; ++i) {
    int pointCount = 0;
    if (source.GetPointCount(i, pointCount, 1) != ERR_SUCCESS || pointCount == 0) continue;
    // The series' depth, the same for each of its points.
    double z = 0.0;
    // Integer division puts the series of one stack at the same depth: with a StackSize of 2,
    // series 0 and 1 stand at 0, and series 2 and 3 at 1.
    const bool zPlaced =
        zAxis.Coordinate(static_cast<double>(static_cast<uint32_t>(i) / StackSize), z);
    for (int j = 0; j < pointCount; ++j) {
      const CDataPoint* stored = source.PointAt(j, i);
      if (stored == nullptr || stored->Hidden != 0) continue;
      const CDataPoint& point = *stored;

      CDataElement* element = FindDataElement(i, j);
      if (element == nullptr) {
        CChartNode* object = CreateObject(elementType);
        if (object == nullptr) return;
        if (!object->IsKindOf(kClassDataElement)) {
          delete object;
          return;
        }
        element = static_cast<CDataElement*>(object);
        // The group owns the element only once this succeeds, so on failure it is deleted here and
        // the layout ends.
        if (!AddElement(element)) {
          delete element;
          return;
        }
        // Known by its point from now on, also when the point is skipped below.
        element->SetIdentityPair(i, j);
        // Placing the element takes a fresh number in RegisterElement. Keeping the constructor's
        // number as well would leave gaps in the range of this draw.
        GiveBackConstructorNumber(element);
        IndexDataElement(element);
      }

      if (!zPlaced) continue;

      double base = baseline;
      double top = 0.0;
      const size_t slot = static_cast<size_t>(j);
      if (StackSize >= 2) {
        // Totals are kept in data values and converted afterwards, which also holds on a
        // logarithmic axis. With a StackSize of 2 and values 3 and 4, the first bar ends at 3 and
        // the second runs from 3 to 7.
        if (static_cast<uint32_t>(i) % StackSize == 0) {
          stackTop[slot] = point.Y;
        } else {
          yAxis.Coordinate(stackTop[slot], base);
          stackTop[slot] += point.Y;
        }
        yAxis.Coordinate(stackTop[slot], top);
      } else {
        yAxis.Coordinate(point.Y, top);
      }
      const double height = top - base;

      double x = 0.0;
      // The stack total is already updated at this point, so a point dropped here still raises
      // those stacked on it.
      if (!xAxis.Coordinate(point.X, x)) continue;

      element->SetGeometry(height, unitWidth, x, base, z);
      element->SetValue(point.Y);
      RegisterElement(element, i, j);

      if (!picking) {
        PackedColor color1 = 0, color2 = 0;
        int fillStyle = kFillSingleColor;
        // When the source has no fill to give, the element keeps the colors it had. The second
        // color is written only for fills that use it.
        if (source.GetPointFill(j, i, color1, color2, fillStyle) == ERR_SUCCESS) {
          UnpackColor(color1, element->FillColor1[0], element->FillColor1[1],
                      element->FillColor1[2]);
          if (fillStyle != kFillSingleColor)
            UnpackColor(color2, element->FillColor2[0], element->FillColor2[1],
                        element->FillColor2[2]);
          element->FillStyle = fillStyle;
        }
        int texture = 0;
        if (source.GetPointTexture(j, i, texture) == ERR_SUCCESS) element->TextureId = texture;
      }
      element->SetDataLabelCopy(point.LabelText(), -1.0);
      element->DrawElement(PixelRect, GLRect);
    }
  }
}
