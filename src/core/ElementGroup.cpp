#include "core/ElementGroup.h"

#include <new>
#include <vector>

#include "base/Errors.h"
#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/Element.h"
#include "persist/Archive.h"
#include "render/GLRenderer.h"

namespace {

// Real trees are a few levels deep; a corrupt file must not nest records until the stack runs out.
constexpr int kMaxNestingDepth = 64;

// A count of TypeIds and the TypeIds; the count is checked against the bytes left first.
bool ReadTypeTable(CChartArchive& ar, std::vector<int32_t>& typeIds) {
  int32_t count = 0;
  ar.SerializeInt(count);
  if (ar.HasFailed() || count < 0 || static_cast<uint64_t>(count) * 4 > ar.RemainingBytes())
    return false;
  typeIds.resize(static_cast<size_t>(count));
  for (int32_t& typeId : typeIds) ar.SerializeInt(typeId);
  return !ar.HasFailed();
}

}  // namespace

CElementGroup::CElementGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                             CChart* chart)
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
  if (!ReadTypeTable(ar, elementTypes) || !ReadTypeTable(ar, groupTypes)) return ERR_BAD_SIGNATURE;

  // Each record is read into the object created for its TypeId; children the group had before
  // have no record in this stream.
  std::vector<CElement*> newElements;
  std::vector<CElementGroup*> newGroups;
  for (int32_t typeId : elementTypes) {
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
    newElements.push_back(element);
  }
  for (int32_t typeId : groupTypes) {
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
    newGroups.push_back(group);
  }

  for (CElement* element : newElements) {
    if (int result = CheckSignature(ar, kMarkerElement)) return result;
    if (int result = element->Serialize(ar)) return result;
  }
  for (CElementGroup* group : newGroups) {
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
