// Small element and group classes for exercising the object tree without the real furniture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "core/Element.h"
#include "core/ElementGroup.h"
#include "persist/Archive.h"

// What the test objects did, in order ("draw 32/0", "init 5/0", ...).
inline std::vector<std::string>& TestLog() {
  static std::vector<std::string> log;
  return log;
}

// Names an object in the log as TypeId/InstanceNo, so "32/0" is the first object of type 32 in its
// chart.
inline std::string Tag(const CChartObject& object) {
  return std::to_string(object.TypeId) + "/" + std::to_string(object.InstanceNo);
}

// A leaf that logs what is done to it and lets a test choose its answers through the public
// fields.
class TestElement : public CElement {
 public:
  TestElement(int32_t typeId, CChartNode* parent, CChartRoot* chart,
              const RelativeRectangle& relRect = kWholeParent)
      : CElement(typeId, relRect, parent, chart) {}

  // One routine serves both directions, so the order is the record's format: Value first, then the
  // node's part. It goes straight to CChartNode and leaves out whatever CElement would add.
  int Serialize(CChartArchive& ar) override {
    ar.SerializeInt(Value);
    return CChartNode::Serialize(ar);
  }
  int CheckTree(int check) override { return check == CheckTrigger ? CheckResult : 0; }
  void Initialize() override { TestLog().push_back("init " + Tag(*this)); }
  // Logs and notes the parent rectangle before the base class does its own part of the drawing.
  void DrawElement(const PixelRectangle& parentPixel, const SceneRectangle& parentScene) override {
    TestLog().push_back("draw " + Tag(*this));
    ParentPixel = parentPixel;
    CElement::DrawElement(parentPixel, parentScene);
  }
  // Compares the red component alone. The strict < means that of two equally near elements the one
  // offered first stays, and best and result change together.
  void PickCompare(float r, float, float, float& best, CElement*& result) override {
    const float d = r > PickRed ? r - PickRed : PickRed - r;
    if (d < best) {
      best = d;
      result = this;
    }
  }
  void RecreateResources() override { TestLog().push_back("recreate " + Tag(*this)); }

  int32_t Value = 0;
  int CheckTrigger = -1;
  int CheckResult = 0;
  // Far outside the 0 to 1 of a colour component, so an element left at this default loses to
  // those a test has set.
  float PickRed = 10.0f;
  PixelRectangle ParentPixel;
};

// Declared ahead because the CreateObject overrides below call it, while its body needs those
// classes complete.
CChartNode* MakeTestObject(int32_t typeId, CElementGroup* parent);

// A group that logs itself before passing the call on to its children, which puts the group's
// entry ahead of theirs. BeginRender and EndRender log without calling the base.
class TestGroup : public CElementGroup {
 public:
  TestGroup(int32_t typeId, CChartNode* parent, CChartRoot* chart,
            const RelativeRectangle& relRect = kWholeParent)
      : CElementGroup(typeId, relRect, parent, chart) {}
  CChartNode* CreateObject(int32_t typeId) override { return MakeTestObject(typeId, this); }
  void Initialize() override {
    TestLog().push_back("init " + Tag(*this));
    CElementGroup::Initialize();
  }
  void RecreateResources() override {
    TestLog().push_back("recreate " + Tag(*this));
    CElementGroup::RecreateResources();
  }
  void BeginRender() override { TestLog().push_back("begin " + Tag(*this)); }
  void EndRender() override { TestLog().push_back("end " + Tag(*this)); }
};

class TestSeriesGroup : public TestGroup {
 public:
  using TestGroup::TestGroup;
  // Adds the series group class to the chain while TypeId stays whatever the constructor was
  // given.
  bool IsKindOf(int32_t classId) const override {
    return classId == kClassSeriesGroup || TestGroup::IsKindOf(classId);
  }
};

// A chart whose loading creates test objects. It writes no log entries, so expected logs start
// with its children.
class TestChart : public CChart {
 public:
  explicit TestChart(CChartWindow* window = nullptr, int32_t number = 0)
      : CChart(window, 0, number, kWholeParent) {}
  CChartNode* CreateObject(int32_t typeId) override { return MakeTestObject(typeId, this); }
  // Only the group level: these tests exercise the tree, not the chart's own record and furniture.
  int Serialize(CChartArchive& ar) override { return CElementGroup::Serialize(ar); }
  void Initialize() override { CElementGroup::Initialize(); }
};

// TypeIds 5 and 6 make plain test groups, 8 to 18 test series groups, 20, 21, 23 to 25, 30 to 33
// and 35 test elements; the rest falls through to the real factory.
inline CChartNode* MakeTestObject(int32_t typeId, CElementGroup* parent) {
  // The new object takes its chart from the parent. Nothing here adds it to the parent's lists;
  // the caller gets the pointer.
  if (typeId == kClassFrameGroup || typeId == kClass3DGroup)
    return new TestGroup(typeId, parent, parent->Chart);
  if (typeId >= kClassBarSeriesGroup && typeId <= kClassSurfaceSeriesGroup)
    return new TestSeriesGroup(typeId, parent, parent->Chart);
  if (typeId == kClassAreaElement || typeId == kClass3DAreaElement ||
      (typeId >= kClassXAxisElement && typeId <= kClassZAxisElement) ||
      (typeId >= kClassStringElement && typeId <= kClassLegendElement) ||
      typeId == kClass3DBarDataElement)
    return new TestElement(typeId, parent, parent->Chart);
  // The qualified name is needed: a virtual call would reach the override in TestGroup or
  // TestChart, which calls this function again without end.
  return parent->CElementGroup::CreateObject(typeId);
}

// Every byte a chart's record takes, through a memory archive.
inline std::vector<uint8_t> StoreToBytes(CChartObject& object, bool saveAll = true,
                                         bool propertiesOnly = false) {
  CMemoryArchive ar(1024);
  // Both switches shape the record and so come before Serialize; a load must use the same pair.
  ar.SetSaveAll(saveAll ? 1 : 0);
  ar.SetPropertiesOnly(propertiesOnly ? 1 : 0);
  EXPECT_EQ(object.Serialize(ar), 0);
  // The length is taken while the archive still stands at the end of what was written.
  // Rewind(false) then turns it to reading, and SerializeBytes fills the vector.
  std::vector<uint8_t> bytes(ar.WrittenBytes());
  ar.Rewind(false);
  ar.SerializeBytes(bytes.data(), bytes.size());
  return bytes;
}

// Puts the raw bytes into a fresh archive, rewinds it for reading and loads the object from it.
// The result code goes back to the caller, so a test can also expect a load to fail.
inline int LoadFromBytes(CChartObject& object, const std::vector<uint8_t>& bytes,
                         bool saveAll = true, bool propertiesOnly = false) {
  CMemoryArchive ar(1024);
  // SerializeBytes works in both directions and therefore takes a non-const pointer; here it
  // copies out of the vector and leaves it unchanged.
  if (!bytes.empty()) ar.SerializeBytes(const_cast<uint8_t*>(bytes.data()), bytes.size());
  ar.Rewind(false);
  ar.SetSaveAll(saveAll ? 1 : 0);
  ar.SetPropertiesOnly(propertiesOnly ? 1 : 0);
  return object.Serialize(ar);
}
