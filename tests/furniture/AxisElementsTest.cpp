// The axis elements as a person sees them: ticks, labels and names drawn on the off-screen
// surface, value mapping along the box edges, their records and their property pages.
#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TextFixture.h"
#include "base/Errors.h"
#include "core/ClassIds.h"
#include "model/DataSource.h"
#include "furniture/FurnitureGroup.h"
#include "series/SeriesGroup.h"
#include "furniture/AxisElements.h"
#include "furniture/StringElement.h"
#include "pages/AxisPage.h"
#include "pages/PropertySheet.h"
#include "pages/TextFontPages.h"
#include "persist/Archive.h"

namespace {

// Scene units are pixels: the box scale of every axis is 200 (w = h = mean), the wall (and so
// the tick mark) is 10 pixels thick, and the box's origin sits at Origin on the surface.
constexpr double kScale = 200.0;
constexpr double kTick = 10.0;
constexpr int kLabelBlue = 128;  // the axis texts are (0, 0, 0.5)

class AxisSceneTest : public TextSceneTest {
 protected:
  void SetUp() override {
    TextSceneTest::SetUp();
    if (HasFatalFailure()) return;
    Box = new C3DGroup(kClass3DGroup, kWholeParent, Chart, Chart);
    ASSERT_TRUE(Chart->AddSubGroup(Box));
    Box->SetWallThickness(kTick / kScale);
  }

  template <class T>
  T* AddAxis(int32_t typeId) {
    T* axis = new T(typeId, kWholeParent, Box, Chart);
    EXPECT_TRUE(Box->AddElement(axis));
    axis->Initialize();
    axis->GLRect = SceneRectangle{0.0, kScale, 0.0, kScale};
    axis->SetLineColor(1.0f, 0.0f, 0.0f);
    if (typeId == kClassXAxisElement) {
      axis->SetCornersXY(1, 2, 0, 1, 4, 3);
    } else if (typeId == kClassYAxisElement) {
      axis->SetCornersXY(0, 1, 1, 2, 4, 2);
      axis->ReverseCorners();
    } else {
      axis->SetCornersYZ(0, 1, 1, 2, 4, 2);
    }
    // About 12-point texts at this tick length.
    axis->GetLabelElement()->FontScale = 1.2f;
    axis->GetNameElement()->FontScale = 1.2f;
    return axis;
  }

  // A data source drawn by a series group against the axes with these instances.
  CDataSource* AddSource(int x = 0, int y = 0, int z = 0) {
    auto* source = new CDataSource();
    source->SetSourceId(Window->NextFreeSourceId());
    EXPECT_TRUE(Window->AddDataSource(source));
    auto* group = new CSeriesGroup(kClassBarSeriesGroup, kWholeParent, Chart, Chart);
    EXPECT_TRUE(Chart->AddSubGroup(group));
    group->SetDataSourceId(source->GetSourceId());
    group->SetAxisInstances(x, y, z);
    return source;
  }

  static void AddPoints(CDataSource* source, int count, double y = 1.0) {
    const int s = [&] {
      int n = 0;
      source->GetSeriesCount(n, 1);
      return n;
    }();
    source->AddSeries(0);
    for (int i = 0; i < count; ++i) {
      CDataPoint point;
      point.X = i;
      point.Y = y;
      source->AppendPoint(s, point);
    }
  }

  // Draws the axis the way the element draw routine does, with the box origin at (ox, oy).
  // yTurn: degrees about the scene's y axis (90 shows the depth axis running to the right).
  int DrawAxis(CAxisElement* axis, double ox, double oy, double yTurn = 0.0) {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(ox, oy, 0.0);
    glRotated(yTurn, 0.0, 1.0, 0.0);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    axis->BindTexture(&Renderer);
    const int result = axis->Draw(&Renderer);
    glPopAttrib();
    glFinish();
    return result;
  }

  // Pixels of the axis texts' colour inside x0 <= x < x1, y0 <= y < y1: text is blended with the
  // black background by its coverage; pixels at least half covered count.
  LitBox TextPixels(int x0, int y0, int x1, int y1) {
    return PixelsWhere(
        [](int r, int g, int b) { return r == 0 && g == 0 && 2 * b >= kLabelBlue && b <= kLabelBlue; },
        x0, y0, x1, y1);
  }

  // Bands of consecutive rows holding text pixels inside the columns x0 <= x < x1.
  std::vector<std::pair<int, int>> TextRowBands(int x0, int x1) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < kHeight; ++y) {
      if (TextPixels(x0, y, x1, y + 1).Count == 0) continue;
      if (!bands.empty() && bands.back().second == y - 1)
        bands.back().second = y;
      else
        bands.push_back({y, y});
    }
    return bands;
  }

  C3DGroup* Box = nullptr;
};

// ---- geometry and values ----------------------------------------------------------------------

TEST_F(AxisSceneTest, AxesRunAlongTheirBoxEdgesWithTicksOutward) {
  auto* x = AddAxis<CXAxisElement>(kClassXAxisElement);
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  auto* z = AddAxis<CZAxisElement>(kClassZAxisElement);
  struct Case {
    CAxisElement* Axis;
    Point3 MinimumEnd, MaximumEnd, Tick;
  } cases[] = {
      {x, {0, 0, 80.2}, {140, 0, 80.2}, {0, -kTick, 0}},
      {y, {0, 0, 80.2}, {0, 80, 80.2}, {-kTick, 0, 0}},
      {z, {140.2, 0, 80}, {140.2, 0, 0}, {0, -kTick, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Axis->TypeId);
    Point3 minimumEnd, maximumEnd;
    c.Axis->PointAt(0.0, minimumEnd);
    c.Axis->PointAt(1.0, maximumEnd);
    EXPECT_LT(minimumEnd.Distance(c.MinimumEnd), 1e-9);
    EXPECT_LT(maximumEnd.Distance(c.MaximumEnd), 1e-9);
    EXPECT_LT(c.Axis->TickVector().Distance(c.Tick), 1e-9);
  }
  EXPECT_EQ(x->AxisIndex(), 0);
  EXPECT_EQ(y->AxisIndex(), 1);
  EXPECT_EQ(z->AxisIndex(), 2);
}

TEST_F(AxisSceneTest, ValueCoordinateMapsLinearLogAndReversedRanges) {
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  struct Case {
    double Minimum, Maximum;
    int Logarithmic;
    double Value;
    bool Inside;
    double Coordinate;  // NAN: left alone
  } cases[] = {
      {0, 100, 0, 25, true, 20},     {0, 100, 0, 0, true, 0},       {0, 100, 0, 100, true, 80},
      {0, 100, 0, 150, false, 120},  {0, 100, 0, -50, false, -40},  // written all the same
      {100, 0, 0, 25, false, 60},    {100, 0, 0, 100, false, 0},    // reversed: mirrored
      {1, 1000, 1, 10, true, 80.0 / 3}, {1, 1000, 1, 1000, true, 80}, {1000, 1, 1, 10, false, 160.0 / 3},
      {1, 1000, 1, 0, false, NAN},   {1, 1000, 1, -5, false, NAN},  // no place on a log axis
      {5, 5, 0, 5, false, NAN},      {NAN, 5, 0, 5, false, NAN},    // empty or broken range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Minimum << ".." << c.Maximum << " log " << c.Logarithmic
                                    << " value " << c.Value);
    y->Minimum = c.Minimum;
    y->Maximum = c.Maximum;
    y->Logarithmic = c.Logarithmic;
    double coordinate = -7.0;
    EXPECT_EQ(y->ValueCoordinate(c.Value, coordinate), c.Inside);
    if (std::isnan(c.Coordinate))
      EXPECT_EQ(coordinate, -7.0);
    else
      EXPECT_NEAR(coordinate, c.Coordinate, 1e-9);
  }
}

TEST_F(AxisSceneTest, RangeComesFromTheDataSourcesOfTheAxis) {
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  auto* x = AddAxis<CXAxisElement>(kClassXAxisElement);
  CDataSource* first = AddSource();
  CDataSource* second = AddSource();
  CDataSource* other = AddSource(0, 5, 0);  // drawn against another Y axis
  first->SetAxisRange(0, 83, 1);
  second->SetAxisRange(-20, 40, 1);
  other->SetAxisRange(-1000, 1000, 1);
  first->SetAxisRange(-1, 5, 0);
  second->SetAxisRange(0, 3, 0);
  other->SetAxisRange(-9, 99, 0);  // its X axis instance 0 is the same X axis

  y->AutoRange();
  x->AutoRange();

  // Each source is widened to nice ticks, then the union is taken.
  EXPECT_DOUBLE_EQ(y->Minimum, -20.0);
  EXPECT_DOUBLE_EQ(y->Maximum, 100.0);
  EXPECT_DOUBLE_EQ(y->ScrollStep, 24.0);
  EXPECT_DOUBLE_EQ(x->Minimum, -9.0);
  EXPECT_DOUBLE_EQ(x->Maximum, 99.0);

  // X range -1..5: seven ticks, one per category position.
  x->SetRange(-1, 5);
  std::unique_ptr<Point3[]> ticks;
  int count = 0;
  x->GetTickPoints(ticks, count);
  ASSERT_EQ(count, 7);
  for (int i = 0; i < count; ++i) EXPECT_NEAR(ticks[i].GetX(), 140.0 * i / 6, 1e-9);
}

TEST_F(AxisSceneTest, NiceRangeOfTheValueAxis) {
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  CDataSource* source = AddSource();
  source->SetAxisRange(0, 3, 1);

  y->AutoRange();
  EXPECT_DOUBLE_EQ(y->Minimum, 0.0);
  EXPECT_DOUBLE_EQ(y->Maximum, 3.0);
  EXPECT_EQ(y->TickCount, 7);
  EXPECT_FLOAT_EQ(y->TickStep, 0.5f);
  EXPECT_EQ(y->LabelDecimals, 1);
  std::unique_ptr<Point3[]> ticks;
  int count = 0;
  y->GetTickPoints(ticks, count);
  ASSERT_EQ(count, 7);
  EXPECT_NEAR(ticks[3].GetY(), 40.0, 1e-9);

  // Logarithmic with a non-positive minimum: error 42 and a hundredth of the maximum.
  SetLastErrorCode(0);
  y->Logarithmic = 1;
  source->SetAxisRange(0, 1000, 1);
  y->AutoRange();
  EXPECT_EQ(GetLastErrorCode(), ERR_LOG_NEGATIVE);
  EXPECT_NEAR(y->Minimum, 5.0, 1e-9);  // 10 .. 1000 in powers of 5
  EXPECT_NEAR(y->Maximum, 3125.0, 1e-6);
  SetLastErrorCode(0);

  // Without NiceRange the data range is taken as it is.
  y->Logarithmic = 0;
  y->NiceRange = 0;
  source->SetAxisRange(0, 83, 1);
  y->AutoRange();
  EXPECT_DOUBLE_EQ(y->Maximum, 83.0);
}

TEST_F(AxisSceneTest, AnAxisWithoutDataKeepsTheInvertedFloatLimits) {
  auto* x = AddAxis<CXAxisElement>(kClassXAxisElement);
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  x->AutoRange();
  EXPECT_DOUBLE_EQ(x->Minimum, 3.4028234663852886e38);
  EXPECT_DOUBLE_EQ(x->Maximum, -3.4028234663852886e38);
  double coordinate = 0.0;
  EXPECT_FALSE(x->ValueCoordinate(0.0, coordinate));

  // Far too wide for tick marks: no array, and Draw reports it instead of allocating.
  EXPECT_EQ(DrawAxis(x, 30, 60), ERR_NULL_POINTER);
  EXPECT_EQ(Lit().Count, 0);
  // The value axis still draws its ticks, but no label.
  EXPECT_EQ(DrawAxis(y, 80, 30), 0);
  EXPECT_GT(Lit().Count, 0);
  EXPECT_EQ(TextPixels(0, 0, kWidth, kHeight).Count, 0);
}

TEST_F(AxisSceneTest, ScrollRangeShiftsOnlyWhenAllowed) {
  auto* z = AddAxis<CZAxisElement>(kClassZAxisElement);
  z->SetRange(0, 10);
  z->ScrollStep = 2;
  EXPECT_EQ(z->ScrollRange(1), 0);
  EXPECT_DOUBLE_EQ(z->Minimum, 0.0);
  z->CanScroll = 1;
  EXPECT_EQ(z->ScrollRange(1), 1);
  EXPECT_DOUBLE_EQ(z->Minimum, 2.0);
  EXPECT_DOUBLE_EQ(z->Maximum, 12.0);
  EXPECT_EQ(z->ScrollRange(0), 0);
  EXPECT_DOUBLE_EQ(z->Minimum, 0.0);
}

// ---- drawing ----------------------------------------------------------------------------------

TEST_F(AxisSceneTest, ValueAxisDrawsTicksAndNumberLabelsBesideThem) {
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  CDataSource* source = AddSource();
  source->SetAxisRange(0, 83, 1);  // 0..100 in six ticks

  ASSERT_EQ(DrawAxis(y, 80, 30), 0);

  // Ticks: red, from the axis (x = 80) ten pixels to the left, every 16 pixels from y = 30.
  for (int k = 0; k < 6; ++k) {
    const int row = 30 + 16 * k;
    EXPECT_EQ(PixelAt(75, row), (Rgb{255, 0, 0})) << "tick " << k;
    EXPECT_EQ(PixelAt(75, row + 8), (Rgb{0, 0, 0})) << "between ticks " << k;
  }
  // Labels: six numbers centred about 24 pixels left of the axis, each standing on its tick.
  const std::vector<std::pair<int, int>> bands = TextRowBands(40, 72);
  ASSERT_EQ(bands.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(bands[k].first, 30 + 16 * k, 2) << "label " << k;
    EXPECT_GT(bands[k].second - bands[k].first, 5);
  }
  const LitBox labels = TextPixels(0, 0, kWidth, kHeight);
  EXPECT_NEAR((labels.MinX + labels.MaxX) / 2.0, 80 - 24.5, 3.0);
  EXPECT_LT(labels.MaxX, 75);
  // "100" is wider than "0".
  EXPECT_GT(TextPixels(40, bands[5].first, 72, bands[5].second + 1).Width(),
            2 * TextPixels(40, bands[0].first, 72, bands[0].second + 1).Width());
}

TEST_F(AxisSceneTest, ValueAxisNameIsWrittenTopToBottomBesideTheMiddle) {
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  y->NameShift = 1.5f;
  CDataSource* source = AddSource();
  source->SetAxisRange(0, 83, 1);
  source->SetAxisName("ABC", 1);

  ASSERT_EQ(DrawAxis(y, 80, 30), 0);

  // The name column lies left of the labels: (1.2 + 1.5) * 2 + 0.5 tick lengths from the axis.
  const LitBox name = TextPixels(0, 0, 38, kHeight);
  ASSERT_GT(name.Count, 30);
  EXPECT_GT(name.MinX, 15);
  EXPECT_GT(name.Height(), 2 * name.Width()) << "a tall narrow column";
  EXPECT_EQ(TextRowBands(0, 38).size(), 3u) << "one band of rows per character";
  // About centred on the middle of the axis (y = 70): the column grows downward from its start,
  // so centring moves the start up by half the column.
  EXPECT_NEAR((name.MinY + name.MaxY) / 2.0, 70.0, 10.0);
  EXPECT_GT(name.MaxY, 70 + 10);
}

TEST_F(AxisSceneTest, CategoryAxisDrawsTheLabelsOfItsFirstDataSourceOnce) {
  auto* x = AddAxis<CXAxisElement>(kClassXAxisElement);
  CDataSource* first = AddSource();
  AddPoints(first, 3);
  first->SetAxisRange(-1, 3, 0);
  for (const char* label : {"M", "M", "W"}) first->AppendLabel(0, label);

  ASSERT_EQ(DrawAxis(x, 30, 60), 0);
  const std::vector<uint8_t> firstOnly = Picture();
  // Labels below the axis (y = 60 - 24.5), centred on the categories 0, 1, 2 at x = 30 + 35 (k + 1).
  const LitBox labels = TextPixels(0, 0, kWidth, 55);
  ASSERT_GT(labels.Count, 0);
  EXPECT_LT(labels.MaxY, 50);
  for (int k = 0; k < 3; ++k) {
    const LitBox one = TextPixels(30 + 35 * (k + 1) - 15, 0, 30 + 35 * (k + 1) + 15, 55);
    EXPECT_GT(one.Count, 10) << "category " << k;
    EXPECT_NEAR((one.MinX + one.MaxX) / 2.0, 30 + 35 * (k + 1), 2.0) << "category " << k;
  }
  EXPECT_EQ(TextPixels(30 + 35 * 4 - 15, 0, kWidth, 55).Count, 0) << "no label at 3";

  // A second data source with another label at index 2 and one more category: its label 2 is
  // not drawn, its label 3 is.
  CDataSource* second = AddSource();
  AddPoints(second, 4);
  second->SetAxisRange(-1, 3, 0);
  for (const char* label : {"I", "I", "I", "I"}) second->AppendLabel(0, label);
  ASSERT_EQ(DrawAxis(x, 30, 60), 0);
  const std::vector<uint8_t> both = Picture();
  EXPECT_GT(TextPixels(30 + 35 * 4 - 15, 0, kWidth, 55).Count, 0) << "label 3 of the second";
  // Everything left of category 3 is exactly what the first source alone drew.
  for (int y = 0; y < kHeight; ++y)
    for (int x0 = 0; x0 < 30 + 35 * 4 - 15; ++x0) {
      const size_t i = (static_cast<size_t>(y) * kWidth + x0) * 3;
      ASSERT_EQ(both[i + 2], firstOnly[i + 2]) << x0 << "," << y;
    }
}

TEST_F(AxisSceneTest, DepthAxisWritesTheSeriesNames) {
  auto* z = AddAxis<CZAxisElement>(kClassZAxisElement);
  CDataSource* source = AddSource();
  AddPoints(source, 1);
  AddPoints(source, 1);
  source->SetAxisRange(-1, 2, 2);
  source->AppendLabel(2, "W");
  source->AppendLabel(2, "W");

  // Seen from the side, the depth axis runs from its Minimum at x = 100 to its Maximum at x = 20.
  ASSERT_EQ(DrawAxis(z, 20, 100, 90.0), 0);

  // Four ticks, at the values -1, 0, 1 and 2, pointing down.
  const LitBox ticks = Lit(0, 90, kWidth, 101);
  EXPECT_GE(ticks.Count, 4 * 9);
  EXPECT_NEAR(ticks.MinX, 20, 1);
  EXPECT_NEAR(ticks.MaxX, 100, 1);
  // The two series names start at their values 0 (x = 73.3) and 1 (x = 46.7), below the ticks.
  const LitBox first = TextPixels(71, 0, 90, 90);
  const LitBox second = TextPixels(44, 0, 63, 90);
  EXPECT_GT(first.Count, 10);
  EXPECT_GT(second.Count, 10);
  EXPECT_NEAR(first.MinX, 73, 3);
  EXPECT_NEAR(second.MinX, 47, 3);
  EXPECT_LT(first.MaxY, 88);
  EXPECT_EQ(TextPixels(0, 0, 44, kHeight).Count + TextPixels(90, 0, kWidth, kHeight).Count, 0);
}

TEST_F(AxisSceneTest, PickingDrawsTheWholeAxisInItsPickColour) {
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  CDataSource* source = AddSource();
  source->SetAxisRange(0, 83, 1);
  Window->SetRenderMode(kRenderPick);
  glColor3f(0.0f, 1.0f, 0.0f);  // the pick colour set by the draw routine
  glLineWidth(1.0f);
  const int result = DrawAxis(y, 80, 30);
  Window->SetRenderMode(kRenderIdle);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(PixelAt(75, 30 + 16 * 2), (Rgb{0, 255, 0}));
  EXPECT_EQ(TextPixels(0, 0, kWidth, kHeight).Count, 0) << "labels in the pick colour too";
  EXPECT_GT(Lit(40, 0, 72, kHeight).Count, 20);
}

// ---- records ----------------------------------------------------------------------------------

std::vector<uint8_t> Store(CChartObject& object, bool propertiesOnly = false) {
  CMemoryArchive ar(1024);
  ar.SetPropertiesOnly(propertiesOnly ? 1 : 0);
  EXPECT_EQ(object.Serialize(ar), 0);
  std::vector<uint8_t> bytes(ar.WrittenBytes());
  ar.Rewind(false);
  ar.SerializeBytes(bytes.data(), bytes.size());
  return bytes;
}

int Load(CChartObject& object, const std::vector<uint8_t>& bytes, bool propertiesOnly = false) {
  CMemoryArchive ar(1024);
  if (!bytes.empty()) ar.SerializeBytes(const_cast<uint8_t*>(bytes.data()), bytes.size());
  ar.Rewind(false);
  ar.SetPropertiesOnly(propertiesOnly ? 1 : 0);
  return object.Serialize(ar);
}

TEST_F(AxisSceneTest, RecordCarriesAxisFieldsThenNameAndLabelRecords) {
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  y->CanScroll = 1;
  y->ShowGrid = 0;
  y->LabelShift = 1.25f;
  y->NameShift = 2.5f;
  y->NiceRange = 0;
  y->Logarithmic = 1;
  y->SetRange(3, 9);
  y->GetNameElement()->SetFontHeight(17);
  y->GetNameElement()->FontScale = 0.7f;
  y->GetLabelElement()->FontScale = 0.4f;
  y->GetLabelElement()->SetTextColor(1.0f, 0.5f, 0.0f);

  const std::vector<uint8_t> bytes = Store(*y);
  // Five ints, then the two strings' whole records without a presence flag.
  const std::vector<uint8_t> name = Store(*y->GetNameElement());
  const std::vector<uint8_t> label = Store(*y->GetLabelElement());
  ASSERT_GT(bytes.size(), 20 + name.size() + label.size());
  const int32_t head[5] = {1, 0, 0x3FA00000, 0x40200000, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
  EXPECT_TRUE(std::equal(name.begin(), name.end(), bytes.begin() + 20));
  EXPECT_TRUE(std::equal(label.begin(), label.end(), bytes.begin() + 20 + name.size()));

  CChart* other = Window->AddChart(0, kWholeParent);
  auto* otherBox = new C3DGroup(kClass3DGroup, kWholeParent, other, other);
  other->AddSubGroup(otherBox);
  auto* loaded = new CYAxisElement(kClassYAxisElement, kWholeParent, otherBox, other);
  otherBox->AddElement(loaded);
  ASSERT_EQ(Load(*loaded, bytes), 0);
  EXPECT_EQ(loaded->CanScroll, 1);
  EXPECT_EQ(loaded->ShowGrid, 0);
  EXPECT_FLOAT_EQ(loaded->LabelShift, 1.25f);
  EXPECT_FLOAT_EQ(loaded->NameShift, 2.5f);
  EXPECT_EQ(loaded->NiceRange, 0);
  EXPECT_EQ(loaded->Logarithmic, 0) << "a loaded axis is linear";
  EXPECT_EQ(loaded->GetNameElement()->GetFontHeight(), 17);
  EXPECT_FLOAT_EQ(loaded->GetNameElement()->FontScale, 0.7f);
  EXPECT_FLOAT_EQ(loaded->GetLabelElement()->FontScale, 0.4f);
  float r = 0, g = 0, b = 0;
  loaded->GetLabelElement()->GetTextColor(r, g, b);
  EXPECT_FLOAT_EQ(g, 0.5f);
  int cx = 0, cy = 0, cz = 0;
  loaded->GetCorner(0, cx, cy, cz);
  EXPECT_EQ((std::vector<int>{cx, cy, cz}), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(loaded->InstanceNo, y->InstanceNo);
  EXPECT_EQ(Store(*loaded), bytes);
}

TEST_F(AxisSceneTest, PropertiesOnlyRecordLeavesSwitchesAndIsSharedBetweenAxes) {
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  auto* x = AddAxis<CXAxisElement>(kClassXAxisElement);
  y->CanScroll = 1;
  y->LabelShift = 3.0f;
  y->SetLineColor(0.0f, 1.0f, 0.0f);
  y->GetLabelElement()->FontScale = 0.25f;

  CMemoryArchive& clipboard = PropertyClipboard();
  clipboard.Rewind(true);
  clipboard.SetPropertiesOnly(1);
  ASSERT_EQ(y->SerializeShared(clipboard, x), 0);
  clipboard.Rewind(false);
  ASSERT_EQ(x->SerializeShared(clipboard, y), 0);
  clipboard.SetPropertiesOnly(0);

  EXPECT_EQ(x->CanScroll, 0);
  EXPECT_FLOAT_EQ(x->LabelShift, 0.75f);
  EXPECT_FLOAT_EQ(x->LineColor[1], 1.0f);
  EXPECT_FLOAT_EQ(x->GetLabelElement()->FontScale, 0.25f);
  EXPECT_EQ(x->CornerCodes[0][0], 2) << "corners are not properties";
}

TEST_F(AxisSceneTest, TruncatedOrDamagedRecordFailsWithoutHarm) {
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  std::vector<uint8_t> bytes = Store(*y);
  for (size_t cut : {size_t{3}, size_t{20}, size_t{60}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    CYAxisElement fresh(kClassYAxisElement, kWholeParent, Box, Chart);
    EXPECT_NE(Load(fresh, shorter), 0) << cut;
  }
  // Shifts that are no numbers are replaced so the texts stay placeable.
  const float nan = NAN;
  std::memcpy(bytes.data() + 8, &nan, 4);
  CYAxisElement fresh(kClassYAxisElement, kWholeParent, Box, Chart);
  ASSERT_EQ(Load(fresh, bytes), 0);
  EXPECT_TRUE(std::isfinite(fresh.LabelShift));
}

// ---- pages ------------------------------------------------------------------------------------

std::vector<std::string> PageTitles(const CPropertySheet& sheet) {
  std::vector<std::string> titles;
  for (int i = 0; i < sheet.GetPageCount(); ++i) titles.push_back(sheet.GetPage(i)->PageTitle());
  return titles;
}

TEST_F(AxisSceneTest, AxisPagesCarryRangeShiftsAndTexts) {
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  auto* z = AddAxis<CZAxisElement>(kClassZAxisElement);
  CDataSource* source = AddSource();
  source->SetAxisName("Height", 1);
  y->SetRange(0, 100);
  y->LabelShift = 1.5f;

  CPropertySheet sheet;
  y->AddPropertyPages(&sheet);
  const std::vector<std::string> titles = PageTitles(sheet);
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ(titles[0], "Axis");
  EXPECT_EQ(titles[1], "Label Font");
  EXPECT_EQ(titles[2], "Name Font");

  auto* axisPage = static_cast<CAxisPage*>(y->GetAxisPage());
  ASSERT_NE(axisPage, nullptr);
  const AxisPageData data = axisPage->GetData();
  EXPECT_FLOAT_EQ(data.Maximum, 100.0f);
  EXPECT_FLOAT_EQ(data.LabelShift, 1.5f);
  EXPECT_EQ(data.Flags, kAxisPageNoScroll) << "only the value axis may be logarithmic";
  auto* labelPage = static_cast<CFontPage*>(y->GetLabelElement()->GetStringPage());
  auto* namePage = static_cast<CFontPage*>(y->GetNameElement()->GetStringPage());
  ASSERT_NE(labelPage, nullptr);
  ASSERT_NE(namePage, nullptr);
  EXPECT_EQ(labelPage->GetData().DisableBits & 0x3C, 0x3C);
  EXPECT_EQ(namePage->GetData().DisableBits & 0x3C, 0x1C) << "the name stays editable";
  EXPECT_STREQ(namePage->GetData().Text, "Height");

  // Applying: the range goes into the only data source, the name into its axis name.
  AxisPageData changed = data;
  changed.Minimum = 10.0f;
  changed.Maximum = 50.0f;
  changed.Logarithmic = 1;
  changed.ShowGrid = 0;
  axisPage->SetData(changed);
  EXPECT_EQ(y->ApplyPropertyPage(axisPage, 0), 0);
  double minimum = 0, maximum = 0;
  source->GetAxisRange(minimum, maximum, 1);
  EXPECT_DOUBLE_EQ(minimum, 10.0);
  EXPECT_DOUBLE_EQ(maximum, 50.0);
  EXPECT_EQ(y->Logarithmic, 1);
  EXPECT_EQ(y->ShowGrid, 0);
  EXPECT_DOUBLE_EQ(y->ScrollStep, 8.0);

  TextPageData text = namePage->GetData();
  std::strcpy(text.Text, "Depth");
  text.Font.Height = 30;
  namePage->SetData(text);
  EXPECT_EQ(y->ApplyPropertyPage(namePage, 0), 0);
  char name[64] = "";
  source->GetAxisName(name, sizeof name, 1);
  EXPECT_STREQ(name, "Depth");
  // The font height is fixed relative to the current tick length (10 pixels).
  EXPECT_NEAR(y->GetNameElement()->FontScale, 3.0f, 1e-5);
  y->ReleasePropertyPages();
  EXPECT_EQ(y->GetAxisPage(), nullptr);
  EXPECT_EQ(y->GetNameElement()->GetStringPage(), nullptr);

  CPropertySheet zSheet;
  z->AddPropertyPages(&zSheet);
  const std::vector<std::string> zTitles = PageTitles(zSheet);
  ASSERT_GE(zTitles.size(), 2u);
  EXPECT_EQ(zTitles[1], "Label Font");
  for (const std::string& title : zTitles) EXPECT_NE(title, "Name Font");
  EXPECT_EQ(static_cast<CAxisPage*>(z->GetAxisPage())->GetData().Flags,
            kAxisPageNoScroll | kAxisPageNoLogarithmic);
  z->ReleasePropertyPages();
}

TEST_F(AxisSceneTest, NamesAndIdentity) {
  auto* x = AddAxis<CXAxisElement>(kClassXAxisElement);
  auto* y = AddAxis<CYAxisElement>(kClassYAxisElement);
  auto* y2 = AddAxis<CYAxisElement>(kClassYAxisElement);
  auto* z = AddAxis<CZAxisElement>(kClassZAxisElement);
  char buffer[64];
  x->GetName(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "X Axis Element");
  z->GetName(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Z Axis Element");
  y2->GetName(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Y Axis Element - 1");
  for (CAxisElement* axis : {static_cast<CAxisElement*>(x), static_cast<CAxisElement*>(y),
                             static_cast<CAxisElement*>(z)}) {
    EXPECT_TRUE(axis->IsKindOf(kClassAxisElement));
    EXPECT_TRUE(axis->IsKindOf(kClass3DAreaElement));
    EXPECT_TRUE(axis->IsKindOf(axis->TypeId));
    EXPECT_FALSE(axis->IsKindOf(kClassGridElement));
  }
  EXPECT_FALSE(x->IsKindOf(kClassYAxisElement));
  EXPECT_EQ(y->NiceRange, 1);
  EXPECT_EQ(x->NiceRange, 0);
  EXPECT_EQ(y->GetNameElement()->GetVerticalText(), 1);
  EXPECT_EQ(z->GetLabelElement()->GetCenterHorizontally(), 0);
  EXPECT_FLOAT_EQ(x->LineWidth, 1.5f);
  EXPECT_EQ(x->MoveParent, 1);
}

// Label rectangles (y upward) of some width, no two overlapping.
// The labels neither overlap nor touch side by side: at least two pixels lie between any two on
// one line.
void ExpectDisjoint(const std::vector<PixelRectangle>& drawn) {
  constexpr int kGap = 2;
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_GT(drawn[i].Right - drawn[i].Left, 2);
    for (size_t j = i + 1; j < drawn.size(); ++j) {
      const PixelRectangle &a = drawn[i], &b = drawn[j];
      const bool overlap = a.Left < b.Right + kGap && b.Left < a.Right + kGap &&
                           a.Bottom < b.Top && b.Bottom < a.Top;
      EXPECT_FALSE(overlap) << "labels " << i << " and " << j;
    }
  }
}

// The depth axis thins its series names as the category axis thins its labels.
TEST_F(AxisSceneTest, ManySeriesNamesOnTheDepthAxisAreThinned) {
  auto* z = AddAxis<CZAxisElement>(kClassZAxisElement);
  CDataSource* source = AddSource();
  constexpr int kSeries = 300;
  for (int i = 0; i < kSeries; ++i) {
    AddPoints(source, 1);
    source->AppendLabel(2, ("S" + std::to_string(i)).c_str());
  }
  source->SetAxisRange(-1, kSeries, 2);
  ASSERT_EQ(DrawAxis(z, 20, 300, 90.0), 0);
  const std::vector<PixelRectangle>& drawn = z->DrawnLabelRects();
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_LT(drawn.size(), 60u) << "a readable subset";
  ExpectDisjoint(drawn);
}

TEST_F(AxisSceneTest, ManyCategoryLabelsAreThinnedSoThatNoneOverlap) {
  auto* x = AddAxis<CXAxisElement>(kClassXAxisElement);
  CDataSource* source = AddSource();
  constexpr int kLabels = 1000;
  AddPoints(source, kLabels);
  source->SetAxisRange(-1, kLabels, 0);
  for (int i = 0; i < kLabels; ++i) source->AppendLabel(0, ("L" + std::to_string(i)).c_str());

  ASSERT_EQ(DrawAxis(x, 30, 60), 0);
  const std::vector<PixelRectangle>& drawn = x->DrawnLabelRects();
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_LT(drawn.size(), 40u) << "a readable subset";
  ExpectDisjoint(drawn);
  // The first and the last label are among them, at the ends of the axis.
  const LitBox all = TextPixels(0, 0, kWidth, 55);
  EXPECT_NEAR(drawn.front().Left, all.MinX, 2);
  EXPECT_NEAR(drawn.back().Right, all.MaxX + 1, 2);
  // The ink lies inside the rectangles of the labels drawn.
  const std::vector<uint8_t> rgb = Picture();
  int outside = 0;
  for (int py = 0; py < 55; ++py)
    for (int px = 0; px < kWidth; ++px) {
      const size_t i = (static_cast<size_t>(py) * kWidth + px) * 3;
      if (rgb[i] != 0 || rgb[i + 1] != 0 || 2 * rgb[i + 2] < kLabelBlue) continue;
      bool in = false;
      for (const PixelRectangle& r : drawn)
        in = in || (px >= r.Left - 1 && px < r.Right + 1 && py >= r.Bottom - 4 && py < r.Top + 1);
      if (!in) ++outside;
    }
  EXPECT_EQ(outside, 0);
}

}  // namespace
