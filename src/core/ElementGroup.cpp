#include "core/ElementGroup.h"

#include <new>
#include <vector>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/Element.h"
#include "persist/Archive.h"
#include "render/GLRenderer.h"

namespace {

// Real trees are a few levels deep; a corrupt file must not nest records until the stack runs out.
constexpr int kMaxNestingDepth = 64;

// The smallest records a type table can announce: the TypeId in the table, the marker before the
// record and the fields every element (or group) stores whatever its class (fewer when only
// properties are stored). Checked against the bytes left before a single object is made, they
// bound what a table can cost by the file's size.
constexpr uint64_t kMinPropertiesNodeBytes = 4 + 3 * 4 + 4 + 3 * 4 + 4 + 4 + 4 + 4;
constexpr uint64_t kMinNodeBytes = kMinPropertiesNodeBytes + 4 * 8 + 4 + 4 * 4;
constexpr uint64_t kMinPropertiesElementBytes = 3 * 4 + 3 * 4 + 3 * 4;
constexpr uint64_t kMinElementBytes = kMinPropertiesElementBytes + 8 * 4;

}  // namespace

uint64_t CElementGroup::MinElementEntryBytes(const CChartArchive& ar) {
  return ar.IsPropertiesOnly() ? 4 + 4 + kMinPropertiesElementBytes + kMinPropertiesNodeBytes
                               : 4 + 4 + kMinElementBytes + kMinNodeBytes;
}

// TypeId, two group markers and the two table counts.
uint64_t CElementGroup::MinGroupEntryBytes(const CChartArchive& ar) {
  return 4 + 4 + 4 + 4 + 4 + (ar.IsPropertiesOnly() ? kMinPropertiesNodeBytes : kMinNodeBytes);
}

bool CElementGroup::ReadTypeTable(CChartArchive& ar, uint64_t minEntryBytes,
                                  std::vector<int32_t>& typeIds) {
  int32_t count = 0;
  ar.SerializeInt(count);
  if (!ar.CountFits(count, minEntryBytes)) return false;
  typeIds.resize(static_cast<size_t>(count));
  for (int32_t& typeId : typeIds) ar.SerializeInt(typeId);
  return !ar.HasFailed();
}

CElementGroup::CElementGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                             CChartRoot* chart)
    : CChartNode(relRect, parent, chart) {
  TakeIdentity(typeId, chart);
}

CElementGroup::~CElementGroup() { DeleteChildren(); }

void CElementGroup::DeleteChildren() {
  while (!Elements.IsEmpty()) delete static_cast<CElement*>(Elements.RemoveAt(Elements.GetHead()));
  while (!SubGroups.IsEmpty())
    delete static_cast<CElementGroup*>(SubGroups.RemoveAt(SubGroups.GetHead()));
}

bool CElementGroup::IsKindOf(int32_t classId) const {
  return classId == kClassElementGroup || CChartNode::IsKindOf(classId);
}

bool CElementGroup::AddElement(CElement* element) {
  return element != nullptr && Elements.Append(element) != nullptr;
}

bool CElementGroup::AddSubGroup(CElementGroup* group) {
  return group != nullptr && SubGroups.Append(group) != nullptr;
}

bool CElementGroup::DeleteElement(CElement* element) {
  PointerListNode* node = element ? Elements.Find(element) : nullptr;
  if (node == nullptr) return false;
  Elements.RemoveAt(node);
  delete element;
  return true;
}

bool CElementGroup::DeleteSubGroup(CElementGroup* group) {
  PointerListNode* node = group ? SubGroups.Find(group) : nullptr;
  if (node == nullptr) return false;
  SubGroups.RemoveAt(node);
  delete group;
  return true;
}

int CElementGroup::CheckTree(int check) {
  for (CElement* element : ElementItems())
    if (int result = element->CheckTree(check)) return result;
  for (CElementGroup* group : SubGroupItems())
    if (int result = group->CheckTree(check)) return result;
  return 0;
}

bool CElementGroup::FindObject(int32_t typeId, int32_t instanceNo, CChartObject*& out) {
  if (CChartNode::FindObject(typeId, instanceNo, out)) return true;
  for (CElement* element : ElementItems())
    if (element->FindObject(typeId, instanceNo, out)) return true;
  for (CElementGroup* group : SubGroupItems())
    if (group->FindObject(typeId, instanceNo, out)) return true;
  return false;
}

void CElementGroup::Initialize() {
  CChartNode::Initialize();
  for (CElement* element : ElementItems()) element->Initialize();
  for (CElementGroup* group : SubGroupItems()) group->Initialize();
}

void CElementGroup::RecreateResources() {
  for (CElement* element : ElementItems()) element->RecreateResources();
  for (CElementGroup* group : SubGroupItems()) group->RecreateResources();
}

void CElementGroup::Render(const PixelRectangle& parentPixelRect,
                           const SceneRectangle& parentSceneRect) {
  if (!PlaceForDrawing(parentPixelRect, parentSceneRect)) return;
  BeginRender();
  for (CElement* element : ElementItems()) element->DrawElement(PixelRect, GLRect);
  for (CElementGroup* group : SubGroupItems()) group->Render(PixelRect, GLRect);
  EndRender();
  if (Chart != nullptr) ++Chart->DrawnSinceClear;
}

void CElementGroup::BeginRender() {}

void CElementGroup::EndRender() {}

void CElementGroup::PickNearest(float r, float g, float b, float& bestDistance, CElement*& best) {
  for (CElement* element : ElementItems()) element->PickCompare(r, g, b, bestDistance, best);
  for (CElementGroup* group : SubGroupItems()) group->PickNearest(r, g, b, bestDistance, best);
}

// CreateObject, the factory, knows every class of the program: it lives with the chart layer
// (chart/ObjectFactory.cpp).

int CElementGroup::NestingDepth() const {
  int depth = 0;
  for (const CChartNode* node = this; node->Parent != nullptr && node->Parent != node;
       node = node->Parent) {
    if (++depth > kMaxNestingDepth) break;
  }
  return depth;
}

int CElementGroup::StoreChildren(CChartArchive& ar) {
  int32_t elementCount = Elements.GetCount();
  ar.SerializeInt(elementCount);
  for (CElement* element : ElementItems()) ar.SerializeInt(element->TypeId);

  // Series groups belong to the stream only when everything is saved.
  std::vector<CElementGroup*> written;
  for (CElementGroup* group : SubGroupItems())
    if (ar.IsSaveAll() || !group->IsKindOf(kClassSeriesGroup)) written.push_back(group);
  int32_t groupCount = static_cast<int32_t>(written.size());
  ar.SerializeInt(groupCount);
  for (CElementGroup* group : written) ar.SerializeInt(group->TypeId);

  for (CElement* element : ElementItems()) {
    if (int result = CheckSignature(ar, kMarkerElement)) return result;
    if (int result = element->Serialize(ar)) return result;
  }
  for (CElementGroup* group : written) {
    if (int result = CheckSignature(ar, kMarkerGroup)) return result;
    if (int result = group->Serialize(ar)) return result;
  }
  return ERR_SUCCESS;
}

int CElementGroup::LoadChildren(CChartArchive& ar) {
  if (NestingDepth() > kMaxNestingDepth) return ERR_BAD_SIGNATURE;
  std::vector<int32_t> elementTypes;
  std::vector<int32_t> groupTypes;
  if (!ReadTypeTable(ar, MinElementEntryBytes(ar), elementTypes) ||
      !ReadTypeTable(ar, MinGroupEntryBytes(ar), groupTypes))
    return ERR_BAD_SIGNATURE;
  // Both tables are read: all their records must still fit together.
  if (elementTypes.size() * (MinElementEntryBytes(ar) - 4) +
          groupTypes.size() * (MinGroupEntryBytes(ar) - 4) >
      ar.RemainingBytes())
    return ERR_BAD_SIGNATURE;

  // Each record is read into the object created for its TypeId, one at a time: an object is made
  // only once the records before it were read. Children the group had before have no record in
  // this stream.
  for (int32_t typeId : elementTypes) {
    if (!ar.ReserveObjects(1)) return ERR_BAD_SIGNATURE;
    CChartNode* object = CreateObject(typeId);
    if (object == nullptr) return ERR_NULL_POINTER;
    if (!object->IsKindOf(kClassElement)) {
      delete object;
      return ERR_NULL_POINTER;
    }
    auto* element = static_cast<CElement*>(object);
    if (!AddElement(element)) {
      delete element;
      return ERR_NO_MEMORY;
    }
    if (int result = CheckSignature(ar, kMarkerElement)) return result;
    if (int result = element->Serialize(ar)) return result;
  }
  for (int32_t typeId : groupTypes) {
    if (!ar.ReserveObjects(1)) return ERR_BAD_SIGNATURE;
    CChartNode* object = CreateObject(typeId);
    if (object == nullptr) return ERR_NULL_POINTER;
    if (!object->IsKindOf(kClassElementGroup)) {
      delete object;
      return ERR_NULL_POINTER;
    }
    auto* group = static_cast<CElementGroup*>(object);
    if (!AddSubGroup(group)) {
      delete group;
      return ERR_NO_MEMORY;
    }
    if (int result = CheckSignature(ar, kMarkerGroup)) return result;
    if (int result = group->Serialize(ar)) return result;
  }
  return ERR_SUCCESS;
}

int CElementGroup::Serialize(CChartArchive& ar) {
  if (int result = CheckSignature(ar, kMarkerGroup)) return result;
  const int result = ar.IsStoring() ? StoreChildren(ar) : LoadChildren(ar);
  if (result != ERR_SUCCESS) return result;
  return CChartNode::Serialize(ar);
}
