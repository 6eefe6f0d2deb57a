// Records of the chart-type series groups through a memory archive (save-all on), and the axis
// ranges each type recomputes from its data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/Errors.h"
#include "series/SeriesTypesFixture.h"
#include "persist/Archive.h"

using namespace series_test;

namespace {

// Writes the group's record and returns its bytes. The same archive is rewound into loading mode
// to copy them out, which works because SerializeBytes follows the archive's direction. A failed
// Serialize gives an empty vector, so callers check for that before they load it.
std::vector<uint8_t> Store(CSeriesGroup& group) {
  CMemoryArchive out(1024);
  out.SetSaveAll(1);
  if (group.Serialize(out) != 0) return {};
  std::vector<uint8_t> bytes(out.WrittenBytes());
  out.Rewind(false);
  out.SerializeBytes(bytes.data(), bytes.size());
  return bytes;
}

// A loading archive over bytes.
struct Reader {
  // Fills the archive while it is still storing, then rewinds it for loading. Save-all is switched
  // on as in Store, so that both sides agree on which fields the record holds.
  explicit Reader(std::vector<uint8_t> bytes) : Archive(1024) {
    if (!bytes.empty()) Archive.SerializeBytes(bytes.data(), bytes.size());
    Archive.Rewind(false);
    Archive.SetSaveAll(1);
  }
  int32_t Int() {
    int32_t v = 0;
    Archive.SerializeInt(v);
    return v;
  }
  float Float() {
    float v = 0;
    // The float overload of the same call; the type of v decides what is read. Reads must follow
    // the record's order, since nothing in the calls here names a field.
    Archive.SerializeInt(v);
    return v;
  }
  CMemoryArchive Archive;
};

}  // namespace

// Adds what the record tests share: a temporary textures directory with its clean-up, loading a
// group from bytes, and empty groups to load into.
class SeriesPersistTest : public SeriesTypesTest {
 protected:
  // Runs after failed assertions too, so the temporary directory does not outlive the test.
  void TearDown() override {
    if (!Directory.empty()) std::filesystem::remove_all(Directory);
    SeriesTypesTest::TearDown();
  }

  // A texture reference from a red picture in a fresh textures directory.
  int RedTexture() {
    char pattern[] = "/tmp/velmar-series-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 0;
    Directory = pattern;
    // The picture has to be on disk, and the directory set, before the texture is acquired by its
    // name. A result of 0 means there is no texture.
    WriteRedPicture(Directory + "/red.bmp");
    Window->TextureTable.SetTexturesDirectory(Directory);
    return Window->AcquireTexture("red.bmp");
  }

  // Returns the group's own Serialize result, 0 on success; the tests for cut records rely on a
  // non-zero one.
  int Load(CSeriesGroup& group, std::vector<uint8_t> bytes) {
    Reader reader(std::move(bytes));
    return group.Serialize(reader.Archive);
  }

  // Adds the group to the chart, so it shares the window and its texture table with the original
  // and goes through the chart's DeleteSubGroup.
  CSeriesGroup* Fresh(int32_t typeId) {
    CSeriesGroup* group = MakeTestableGroup(typeId, Chart, Chart);
    Chart->AddSubGroup(group);
    return group;
  }

  std::string Directory;
};

TEST_F(SeriesPersistTest, EveryTypeComesBackWithItsElements) {
  struct Case {
    int32_t Group;
    int32_t Element;
  };
  const Case cases[] = {
      {kClassBarSeriesGroup, kClass3DBarDataElement},
      {kClassStackedBarSeriesGroup, kClass3DBarDataElement},
      {kClassStockSeriesGroup, kClass3DBarDataElement},
      {kClassPointSeriesGroup, kClass3DPointDataElement},
      {kClassScatteredSeriesGroup, kClass3DPointDataElement},
      {kClassBubbleSeriesGroup, kClass3DBubbleDataElement},
      {kClassLineSeriesGroup, kClass3DLineDataElement},
      {kClassAreaSeriesGroup, kClass3DAreaDataElement},
      {kClassSurfaceSeriesGroup, kClass3DSurfaceDataElement},
      {kClassPieSeriesGroup, kClass3DPieDataElement},
      {kClassSpherePieSeriesGroup, kClass3DPieDataElement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Group);
    Chart = nullptr;
    Chart = MakeChart(kBarStyle);
    const int source = AddValues({{1, 2}, {3, 4}, {5, 6}}, 3, 0, 10, 3);
    CSeriesGroup* group = AddGroup(c.Group, source);
    // A setting on one series that must survive the round trip, checked on the copy below.
    group->GetSeriesElement(1)->SeriesLinePattern = 0;
    if (c.Group == kClassPieSeriesGroup || c.Group == kClassSpherePieSeriesGroup)
      static_cast<CPieSeriesGroup*>(group)->SetCollectMode(1, 1.5f);  // point 0 is collected
    Paint(Chart);
    ASSERT_GT(group->Elements.GetCount(), 0);
    // Gives the Y axis a different instance from X and Z, so that mixing up the three on loading
    // would show.
    group->SetAxisInstances(0, 1, 0);

    const std::vector<uint8_t> bytes = Store(*group);
    ASSERT_FALSE(bytes.empty());
    CSeriesGroup* copy = Fresh(c.Group);
    ASSERT_EQ(Load(*copy, bytes), 0);
    EXPECT_EQ(copy->YAxisInstance, 1);
    EXPECT_EQ(copy->GetDataSourceId(), source);
    EXPECT_EQ(copy->GetStackSize(), c.Group == kClassStackedBarSeriesGroup ? 3u : 1u);
    // Equal counts here, together with finding each copied element in the original, show that no
    // element was lost or made up.
    ASSERT_EQ(copy->Elements.GetCount(), group->Elements.GetCount());
    for (CDataElement* e = copy->FirstDataElement(); e != nullptr; e = copy->NextDataElement()) {
      EXPECT_TRUE(e->IsKindOf(c.Element));
      EXPECT_EQ(e->TypeId, c.Element);
      int s = 0, p = 0;
      e->GetIdentityPair(s, p);
      // Looks the original up by series and point, so the test does not depend on both groups
      // listing their elements in the same order.
      CDataElement* original = group->FindDataElement(s, p);
      ASSERT_NE(original, nullptr) << s << " " << p;
      EXPECT_EQ(e->InstanceNo, original->InstanceNo);
    }
    ASSERT_NE(copy->FindSeriesElement(1), nullptr);
    EXPECT_EQ(copy->FindSeriesElement(1)->SeriesLinePattern, 0);
    EXPECT_EQ(copy->FindSeriesElement(1)->TypeId, c.Element);
    // What was read is what would be written again.
    EXPECT_EQ(Store(*copy), bytes);
  }
}

TEST_F(SeriesPersistTest, PointRecordLeadsWithTheSphereParameters) {
  CSeriesGroup* group = AddGroup(kClassBubbleSeriesGroup, AddValues({{1, 2}}, 3, 0, 8, 2));
  auto* bubble = static_cast<CBubbleSeriesGroup*>(group);
  Paint(Chart);
  bubble->SetSphereParams(2.5f, 31, 12);
  const float radius = bubble->SphereRadius;
  // Painting must have replaced the initial 0.05, or a radius that was never loaded would look
  // correct in the copy.
  ASSERT_NE(radius, 0.05f);

  const std::vector<uint8_t> bytes = Store(*bubble);
  Reader reader(bytes);
  // The four sphere values come before the series group level, 16 bytes in all, so a change of
  // order here breaks the reading of existing records.
  EXPECT_EQ(reader.Float(), radius);
  EXPECT_EQ(reader.Float(), 2.5f);
  EXPECT_EQ(reader.Int(), 31);
  EXPECT_EQ(reader.Int(), 12);
  EXPECT_EQ(reader.Int(), 0);  // then the series group level: the X axis instance

  auto* copy = static_cast<CBubbleSeriesGroup*>(Fresh(kClassBubbleSeriesGroup));
  ASSERT_EQ(Load(*copy, bytes), 0);
  float r = 0, f = 0;
  int slices = 0, stacks = 0;
  copy->GetSphereParams(r, f, slices, stacks);
  EXPECT_EQ(r, radius);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(slices, 31);
  EXPECT_EQ(stacks, 12);
  // The mean size of the copy is back at its initial 1 until the group is painted.
  EXPECT_EQ(copy->GetMeanSize(), 1.0f);  // not persisted

  // Records cut short must be refused: at 3 within the first value, at 12 just before the fourth,
  // then halfway and one byte from the end.
  for (size_t cut : {size_t{3}, size_t{12}, bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_NE(Load(*Fresh(kClassBubbleSeriesGroup),
                   std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut))),
              0);
  }
}

TEST_F(SeriesPersistTest, PieRecordKeepsShapeCollectSettingsAndTheCollectedTexture) {
  Chart = MakeChart(kBarStyle);
  CSeriesGroup* group = AddGroup(kClassPieSeriesGroup, AddValues({{5, 1, 4}}, 3, 0, 8, 2));
  auto* pie = static_cast<CPieSeriesGroup*>(group);
  // A radius of 2 and a c of 0.2 need a thickness of at least 2 * 2 * 0.2 = 0.8, so the 0.5 passed
  // here is raised, and the record holds 0.8.
  pie->SetPieShape(2.0f, 0.5f, 0.2f, 7, 20);
  const int texture = RedTexture();
  ASSERT_NE(texture, 0);
  // The pie takes over the reference that RedTexture acquired, which is why the test never
  // releases it.
  pie->SetCollectedTexture(texture);
  pie->SetCollectMode(0, 0.3f);
  pie->SetCollectedColor(0.1f, 0.2f, 0.3f);
  pie->SetCollectedLabel("Everything else");
  pie->SetSliceExploded(0, kCollectedSeries, 1);
  pie->SetLabelShift(1.5f, 0.5f, 1);

  const std::vector<uint8_t> bytes = Store(*pie);
  Reader reader(bytes);
  EXPECT_EQ(reader.Float(), 0.8f);  // thickness raised to 2 R c
  EXPECT_EQ(reader.Float(), 2.0f);
  EXPECT_EQ(reader.Float(), 0.2f);
  EXPECT_EQ(reader.Int(), 7);
  EXPECT_EQ(reader.Int(), 20);
  // The texture id is followed by its file name.
  EXPECT_EQ(reader.Int(), texture);
  char name[64] = "";
  reader.Archive.SerializeString(name, sizeof name);
  EXPECT_STREQ(name, "red.bmp");
  // The limit is stored before the mode flag, the reverse of the argument order of SetCollectMode.
  EXPECT_EQ(reader.Float(), 0.3f);
  EXPECT_EQ(reader.Int(), 0);
  EXPECT_EQ(reader.Float(), 0.1f);
  EXPECT_EQ(reader.Float(), 0.2f);
  EXPECT_EQ(reader.Float(), 0.3f);
  reader.Archive.SerializeString(name, sizeof name);
  EXPECT_STREQ(name, "Everything else");
  EXPECT_EQ(reader.Int(), 1);
  EXPECT_EQ(reader.Float(), 1.5f);
  EXPECT_EQ(reader.Float(), 0.5f);
  EXPECT_EQ(reader.Int(), 0);  // then the series group level

  auto* copy = static_cast<CPieSeriesGroup*>(Fresh(kClassPieSeriesGroup));
  ASSERT_EQ(Load(*copy, bytes), 0);
  float r, t, c;
  int steps, arc;
  copy->GetPieShape(r, t, c, steps, arc);
  EXPECT_EQ(r, 2.0f);
  EXPECT_EQ(t, 0.8f);
  EXPECT_EQ(steps, 7);
  EXPECT_EQ(arc, 20);
  EXPECT_EQ(copy->GetCollectedTexture(), texture);
  EXPECT_EQ(Window->TextureTable.ReferenceCount(texture), 2);  // one per group
  char label[64] = "";
  copy->GetCollectedLabel(label, sizeof label);
  EXPECT_STREQ(label, "Everything else");
  EXPECT_EQ(copy->GetCollectedExploded(), 1);
  // Starts at 1 so that the 0 expected below has to come from the call.
  int absolute = 1;
  float limit = 0;
  copy->GetCollectMode(absolute, limit);
  EXPECT_EQ(absolute, 0);
  EXPECT_EQ(limit, 0.3f);

  // The group gives its reference back when it goes.
  Chart->DeleteSubGroup(copy);
  EXPECT_EQ(Window->TextureTable.ReferenceCount(texture), 1);

  // Steps and arc points out of the page's range are brought back into it.
  std::vector<uint8_t> damaged = bytes;
  // Overwrites four bytes, lowest first, in the byte order of the archive's integers.
  const auto put = [&damaged](size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
      damaged[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  };
  // Three floats of four bytes come first, so the steps lie at offset 12 and the arc points at 16.
  // The expected results are the limits: 1000000 comes down to 16 and -5 goes up to 1.
  put(12, 1000000);
  put(16, -5);
  auto* clamped = static_cast<CPieSeriesGroup*>(Fresh(kClassPieSeriesGroup));
  ASSERT_EQ(Load(*clamped, damaged), 0);
  clamped->GetPieShape(r, t, c, steps, arc);
  EXPECT_EQ(steps, 16);
  EXPECT_EQ(arc, 1);

  // 8 ends the record after two floats; 30 ends it inside the texture name, which starts at byte
  // 24.
  for (size_t cut : {size_t{8}, size_t{30}, bytes.size() / 2}) {
    SCOPED_TRACE(cut);
    EXPECT_NE(Load(*Fresh(kClassPieSeriesGroup),
                   std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut))),
              0);
  }
}

TEST_F(SeriesPersistTest, RecomputeRangesByType) {
  // Six series of two points (X = point index, Z = series index).
  const std::vector<std::vector<double>> values = {{1, 4}, {2, -1}, {3, 5},
                                                   {6, 2}, {1, 1},  {0, 3}};
  struct Range {
    double Min, Max;
  };
  struct Case {
    int32_t Group;
    int Result;
    Range X, Y, Z;
  };
  // The values run from -1 to 6, a span of 7, and 15 percent of it is added at both ends: -2.05 to
  // 7.05.
  const Range plainY{-1 - 0.15 * 7, 6 + 0.15 * 7};
  // Stacks of three: sums 6 and 8, 7 and 6.
  const Range stackedY{0, 8 + 0.15 * 2};
  // Pies have no axes to fit, so the ranges set before the call must come back as they were.
  const Range untouched{100, 200};
  // X and Z get one unit beyond the first and last index. Six series give Z -1 to 6, but the
  // stacked and stock groups use one Z position per three series, so indices 0 and 1 give -1 to 2.
  const Case cases[] = {
      {kClassBarSeriesGroup, 0, {-1, 2}, plainY, {-1, 6}},
      {kClassStackedBarSeriesGroup, 0, {-1, 2}, stackedY, {-1, 2}},
      {kClassStockSeriesGroup, 0, {-1, 2}, plainY, {-1, 2}},
      {kClassPointSeriesGroup, 0, {-1, 2}, plainY, {-1, 6}},
      {kClassScatteredSeriesGroup, 0, {-1, 2}, plainY, {-1, 6}},
      {kClassBubbleSeriesGroup, 0, {-1, 2}, plainY, {-1, 6}},
      {kClassLineSeriesGroup, 0, {-1, 2}, plainY, {-1, 6}},
      {kClassAreaSeriesGroup, 0, {-1, 2}, plainY, {-1, 6}},
      {kClassSurfaceSeriesGroup, 0, {-1, 2}, plainY, {-1, 6}},
      {kClassPieSeriesGroup, 0, untouched, untouched, untouched},
      {kClassSpherePieSeriesGroup, 0, untouched, untouched, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Group);
    CSeriesGroup* group = AddGroup(c.Group, AddValues(values, 100, 100, 200, 100));
    CDataSource* source = SourceOf(group);
    // Ranges far from any expected result, so that an axis left unset cannot pass by chance.
    for (int axis = 0; axis < 3; ++axis) source->SetAxisRange(100, 200, axis);
    EXPECT_EQ(group->RecomputeRanges(), c.Result);
    const Range expected[3] = {c.X, c.Y, c.Z};
    for (int axis = 0; axis < 3; ++axis) {
      double minimum = 0, maximum = 0;
      source->GetAxisRange(minimum, maximum, axis);
      EXPECT_NEAR(minimum, expected[axis].Min, 1e-12) << "axis " << axis;
      EXPECT_NEAR(maximum, expected[axis].Max, 1e-12) << "axis " << axis;
    }
  }

  // Stacks need whole groups of three series; without a data source there is nothing to do.
  CSeriesGroup* five = AddGroup(kClassStackedBarSeriesGroup, AddValues({{1}, {2}, {3}, {4}, {5}},
                                                                         3, 0, 10, 2));
  // Five series leave a stack of two. Drawing accepts that, but recomputing the ranges returns an
  // error.
  EXPECT_EQ(five->RecomputeRanges(), ERR_SERIES_COUNT);
  CSeriesGroup* orphan = AddGroup(kClassPieSeriesGroup, -1);
  EXPECT_EQ(orphan->RecomputeRanges(), ERR_NO_DATA_SOURCE);
}
