// An inner node of a chart's tree: owns its child elements and sub-groups, draws them in list
// order, and reads and writes them with its own record.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ChartObject.h"
#include "core/PointerList.h"

class CElement;

class CElementGroup : public CChartNode {
 public:
  // With a chart, the group takes the chart's next InstanceNo for typeId.
  CElementGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent, CChartRoot* chart);
  // Deletes every element, then every sub-group.
  ~CElementGroup() override;

  int Serialize(CChartArchive& ar) override;
  int CheckTree(int check) override;
  // Own match first, then the elements in list order, then the sub-groups depth first.
  bool FindObject(int32_t typeId, int32_t instanceNo, CChartObject*& out) override;
  bool IsKindOf(int32_t classId) const override;
  void Initialize() override;
  void RecreateResources() override;

  virtual void Render(const PixelRectangle& parentPixelRect, const SceneRectangle& parentSceneRect);
  virtual void BeginRender();
  virtual void EndRender();
  virtual void PickNearest(float r, float g, float b, float& bestDistance, CElement*& best);
  // The factory: a new, unattached, uninitialized object of this TypeId with this group as
  // parent, this group's chart and the whole-parent rectangle; null for a TypeId it does not know.
  virtual CChartNode* CreateObject(int32_t typeId);

  // Ownership passes to the group; false (ownership stays with the caller) for null or when the
  // list cannot grow.
  bool AddElement(CElement* element);
  bool AddSubGroup(CElementGroup* group);
  // Removes a child of this group and deletes it; false (nothing deleted) when it is not one.
  bool DeleteElement(CElement* element);
  bool DeleteSubGroup(CElementGroup* group);

  ListItems<CElement> ElementItems() const { return ListItems<CElement>(Elements); }
  ListItems<CElementGroup> SubGroupItems() const { return ListItems<CElementGroup>(SubGroups); }

  CPointerList Elements;
  CPointerList SubGroups;

 protected:
  void DeleteChildren();
  // A table of TypeIds as a load reads it: the count is checked against the load budget (entries
  // of at least minEntryBytes each must fit into the bytes left) before anything is allocated.
  static bool ReadTypeTable(CChartArchive& ar, uint64_t minEntryBytes,
                            std::vector<int32_t>& typeIds);
  // The least bytes one entry of an element table stands for: its TypeId, the marker before its
  // record and the fields every element stores.
  static uint64_t MinElementEntryBytes(const CChartArchive& ar);
  static uint64_t MinGroupEntryBytes(const CChartArchive& ar);

 private:
  int LoadChildren(CChartArchive& ar);
  int StoreChildren(CChartArchive& ar);
  int NestingDepth() const;
};
