/*
 * Stores small trees of groups and elements, loads them back into fresh charts and checks that
 * structure, identities and fields survive, then feeds in damaged streams and checks the error
 * codes. SampleTree supplies the good source; StoreToBytes and LoadFromBytes carry it through
 * memory, and one test goes through a real file. AppendInt and GroupHeader build group records by
 * hand, and IntAt reads them at fixed offsets, so these helpers repeat the stream layout and must
 * change together with it. Flags given when storing are given again when loading.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestTree.h"
#include "base/Errors.h"

namespace {

// Writes the low byte first, whatever the host's byte order. Converting to unsigned first keeps
// the shifts well defined for negative values: -1 becomes FF FF FF FF.
void AppendInt(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The inverse of AppendInt. Each byte is widened to uint32_t before the shift, since a byte of
// 0x80 or more shifted by 24 would not fit a signed int. The at() call throws when the offset runs
// past the end, so a stream that is too short fails the test instead of reading stray memory.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<int32_t>(u);
}

// Chart 0 with: elements title 32/1, title 32/2, area 20/0; sub-groups frame 5/0 (a string element
// and a 3D group 6/0 with an X axis) and bar series group 8/0 (a bar data element).
struct SampleTree {
  TestChart Chart;
  // These pointers refer to objects inside the tree, so they are usable only while Chart lives.
  TestElement* Title = nullptr;
  TestGroup* Frame = nullptr;
  TestSeriesGroup* Series = nullptr;

  SampleTree() {
    delete new TestElement(kClassTitleElement, &Chart, &Chart);  // uses up title number 0
    Title = Add(new TestElement(kClassTitleElement, &Chart, &Chart, {0.1, 0.9, 0.8, 0.2}));
    Add(new TestElement(kClassTitleElement, &Chart, &Chart));
    Add(new TestElement(kClassAreaElement, &Chart, &Chart));
    Frame = new TestGroup(kClassFrameGroup, &Chart, &Chart, {0.05, 0.95, 0.9, 0.1});
    Chart.AddSubGroup(Frame);
    Frame->AddElement(new TestElement(kClassStringElement, Frame, &Chart));
    auto* scene = new TestGroup(kClass3DGroup, Frame, &Chart);
    Frame->AddSubGroup(scene);
    scene->AddElement(new TestElement(kClassXAxisElement, scene, &Chart));
    Series = new TestSeriesGroup(kClassBarSeriesGroup, &Chart, &Chart);
    Chart.AddSubGroup(Series);
    Series->AddElement(new TestElement(kClass3DBarDataElement, Series, &Chart));

    // The values differ from one another, so a field that is dropped or swapped with its neighbour
    // shows up after loading. The fractions are exact in binary, which lets the tests compare
    // floats with plain equality.
    Title->Value = 4711;
    Title->TexturePageOn = 1;
    Title->FillWithColor = 0;
    Title->FillColor1[0] = 0.25f;
    Title->FillColor2[2] = 0.5f;
    Title->FillStyle = 23;
    Title->FillOption = 2;
    Title->TextureMapping = 3;
    Frame->FillColor1[1] = 0.75f;
  }
  TestElement* Add(TestElement* e) {
    Chart.AddElement(e);
    return e;
  }
};

// Counts the group itself, its direct elements and, by recursion, everything below. For SampleTree
// that is 4 for the chart and its three elements, plus 2 each for the frame, the 3D group and the
// series group: 10.
int CountObjects(const CElementGroup& group) {
  int count = 1 + group.Elements.GetCount();
  for (CElementGroup* sub : group.SubGroupItems()) count += CountObjects(*sub);
  return count;
}

TEST(GroupSerializeTest, FullRoundTripRestoresTreeIdentitiesAndFields) {
  SampleTree source;
  const std::vector<uint8_t> bytes = StoreToBytes(source.Chart);

  TestChart loaded;
  ASSERT_EQ(LoadFromBytes(loaded, bytes), 0);
  EXPECT_EQ(CountObjects(loaded), CountObjects(source.Chart));
  // Storing the loaded tree again compares every stored field at once. It cannot notice a field
  // that is never written at all, which is why single fields are checked by value below.
  EXPECT_EQ(StoreToBytes(loaded), bytes);

  // Identities come from the file: loading does not renumber.
  CChartObject* found = nullptr;
  ASSERT_TRUE(loaded.FindObject(kClassTitleElement, 1, found));
  auto* title = static_cast<TestElement*>(found);
  EXPECT_EQ(title->Value, 4711);
  EXPECT_EQ(title->RelRect, (RelativeRectangle{0.1, 0.9, 0.8, 0.2}));
  EXPECT_EQ(title->TexturePageOn, 1);
  EXPECT_EQ(title->FillWithColor, 0);
  EXPECT_EQ(title->FillColor1[0], 0.25f);
  EXPECT_EQ(title->FillColor2[2], 0.5f);
  EXPECT_EQ(title->FillStyle, 23);
  EXPECT_EQ(title->FillOption, 2);
  EXPECT_EQ(title->TextureMapping, 3);
  EXPECT_EQ(title->TextureMappingParam, 0);
  EXPECT_TRUE(loaded.FindObject(kClassTitleElement, 2, found));
  // Number 0 was used up before the tree was built. Finding it here would mean that loading had
  // handed out new numbers from the start.
  EXPECT_FALSE(loaded.FindObject(kClassTitleElement, 0, found));
  ASSERT_TRUE(loaded.FindObject(kClass3DBarDataElement, 0, found));
  // Checking the parent's type shows that the element was hung under the right group and not
  // merely created somewhere in the tree.
  EXPECT_EQ(static_cast<CElement*>(found)->Parent->TypeId, kClassBarSeriesGroup);
  ASSERT_TRUE(loaded.FindObject(kClassXAxisElement, 0, found));
  EXPECT_EQ(static_cast<CElement*>(found)->Parent->TypeId, kClass3DGroup);
}

TEST(GroupSerializeTest, RoundTripThroughAFile) {
  SampleTree source;
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("velmar_group_" + std::to_string(getpid()) + ".bin");
  {
    CFileArchive ar(true);
    ASSERT_TRUE(ar.Open(path.c_str(), 128));
    ar.SetSaveAll(1);
    ASSERT_EQ(source.Chart.Serialize(ar), 0);
    ASSERT_TRUE(ar.Close());
  }
  TestChart loaded;
  {
    CFileArchive ar(false);
    ASSERT_TRUE(ar.Open(path.c_str(), 128));
    ar.SetSaveAll(1);
    ASSERT_EQ(loaded.Serialize(ar), 0);
    // Nothing may be left over: loading has to consume exactly what storing wrote.
    EXPECT_EQ(ar.RemainingBytes(), 0u);
  }
  std::filesystem::remove(path);
  EXPECT_EQ(StoreToBytes(loaded), StoreToBytes(source.Chart));
}

TEST(GroupSerializeTest, WithoutSaveAllSeriesGroupsAreNeitherCountedNorWritten) {
  SampleTree source;
  const std::vector<uint8_t> all = StoreToBytes(source.Chart, true);
  const std::vector<uint8_t> some = StoreToBytes(source.Chart, false);

  // marker, 3 elements and their TypeIds, then the sub-group table.
  ASSERT_EQ(IntAt(some, 0), kMarkerGroup);
  ASSERT_EQ(IntAt(some, 4), 3);
  // The sub-group count sits at offset 20: 4 bytes of marker, 4 of element count and 3 x 4 of
  // element TypeIds. The sub-group TypeIds follow at 24 and 28.
  EXPECT_EQ(IntAt(all, 20), 2);
  EXPECT_EQ(IntAt(all, 24), kClassFrameGroup);
  EXPECT_EQ(IntAt(all, 28), kClassBarSeriesGroup);
  EXPECT_EQ(IntAt(some, 20), 1);
  EXPECT_EQ(IntAt(some, 24), kClassFrameGroup);
  EXPECT_LT(some.size(), all.size());

  TestChart loaded;
  ASSERT_EQ(LoadFromBytes(loaded, some, false), 0);
  EXPECT_EQ(loaded.SubGroups.GetCount(), 1);
  CChartObject* found = nullptr;
  EXPECT_FALSE(loaded.FindObject(kClassBarSeriesGroup, 0, found));
  EXPECT_TRUE(loaded.FindObject(kClassXAxisElement, 0, found));
}

// Properties-only leaves out identity, RelRect and TexturePageOn; everything else travels.
TEST(GroupSerializeTest, PropertiesOnlyCarriesNoIdentityPlacementOrPageSwitch) {
  TestChart chart;
  TestElement source(kClassTitleElement, &chart, &chart, {0.1, 0.2, 0.3, 0.0});
  source.TexturePageOn = 1;
  source.FillColor1[1] = 0.125f;
  source.FillStyle = 12;
  const std::vector<uint8_t> full = StoreToBytes(source, true, false);
  const std::vector<uint8_t> props = StoreToBytes(source, true, true);
  // RelRect takes 32 bytes as four doubles and TexturePageOn 4; the remaining 16 are the identity.
  // A load with the wrong flag would therefore be 52 bytes out of step.
  EXPECT_EQ(full.size() - props.size(), 32u + 4u + 16u);

  // A legend can take a title's properties because a properties-only record holds no TypeId to
  // compare. The target starts with a different RelRect, so an overwrite would be seen.
  TestElement target(kClassLegendElement, &chart, &chart, {0.5, 0.6, 0.7, 0.4});
  ASSERT_EQ(LoadFromBytes(target, props, true, true), 0);
  EXPECT_EQ(target.TypeId, kClassLegendElement);
  EXPECT_EQ(target.InstanceNo, 0);
  EXPECT_EQ(target.RelRect, (RelativeRectangle{0.5, 0.6, 0.7, 0.4}));
  EXPECT_EQ(target.TexturePageOn, 0);
  EXPECT_EQ(target.FillColor1[1], 0.125f);
  EXPECT_EQ(target.FillStyle, 12);

  // As the chart's second title, the copy starts with another number than the source; equality
  // after loading proves that the number came from the record.
  TestElement copy(kClassTitleElement, &chart, &chart);
  ASSERT_EQ(LoadFromBytes(copy, full), 0);
  EXPECT_EQ(copy.TypeId, kClassTitleElement);
  EXPECT_EQ(copy.InstanceNo, source.InstanceNo);
  EXPECT_EQ(copy.RelRect, source.RelRect);
  EXPECT_EQ(copy.TexturePageOn, 1);

  // A full record naming another TypeId is refused: an object never changes its class's number.
  TestElement other(kClassLegendElement, &chart, &chart);
  EXPECT_EQ(LoadFromBytes(other, full), 19);
}

// Both counts are taken from the vectors, so the header always agrees with itself and a test has
// to damage it afterwards. Its size is 12 bytes plus 4 per TypeId: 12 when both tables are empty,
// 20 with one entry in each.
std::vector<uint8_t> GroupHeader(std::vector<int32_t> elements, std::vector<int32_t> groups) {
  std::vector<uint8_t> bytes;
  AppendInt(bytes, kMarkerGroup);
  AppendInt(bytes, static_cast<int32_t>(elements.size()));
  for (int32_t t : elements) AppendInt(bytes, t);
  AppendInt(bytes, static_cast<int32_t>(groups.size()));
  for (int32_t t : groups) AppendInt(bytes, t);
  return bytes;
}

TEST(GroupSerializeTest, DamagedGroupRecordsFailWithTheRightCode) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int expected;
  };
  // Built by hand, because GroupHeader cannot announce more entries than it writes. Only one
  // TypeId follows the count.
  std::vector<uint8_t> hugeCount;
  AppendInt(hugeCount, kMarkerGroup);
  AppendInt(hugeCount, 0x7FFFFFFF);
  AppendInt(hugeCount, kClassTitleElement);
  std::vector<uint8_t> negativeCount = GroupHeader({}, {});
  for (size_t i = 8; i < 12; ++i) negativeCount[i] = 0xFF;  // sub-group count -1
  std::vector<uint8_t> wrongMarker = GroupHeader({}, {});
  wrongMarker[0] ^= 1;
  std::vector<uint8_t> elementMarker = GroupHeader({kClassTitleElement}, {});
  AppendInt(elementMarker, kMarkerGroup);  // where 1234567003 belongs

  // Tables are checked against the records they announce before anything is made: room for the
  // smallest records follows each table below, so that what is found is the TypeId itself.
  auto withRoom = [](std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() + 1024, 0);
    return bytes;
  };
  // Both TypeIds are valid in their tables, but the stream ends right after them, so the refusal
  // must come from the size check.
  std::vector<uint8_t> tablesWithoutRecords = GroupHeader({kClassTitleElement}, {kClassFrameGroup});

  // Broken structure gives ERR_BAD_SIGNATURE; a TypeId that cannot be created in the table where
  // it stands gives ERR_NULL_POINTER.
  const Case cases[] = {
      {"wrong group marker", wrongMarker, ERR_BAD_SIGNATURE},
      {"count beyond the data", hugeCount, ERR_BAD_SIGNATURE},
      {"negative count", negativeCount, ERR_BAD_SIGNATURE},
      {"empty stream", {}, ERR_BAD_SIGNATURE},
      {"tables without room for their records", tablesWithoutRecords, ERR_BAD_SIGNATURE},
      {"unknown TypeId", withRoom(GroupHeader({46, kClassTitleElement}, {})), ERR_NULL_POINTER},
      {"never-created class", withRoom(GroupHeader({kClassAxisElement}, {})), ERR_NULL_POINTER},
      {"chart as a sub-group", withRoom(GroupHeader({}, {kClassChart})), ERR_NULL_POINTER},
      {"element in the group table", withRoom(GroupHeader({}, {kClassTitleElement})),
       ERR_NULL_POINTER},
      {"group in the element table", withRoom(GroupHeader({kClassFrameGroup}, {})),
       ERR_NULL_POINTER},
      {"wrong element marker", withRoom(elementMarker), ERR_BAD_SIGNATURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestChart chart;
    EXPECT_EQ(LoadFromBytes(chart, c.bytes), c.expected);
    EXPECT_LE(chart.Elements.GetCount(), 1);  // what was made before the failure stays owned
  }
}

// Every prefix of a good stream fails cleanly; every single damaged byte either loads or fails,
// never crashes or leaks.
TEST(GroupSerializeTest, TruncatedOrDamagedStreamsFailCleanly) {
  SampleTree source;
  const std::vector<uint8_t> bytes = StoreToBytes(source.Chart);
  for (size_t n = 0; n < bytes.size(); ++n) {
    TestChart chart;
    const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
    ASSERT_EQ(LoadFromBytes(chart, prefix), ERR_BAD_SIGNATURE) << "prefix " << n;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    // In the top byte of an integer, 0x80 and 0xFF make it negative. A value may also equal the
    // original byte or land in plain field data, so a successful load is a valid result here.
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0x80}, uint8_t{0xFF}}) {
      std::vector<uint8_t> damaged = bytes;
      damaged[i] = value;
      TestChart chart;
      const int result = LoadFromBytes(chart, damaged);
      EXPECT_TRUE(result == 0 || result == ERR_BAD_SIGNATURE || result == ERR_NULL_POINTER)
          << "byte " << i << " result " << result;
    }
  }
}

// Groups nested far deeper than any real tree are refused before the stack is at risk.
TEST(GroupSerializeTest, AbsurdNestingIsRefused) {
  std::vector<uint8_t> bytes;
  // Each level adds 20 bytes, a 16-byte header announcing one frame group and a 4-byte marker, so
  // the stream holds 100,000 bytes.
  for (int depth = 0; depth < 5000; ++depth) {
    const std::vector<uint8_t> header = GroupHeader({}, {kClassFrameGroup});
    bytes.insert(bytes.end(), header.begin(), header.end());
    AppendInt(bytes, kMarkerGroup);
  }
  TestChart chart;
  EXPECT_EQ(LoadFromBytes(chart, bytes), ERR_BAD_SIGNATURE);
  // The chart counts as one, so at least 60 groups were made first. This shows that the depth
  // caused the refusal, not a malformed first record.
  EXPECT_GT(CountObjects(chart), 60);
}

}  // namespace
