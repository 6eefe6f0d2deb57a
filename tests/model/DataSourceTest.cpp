/*
 * Exercises an in-memory store of chart data: series of points, labels and names for three axes,
 * and the rules by which points take colour and texture from their series. Each test builds its
 * own source, changes it through the setters and reads it back through the getters, which return 0
 * or an error code and hand values out through reference arguments. Those arguments are usually
 * preloaded with a value the call would not produce, so a getter that writes nothing is noticed.
 * The point tests mostly pass the point index before the series index, while AppendPoint and
 * AddSeries work from the series side.
 */
#include "model/DataSource.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/Errors.h"

namespace {

// With a null label SetLabel is not called at all, so the point keeps whatever label state its
// constructor gave it.
CDataPoint MakePoint(double x, double y, const char* label = nullptr) {
  CDataPoint point;
  point.X = x;
  point.Y = y;
  if (label != nullptr) point.SetLabel(label);
  return point;
}

// X values of a series, in order, read through GetPoint.
std::vector<double> SeriesX(const CDataSource& source, int s) {
  std::vector<double> xs;
  int count = 0;
  // A missing series and a series without points both come back as an empty vector, so callers
  // that care must check the series separately.
  if (source.GetPointCount(s, count, 1) != 0) return xs;
  for (int p = 0; p < count; ++p) {
    CDataPoint point;
    // The point index comes first and the series second. EXPECT is used because ASSERT returns
    // without a value and cannot stand in a function that returns a vector.
    EXPECT_EQ(source.GetPoint(p, s, point), 0);
    xs.push_back(point.X);
  }
  return xs;
}

// Texts longer than 63 characters would be cut by the buffer. The "#" start value makes an
// untouched buffer differ from an empty label, and the optional code tells failure apart from
// text.
std::string Label(const CDataSource& source, int position, int axis, int* code = nullptr) {
  char buffer[64] = "#";
  const int result = source.GetLabel(buffer, sizeof(buffer), position, axis);
  if (code != nullptr) *code = result;
  return buffer;
}

TEST(DataSource, NewSourceIsEmpty) {
  CDataSource source;
  // Starting at -1 proves that the 0 read below was written by the call.
  int count = -1;
  EXPECT_EQ(source.GetSeriesCount(count, 1), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(source.GetMaxPointCount(count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(source.GetSourceId(), 0);

  char buffer[8] = "junk";
  EXPECT_EQ(source.GetTitle(buffer, sizeof(buffer)), ERR_NO_STRING);
  EXPECT_STREQ(buffer, "");
  // The buffer is refilled before the next getter, since the empty string left by the previous one
  // would hide a getter that writes nothing.
  std::strcpy(buffer, "junk");
  EXPECT_EQ(source.GetSecondaryText(buffer, sizeof(buffer)), ERR_NO_STRING);
  EXPECT_STREQ(buffer, "");
  for (int axis = 0; axis < 3; ++axis) {
    std::strcpy(buffer, "junk");
    EXPECT_EQ(source.GetAxisName(buffer, sizeof(buffer), axis), ERR_NO_STRING);
    EXPECT_STREQ(buffer, "");
    // Both limits start at 1.0 so that the zeros can only come from GetAxisRange.
    double minimum = 1.0, maximum = 1.0;
    EXPECT_EQ(source.GetAxisRange(minimum, maximum, axis), 0);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 0.0);
    // On an axis without labels even position 0 is out of range, because valid positions run from
    // 0 to count - 1.
    EXPECT_EQ(source.GetLabel(buffer, sizeof(buffer), 0, axis), ERR_BAD_LABEL_POS);
  }
}

TEST(DataSource, CopyOutRules) {
  CDataSource source;
  ASSERT_EQ(source.SetTitle("Hello"), 0);

  // There is no terminator among these eight bytes, so until a getter has written one the buffer
  // may only be checked byte by byte, not as a string.
  char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(source.GetTitle(buffer, 0), ERR_ZERO_LENGTH);
  EXPECT_EQ(buffer[0], 'x');

  EXPECT_EQ(source.GetTitle(buffer, 3), 0);  // two characters and the terminator
  EXPECT_STREQ(buffer, "He");
  // With a maximum of 3 the call may touch indices 0 to 2 only: 'H', 'e' and the terminator. Index
  // 3 still holding 'x' shows that the rest is not padded.
  EXPECT_EQ(buffer[3], 'x');

  EXPECT_EQ(source.GetTitle(buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "Hello");

  // An empty text is a text; null clears it.
  ASSERT_EQ(source.SetTitle(""), 0);
  EXPECT_EQ(source.GetTitle(buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "");
  ASSERT_EQ(source.SetTitle(nullptr), 0);
  EXPECT_EQ(source.GetTitle(buffer, sizeof(buffer)), ERR_NO_STRING);

  // "second" and "Y Axis" both need seven bytes with the terminator, so they fit the eight-byte
  // buffer uncut.
  ASSERT_EQ(source.SetSecondaryText("second"), 0);
  ASSERT_EQ(source.SetAxisName("Y Axis", 1), 0);
  EXPECT_EQ(source.GetSecondaryText(buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "second");
  EXPECT_EQ(source.GetAxisName(buffer, sizeof(buffer), 1), 0);
  EXPECT_STREQ(buffer, "Y Axis");
  // Axis names are separate: naming axis 1 leaves axis 0 without a text.
  EXPECT_EQ(source.GetAxisName(buffer, sizeof(buffer), 0), ERR_NO_STRING);
}

// Two series: series 0 has three points, series 1 none; one X label, no Y or Z labels.
class DataSourceErrors : public testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the table below never runs
  // against a half-built source.
  void SetUp() override {
    ASSERT_EQ(source.AddSeries(3), 0);
    ASSERT_EQ(source.AddSeries(0), 0);
    ASSERT_EQ(source.AppendLabel(0, "a"), 0);
  }
  // GoogleTest creates a new fixture object for each test, so changes to this source do not carry
  // over.
  CDataSource source;
};

TEST_F(DataSourceErrors, BadIndicesAndAxesGiveTheirCodes) {
  CDataPoint point;
  int texture = 0, inherit = 0, count = 0, fill = 0;
  PackedColor c1 = 0, c2 = 0;
  // These stay uninitialised because they serve only as output arguments of calls that must fail,
  // and nothing reads them afterwards.
  float fr, fg, fb;
  uint8_t br, bg, bb;
  double lo, hi;
  const char* text = nullptr;
  char buffer[16];

  // The call is stored as a function so that it runs in the loop below and not while the table is
  // being built. The expected codes are plain numbers, which pins the values themselves and not
  // just the names of the constants.
  struct Case {
    const char* what;
    std::function<int()> call;
    int expected;
  };
  // The lambdas capture by reference, so every row works on the same source and the same output
  // variables. This holds together only because a rejected call must leave the source as it was; a
  // row that succeeded could shift the result of later rows.
  const std::vector<Case> cases = {
      // Point operations without their own series check: 6 for a missing series or point.
      {"GetPointTexture bad series", [&] { return source.GetPointTexture(0, 2, texture); }, 6},
      {"GetPointTexture bad point", [&] { return source.GetPointTexture(3, 0, texture); }, 6},
      {"SetPointTexture negative series",
       [&] { return source.SetPointTexture(0, -1, 5, texture, inherit); }, 6},
      {"GetPointColor empty series", [&] { return source.GetPointColor(0, 1, c1); }, 6},
      {"GetPointColorF negative point",
       [&] { return source.GetPointColorF(-1, 0, fr, fg, fb); }, 6},
      {"GetPointColorB bad series", [&] { return source.GetPointColorB(0, 9, br, bg, bb); }, 6},
      {"SetPointColor bad point", [&] { return source.SetPointColor(3, 0, 1); }, 6},
      {"SetPointColorF bad series", [&] { return source.SetPointColorF(0, 2, 1, 1, 1); }, 6},
      {"SetPointColorB bad point", [&] { return source.SetPointColorB(7, 0, 1, 1, 1); }, 6},
      {"SetPointFill bad series", [&] { return source.SetPointFill(0, 5, 1, 2, 40); }, 6},
      {"GetPointFill bad point", [&] { return source.GetPointFill(3, 0, c1, c2, fill); }, 6},
      {"InheritPointTexture bad series", [&] { return source.InheritPointTexture(0, 2); }, 6},
      {"InheritPointFill bad point", [&] { return source.InheritPointFill(-1, 0); }, 6},
      {"SetPointExploded bad series", [&] { return source.SetPointExploded(0, -3, 1); }, 6},
      {"SetPointLabel bad point", [&] { return source.SetPointLabel(3, 0, "x"); }, 6},
      // Point operations that name a missing series with 7.
      {"GetPoint bad series", [&] { return source.GetPoint(0, 2, point); }, 7},
      {"GetPoint bad point", [&] { return source.GetPoint(3, 0, point); }, 6},
      {"GetPoint empty series", [&] { return source.GetPoint(0, 1, point); }, 6},
      {"SetPoint bad series", [&] { return source.SetPoint(0, -1, point); }, 7},
      {"SetPoint bad point", [&] { return source.SetPoint(-1, 0, point); }, 6},
      {"AppendPoint bad series", [&] { return source.AppendPoint(2, point); }, 7},
      {"DeletePoint bad series", [&] { return source.DeletePoint(0, 2); }, 7},
      {"DeletePoint bad point", [&] { return source.DeletePoint(3, 0); }, 6},
      {"InsertPoint bad series", [&] { return source.InsertPoint(0, 2, point); }, 7},
      {"InsertPoint at the end", [&] { return source.InsertPoint(3, 0, point); }, 6},
      {"InsertPoint negative", [&] { return source.InsertPoint(-1, 0, point); }, 6},
      // Series operations.
      {"GetSeriesTexture", [&] { return source.GetSeriesTexture(2, texture); }, 7},
      {"SetSeriesTexture", [&] { return source.SetSeriesTexture(-1, 1, texture); }, 7},
      {"GetSeriesColor", [&] { return source.GetSeriesColor(2, c1); }, 7},
      {"GetSeriesColorF", [&] { return source.GetSeriesColorF(2, fr, fg, fb); }, 7},
      {"GetSeriesColorB", [&] { return source.GetSeriesColorB(2, br, bg, bb); }, 7},
      {"SetSeriesColor", [&] { return source.SetSeriesColor(2, 1); }, 7},
      {"SetSeriesColorF", [&] { return source.SetSeriesColorF(2, 1, 1, 1); }, 7},
      {"SetSeriesColorB", [&] { return source.SetSeriesColorB(2, 1, 1, 1); }, 7},
      {"GetPointCount", [&] { return source.GetPointCount(2, count, 1); }, 7},
      {"DeleteSeries", [&] { return source.DeleteSeries(2); }, 7},
      {"InheritSeriesStyle", [&] { return source.InheritSeriesStyle(-1); }, 7},
      {"SetSeriesFill", [&] { return source.SetSeriesFill(2, 1, 2, 40); }, 7},
      {"GetSeriesFill", [&] { return source.GetSeriesFill(2, c1, c2, fill); }, 7},
      // Axes: 10 comes before any position check.
      {"GetAxisRange", [&] { return source.GetAxisRange(lo, hi, 3); }, 10},
      {"SetAxisRange", [&] { return source.SetAxisRange(0, 1, -1); }, 10},
      {"SetAxisName", [&] { return source.SetAxisName("x", 3); }, 10},
      {"GetAxisName", [&] { return source.GetAxisName(buffer, sizeof(buffer), 3); }, 10},
      {"AppendLabel", [&] { return source.AppendLabel(3, "x"); }, 10},
      {"InsertLabel", [&] { return source.InsertLabel(99, 3); }, 10},
      {"DeleteLabel", [&] { return source.DeleteLabel(99, -1); }, 10},
      {"SetLabel", [&] { return source.SetLabel("x", 99, 3); }, 10},
      {"GetLabelPtr", [&] { return source.GetLabelPtr(text, 99, 3); }, 10},
      {"GetLabel", [&] { return source.GetLabel(buffer, sizeof(buffer), 99, 3); }, 10},
      {"CreateLabels", [&] { return source.CreateLabels(2, 3); }, 10},
      {"DeleteLabels", [&] { return source.DeleteLabels(-1); }, 10},
      // Label positions.
      {"InsertLabel past the end", [&] { return source.InsertLabel(2, 0); }, 11},
      {"InsertLabel negative", [&] { return source.InsertLabel(-1, 0); }, 11},
      {"DeleteLabel at count", [&] { return source.DeleteLabel(1, 0); }, 11},
      {"DeleteLabel on empty axis", [&] { return source.DeleteLabel(0, 2); }, 11},
      {"SetLabel at count", [&] { return source.SetLabel("x", 1, 0); }, 11},
      {"GetLabelPtr at count", [&] { return source.GetLabelPtr(text, 1, 0); }, 11},
      {"GetLabel negative", [&] { return source.GetLabel(buffer, sizeof(buffer), -1, 0); }, 11},
  };
  // EXPECT lets the loop go on after a wrong code, and the text of the row names the call in the
  // output.
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;

  // None of the failures changed anything.
  EXPECT_EQ(SeriesX(source, 0), (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(source.GetSeriesCount(count, 1), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Label(source, 0, 0), "a");
  // With one label, position 1 is the end and valid for an insert, while the table shows 11 for
  // deleting, setting or reading there and for inserting at 2.
  EXPECT_EQ(source.InsertLabel(1, 0), 0);  // position = count is the end
}

TEST(DataSource, LabelListEdits) {
  CDataSource source;
  ASSERT_EQ(source.AppendLabel(0, "a"), 0);
  ASSERT_EQ(source.AppendLabel(0, "b"), 0);
  ASSERT_EQ(source.AppendLabel(0, "c"), 0);
  ASSERT_EQ(source.AppendLabel(0, "d"), 0);
  EXPECT_EQ(Label(source, 3, 0), "d");

  // An inserted label has no text: reading it is a bad position.
  ASSERT_EQ(source.InsertLabel(0, 0), 0);
  int code = 0;
  Label(source, 0, 0, &code);
  EXPECT_EQ(code, ERR_BAD_LABEL_POS);
  // The start text shows that a failing GetLabelPtr leaves the caller's pointer alone.
  const char* text = "unchanged";
  EXPECT_EQ(source.GetLabelPtr(text, 0, 0), ERR_BAD_LABEL_POS);
  EXPECT_STREQ(text, "unchanged");
  EXPECT_EQ(Label(source, 1, 0), "a");
  EXPECT_EQ(Label(source, 4, 0), "d");

  // Setting a text fills the existing entry and moves no other label.
  ASSERT_EQ(source.SetLabel("front", 0, 0), 0);
  ASSERT_EQ(source.GetLabelPtr(text, 0, 0), 0);
  EXPECT_STREQ(text, "front");
  // The list is now front, a, (no text), b, c, d, so the new entry is at 2 and "d" at 5.
  ASSERT_EQ(source.InsertLabel(2, 0), 0);  // between "a" and "b"
  ASSERT_EQ(source.SetLabel("mid", 2, 0), 0);
  // The last label goes first, because deleting the head would already have moved "d" from 5 to 4.
  ASSERT_EQ(source.DeleteLabel(5, 0), 0);  // the last one, "d"
  ASSERT_EQ(source.DeleteLabel(0, 0), 0);  // the head
  std::vector<std::string> labels;
  for (int i = 0; i < 4; ++i) labels.push_back(Label(source, i, 0));
  EXPECT_EQ(labels, (std::vector<std::string>{"a", "mid", "b", "c"}));
  // Four labels remain, so position 4 equals the count and is out of range.
  Label(source, 4, 0, &code);
  EXPECT_EQ(code, ERR_BAD_LABEL_POS);

  // max = 0 writes nothing, whatever the label.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(source.GetLabel(buffer, 0, 0, 0), ERR_ZERO_LENGTH);
  EXPECT_EQ(buffer[0], 'x');
  // A maximum of 2 leaves room for one character of "mid" and the terminator.
  EXPECT_EQ(source.GetLabel(buffer, 2, 1, 0), 0);
  EXPECT_STREQ(buffer, "m");

  // Axes keep separate lists.
  EXPECT_EQ(source.AppendLabel(2, "series"), 0);
  EXPECT_EQ(Label(source, 0, 2), "series");
  Label(source, 0, 1, &code);
  EXPECT_EQ(code, ERR_BAD_LABEL_POS);

  // A label set to null loses its text.
  ASSERT_EQ(source.SetLabel(nullptr, 0, 2), 0);
  Label(source, 0, 2, &code);
  EXPECT_EQ(code, ERR_BAD_LABEL_POS);
}

// Removing the last entry must leave a list that can be used again: a second delete is refused,
// and a new label starts at position 0.
TEST(DataSource, DeletingTheOnlyLabelEmptiesTheList) {
  CDataSource source;
  ASSERT_EQ(source.AppendLabel(1, "only"), 0);
  ASSERT_EQ(source.DeleteLabel(0, 1), 0);
  EXPECT_EQ(source.DeleteLabel(0, 1), ERR_BAD_LABEL_POS);
  EXPECT_EQ(source.AppendLabel(1, "again"), 0);
  EXPECT_EQ(Label(source, 0, 1), "again");
}

TEST(DataSource, CreateLabelsReplacesTheList) {
  CDataSource source;
  ASSERT_EQ(source.AppendLabel(0, "old"), 0);
  // Three entries without text take the place of "old", so reading position 0 fails instead of
  // returning the former label.
  ASSERT_EQ(source.CreateLabels(3, 0), 0);
  int code = 0;
  for (int i = 0; i < 3; ++i) {
    Label(source, i, 0, &code);
    EXPECT_EQ(code, ERR_BAD_LABEL_POS) << "label " << i << " should have no text";
    // SetLabel accepts these positions although reading them just failed, which separates an entry
    // without text from a missing entry.
    EXPECT_EQ(source.SetLabel("t", i, 0), 0);
  }
  // Position 3 is refused, so exactly three entries were made and nothing was kept from the old
  // list.
  EXPECT_EQ(source.SetLabel("t", 3, 0), ERR_BAD_LABEL_POS);

  // No labels for a count <= 0, and the count is 0 rather than negative.
  ASSERT_EQ(source.CreateLabels(-2, 0), 0);
  EXPECT_EQ(source.DeleteLabel(0, 0), ERR_BAD_LABEL_POS);
  // Position 0 is a valid insert only if the count is exactly 0. The list then holds one label, so
  // 1 would be the last position accepted and 2 is past the end.
  EXPECT_EQ(source.InsertLabel(0, 0), 0);
  EXPECT_EQ(source.InsertLabel(2, 0), ERR_BAD_LABEL_POS);

  ASSERT_EQ(source.DeleteLabels(0), 0);
  EXPECT_EQ(source.DeleteLabel(0, 0), ERR_BAD_LABEL_POS);
}

TEST(DataSource, PointColourInheritsUntilSetAndAfterInheritPointFill) {
  CDataSource source;
  ASSERT_EQ(source.AddSeries(2), 0);
  // The lowest byte of a packed colour is red, so the series runs from red 0x0000FF to green
  // 0x00FF00 with fill 13.
  ASSERT_EQ(source.SetSeriesFill(0, 0x0000FF, 0x00FF00, 13), 0);

  PackedColor color = 0, color2 = 0;
  int fill = 0;
  // Nothing was set on the point itself, so the getter resolves the colour through the series.
  ASSERT_EQ(source.GetPointColor(1, 0, color), 0);
  EXPECT_EQ(color, 0x0000FFu);
  ASSERT_EQ(source.GetPointFill(1, 0, color, color2, fill), 0);
  EXPECT_EQ(color2, 0x00FF00u);
  EXPECT_EQ(fill, 13);

  // Setting one colour ends inheritance for the whole fill. The second colour and the fill style
  // therefore change too, from the series' 0x00FF00 and 13 to the point's own 0 and 40.
  ASSERT_EQ(source.SetPointColor(1, 0, 0x123456), 0);
  ASSERT_EQ(source.GetPointColor(1, 0, color), 0);
  EXPECT_EQ(color, 0x123456u);
  ASSERT_EQ(source.GetPointFill(1, 0, color, color2, fill), 0);
  EXPECT_EQ(color, 0x123456u);
  EXPECT_EQ(color2, 0u);
  EXPECT_EQ(fill, 40);
  ASSERT_EQ(source.GetPointColor(0, 0, color), 0);  // the neighbour still inherits
  EXPECT_EQ(color, 0x0000FFu);

  // Only the choice of source changes here: the getter returns the series colour again, while the
  // stored record keeps 0x123456.
  ASSERT_EQ(source.InheritPointFill(1, 0), 0);
  ASSERT_EQ(source.GetPointColor(1, 0, color), 0);
  EXPECT_EQ(color, 0x0000FFu);
  CDataPoint point;
  // GetPoint hands out the raw record, whereas GetPointColor gives the colour after inheritance,
  // so the two differ for a point that inherits.
  ASSERT_EQ(source.GetPoint(1, 0, point), 0);
  EXPECT_EQ(point.Color1, 0x123456u);  // the own colour is kept

  // SetPointFill also ends inheritance, and all three values now come from the point.
  ASSERT_EQ(source.SetPointFill(0, 0, 0x111111, 0x222222, 31), 0);
  ASSERT_EQ(source.GetPointFill(0, 0, color, color2, fill), 0);
  EXPECT_EQ(color, 0x111111u);
  EXPECT_EQ(color2, 0x222222u);
  EXPECT_EQ(fill, 31);

  uint8_t r, g, b;
  // The bytes 1, 2 and 3 are packed as 1 + 2 * 256 + 3 * 65536, which is 0x030201.
  ASSERT_EQ(source.SetPointColorB(0, 0, 1, 2, 3), 0);
  ASSERT_EQ(source.GetPointColor(0, 0, color), 0);
  EXPECT_EQ(color, 0x030201u);
  ASSERT_EQ(source.GetPointColorB(0, 0, r, g, b), 0);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(b, 3);
}

TEST(DataSource, FloatColourConversion) {
  CDataSource source;
  ASSERT_EQ(source.AddSeries(1), 0);
  PackedColor color = 0;
  // Channels are scaled by 255 and truncated, not rounded: 0.5 gives 127.5 and is stored as 127,
  // or 0x7F.
  ASSERT_EQ(source.SetPointColorF(0, 0, 1.0f, 0.5f, 0.0f), 0);
  ASSERT_EQ(source.GetPointColor(0, 0, color), 0);
  EXPECT_EQ(color, 0x00007FFFu);  // red 255, green 127, blue 0

  // Out of range: truncated, low 8 bits kept; values with no integer part give 0.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Truncation goes toward zero, so -0.5 * 255 = -127.5 becomes -127 and not -128.
  ASSERT_EQ(source.SetSeriesColorF(0, 2.0f, -0.5f, 1.0f / 255.0f), 0);
  ASSERT_EQ(source.GetSeriesColor(0, color), 0);
  EXPECT_EQ(color, 0x0181FEu);  // 510 -> 254, -127 -> 0x81, 1
  ASSERT_EQ(source.SetSeriesColorF(0, inf, nan, 1e30f), 0);
  ASSERT_EQ(source.GetSeriesColor(0, color), 0);
  // The mask keeps the red and green bytes, which were fed infinity and NaN. The blue byte, fed
  // 1e30, is not checked.
  EXPECT_EQ(color & 0xFFFFu, 0u);

  // Reading a colour as floats and writing it back keeps every byte.
  for (int v = 0; v < 256; ++v) {
    const auto byte = static_cast<uint8_t>(v);
    ASSERT_EQ(source.SetSeriesColorB(0, byte, byte, static_cast<uint8_t>(255 - v)), 0);
    float r, g, b;
    ASSERT_EQ(source.GetSeriesColorF(0, r, g, b), 0);
    EXPECT_FLOAT_EQ(r, v / 255.0f);
    ASSERT_EQ(source.SetSeriesColorF(0, r, g, b), 0);
    uint8_t rb, gb, bb;
    ASSERT_EQ(source.GetSeriesColorB(0, rb, gb, bb), 0);
    ASSERT_EQ(rb, v);
    ASSERT_EQ(gb, v);
    ASSERT_EQ(bb, 255 - v);
  }
}

TEST(DataSource, TexturesInheritFromTheSeries) {
  CDataSource source;
  ASSERT_EQ(source.AddSeries(2), 0);
  int old = -1, oldInherit = -1, texture = -1;
  // The setter hands back the texture it replaces; the start value of -1 shows that the 0 was
  // really written.
  ASSERT_EQ(source.SetSeriesTexture(0, 7, old), 0);
  EXPECT_EQ(old, 0);
  ASSERT_EQ(source.GetPointTexture(0, 0, texture), 0);
  EXPECT_EQ(texture, 7);

  // The old value is the point's own stored 0, not the 7 it was showing through inheritance, and
  // the separate flag reports that it was inheriting. A caller needs both to restore the former
  // state.
  ASSERT_EQ(source.SetPointTexture(0, 0, 9, old, oldInherit), 0);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(oldInherit, 1);
  ASSERT_EQ(source.GetPointTexture(0, 0, texture), 0);
  EXPECT_EQ(texture, 9);
  ASSERT_EQ(source.SetPointTexture(0, 0, 11, old, oldInherit), 0);
  EXPECT_EQ(old, 9);
  EXPECT_EQ(oldInherit, 0);

  // Dropping the own texture makes the series' 7 visible again.
  ASSERT_EQ(source.InheritPointTexture(0, 0), 0);
  ASSERT_EQ(source.GetPointTexture(0, 0, texture), 0);
  EXPECT_EQ(texture, 7);

  // Point 1 gets a texture and a colour of its own, so that InheritSeriesStyle has something to
  // reset.
  ASSERT_EQ(source.SetPointTexture(1, 0, 5, old, oldInherit), 0);
  ASSERT_EQ(source.SetPointColor(1, 0, 0x010203), 0);
  ASSERT_EQ(source.InheritSeriesStyle(0), 0);
  CDataPoint point;
  ASSERT_EQ(source.GetPoint(1, 0, point), 0);
  // The style reset clears the stored texture to 0 and turns both inherit flags on, yet leaves the
  // stored colour in place.
  EXPECT_EQ(point.Texture, 0);
  EXPECT_EQ(point.InheritTexture, 1);
  EXPECT_EQ(point.InheritFill, 1);
  EXPECT_EQ(point.Color1, 0x010203u);
  // The returned 7 shows that resetting the points did not touch the series' own texture.
  ASSERT_EQ(source.SetSeriesTexture(0, 0, old), 0);
  EXPECT_EQ(old, 7);
}

TEST(DataSource, InsertAndDeletePointsAtTheEdges) {
  CDataSource source;
  ASSERT_EQ(source.AddSeries(0), 0);

  // Into an empty series any position appends.
  ASSERT_EQ(source.InsertPoint(5, 0, MakePoint(2, 0)), 0);
  ASSERT_EQ(source.AppendPoint(0, MakePoint(4, 0)), 0);
  ASSERT_EQ(source.InsertPoint(0, 0, MakePoint(1, 0)), 0);  // front
  ASSERT_EQ(source.InsertPoint(2, 0, MakePoint(3, 0)), 0);  // in front of the last
  EXPECT_EQ(SeriesX(source, 0), (std::vector<double>{1, 2, 3, 4}));
  // Unlike InsertLabel, InsertPoint refuses a position equal to the count; a point goes at the end
  // through AppendPoint.
  EXPECT_EQ(source.InsertPoint(4, 0, MakePoint(9, 0)), ERR_BAD_POINT);

  ASSERT_EQ(source.DeletePoint(0, 0), 0);
  // After the first delete the list is {2, 3, 4}, so index 2 is now the last point.
  ASSERT_EQ(source.DeletePoint(2, 0), 0);
  EXPECT_EQ(SeriesX(source, 0), (std::vector<double>{2, 3}));
  ASSERT_EQ(source.DeletePoint(1, 0), 0);
  ASSERT_EQ(source.DeletePoint(0, 0), 0);
  EXPECT_TRUE(SeriesX(source, 0).empty());
  EXPECT_EQ(source.DeletePoint(0, 0), ERR_BAD_POINT);
}

TEST(DataSource, PointsCopyEveryFieldInAndOut) {
  CDataSource source;
  ASSERT_EQ(source.AddSeries(1), 0);
  // The numeric fields get values that differ from one another, so two fields swapped in copying
  // would be noticed.
  CDataPoint in = MakePoint(1.5, -2.25, "peak");
  in.Z = 3.0;
  in.Size = 4.5;
  in.Color1 = 0x010101;
  in.Color2 = 0x020202;
  in.FillStyle = 21;
  in.Texture = 17;
  in.InheritTexture = 0;
  in.InheritFill = 0;
  in.Exploded = 1;
  in.Hidden = 1;
  ASSERT_EQ(source.SetPoint(0, 0, in), 0);
  // Changing the caller's record after SetPoint must not reach the stored one, so the source has
  // to hold its own copy of the label text.
  in.SetLabel("changed afterwards");

  CDataPoint out;
  ASSERT_EQ(source.GetPoint(0, 0, out), 0);
  EXPECT_EQ(out.X, 1.5);
  EXPECT_EQ(out.Y, -2.25);
  EXPECT_EQ(out.Z, 3.0);
  EXPECT_EQ(out.Size, 4.5);
  EXPECT_EQ(out.Color1, 0x010101u);
  EXPECT_EQ(out.Color2, 0x020202u);
  EXPECT_EQ(out.FillStyle, 21);
  EXPECT_EQ(out.Texture, 17);
  EXPECT_EQ(out.InheritTexture, 0);
  EXPECT_EQ(out.InheritFill, 0);
  EXPECT_EQ(out.Exploded, 1);
  EXPECT_EQ(out.Hidden, 1);
  EXPECT_STREQ(out.LabelText(), "peak");

  // A record with no label clears the stored one.
  ASSERT_EQ(source.SetPoint(0, 0, CDataPoint()), 0);
  ASSERT_EQ(source.GetPoint(0, 0, out), 0);
  EXPECT_EQ(out.LabelText(), nullptr);
  char buffer[8] = "junk";
  // A point without a label reports 1 and still writes a terminator, which leaves the buffer
  // usable as an empty string.
  EXPECT_EQ(out.GetLabel(buffer, sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "");

  ASSERT_EQ(source.SetPointLabel(0, 0, "abcdef"), 0);
  ASSERT_EQ(source.SetPointExploded(0, 0, 1), 0);
  ASSERT_EQ(source.GetPoint(0, 0, out), 0);
  EXPECT_EQ(out.Exploded, 1);
  // A maximum of 4 leaves three characters of "abcdef" and the terminator.
  EXPECT_EQ(out.GetLabel(buffer, 4), 0);
  EXPECT_STREQ(buffer, "abc");
}

TEST(DataSource, CountsSkipHiddenPointsAndEmptySeries) {
  CDataSource source;
  ASSERT_EQ(source.AddSeries(3), 0);
  ASSERT_EQ(source.AddSeries(0), 0);
  ASSERT_EQ(source.AddSeries(5), 0);
  CDataPoint hidden;
  hidden.Hidden = 1;
  // Series 0 now has three points, one of them hidden.
  ASSERT_EQ(source.SetPoint(1, 0, hidden), 0);

  int count = 0;
  // A last argument of 1 counts hidden points as well and 0 leaves them out. For GetSeriesCount
  // the same argument decides about series without points.
  ASSERT_EQ(source.GetPointCount(0, count, 1), 0);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(source.GetPointCount(0, count, 0), 0);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(source.GetSeriesCount(count, 1), 0);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(source.GetSeriesCount(count, 0), 0);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(source.GetMaxPointCount(count), 0);
  EXPECT_EQ(count, 5);

  // Deleting a series shifts the later ones down.
  ASSERT_EQ(source.DeleteSeries(1), 0);
  // The five-point series was at index 2 and answers at index 1 after the delete.
  ASSERT_EQ(source.GetPointCount(1, count, 1), 0);
  EXPECT_EQ(count, 5);
  // Both remaining series are deleted at index 0, because the second moves down when the first is
  // gone.
  ASSERT_EQ(source.DeleteSeries(0), 0);
  ASSERT_EQ(source.DeleteSeries(0), 0);
  EXPECT_EQ(source.DeleteSeries(0), ERR_BAD_SERIES);
  ASSERT_EQ(source.GetMaxPointCount(count), 0);
  EXPECT_EQ(count, 0);

  // A negative point count makes a series without points.
  ASSERT_EQ(source.AddSeries(-4), 0);
  ASSERT_EQ(source.GetPointCount(0, count, 1), 0);
  EXPECT_EQ(count, 0);
}

TEST(DataSource, ComputeRangesOverAllPoints) {
  CDataSource source;
  double size, x, y, z;
  // The fifth argument picks maxima (1) or minima (0), the sixth turns stacking on. Without points
  // the call succeeds and returns its start values, -DBL_MAX or DBL_MAX, so a caller must expect
  // these for an empty source.
  ASSERT_EQ(source.ComputeRanges(size, x, y, z, 1, 0, 1), 0);
  EXPECT_EQ(size, -DBL_MAX);
  EXPECT_EQ(z, -DBL_MAX);
  ASSERT_EQ(source.ComputeRanges(size, x, y, z, 0, 0, 1), 0);
  EXPECT_EQ(x, DBL_MAX);
  EXPECT_EQ(y, DBL_MAX);

  ASSERT_EQ(source.AddSeries(0), 0);
  ASSERT_EQ(source.AddSeries(0), 0);
  // The lambda returns nothing, which is what allows ASSERT inside it; a failure leaves the
  // lambda, not the test.
  auto add = [&](int s, double px, double py, double pz, double psize, int hiddenFlag) {
    CDataPoint point = MakePoint(px, py);
    point.Z = pz;
    point.Size = psize;
    point.Hidden = hiddenFlag;
    ASSERT_EQ(source.AppendPoint(s, point), 0);
  };
  add(0, 0, 5, 0, 1, 0);
  add(0, 1, -3, 0, 2, 0);
  add(1, 7, 2, 1, -1, 0);
  add(1, -2, 40, 1, 0.5, 1);  // hidden points count too
  // The four maxima are found independently: size 2 comes from the second point, x 7 from the
  // third and y 40 from the hidden fourth.
  ASSERT_EQ(source.ComputeRanges(size, x, y, z, 1, 0, 1), 0);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(z, 1);
  ASSERT_EQ(source.ComputeRanges(size, x, y, z, 0, 0, 1), 0);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(x, -2);
  EXPECT_EQ(y, -3);
  EXPECT_EQ(z, 0);
}

TEST(DataSource, ComputeStackedRanges) {
  CDataSource source;
  // Two stacks of three series; values per series: s0 {1, 2}, s1 {10, 20}, s2 {100, 200},
  // s3 {-1, -2}, s4 {-10, -20}, s5 {-100, -200}.
  const double base[3] = {1, 10, 100};
  for (int s = 0; s < 6; ++s) {
    ASSERT_EQ(source.AddSeries(0), 0);
    const double sign = s < 3 ? 1.0 : -1.0;
    for (int p = 0; p < 2; ++p) {
      CDataPoint point = MakePoint(p, sign * base[s % 3] * (p + 1));
      // Integer division gives the stack number. For s = 4 and p = 1 the point has Y = -1 * 10 * 2
      // = -20 and Z = 1.
      point.Z = s / 3;
      ASSERT_EQ(source.AppendPoint(s, point), 0);
    }
  }
  double size, x, y, z;
  ASSERT_EQ(source.ComputeRanges(size, x, y, z, 1, 1, 3), 0);
  // At point 1 the first stack adds up to 2 + 20 + 200 = 222, where the largest single value is
  // only 200. X and Z are not summed.
  EXPECT_EQ(y, 222);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(z, 1);
  ASSERT_EQ(source.ComputeRanges(size, x, y, z, 0, 1, 3), 0);
  EXPECT_EQ(y, -222);
  EXPECT_EQ(z, 0);

  // Groups that do not divide the series count, or no group size at all.
  for (int groupSize : {4, 5, 0, -3}) {
    ASSERT_EQ(source.ComputeRanges(size, x, y, z, 1, 1, groupSize), ERR_SERIES_COUNT);
    // On this error all four outputs still get a value, 1 when maxima were asked for and 0 for
    // minima, so the caller ends up with a range of 0 to 1.
    EXPECT_EQ(size, 1.0);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 1.0);
    EXPECT_EQ(z, 1.0);
    ASSERT_EQ(source.ComputeRanges(size, x, y, z, 0, 1, groupSize), ERR_SERIES_COUNT);
    EXPECT_EQ(y, 0.0);
  }

  // A series of a stack lacking a point of the first series.
  ASSERT_EQ(source.DeletePoint(1, 4), 0);
  EXPECT_EQ(source.ComputeRanges(size, x, y, z, 1, 1, 3), ERR_BAD_POINT);
}

TEST(DataSource, ComputeStackedRangesWithFiveSeriesInGroupsOfThree) {
  CDataSource source;
  for (int s = 0; s < 5; ++s) ASSERT_EQ(source.AddSeries(1), 0);
  // The start value -7 is neither 0 nor 1, so both fallback values are seen to be written. Five
  // series make one full group of three and a rest of two.
  double size = -7, x = -7, y = -7, z = -7;
  EXPECT_EQ(source.ComputeRanges(size, x, y, z, 0, 1, 3), ERR_SERIES_COUNT);
  EXPECT_EQ(size, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(source.ComputeRanges(size, x, y, z, 1, 1, 3), ERR_SERIES_COUNT);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(z, 1.0);
}

TEST(DataSource, SourceIdMembers) {
  CDataSource source;
  source.SetSourceId(3);
  EXPECT_EQ(source.GetSourceId(), 3);
  EXPECT_TRUE(source.CompareSourceId(3));
  // 0 is the id of a new source, so this shows that the former id no longer matches.
  EXPECT_FALSE(source.CompareSourceId(0));
}

}  // namespace
