// The persisted form of data elements: the order of the levels in a record, the round trip of full
// records and of properties-only records, Copy and Paste of properties between data elements
// (which carries the point's look), and damaged records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/Errors.h"
#include "core/PopupMenu.h"
#include "series/DataElementFixture.h"
#include "model/DataSource.h"
#include "persist/Archive.h"
#include "render/Colors.h"

using namespace elements_test;

namespace {

// The record as 4-byte little-endian words.
std::vector<int32_t> Words(CMemoryArchive& archive) {
  // The size is taken before Rewind(false) turns the archive from writing to reading.
  // SerializeBytes works both ways, so here it fills the buffer instead of storing it.
  const size_t n = archive.WrittenBytes();
  std::vector<uint8_t> bytes(n);
  archive.Rewind(false);
  archive.SerializeBytes(bytes.data(), n);
  // The division drops a tail of one to three bytes; a record made of 4-byte fields loses nothing.
  std::vector<int32_t> words(n / 4);
  // Putting the bytes together by shifts gives the same words whatever the host's byte order: 0F
  // 0F 00 00 becomes 0x0F0F. The top byte is made unsigned first, so that a value of 0x80 or more
  // is not shifted into the sign bit of an int.
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<int32_t>(bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                                    static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
  return words;
}

// Copies the bytes with memcpy, as reading a float through an int pointer is undefined behaviour.
// Stored floats can then be compared exactly as words: 0.5f gives 0x3F000000.
int32_t Bits(float value) {
  int32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The tests below repeat these numbers as literals, by position in the record and by field after
// loading, so a changed value here must be changed there too.
void MakeDistinct(C3DBarDataElement& bar) {
  bar.BuiltHeight = 3.5f;
  bar.BarWidth = 0.6f;
  bar.BarCornerRadius = 0.45f;
  bar.BarTopRadius = 0.35f;
  bar.BarBevelSteps = 11;
  bar.ForAllBars = 0;
  // Four different numbers in a row, so that a swapped pair or a swapped order within a pair shows
  // up in words 6 to 9 of the full record.
  bar.SetIdentityPair(2, 3);
  bar.SetDataAddress(4, 5);
  bar.SeriesLinePattern = 0;
  bar.SetLinePattern(0x0F0F, 2.5f, 3);
  bar.SetLineColor(0.25f, 0.5f, 0.75f);
  bar.SetTextColor(0.5f, 0.0f, 0.5f);
  bar.FillColor1[0] = 0.125f;
  bar.DrawPass = 0;
  bar.Movable = 0;
  bar.RelRect = {0.1, 0.9, 0.8, 0.2};
}

}  // namespace

class DataElementPersistTest : public DataElementTest {};

TEST_F(DataElementPersistTest, RecordRunsClassLevelsDataFieldsElementLevelThenSeriesLine) {
  Chart = MakeChart(kBarStyle);
  C3DBarDataElement bar(kClass3DBarDataElement, kWholeParent, Chart, Chart);
  MakeDistinct(bar);
  // Replaces the 0 from MakeDistinct, which could not be told from other zero words at the end of
  // the record.
  bar.SeriesLinePattern = 7;  // a value to find

  CMemoryArchive archive(1024);
  archive.Rewind(true);
  ASSERT_EQ(bar.Serialize(archive), 0);
  std::vector<int32_t> words = Words(archive);
  // Keeps the fixed indexes below, 0 to 9 from the front and the last two from the back, inside
  // the vector.
  ASSERT_GT(words.size(), 12u);
  const int32_t expectedHead[] = {Bits(3.5f), Bits(0.6f), Bits(0.45f), Bits(0.35f), 11,
                                  0,          2,          3,           4,           5};
  for (size_t i = 0; i < std::size(expectedHead); ++i) EXPECT_EQ(words[i], expectedHead[i]) << i;
  // The element level ends with the object level's end marker; the series line follows.
  EXPECT_EQ(words[words.size() - 2], kMarkerObjectEnd);
  EXPECT_EQ(words.back(), 7);

  // Properties only: no identity, no switches; the point's look after the series line.
  archive.Rewind(true);
  // The same archive is written again from its start. The checks that count from the end rely on
  // WrittenBytes covering just this second record.
  archive.SetPropertiesOnly(1);
  ASSERT_EQ(bar.Serialize(archive), 0);
  words = Words(archive);
  EXPECT_EQ(words[4], 11);
  EXPECT_EQ(words[5], 0);
  // In the full record word 6 is the series number 2. With the four identity and address words
  // left out, the text colour moves up to this place.
  EXPECT_EQ(words[6], Bits(0.5f));  // text colour follows at once
  // Look of a point that is not there: inherit both, colour 0, no texture.
  ASSERT_GE(words.size(), 6u);
  // The tail is counted from the back, so the test does not depend on the length of the levels in
  // between.
  const size_t n = words.size();
  EXPECT_EQ(words[n - 6], kMarkerObjectEnd);
  // The last word of a full record is now fifth from the end, because the four words of the look
  // come after it.
  EXPECT_EQ(words[n - 5], 7);
  EXPECT_EQ(words[n - 4], 1);
  EXPECT_EQ(words[n - 3], 1);
  EXPECT_EQ(words[n - 2], 0);
  EXPECT_EQ(words[n - 1], 0);
}

TEST_F(DataElementPersistTest, FullAndPropertiesOnlyRecordsRoundTrip) {
  Chart = MakeChart(kBarStyle);
  C3DBarDataElement source(kClass3DBarDataElement, kWholeParent, Chart, Chart);
  MakeDistinct(source);

  CMemoryArchive archive(1024);
  archive.Rewind(true);
  ASSERT_EQ(source.Serialize(archive), 0);
  C3DBarDataElement copy(kClass3DBarDataElement, kWholeParent, Chart, Chart);
  // Marks the copy as already built, so that the 0 expected after loading proves that reading a
  // record discards the built geometry.
  copy.GeometryBuilt = 1;
  archive.Rewind(false);
  ASSERT_EQ(copy.Serialize(archive), 0);
  EXPECT_FALSE(archive.HasFailed());
  EXPECT_FLOAT_EQ(copy.BuiltHeight, 3.5f);
  EXPECT_FLOAT_EQ(copy.BarWidth, 0.6f);
  EXPECT_FLOAT_EQ(copy.BarCornerRadius, 0.45f);
  EXPECT_FLOAT_EQ(copy.BarTopRadius, 0.35f);
  EXPECT_EQ(copy.BarBevelSteps, 11);
  EXPECT_EQ(copy.ForAllBars, 0);
  EXPECT_TRUE(copy.IsShowing(2, 3));
  EXPECT_EQ(copy.DataSeries, 4);
  EXPECT_EQ(copy.DataPoint, 5);
  EXPECT_EQ(copy.SeriesLinePattern, 0);
  EXPECT_EQ(copy.LinePattern, 0x0F0F);
  EXPECT_FLOAT_EQ(copy.LineWidth, 2.5f);
  EXPECT_EQ(copy.LineFactor, 3);
  EXPECT_FLOAT_EQ(copy.LineColor[2], 0.75f);
  EXPECT_FLOAT_EQ(copy.TextColor[0], 0.5f);
  EXPECT_FLOAT_EQ(copy.FillColor1[0], 0.125f);
  EXPECT_EQ(copy.Movable, 0);
  EXPECT_EQ(copy.RelRect, source.RelRect);
  EXPECT_EQ(copy.GeometryBuilt, 0);

  // Properties only: the looks travel, identity and switches stay.
  C3DBarDataElement target(kClass3DBarDataElement, kWholeParent, Chart, Chart);
  // Differs from the source's pair (2, 3), so an identity that travelled with the properties would
  // be noticed.
  target.SetIdentityPair(9, 9);
  archive.Rewind(true);
  archive.SetPropertiesOnly(1);
  // Each side names its partner: the writer passes the reader and the reader passes the writer.
  // Both must arrive at the same shared levels, or the reader would expect other fields than were
  // written.
  ASSERT_EQ(source.SerializeShared(archive, &target), 0);
  archive.Rewind(false);
  ASSERT_EQ(target.SerializeShared(archive, &source), 0);
  EXPECT_FALSE(archive.HasFailed());
  EXPECT_TRUE(target.IsShowing(9, 9));
  // The source has 0 here, so 1 shows that the target kept its own switch.
  EXPECT_EQ(target.Movable, 1);
  EXPECT_EQ(target.RelRect, kWholeParent);
  EXPECT_FLOAT_EQ(target.BarCornerRadius, 0.45f);
  EXPECT_EQ(target.LinePattern, 0x0F0F);
  EXPECT_EQ(target.SeriesLinePattern, 0);

  // Between a bar and a pie slice only the data element level is shared.
  C3DPieDataElement slice(kClass3DPieDataElement, kWholeParent, Chart, Chart);
  archive.Rewind(true);
  ASSERT_EQ(source.SerializeShared(archive, &slice), 0);
  archive.Rewind(false);
  ASSERT_EQ(slice.SerializeShared(archive, &source), 0);
  // Nothing may be left over: had the bar written its own fields for a slice, the slice would not
  // have consumed them.
  EXPECT_EQ(archive.RemainingBytes(), 0u);
  EXPECT_EQ(slice.LinePattern, 0x0F0F);
}

TEST_F(DataElementPersistTest, DamagedRecordsFailWithoutHarm) {
  Chart = MakeChart(kBarStyle);
  C3DBarDataElement source(kClass3DBarDataElement, kWholeParent, Chart, Chart);
  MakeDistinct(source);
  CMemoryArchive archive(1024);
  archive.Rewind(true);
  ASSERT_EQ(source.Serialize(archive), 0);
  std::vector<int32_t> words = Words(archive);

  // The cuts fall among the four leading floats (3), between the identity pair and the data
  // address (8), in the middle, and just before the closing series line, where a single word is
  // missing.
  for (size_t keep : {size_t{3}, size_t{8}, words.size() / 2, words.size() - 1}) {
    SCOPED_TRACE(keep);
    CMemoryArchive cut(1024);
    cut.Rewind(true);
    for (size_t i = 0; i < keep; ++i) cut.SerializeInt(words[i]);
    cut.Rewind(false);
    // A new target for each cut, so that no pass starts from fields half filled by the one before.
    C3DBarDataElement target(kClass3DBarDataElement, kWholeParent, Chart, Chart);
    EXPECT_NE(target.Serialize(cut), 0);
  }
}

TEST_F(DataElementPersistTest, PastingPropertiesCarriesBevelAndThePointsLook) {
  MakeTextures({{"red.bmp", 0x0000FF}});
  const int sourceId = AddValues({{5, 6}}, 2, 0, 10, 1);
  auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, sourceId);
  CDataSource* data = group->GetDataSource();
  const int red = Window->AcquireTexture("red.bmp");
  ASSERT_NE(red, 0);
  int replaced = 0, inherit = 0;
  // Only point 0 gets the texture and the fill; whatever point 1 shows of them later must have
  // come through the paste.
  ASSERT_EQ(data->SetPointTexture(0, 0, red, replaced, inherit), 0);
  ASSERT_EQ(data->SetPointFill(0, 0, 0x00336699, 0, kFillSingleColor), 0);
  Paint(Chart);
  Paint(Chart);  // numbers without gaps

  auto* from = ElementOf<ProbedBar>(*group, 0, 0);
  auto* to = ElementOf<ProbedBar>(*group, 0, 1);
  ASSERT_TRUE(from && to);
  from->BarCornerRadius = 0.9f;
  from->BarBevelSteps = 3;
  from->ForAllBars = 0;

  CPopupMenu menu;
  from->BuildContextMenu(menu);
  from->OnContextCommand(from->MenuId(kMenuCopy), 0, 0);
  CPopupMenu other;
  // This menu is built after the copy, when there is something to paste.
  to->BuildContextMenu(other);
  to->OnContextCommand(to->MenuId(kMenuPaste), 0, 0);

  EXPECT_FLOAT_EQ(to->BarCornerRadius, 0.9f);
  EXPECT_EQ(to->BarBevelSteps, 3);
  CDataPoint pasted;
  // The element was fetched with (0, 1) and its point is read with (1, 0): the two calls take
  // series and position in opposite order.
  ASSERT_EQ(data->GetPoint(1, 0, pasted), 0);
  EXPECT_EQ(pasted.Color1, 0x00336699u);
  EXPECT_EQ(pasted.InheritFill, 0);
  EXPECT_EQ(pasted.InheritTexture, 0);
  EXPECT_EQ(pasted.Texture, red);
  // Both points hold the picture now.
  EXPECT_EQ(Window->TextureTable.ReferenceCount(red), 2);
  // The next draw shows the pasted look.
  EXPECT_EQ(to->TextureId, red);
}
