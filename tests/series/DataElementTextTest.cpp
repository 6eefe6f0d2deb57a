// The texts of data elements: the five-digit number form of tooltips, tooltips, names and the
// instance suffix; and the pie slice's angle normalisation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "chart/Chart.h"
#include "series/BarDataElement.h"
#include "series/DataElement.h"
#include "series/LineDataElement.h"
#include "series/PieDataElement.h"
#include "series/PointDataElement.h"

namespace {

// The buffer starts with a text of its own, so a call that writes nothing returns "unchanged" and
// fails the comparison clearly.
std::string Formatted(double value) {
  char buffer[64] = "unchanged";
  FormatToolTipNumber(value, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

TEST(DataElementText, NumberFormKeepsFiveSignificantDigits) {
  // Trailing zeros go but the decimal point stays, and exponents have at least three digits.
  // Values from 0.1 to below 100000 are written plainly, others with an exponent. The choice
  // follows the rounded value: 99999.7 rounds to 100000 and becomes "1.e+005", while 0.0999996
  // rounds up to "0.1" and 0.099999 keeps its exponent. Negative zero loses its sign.
  const struct {
    double Value;
    const char* Text;
  } cases[] = {
      {12.5, "12.5"},         {16.0, "16."},
      {250000.0, "2.5e+005"}, {0.05, "5.e-002"},
      {0.5, "0.5"},           {0.0, "0."},
      {-0.0, "0."},           {1.0, "1."},
      {-3.25, "-3.25"},       {12345.0, "12345."},
      {99999.0, "99999."},    {123456.0, "1.2346e+005"},
      {0.123456, "0.12346"},  {0.0123456, "1.2346e-002"},
      {-0.05, "-5.e-002"},    {1e-300, "1.e-300"},
      {1.5e300, "1.5e+300"},  {9.99996, "10."},
      {99999.7, "1.e+005"},   {0.099999, "9.9999e-002"},
      {0.0999996, "0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(Formatted(c.Value), c.Text);
  }
  EXPECT_EQ(Formatted(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(Formatted(-std::numeric_limits<double>::infinity()), "-inf");

  // Cut to the buffer; nothing for no buffer.
  char small[4] = "xyz";
  // Four bytes hold three characters and the terminator, so "12345." is cut to "123".
  FormatToolTipNumber(12345.0, small, sizeof small);
  EXPECT_STREQ(small, "123");
  // With size 0 not even a terminator may be written; the text of the previous call stays.
  FormatToolTipNumber(1.0, small, 0);
  EXPECT_STREQ(small, "123");
  // There is nothing to compare here: the call only has to return without touching the null
  // buffer.
  FormatToolTipNumber(1.0, nullptr, 10);
}

TEST(DataElementText, ToolTipNamesAndSuffix) {
  // Neither parent nor chart is given, so these texts must come from the element alone.
  C3DBarDataElement bar(kClass3DBarDataElement, kWholeParent, nullptr, nullptr);
  bar.SetValue(250000.0);
  char text[64] = "old";
  bar.GetToolTipText(text, sizeof text);
  EXPECT_STREQ(text, "Value = 2.5e+005");
  char untouched[8] = "keep";
  bar.GetToolTipText(untouched, 0);
  EXPECT_STREQ(untouched, "keep");
  bar.GetToolTipText(nullptr, 10);

  bar.GetName(text, sizeof text);
  EXPECT_STREQ(text, "3D Bar Data Element");
  bar.SetIdentityPair(0, 3);
  // The suffix is appended to what the buffer holds. The "X" makes that visible, and also that the
  // suffix brings its own two leading spaces.
  CopyName(text, sizeof text, "X");
  bar.GetInstanceSuffix(text, sizeof text);
  EXPECT_STREQ(text, "X  Series = 0, Position = 3");

  C3DBubbleDataElement bubble(kClass3DBubbleDataElement, kWholeParent, nullptr, nullptr);
  C3DPointDataElement point(kClass3DPointDataElement, kWholeParent, nullptr, nullptr);
  C3DLineDataElement line(kClass3DLineDataElement, kWholeParent, nullptr, nullptr);
  C3DAreaDataElement area(kClass3DAreaDataElement, kWholeParent, nullptr, nullptr);
  C3DSurfaceDataElement surface(kClass3DSurfaceDataElement, kWholeParent, nullptr, nullptr);
  const struct {
    CDataElement* Element;
    const char* Name;
    int32_t Base;
  } names[] = {{&bubble, "3D Bubble Data Element", kClass3DPointDataElement},
               {&point, "3D Point Data Element", kClassDataElement},
               {&line, "3D Line Data Element", kClassDataElement},
               {&area, "3D Area Data Element", kClass3DLineDataElement},
               {&surface, "3D Surface Data Element", kClass3DAreaDataElement}};
  // Base is the direct parent kind: a bubble is a point, an area is a line and a surface is an
  // area. Each must also answer to its own type and to the common element kind, but not to the
  // bar, which is on another branch.
  for (const auto& n : names) {
    n.Element->GetName(text, sizeof text);
    EXPECT_STREQ(text, n.Name);
    EXPECT_TRUE(n.Element->IsKindOf(n.Element->TypeId));
    EXPECT_TRUE(n.Element->IsKindOf(n.Base));
    EXPECT_TRUE(n.Element->IsKindOf(kClassElement));
    EXPECT_FALSE(n.Element->IsKindOf(kClass3DBarDataElement));
  }
  // The relation runs one way only: a bubble is a point, but a point is no bubble.
  EXPECT_FALSE(point.IsKindOf(kClass3DBubbleDataElement));
}

TEST(DataElementText, PieNameCarriesTheElementSuffixWhenThereAreSeveral) {
  CChart chart(nullptr, 0, 0, kWholeParent);
  C3DPieDataElement first(kClass3DPieDataElement, kWholeParent, &chart, &chart);
  char text[64] = "";
  // The name is taken while this is the only slice; the second one is constructed afterwards.
  first.GetName(text, sizeof text);
  EXPECT_STREQ(text, "3D Pie Data Element");
  C3DPieDataElement second(kClass3DPieDataElement, kWholeParent, &chart, &chart);
  // Constructing the slice with the chart as parent is enough for it to be counted; no separate
  // call adds it.
  second.GetName(text, sizeof text);
  EXPECT_STREQ(text, "3D Pie Data Element - 1");
  // The bar keeps its name alone.
  C3DBarDataElement bar1(kClass3DBarDataElement, kWholeParent, &chart, &chart);
  C3DBarDataElement bar2(kClass3DBarDataElement, kWholeParent, &chart, &chart);
  bar2.GetName(text, sizeof text);
  EXPECT_STREQ(text, "3D Bar Data Element");
  EXPECT_EQ(first.LinePattern, 0);
}

TEST(DataElementText, SliceAnglesComeIntoOneTurn) {
  C3DPieDataElement slice(kClass3DPieDataElement, kWholeParent, nullptr, nullptr);
  slice.GeometryBuilt = 1;
  // One turn is added or taken off: -7 becomes about -0.717 and 7 becomes about 0.717. A negative
  // angle may stay negative, so the range reaches a turn to either side of zero. The expected
  // values use the rounded turn 6.28318, not a finer 2 pi.
  slice.SetSliceAngles(-7.0f, 7.0f);
  float start = 0, end = 0;
  slice.GetSliceAngles(start, end);
  EXPECT_FLOAT_EQ(start, -7.0f + 6.28318f);
  EXPECT_FLOAT_EQ(end, 7.0f - 6.28318f);
  EXPECT_EQ(slice.GeometryBuilt, 0);

  // Changes of 0.01 or less keep the built geometry.
  slice.GeometryBuilt = 1;
  // A step of 0.005 is under the 0.01 limit, so the flag stays; the 0.5 below is over it and
  // clears the flag.
  slice.SetSliceAngles(start + 0.005f, end);
  EXPECT_EQ(slice.GeometryBuilt, 1);
  slice.SetSliceAngles(start + 0.5f, end);
  EXPECT_EQ(slice.GeometryBuilt, 0);

  // Far-off and unusable angles neither hang nor get stored.
  slice.SetSliceAngles(-1e30f, 1e30f);
  slice.GetSliceAngles(start, end);
  EXPECT_GE(start, -6.28318f);
  EXPECT_LE(end, 6.28318f);
  // NaN fails every ordered comparison and so slips through plain range checks. The start read
  // after the previous call must still be stored.
  slice.SetSliceAngles(std::numeric_limits<float>::quiet_NaN(), 1.0f);
  float s2 = 0, e2 = 0;
  slice.GetSliceAngles(s2, e2);
  EXPECT_EQ(s2, start);
}
