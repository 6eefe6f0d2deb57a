#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TemplateTestSupport.h"
#include "model/DataSource.h"
#include "model/DataSourceBuilder.h"
#include "series/SeriesGroup.h"
#include "furniture/LegendElement.h"
#include "support/PeakMemory.h"

namespace {

constexpr int32_t kFurnitureStyle = 8765;  // walls, area, title, legend, axes, grids, 3D furniture

class TemplateFileTest : public TemplateFixture {
 protected:
  // A chart with its furniture and one data source, as the editor would show it.
  void BuildChart() {
    CChart* chart = Window->AddChart(kFurnitureStyle, kWholeParent);
    ASSERT_NE(chart, nullptr);
    chart->Initialize();
    chart->SetRotation(15.5f, -14.5f, -4.0f, 0);
    CDataSourceBuilder builder;
    ASSERT_EQ(builder.Create(), 0);
    builder.SetTitle("Sample");
    builder.AddSeries("first");
    builder.AddPoint(0, 0, 3.5, 1, "a");
    builder.AddPoint(0, 1, 4.5, 1, "b");
    builder.NumberCategoryLabels();
    builder.SetDefaultRanges();
    CDataSource* source = builder.GetDataSource();
    source->SetSourceId(Window->NextFreeSourceId());
    ASSERT_TRUE(Window->AddDataSource(source));
  }

  // A saved template of the chart above, as bytes.
  Bytes SavedTemplate() {
    if (Window->ChartCount() == 0) BuildChart();
    const std::string path = InTemplates("saved.kpx");
    EXPECT_EQ(Save(path), 0);
    return ReadBytes(path);
  }

  // Offset of the chart's group level (its marker), where its child counts follow.
  static size_t ChartGroupLevel(const Bytes& bytes) {
    return FindInt(bytes, kMarkerGroup, kOffsetFirstChart);
  }
};

TEST_F(TemplateFileTest, SaveWritesTheHeaderAndOpenRestoresTheWindow) {
  Host.SetWindowOrigin(100, 50);
  BuildChart();
  // The projection stored is the one the last drawing computed: the editor has always drawn.
  Send(Paint());
  const Bytes picture = Picture();
  ASSERT_EQ(Save("chart.kpx"), 0);  // a bare name goes to the templates directory
  const Bytes bytes = ReadBytes(InTemplates("chart.kpx"));
  ASSERT_GT(bytes.size(), 40u);
  EXPECT_EQ(IntAt(bytes, 0), kMarkerTemplate);
  EXPECT_EQ(IntAt(bytes, 4), 1);  // character size
  EXPECT_EQ(IntAt(bytes, 8), 1);  // version
  EXPECT_EQ(IntAt(bytes, 12), 100);
  EXPECT_EQ(IntAt(bytes, 16), 50);
  EXPECT_EQ(IntAt(bytes, 20), 100 + kWidth);
  EXPECT_EQ(IntAt(bytes, 24), 50 + kHeight);
  EXPECT_EQ(IntAt(bytes, 28), 1);  // charts
  EXPECT_EQ(IntAt(bytes, 32), kMarkerChart);
  EXPECT_EQ(TemplateDirectoryListing(), std::vector<std::string>{"chart.kpx"});

  ASSERT_EQ(Load("chart.kpx"), 0);
  EXPECT_TRUE(Host.Messages().empty());
  ASSERT_EQ(Window->ChartCount(), 1);
  ASSERT_EQ(Window->DataSourceCount(), 1);
  EXPECT_EQ(Window->GetCurrentChart(), Window->FirstChart());
  EXPECT_EQ(Host.GetClientRect().right - Host.GetClientRect().left, kWidth);
  EXPECT_EQ(Host.GetClientRect().bottom - Host.GetClientRect().top, kHeight);
  Send(Paint());
  EXPECT_EQ(Picture(), picture);

  ASSERT_EQ(Save("again.kpx"), 0);
  EXPECT_EQ(ReadBytes(InTemplates("again.kpx")), bytes);
}

TEST_F(TemplateFileTest, ChangedPropertiesSurviveAReload) {
  BuildChart();
  CChart* chart = Window->FirstChart();
  chart->SetRotation(30.0f, 40.0f, 5.0f, 0);
  CChartObject* found = nullptr;
  ASSERT_TRUE(chart->FindInChart(kClassLegendElement, 0, found));
  static_cast<CLegendElement*>(found)->SetHidden(1);
  ASSERT_TRUE(chart->FindInChart(kClass3DAreaElement, 0, found));
  auto* wall = static_cast<CChartNode*>(found);
  wall->FillStyle = 12;
  wall->FillColor1[0] = 0.25f;
  wall->FillColor2[2] = 0.75f;
  const int32_t wallInstance = wall->InstanceNo;
  Send(Paint());
  const Bytes picture = Picture();

  ASSERT_EQ(Save("changed.kpx"), 0);
  ASSERT_EQ(Load("changed.kpx"), 0);
  chart = Window->FirstChart();
  float x = 0, y = 0, z = 0;
  chart->GetRotation(x, y, z);
  EXPECT_EQ(x, 30.0f);
  EXPECT_EQ(y, 40.0f);
  EXPECT_EQ(z, 5.0f);
  ASSERT_TRUE(chart->FindInChart(kClassLegendElement, 0, found));
  EXPECT_EQ(static_cast<CLegendElement*>(found)->IsHidden(), 1);
  ASSERT_TRUE(chart->FindInChart(kClass3DAreaElement, wallInstance, found));
  wall = static_cast<CChartNode*>(found);
  EXPECT_EQ(wall->FillStyle, 12);
  EXPECT_EQ(wall->FillColor1[0], 0.25f);
  EXPECT_EQ(wall->FillColor2[2], 0.75f);
  Send(Paint());
  EXPECT_EQ(Picture(), picture);
}

TEST_F(TemplateFileTest, HeaderChecksRefuseTheFileAndLeaveAnEmptyWindow) {
  const Bytes good = SavedTemplate();
  const struct {
    const char* Name;
    size_t Offset;
    int32_t Value;
    int Code;
  } cases[] = {
      {"file marker", 0, kMarkerTemplate + 1, ERR_BAD_SIGNATURE},
      {"character size 2", kOffsetCharacterSize, 2, ERR_BAD_CHAR_SIZE},
      {"129 charts", kOffsetChartCount, 129, ERR_FAILED},
      {"chart count with the top bit set", kOffsetChartCount, INT32_MIN, ERR_FAILED},
      {"chart marker", kOffsetFirstChart, kMarkerGroup, ERR_BAD_SIGNATURE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    BuildChart();  // the window had a chart before: a failed load leaves none
    Host.ClearRecords();
    Bytes bytes = good;
    PutInt(bytes, c.Offset, c.Value);
    ExpectFailedLoad(Window->TransferTemplate(0, 1, WriteTemplate("bad.kpx", bytes).c_str()),
                     c.Code);
  }
}

TEST_F(TemplateFileTest, HundredAndTwentyEightChartsLoad) {
  for (int i = 0; i < 128; ++i) ASSERT_NE(Window->AddChart(0, kWholeParent), nullptr);
  ASSERT_EQ(Save("many.kpx"), 0);
  ASSERT_EQ(Load("many.kpx"), 0);
  EXPECT_EQ(Window->ChartCount(), 128);

  Bytes bytes = ReadBytes(InTemplates("many.kpx"));
  PutInt(bytes, kOffsetChartCount, 129);
  ExpectFailedLoad(Load(WriteTemplate("too-many.kpx", bytes)), ERR_FAILED);
}

TEST_F(TemplateFileTest, ObjectsThatCannotBeMadeStopTheLoadWith23) {
  const Bytes good = SavedTemplate();
  const size_t level = ChartGroupLevel(good);
  ASSERT_NE(level, std::string::npos);
  ASSERT_EQ(IntAt(good, level + 4), 0);  // the chart's own elements
  ASSERT_EQ(IntAt(good, level + 8), 1);  // its sub-groups: the frame group
  ASSERT_EQ(IntAt(good, level + 12), kClassFrameGroup);
  for (int32_t typeId : {99, -1, 7, 46, kClassAreaElement /* an element where a group belongs */}) {
    SCOPED_TRACE(typeId);
    Bytes bytes = good;
    PutInt(bytes, level + 12, typeId);
    ExpectFailedLoad(Load(WriteTemplate("unknown.kpx", bytes)), ERR_NULL_POINTER);
  }
}

TEST_F(TemplateFileTest, ADamagedTemplateIsNamedAndLeavesTheWindowSize) {
  Bytes bytes = SavedTemplate();
  PutInt(bytes, kOffsetRect + 8, 333);  // a window 333 x 222 pixels
  PutInt(bytes, kOffsetRect + 12, 222);
  Host.SetClientRect(ClientRect{0, 0, 640, 480});
  ASSERT_EQ(Load(WriteTemplate("small.kpx", bytes)), 0);
  EXPECT_EQ(Host.GetClientRect(), (ClientRect{0, 0, 333, 222}));  // a good file sets the size

  // An object of no known class, stored after the window size.
  PutInt(bytes, ChartGroupLevel(bytes) + 12, 99);
  Host.SetClientRect(ClientRect{0, 0, 640, 480});
  EXPECT_EQ(Load(WriteTemplate("sales 2024.kpx", bytes)), ERR_NULL_POINTER);
  ASSERT_EQ(Host.Messages().size(), 1u);
  EXPECT_EQ(Host.Messages()[0].Text,
            "The template sales 2024.kpx could not be opened: it is damaged or not a template.\n\n"
            "The pointer was about to use appeared to be NULL.");
  EXPECT_EQ(Host.GetClientRect(), (ClientRect{0, 0, 640, 480}));
}

TEST_F(TemplateFileTest, CountsBeyondTheFileFailWithoutAllocating) {
  const Bytes good = SavedTemplate();
  const size_t level = ChartGroupLevel(good);
  ASSERT_NE(level, std::string::npos);
  for (size_t offset : {level + 4, level + 8}) {
    for (int32_t count : {INT32_MAX, -1, 1 << 24}) {
      SCOPED_TRACE(std::to_string(offset) + " " + std::to_string(count));
      Bytes bytes = good;
      PutInt(bytes, offset, count);
      ExpectFailedLoad(Load(WriteTemplate("count.kpx", bytes)), ERR_BAD_SIGNATURE);
    }
  }
  // The data-source count is the last count of the file.
  const size_t sources = FindInt(good, kMarkerDataSource) - 4;
  ASSERT_EQ(IntAt(good, sources), 1);
  ASSERT_EQ(IntAt(good, sources - 4), 1);  // the data-source flag
  for (int32_t count : {INT32_MAX, -1, 1000}) {
    SCOPED_TRACE(count);
    Bytes bytes = good;
    PutInt(bytes, sources, count);
    ExpectFailedLoad(Load(WriteTemplate("sources.kpx", bytes)), ERR_NO_DATA_SOURCE);
  }
}

// Small files that look well formed but announce far more than they hold: each is refused with
// its code before the objects, records or texts it announces are made, so that it costs next to
// nothing. Sparse files count by their size: the smallest record of each item and the ceilings
// are what stop them.
TEST_F(TemplateFileTest, FilesAnnouncingMoreThanTheyHoldAreRefusedBeforeCostingMemory) {
  const Bytes good = SavedTemplate();
  const size_t level = ChartGroupLevel(good);
  ASSERT_NE(level, std::string::npos);
  // The frame group's record: the marker before it, its own marker, then its two counts.
  const size_t frame = FindInt(good, kMarkerGroup, level + 16);
  ASSERT_EQ(frame, level + 16);
  ASSERT_EQ(IntAt(good, frame + 4), kMarkerGroup);
  // The group count follows the element table.
  const size_t frameElements = frame + 8;
  const size_t frameGroups = frameElements + 4 + 4 * static_cast<size_t>(IntAt(good, frameElements));
  const size_t sourceRecord = FindInt(good, kMarkerDataSource);
  ASSERT_NE(sourceRecord, std::string::npos);
  const size_t sourceCount = sourceRecord - 4;

  // good up to offset, then the values, then the rest of good from offset + 4 (the count
  // replaced), the file then made `size` bytes long (a sparse tail) when size is larger.
  auto craft = [&](size_t offset, const std::vector<int32_t>& values, uint64_t size) {
    Bytes bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(offset));
    for (int32_t v : values) {
      bytes.resize(bytes.size() + 4);
      PutInt(bytes, bytes.size() - 4, v);
    }
    bytes.insert(bytes.end(), good.begin() + static_cast<std::ptrdiff_t>(offset + 4), good.end());
    const std::string path = WriteTemplate("crafted.kpx", bytes);
    if (size > bytes.size()) std::filesystem::resize_file(path, size);
    return path;
  };
  // A data-source record of one series (or none) with the given title length, label count of
  // the first axis and point count, then the file made `size` bytes long.
  auto craftSource = [&](int32_t titleLength, int32_t labelCount, int32_t pointCount, uint64_t size) {
    std::vector<int32_t> record = {1, kMarkerDataSource, 1, pointCount >= 0 ? 1 : 0, 0,
                                   titleLength};
    if (titleLength == 0) {
      record.push_back(0);  // secondary text
      for (int axis = 0; axis < 3; ++axis) {
        const int32_t labels = axis == 0 ? labelCount : 0;
        record.insert(record.end(), {0, 0, 0, 0, 0, labels, labels});
      }
      if (pointCount >= 0) record.push_back(pointCount);
    }
    Bytes bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(sourceCount));
    for (int32_t v : record) {
      bytes.resize(bytes.size() + 4);
      PutInt(bytes, bytes.size() - 4, v);
    }
    const std::string path = WriteTemplate("crafted.kpx", bytes);
    std::filesystem::resize_file(path, size);
    return path;
  };
  std::vector<int32_t> seriesGroups(100000, kClassBarSeriesGroup);
  seriesGroups.insert(seriesGroups.begin(), 100000);
  constexpr uint64_t kGigabyte = uint64_t{1} << 30;

  const struct {
    const char* What;
    std::function<std::string()> Make;
    int Code;
  } cases[] = {
      {"a 412 KB frame group listing 100 000 series groups",
       [&] { return craft(frameGroups, seriesGroups, 0); }, ERR_BAD_SIGNATURE},
      {"10 million elements in a 40 MB sparse file",
       [&] { return craft(frameElements, {10000000}, 40u << 20); }, ERR_BAD_SIGNATURE},
      {"2 million elements in a sparse file that could hold their smallest records",
       [&] { return craft(frameElements, {2000000}, 400u << 20); }, ERR_BAD_SIGNATURE},
      {"100 million data sources in a 1 GB sparse file",
       [&] { return craft(sourceCount, {100000000}, kGigabyte); }, ERR_NO_DATA_SOURCE},
      {"200 million points in a 1 GB sparse file",
       [&] { return craftSource(0, 0, 200000000, kGigabyte); }, ERR_BAD_SIGNATURE},
      {"200 million labels in a 1 GB sparse file",
       [&] { return craftSource(0, 200000000, -1, kGigabyte); }, ERR_BAD_SIGNATURE},
      {"a title of 900 million characters in a 1 GB sparse file",
       [&] { return craftSource(900000000, 0, -1, kGigabyte); }, ERR_BAD_SIGNATURE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string path = c.Make();
    PeakMemoryGrowth memory;
    ExpectFailedLoad(Load(path), c.Code);
    if (memory.Available()) EXPECT_LT(memory.Bytes(), kCraftedFileMemoryLimit);
    std::filesystem::remove(path);
  }
}

TEST_F(TemplateFileTest, EveryCutOfTheFileFailsCleanly) {
  const Bytes good = SavedTemplate();
  ASSERT_GT(good.size(), 100u);
  // Every field up to the end of the header, then a spread of cuts through the records.
  std::vector<size_t> cuts;
  for (size_t n = 0; n <= kOffsetFirstChart + 8; ++n) cuts.push_back(n);
  for (size_t n = kOffsetFirstChart + 9; n < good.size(); n += 7) cuts.push_back(n);
  cuts.push_back(good.size() - 1);
  for (size_t n : cuts) {
    SCOPED_TRACE(n);
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    const int result = Load(WriteTemplate("cut.kpx", cut));
    ASSERT_NE(result, 0);
    ASSERT_EQ(Window->ChartCount(), 0);
    ASSERT_EQ(Window->DataSourceCount(), 0);
    if (n < 4) {
      EXPECT_EQ(result, ERR_BAD_SIGNATURE);
    } else if (n < 8) {
      EXPECT_EQ(result, ERR_BAD_CHAR_SIZE);
    } else if (n < kOffsetFirstChart) {
      EXPECT_EQ(result, ERR_FAILED);  // no chart count
    } else if (n < kOffsetFirstChart + 4) {
      EXPECT_EQ(result, ERR_BAD_SIGNATURE);  // the chart marker meets the end
    }
  }
  // The window is still usable: a chart built into it saves and opens again.
  BuildChart();
  EXPECT_EQ(Save("after.kpx"), 0);
  EXPECT_EQ(Load("after.kpx"), 0);
}

TEST_F(TemplateFileTest, ADataSourceFlagOfZeroGives4) {
  BuildChart();
  ASSERT_EQ(Save("charts-only.kpx", 0), 0);
  const Bytes bytes = ReadBytes(InTemplates("charts-only.kpx"));
  EXPECT_EQ(IntAt(bytes, bytes.size() - 4), 0);  // the file ends with the flag

  ExpectFailedLoad(Load("charts-only.kpx"), ERR_NO_DATA_SOURCE);

  // Opened without save-all, the same file loads its charts and nothing else.
  Window->Reset(kResetAll);
  ASSERT_EQ(Window->TransferTemplate(0, 0, "charts-only.kpx"), 0);
  EXPECT_EQ(Window->ChartCount(), 1);
  EXPECT_EQ(Window->DataSourceCount(), 0);
}

TEST_F(TemplateFileTest, ChartsWithoutSaveAllLeaveTheirSeriesGroupsOut) {
  BuildChart();
  CChart* chart = Window->FirstChart();
  CElementGroup* series =
      chart->AddSeriesGroup(kClassBarSeriesGroup, Window->GetCurrentDataSource()->GetSourceId(), 0, 0, 0);
  if (series == nullptr) GTEST_SKIP() << "no bar series group yet";
  ASSERT_EQ(Save("all.kpx", 1), 0);
  ASSERT_EQ(Save("furniture.kpx", 0), 0);
  for (const char* name : {"all.kpx", "furniture.kpx"}) {
    const Bytes bytes = ReadBytes(InTemplates(name));
    const size_t level = ChartGroupLevel(bytes);
    SCOPED_TRACE(name);
    EXPECT_EQ(IntAt(bytes, level + 8), name[0] == 'a' ? 2 : 1);
    EXPECT_EQ(IntAt(bytes, level + 12), kClassFrameGroup);
  }
  ASSERT_EQ(Load("all.kpx"), 0);
  EXPECT_NE(Window->FirstChart()->FirstSeriesGroup(), nullptr);
}

TEST_F(TemplateFileTest, NoChartsAndTwoDataSourcesReadsNoRecord) {
  for (int i = 0; i < 2; ++i) {
    auto* source = new CDataSource();
    source->SetSourceId(i + 1);
    ASSERT_TRUE(Window->AddDataSource(source));
  }
  ASSERT_EQ(Save("sources.kpx"), 0);
  const Bytes bytes = ReadBytes(InTemplates("sources.kpx"));
  EXPECT_EQ(bytes.size(), 40u);  // header, 0 charts, flag, count 2, no record
  EXPECT_EQ(IntAt(bytes, 36), 2);
  ASSERT_EQ(Load("sources.kpx"), 0);
  EXPECT_EQ(Window->ChartCount(), 0);
  EXPECT_EQ(Window->DataSourceCount(), 2);
}

TEST_F(TemplateFileTest, NamesWithoutADirectoryUseTheTemplatesDirectory) {
  BuildChart();
  ASSERT_EQ(mkdir((Dir + "/other").c_str(), 0755), 0);
  ASSERT_EQ(Save("bare.kpx"), 0);
  EXPECT_TRUE(std::filesystem::exists(InTemplates("bare.kpx")));
  ASSERT_EQ(Save("../other/up.kpx"), 0);  // ".." is resolved from the templates directory
  EXPECT_TRUE(std::filesystem::exists(Dir + "/other/up.kpx"));
  ASSERT_EQ(Save(Dir + "/other/full.kpx"), 0);
  EXPECT_TRUE(std::filesystem::exists(Dir + "/other/full.kpx"));
  EXPECT_EQ(Load("../other/up.kpx"), 0);
  EXPECT_EQ(Load(Dir + "/other/full.kpx"), 0);

  std::filesystem::remove_all(Templates);
  Window->Reset(kResetAll);
  BuildChart();
  EXPECT_EQ(Save("bare.kpx"), ERR_NO_TEMPLATE_DIR);
  EXPECT_EQ(Window->ChartCount(), 1);  // a failed save leaves the window as it was
  EXPECT_TRUE(Host.Messages().empty());
  EXPECT_EQ(Save(Dir + "/other/still.kpx"), 0);  // a full path needs no templates directory
  ExpectFailedLoad(Load("bare.kpx"), ERR_NO_TEMPLATE_DIR);
  EXPECT_EQ(Load(Dir + "/other/still.kpx"), 0);
}

TEST_F(TemplateFileTest, MissingAndUnopenableFilesGive33) {
  BuildChart();
  ASSERT_EQ(Save("real.kpx"), 0);
  std::filesystem::copy_file(InTemplates("real.kpx"), InTemplates(".hidden.kpx"));
  ASSERT_EQ(mkdir(InTemplates("folder.kpx").c_str(), 0755), 0);
  for (const std::string& name : std::vector<std::string>{"missing.kpx", ".hidden.kpx", "folder.kpx", std::string(1100, 'n')}) {
    SCOPED_TRACE(name.substr(0, 20));
    ExpectFailedLoad(Load(name), ERR_FILE_NOT_FOUND);
  }
  BuildChart();
  EXPECT_EQ(Save("folder.kpx"), ERR_FILE_NOT_FOUND);  // never replaces a directory
  EXPECT_TRUE(std::filesystem::is_directory(InTemplates("folder.kpx")));
  EXPECT_EQ(Save(Dir + "/no/such/dir.kpx"), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(Window->ChartCount(), 1);
}

TEST_F(TemplateFileTest, WithoutAPathTheUserChoosesTheFile) {
  BuildChart();
  Host.ScriptFileAnswers({InTemplates("chosen.kpx")});
  ASSERT_EQ(Window->TransferTemplate(1, 1, nullptr), 0);
  ASSERT_EQ(Host.FileDialogs().size(), 1u);
  const FileDialogRequest& request = Host.FileDialogs()[0];
  EXPECT_TRUE(request.Save);
  EXPECT_EQ(request.DefaultExtension, "kpx");
  ASSERT_EQ(request.Filters.size(), 2u);
  EXPECT_EQ(request.Filters[0], (std::pair<std::string, std::string>{"Template Files (*.kpx)", "*.kpx"}));
  EXPECT_EQ(request.Filters[1], (std::pair<std::string, std::string>{"All Files (*.*)", "*.*"}));
  EXPECT_TRUE(std::filesystem::exists(InTemplates("chosen.kpx")));

  Window->Reset(kResetAll);
  Host.ClearRecords();
  Host.ScriptFileAnswers({"chosen.kpx"});
  ASSERT_EQ(Window->TransferTemplate(0, 1, nullptr), 0);
  EXPECT_FALSE(Host.FileDialogs()[0].Save);
  EXPECT_EQ(Window->ChartCount(), 1);

  // Cancelled: 33, the window is emptied as for every failed load, but nothing is shown.
  Host.ClearRecords();
  Host.ScriptFileAnswers({""});
  EXPECT_EQ(Window->TransferTemplate(0, 1, nullptr), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(Window->ChartCount(), 0);
  EXPECT_TRUE(Host.Messages().empty());
}

TEST_F(TemplateFileTest, TooltipsAreOffDuringTheTransferAndBackAfterIt) {
  BuildChart();
  ASSERT_EQ(Window->IsToolTipActive(), 1);
  ASSERT_EQ(Save("tip.kpx"), 0);
  EXPECT_EQ(Window->IsToolTipActive(), 1);
  std::filesystem::remove_all(Templates);
  EXPECT_NE(Save("tip.kpx"), 0);
  EXPECT_EQ(Window->IsToolTipActive(), 1);  // the window goes on being used after a failed save
}

// A short write during the save: the template on disk keeps its old contents.
TEST_F(TemplateFileTest, AShortWriteGives3AndKeepsThePreviousFile) {
  BuildChart();
  ASSERT_EQ(Save("keep.kpx"), 0);
  const Bytes before = ReadBytes(InTemplates("keep.kpx"));
  Window->FirstChart()->SetRotation(1.0f, 2.0f, 3.0f, 0);
  int result = 0;
  {
    ScopedFileSizeLimit limit(before.size() / 2);
    result = Save("keep.kpx");
  }
  EXPECT_EQ(result, ERR_DISK_FULL);
  EXPECT_EQ(ReadBytes(InTemplates("keep.kpx")), before);
  EXPECT_EQ(TemplateDirectoryListing(), std::vector<std::string>{"keep.kpx"});
  EXPECT_EQ(Window->ChartCount(), 1);
  EXPECT_EQ(Load("keep.kpx"), 0);
}

// The same on a real full file system: a small tmpfs mounted in a mount namespace of this test
// process alone. Needs the right to mount.
TEST_F(TemplateFileTest, SavingToAFullFileSystemGives3AndKeepsThePreviousFile) {
  const std::string mountPoint = Dir + "/small";
  ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";

  BuildChart();
  const std::string path = mountPoint + "/full.kpx";
  ASSERT_EQ(Save(path), 0);
  const Bytes before = ReadBytes(path);
  {
    // Fill the file system up.
    std::ofstream filler(mountPoint + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), block.size());
  }
  Window->FirstChart()->SetRotation(1.0f, 2.0f, 3.0f, 0);
  EXPECT_EQ(Save(path), ERR_DISK_FULL);
  EXPECT_EQ(ReadBytes(path), before);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(mountPoint)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"filler", "full.kpx"}));
  umount(mountPoint.c_str());
}

}  // namespace
