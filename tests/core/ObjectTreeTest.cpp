/*
 * Exercises the object tree without drawing real furniture: the pointer list under it, identities
 * and instance numbers, searching, class tests, tree walks, adding and deleting, and placement
 * during Render. The tests build trees from the classes in TestTree.h, whose methods append to the
 * shared TestLog, and then compare that log or the nodes' rectangles with the expected order and
 * numbers. Nodes made with new are handed to a group through AddElement or AddSubGroup and are not
 * deleted by the tests; nodes on the stack are never added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestTree.h"
#include "chart/ChartWindow.h"
#include "core/PointerList.h"
#include "render/GLRenderer.h"

namespace {

using Log = std::vector<std::string>;

// TestLog is one list for the whole program, so it is emptied before each test; otherwise entries
// of an earlier test would show up in the comparisons.
class ObjectTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { TestLog().clear(); }
};

TEST(PointerListTest, AppendFindRemoveKeepLinksAndCount) {
  int a = 1, b = 2, c = 3;
  CPointerList list;
  // A null node asks for the start of the list: on an empty list that is null, and further down,
  // once items exist, it is the head.
  EXPECT_EQ(list.GetNext(nullptr), nullptr);
  EXPECT_EQ(list.GetAt(nullptr), nullptr);
  PointerListNode* na = list.Append(&a);
  PointerListNode* nb = list.Append(&b);
  PointerListNode* nc = list.Append(&c);
  list.Append(&b);  // the same item twice: Find gives the first
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetNext(nullptr), na);
  EXPECT_EQ(list.Find(&b), nb);
  EXPECT_EQ(list.Find(nullptr), nullptr);

  // The list runs a, b, c, b. Taking out the first b leaves a, c, b; removing the head leaves c,
  // b; removing the tail gives the second b and leaves c alone, which must then be head and tail
  // at once.
  EXPECT_EQ(list.RemoveAt(nb), &b);  // middle
  EXPECT_EQ(list.GetNext(na), nc);
  EXPECT_EQ(list.RemoveAt(na), &a);  // head
  EXPECT_EQ(list.GetHead(), nc);
  EXPECT_EQ(list.RemoveAt(list.GetTail()), &b);  // tail
  EXPECT_EQ(list.GetTail(), nc);
  EXPECT_EQ(list.GetCount(), 1);

  std::vector<int> seen;
  list.Append(&a);
  for (int* item : ListItems<int>(list)) seen.push_back(*item);
  EXPECT_EQ(seen, (std::vector<int>{3, 1}));

  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
  EXPECT_EQ(a + b + c, 6);  // items untouched
}

TEST_F(ObjectTreeTest, BareObjectsAndTheChartIdentity) {
  CChartObject bare;
  ObjectIdentity id;
  bare.GetIdentity(id);
  EXPECT_EQ(id.ChartNumber, 0);
  EXPECT_EQ(id.TypeId, kTypeNone);
  EXPECT_EQ(id.InstanceNo, -1);
  EXPECT_EQ(id.Reserved, -1);

  // The number 0x1203 tells the whole number from its low byte: the chart's own identity carries
  // all of it in ChartNumber, while InstanceNo, GetChartNumber and the identities of its children
  // use 0x03.
  TestChart chart(nullptr, 0x1203);
  chart.GetIdentity(id);
  EXPECT_EQ(id.ChartNumber, 0x1203);
  EXPECT_EQ(id.TypeId, kClassChart);
  EXPECT_EQ(id.InstanceNo, 0x03);
  EXPECT_EQ(id.Reserved, 0);
  EXPECT_EQ(chart.GetChartNumber(), 0x03);
  EXPECT_EQ(chart.Parent, &chart);
  EXPECT_EQ(chart.Chart, &chart);
  // The chart is counted in its own table of instances.
  EXPECT_EQ(chart.InstanceCount(kClassChart), 1);

  TestElement element(kClassTitleElement, &chart, &chart);
  element.GetIdentity(id);
  EXPECT_EQ(id.ChartNumber, 0x03);  // only the chart's low byte
  EXPECT_EQ(id.Reserved, 0);
}

// The counters belong to the chart and not to the group that holds the element: title3 sits inside
// frame and still gets 2, after the 0 and 1 of the chart's own titles. Each TypeId counts
// separately, so the legend and the frame start at 0 again.
TEST_F(ObjectTreeTest, InstanceNumbersCountPerTypeIdInTheChart) {
  TestChart chart;
  auto* title1 = new TestElement(kClassTitleElement, &chart, &chart);
  auto* title2 = new TestElement(kClassTitleElement, &chart, &chart);
  auto* legend = new TestElement(kClassLegendElement, &chart, &chart);
  auto* frame = new TestGroup(kClassFrameGroup, &chart, &chart);
  auto* title3 = new TestElement(kClassTitleElement, frame, &chart);
  chart.AddElement(title1);
  chart.AddElement(title2);
  chart.AddElement(legend);
  chart.AddSubGroup(frame);
  frame->AddElement(title3);

  EXPECT_EQ(title1->InstanceNo, 0);
  EXPECT_EQ(title2->InstanceNo, 1);
  EXPECT_EQ(legend->InstanceNo, 0);
  EXPECT_EQ(frame->InstanceNo, 0);
  EXPECT_EQ(title3->InstanceNo, 2);
  EXPECT_EQ(chart.InstanceCount(kClassTitleElement), 3);

  // A TypeId outside the table numbers nothing and touches no counter.
  EXPECT_EQ(chart.NextInstanceNo(kTypeIdCount), -1);
  EXPECT_EQ(chart.NextInstanceNo(-1), -1);
  EXPECT_EQ(chart.InstanceCount(99), 0);
  TestElement stray(99, &chart, &chart);
  EXPECT_EQ(stray.InstanceNo, -1);
}

TEST_F(ObjectTreeTest, FindObjectPrefersOwnElementsOverSubGroupsAndSearchesDepthFirst) {
  TestChart chart;
  auto* frame = new TestGroup(kClassFrameGroup, &chart, &chart);
  auto* inner = new TestGroup(kClass3DGroup, frame, &chart);
  auto* other = new TestGroup(kClassFrameGroup, &chart, &chart);
  chart.AddSubGroup(frame);
  chart.AddSubGroup(other);
  frame->AddSubGroup(inner);

  // The same (TypeId, InstanceNo) in three places.
  auto* deep = new TestElement(kClassTitleElement, inner, &chart);
  auto* sibling = new TestElement(kClassTitleElement, other, &chart);
  auto* direct = new TestElement(kClassTitleElement, &chart, &chart);
  // Overwrites the numbers the elements were given so that all three match one search. Adding them
  // afterwards keeps the 7, as the searches below show.
  for (TestElement* e : {deep, sibling, direct}) e->InstanceNo = 7;
  inner->AddElement(deep);
  other->AddElement(sibling);
  chart.AddElement(direct);

  CChartObject* found = nullptr;
  EXPECT_TRUE(chart.FindObject(kClassTitleElement, 7, found));
  EXPECT_EQ(found, direct);

  // With the chart's own match gone, two remain in sub-groups: deep, two levels down under frame,
  // and sibling, one level down under other. A search by levels would give sibling.
  chart.DeleteElement(direct);
  EXPECT_TRUE(chart.FindObject(kClassTitleElement, 7, found));
  EXPECT_EQ(found, deep);  // first sub-group, searched to the bottom before the next one

  // FindInChart from anywhere clears the answer and searches the whole chart.
  EXPECT_TRUE(sibling->FindInChart(kClass3DGroup, 0, found));
  EXPECT_EQ(found, inner);
  EXPECT_FALSE(deep->FindInChart(kClassLegendElement, 0, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(deep->FindInChart(kClassChart, 0, found));
  EXPECT_EQ(found, &chart);

  CChartNode orphan(kWholeParent, nullptr, nullptr);
  // Starts from a non-null answer so that the clearing can be seen. The orphan has no chart to
  // search, and found must still end as null.
  found = &chart;
  EXPECT_FALSE(orphan.FindInChart(kClassChart, 0, found));
  EXPECT_EQ(found, nullptr);
}

TEST_F(ObjectTreeTest, IsKindOfFollowsTheClassChain) {
  TestChart chart;
  CChartNode node(kWholeParent, nullptr, nullptr);
  CElement element(kClassElement, kWholeParent, nullptr, nullptr);
  CElementGroup group(kClassElementGroup, kWholeParent, nullptr, nullptr);
  TestSeriesGroup series(kClassBarSeriesGroup, nullptr, nullptr);

  // An object and the class ids it must answer yes to, base classes first. The last id also labels
  // a failure.
  struct Case {
    const CChartObject* object;
    std::vector<int32_t> yes;
  };
  const Case cases[] = {
      {&node, {0, 1}},
      {&element, {0, 1, 19}},
      {&group, {0, 1, 3}},
      {&chart, {0, 1, 2, 3}},
      {&series, {0, 1, 3, 7}},
  };
  for (const Case& c : cases) {
    // Runs one step past both ends of the id table, so the ids just outside it must be refused
    // too. The answer follows the class and not the TypeId: series is made with
    // kClassBarSeriesGroup, which is 8, yet it must say no to 8.
    for (int32_t id = -1; id <= kTypeIdCount; ++id) {
      const bool expected = std::find(c.yes.begin(), c.yes.end(), id) != c.yes.end();
      EXPECT_EQ(c.object->IsKindOf(id), expected) << "class " << c.yes.back() << " id " << id;
    }
  }
  char name[8];
  // "Element" and its terminator fill the 8 bytes exactly. With a size of 4 the name is cut to
  // three characters, so the terminator still fits.
  element.GetName(name, sizeof name);
  EXPECT_STREQ(name, "Element");
  element.GetName(name, 4);
  EXPECT_STREQ(name, "Ele");
}

TEST_F(ObjectTreeTest, TreeWalksVisitElementsThenSubGroupsInListOrder) {
  TestChart chart;
  auto* a = new TestElement(kClassTitleElement, &chart, &chart);
  auto* frame = new TestGroup(kClassFrameGroup, &chart, &chart);
  auto* b = new TestElement(kClassLegendElement, frame, &chart);
  auto* c = new TestElement(kClassAreaElement, &chart, &chart);
  // The group is added ahead of the elements on purpose: the walks must still visit a and c first,
  // and only then frame followed by its child b. The chart writes no entry of its own.
  chart.AddSubGroup(frame);
  chart.AddElement(a);
  chart.AddElement(c);
  frame->AddElement(b);

  chart.Initialize();
  EXPECT_EQ(TestLog(), (Log{"init 32/0", "init 20/0", "init 5/0", "init 33/0"}));
  TestLog().clear();
  chart.RecreateResources();
  EXPECT_EQ(TestLog(), (Log{"recreate 32/0", "recreate 20/0", "recreate 5/0", "recreate 33/0"}));

  // CheckTree: the first non-zero answer, elements before sub-groups.
  EXPECT_EQ(chart.CheckTree(4), 0);
  // The answer 12 comes from inside the sub-group. Once c, an element of the chart itself, answers
  // 9, the walk meets that first and 12 is no longer reached.
  b->CheckTrigger = 4;
  b->CheckResult = 12;
  EXPECT_EQ(chart.CheckTree(4), 12);
  c->CheckTrigger = 4;
  c->CheckResult = 9;
  EXPECT_EQ(chart.CheckTree(4), 9);

  // PickNearest offers every element; the nearest wins.
  a->PickRed = 0.2f;
  b->PickRed = 0.5f;
  c->PickRed = 0.9f;
  float best = 100.0f;
  CElement* winner = nullptr;
  // The distances from red 0.45 are 0.25 for a, 0.05 for b and 0.45 for c, so the winner is
  // neither first nor last in the walk.
  chart.PickNearest(0.45f, 0, 0, best, winner);
  EXPECT_EQ(winner, b);
  EXPECT_NEAR(best, 0.05f, 1e-6);
}

TEST_F(ObjectTreeTest, AddAndDeleteOnlyTouchTheGroupsOwnChildren) {
  TestChart chart;
  auto* frame = new TestGroup(kClassFrameGroup, &chart, &chart);
  auto* element = new TestElement(kClassTitleElement, frame, &chart);
  EXPECT_FALSE(chart.AddElement(nullptr));
  EXPECT_FALSE(chart.AddSubGroup(nullptr));
  EXPECT_TRUE(chart.AddSubGroup(frame));
  EXPECT_TRUE(frame->AddElement(element));

  // Not a child of the chart itself: left alone (deleting it would leave frame a dangling child).
  EXPECT_FALSE(chart.DeleteElement(element));
  EXPECT_EQ(frame->Elements.GetCount(), 1);
  EXPECT_FALSE(chart.DeleteElement(nullptr));

  EXPECT_TRUE(frame->DeleteElement(element));
  EXPECT_EQ(frame->Elements.GetCount(), 0);
  EXPECT_TRUE(chart.DeleteSubGroup(frame));
  EXPECT_EQ(chart.SubGroups.GetCount(), 0);
}

// Without a renderer the group draws nothing and keeps its rectangles.
TEST_F(ObjectTreeTest, RenderWithoutARendererDoesNothing) {
  CChartWindow window;
  TestChart chart(&window);
  // Drawing this element would leave an entry, which is what gives the empty log its meaning.
  chart.AddElement(new TestElement(kClassTitleElement, &chart, &chart));
  chart.Render({0, 0, 100, 100}, {-1, 1, -1, 1});
  EXPECT_TRUE(TestLog().empty());
  EXPECT_EQ(chart.GetPixelRect(), PixelRectangle{});
}

// The flat pass (CurrentPass 1) places pixels and scene rectangles; the rotated pass keeps the
// scene rectangles of the flat pass.
TEST_F(ObjectTreeTest, RenderPlacesTheTreeAndDrawsElementsBeforeSubGroups) {
  CChartWindow window;
  CGLRenderer renderer;
  window.SetRenderer(&renderer);
  TestChart chart(&window);
  // The fractions run left, right, bottom, top, and the last two count downward from the parent's
  // top edge. So inFrame, with 0.5 and 0.0, takes the upper half of frame.
  auto* frame = new TestGroup(kClassFrameGroup, &chart, &chart, {0.5, 1.0, 1.0, 0.0});
  auto* inFrame = new TestElement(kClassLegendElement, frame, &chart, {0.0, 0.5, 0.5, 0.0});
  auto* top = new TestElement(kClassTitleElement, &chart, &chart, {0.25, 0.75, 0.9, 0.1});
  chart.AddSubGroup(frame);
  frame->AddElement(inFrame);
  chart.AddElement(top);

  chart.CurrentPass = 1;
  chart.Render({0, 0, 101, 201}, {0.0, 4.0, 0.0, 8.0});
  EXPECT_EQ(TestLog(), (Log{"draw 32/0", "begin 5/0", "draw 33/0", "end 5/0"}));
  // Worked from a parent of 101 x 201: 0.25 x 101 = 25.25 gives 25, 0.1 x 201 = 20.1 gives 20,
  // 75.75 gives 75 and 180.9 gives 180.
  EXPECT_EQ(top->GetPixelRect(), (PixelRectangle{25, 20, 75, 180}));
  EXPECT_EQ(frame->GetPixelRect(), (PixelRectangle{50, 0, 101, 201}));
  EXPECT_EQ(inFrame->ParentPixel, frame->GetPixelRect());
  EXPECT_EQ(inFrame->GetPixelRect(), (PixelRectangle{50, 0, 75, 100}));
  EXPECT_EQ(frame->GetSceneRect(), (SceneRectangle{2.0, 4.0, 0.0, 8.0}));
  // The frame covers x 2 to 4 and y 0 to 8. Its left half is x 2 to 3, and its upper half is y 4
  // to 8 because scene y grows upward.
  EXPECT_EQ(inFrame->GetSceneRect(), (SceneRectangle{2.0, 3.0, 4.0, 8.0}));

  chart.CurrentPass = 0;
  // The second call uses other sizes in both systems. Pixels must follow (0.75 x 51 = 38.25 gives
  // 38), while the scene rectangle must show no trace of the 40 x 80 scene.
  chart.Render({0, 0, 51, 101}, {0.0, 40.0, 0.0, 80.0});
  EXPECT_EQ(top->GetPixelRect(), (PixelRectangle{12, 10, 38, 90}));
  EXPECT_EQ(inFrame->GetSceneRect(), (SceneRectangle{2.0, 3.0, 4.0, 8.0}));
}

TEST_F(ObjectTreeTest, TheRealFactoryKnowsOnlyWrittenClasses) {
  TestChart chart;
  // The qualified call goes past TestChart's override, which would make test objects for several
  // other ids, and reaches the base factory directly. These ids must give null.
  for (int32_t typeId : {-1, 0, 1, 2, 3, 4, 7, 19, 22, 26, 34, 42, 43, 46, 47, 1000})
    EXPECT_EQ(chart.CElementGroup::CreateObject(typeId), nullptr) << typeId;
}

}  // namespace
