/*
 * Checks how a CDataSource is stored, loaded and cloned. Serialize does both storing and loading,
 * depending on the direction of the archive, and a texture table turns texture numbers into names
 * and back. One group of tests holds a small source against a record written by hand, then damages
 * that record and expects a failed load to leave the target and the texture references as they
 * were. The other group sends a fuller source through memory, a file and Clone, and compares the
 * bytes or the text that Describe makes of it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "model/DataSource.h"
#include "model/TextureReferences.h"
#include "persist/Archive.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Texture numbers by picture name, with a reference count per number.
class FakeTextures : public ITextureReferences {
 public:
  void Add(int texture, const std::string& name) { Names[texture] = name; }
  // An unknown number gives an empty name as well as false. The buffer must have room for at least
  // one byte.
  bool GetTextureName(int texture, char* buffer, size_t capacity) const override {
    auto it = Names.find(texture);
    if (it == Names.end()) {
      buffer[0] = '\0';
      return false;
    }
    std::snprintf(buffer, capacity, "%s", it->second.c_str());
    return true;
  }
  // Each successful call takes one reference, which the caller owes back through ReleaseTexture.
  // An unknown name takes none and returns 0, the number for no texture.
  int AcquireTexture(const char* name) override {
    for (const auto& [texture, known] : Names) {
      if (known == name) {
        ++Refs[texture];
        return texture;
      }
    }
    return 0;
  }
  // Releasing a texture that was not acquired leaves a count of -1, so a release too many shows up
  // in RefsHeld too.
  void ReleaseTexture(int texture) override { --Refs[texture]; }
  int RefsHeld() const {
    int total = 0;
    for (const auto& entry : Refs) total += entry.second;
    return total;
  }
  std::map<int, std::string> Names;
  std::map<int, int> Refs;
};

// Everything a data source holds, read through its operations.
std::string Describe(const CDataSource& source) {
  std::ostringstream out;
  char buffer[300];
  // The getter runs first as the argument and fills the buffer; the lambda then copies the text
  // out, so the same buffer can serve the next call. A failure appears as its code, for example
  // <-1>, which keeps a missing text apart from an empty one.
  auto text = [&](int code) {
    return code == 0 ? std::string(buffer) : "<" + std::to_string(code) + ">";
  };
  out << "id " << source.GetSourceId() << "\n";
  out << "title " << text(source.GetTitle(buffer, sizeof(buffer))) << "\n";
  out << "second " << text(source.GetSecondaryText(buffer, sizeof(buffer))) << "\n";
  for (int axis = 0; axis < 3; ++axis) {
    double minimum, maximum;
    source.GetAxisRange(minimum, maximum, axis);
    out << "axis " << axis << " " << text(source.GetAxisName(buffer, sizeof(buffer), axis)) << " "
        << minimum << ".." << maximum << " labels";
    int count = 0;
    source.GetLabelCount(axis, count);
    for (int i = 0; i < count; ++i) {
      out << " [" << text(source.GetLabel(buffer, sizeof(buffer), i, axis)) << "]";
    }
    out << "\n";
  }
  int seriesCount = 0;
  source.GetSeriesCount(seriesCount, 1);
  for (int s = 0; s < seriesCount; ++s) {
    PackedColor c1, c2;
    int fill, texture, points;
    source.GetSeriesFill(s, c1, c2, fill);
    source.GetSeriesTexture(s, texture);
    source.GetPointCount(s, points, 1);
    out << "series " << s << " " << c1 << " " << c2 << " " << fill << " tex " << texture << "\n";
    for (int p = 0; p < points; ++p) {
      CDataPoint pt;
      source.GetPoint(p, s, pt);
      out << "  " << pt.Color1 << " " << pt.Color2 << " " << pt.FillStyle << " " << pt.X << " "
          << pt.Y << " " << pt.Z << " " << pt.Size << " tex " << pt.Texture << " "
          << pt.InheritTexture << pt.InheritFill << pt.Exploded << pt.Hidden << " "
          << (pt.LabelText() ? pt.LabelText() : "<null>") << "\n";
    }
  }
  return out.str();
}

// Rewind(false) turns the written archive round for reading, and the written size is still known
// afterwards. 1024 is no upper limit: the source made by Fill has ten points of at least 60 bytes
// and two labels of 300, so more than 1200 bytes.
Bytes Save(CDataSource& source, ITextureReferences* textures) {
  CMemoryArchive archive(1024);
  EXPECT_EQ(source.Serialize(archive, textures), 0);
  archive.Rewind(false);
  Bytes bytes(archive.WrittenBytes());
  EXPECT_EQ(archive.Read(bytes.data(), bytes.size()), bytes.size());
  return bytes;
}

int Load(const Bytes& bytes, CDataSource& target, ITextureReferences* textures) {
  CMemoryArchive archive(1024);
  // The truncation test also passes a record of no bytes, for which data() may be null.
  if (!bytes.empty()) archive.Write(bytes.data(), bytes.size());
  archive.Rewind(false);
  return target.Serialize(archive, textures);
}

Bytes ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as stored; text mode could change line breaks on Windows and spoil
  // the comparison.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the expected record by hand and remembers where named fields start.
struct RecordWriter {
  Bytes bytes;
  std::map<std::string, size_t> at;
  // Stores the offset of whatever is written next, so it has to come before the field it names.
  RecordWriter& Mark(const std::string& name) {
    at[name] = bytes.size();
    return *this;
  }
  // Lowest byte first on any host: 0x332211 becomes 11 22 33 00.
  RecordWriter& Int(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Copies the bit pattern rather than converting the value, then writes it lowest byte first like
  // Int.
  RecordWriter& Double(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // A length and then the bytes, with no terminating zero: "bc" becomes 02 00 00 00 and two
  // letters, and an empty text is just four zero bytes.
  RecordWriter& Str(const std::string& s) {
    Int(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
};

// Overwrites in place and does not grow the vector, so offset + 3 must lie inside it.
void PutInt(Bytes& bytes, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A small data source and its record, field by field.
class SmallRecord : public testing::Test {
 protected:
  // The source is built through its operations and the expected bytes are written separately by
  // hand, so a change to one half needs the matching change in the other.
  void SetUp() override {
    source.SetSourceId(4);
    ASSERT_EQ(source.SetTitle("T"), 0);
    ASSERT_EQ(source.SetAxisName("X", 0), 0);
    ASSERT_EQ(source.SetAxisRange(-1.0, 2.0, 0), 0);
    ASSERT_EQ(source.AppendLabel(0, "a"), 0);
    ASSERT_EQ(source.AppendLabel(0, "bc"), 0);
    ASSERT_EQ(source.AppendLabel(2, "s"), 0);
    ASSERT_EQ(source.AddSeries(1), 0);
    ASSERT_EQ(source.SetSeriesFill(0, 0x0000FF, 0x00FF00, 12), 0);
    int old;
    ASSERT_EQ(source.SetSeriesTexture(0, 7, old), 0);
    CDataPoint point;
    point.X = 0.5;
    point.Y = 5.0;
    point.Z = 1.0;
    point.Size = 2.0;
    point.Exploded = 1;
    point.Hidden = 1;
    point.SetLabel("p");
    ASSERT_EQ(source.SetPoint(0, 0, point), 0);
    // Comes after SetPoint, which stores a whole point and would overwrite the colour.
    ASSERT_EQ(source.SetPointColor(0, 0, 0x332211), 0);
    textures.Add(7, "wood.bmp");

    // The record is framed by two markers, 1234567006 in front and 1234567007 at the end. Label
    // counts and point counts are each written twice, which gives the loader something to check
    // them against. The three axes follow one another as name, range, counts and labels, and the
    // unnamed middle axis still takes its full set of fields.
    expected.Mark("marker").Int(1234567006).Int(4).Mark("seriesCount").Int(1).Int(0);
    expected.Mark("title").Str("T").Str("");
    expected.Str("X").Double(-1.0).Double(2.0).Mark("labelCount").Int(2).Mark("labelCount2").Int(2);
    expected.Str("a").Str("bc");
    expected.Str("").Double(0).Double(0).Int(0).Int(0);
    expected.Str("").Double(0).Double(0).Int(1).Int(1).Str("s");
    expected.Mark("pointCount").Int(1);
    expected.Int(0x0000FF).Int(0x00FF00).Int(12).Mark("seriesTexture").Int(7).Str("wood.bmp");
    expected.Mark("pointCount2").Int(1);
    expected.Int(0x332211).Int(0).Int(40).Double(0.5).Double(5.0).Double(1.0).Double(2.0);
    expected.Int(1).Int(0).Int(1).Int(0).Mark("pointLabel").Str("p");
    expected.Mark("endMarker").Int(1234567007);
  }

  CDataSource source;
  FakeTextures textures;
  RecordWriter expected;
};

TEST_F(SmallRecord, StoresTheRecordFieldByField) {
  EXPECT_EQ(Save(source, &textures), expected.bytes);
}

TEST_F(SmallRecord, LoadsEveryFieldButHidden) {
  CDataSource loaded;
  ASSERT_EQ(Load(expected.bytes, loaded, &textures), 0);
  CDataPoint point;
  ASSERT_EQ(source.GetPoint(0, 0, point), 0);
  // The point was hidden in SetUp, but the load brings it back visible, so the flag is cleared
  // here before the two sources are compared.
  point.Hidden = 0;
  ASSERT_EQ(source.SetPoint(0, 0, point), 0);
  EXPECT_EQ(Describe(loaded), Describe(source));
  EXPECT_EQ(textures.Refs[7], 1);  // the loaded series texture holds one reference
}

TEST_F(SmallRecord, CorruptFieldsAreRefused) {
  struct Case {
    const char* field;
    uint32_t value;
  };
  // The values cover counts far beyond the data, counts that are negative as signed numbers
  // (0xFFFFFFFB is -5), counts off by one, and a second count that disagrees with the first. The
  // seriesTexture case writes the 7 that is already there.
  const Case cases[] = {
      {"marker", 1234567005},
      {"seriesCount", 0x7FFFFFFF},
      {"seriesCount", 0xFFFFFFFF},
      {"seriesCount", 2},  // the record holds one series
      {"title", 0x7FFFFFF0},
      {"title", 0xFFFFFFFE},
      {"labelCount", 0x7FFFFFFF},
      {"labelCount", 0xFFFFFFFB},
      {"labelCount", 3},
      {"labelCount2", 1},
      {"pointCount", 0x7FFFFFFF},
      {"pointCount", 0x80000000},
      {"pointCount", 2},
      {"pointCount2", 2},
      {"seriesTexture", 7},  // unchanged: control case below
      {"pointLabel", 0x40000000},
      {"endMarker", 0},
  };
  for (const Case& c : cases) {
    Bytes bytes = expected.bytes;
    PutInt(bytes, expected.at.at(c.field), c.value);
    CDataSource target;
    ASSERT_EQ(target.SetTitle("keep"), 0);
    const std::string before = Describe(target);
    const int code = Load(bytes, target, &textures);
    // Finds the control case by its bytes. It proves that the unpatched record loads, so the
    // refusals around it come from the patched field.
    if (bytes == expected.bytes) {
      EXPECT_EQ(code, 0) << c.field;
      continue;
    }
    EXPECT_EQ(code, ERR_BAD_SIGNATURE) << c.field << " = " << c.value;
    EXPECT_EQ(Describe(target), before) << c.field;
  }
  // The target of that load is already destroyed, yet its reference remains: destroying a source
  // does not release its textures.
  EXPECT_EQ(textures.RefsHeld(), 1);  // only the one successful load keeps its reference
}

TEST_F(SmallRecord, TruncatedRecordsFailAndChangeNothing) {
  CDataSource target;
  ASSERT_EQ(target.AddSeries(2), 0);
  ASSERT_EQ(target.SetTitle("keep"), 0);
  const std::string before = Describe(target);
  // Stops one byte short of the full record, since only proper prefixes have to fail. The same
  // target takes every cut, so a change made by one of them would stop the test at once.
  for (size_t n = 0; n < expected.bytes.size(); ++n) {
    const Bytes cut(expected.bytes.begin(), expected.bytes.begin() + static_cast<long>(n));
    EXPECT_NE(Load(cut, target, &textures), 0) << "cut at " << n;
    ASSERT_EQ(Describe(target), before) << "cut at " << n;
  }
  // Cuts behind the texture name fail after the reference was taken, so the load has to release it
  // on its way out.
  EXPECT_EQ(textures.RefsHeld(), 0);  // references taken by failed loads are given back
}

TEST_F(SmallRecord, DamagedBytesNeverBreakTheLoader) {
  // Every byte replaced by a few values: any result is fine as long as the load ends cleanly and
  // a successful load can be stored again.
  for (size_t i = 0; i < expected.bytes.size(); ++i) {
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
      Bytes bytes = expected.bytes;
      bytes[i] = value;
      CDataSource target;
      // No result is demanded of the load, but Save expects its own storing to succeed, so a
      // source that loaded from damaged bytes must still be complete enough to write.
      if (Load(bytes, target, &textures) == 0) Save(target, &textures);
    }
  }
}

TEST_F(SmallRecord, TexturesWithoutResolverOrName) {
  // Without a texture table the number is written with an empty name, and such a name loads as
  // no texture.
  const Bytes bytes = Save(source, nullptr);
  CDataSource loaded;
  ASSERT_EQ(Load(bytes, loaded, &textures), 0);
  // Starts at -1 so that the expected 0 can only come from the call.
  int texture = -1;
  ASSERT_EQ(loaded.GetSeriesTexture(0, texture), 0);
  EXPECT_EQ(texture, 0);

  // A name the table cannot load gives no texture; a known one gives the table's number.
  FakeTextures other;
  // The record says 7, but the number means something only in the table that wrote it. The load
  // goes by the name wood.bmp and ends with 31.
  other.Add(31, "wood.bmp");
  ASSERT_EQ(Load(expected.bytes, loaded, &other), 0);
  ASSERT_EQ(loaded.GetSeriesTexture(0, texture), 0);
  EXPECT_EQ(texture, 31);
  FakeTextures none;
  ASSERT_EQ(Load(expected.bytes, loaded, &none), 0);
  ASSERT_EQ(loaded.GetSeriesTexture(0, texture), 0);
  EXPECT_EQ(texture, 0);
}

// A fuller data source: several series, empty and hidden points, point textures, null texts.
void Fill(CDataSource& source) {
  source.SetSourceId(2);
  source.SetTitle("Velmar Line Template");
  source.SetSecondaryText("notes");
  const char* names[3] = {"X Axis", "Y Axis", "Z Axis"};
  for (int axis = 0; axis < 3; ++axis) {
    source.SetAxisName(names[axis], axis);
    source.SetAxisRange(-1.0 - axis, 10.5 * (axis + 1), axis);
  }
  for (int s = 0; s < 3; ++s) {
    source.AddSeries(0);
    source.AppendLabel(2, s == 1 ? "" : "Chart Template");
    source.SetSeriesColorB(s, static_cast<uint8_t>(40 * s), 100, 200);
    // Gives the three series 4, 0 and 6 points, so an empty series sits between two filled ones.
    for (int p = 0; p < (s == 1 ? 0 : 4 + s); ++p) {
      CDataPoint point;
      point.X = p;
      point.Y = 1.0 / (p + 1) + s;
      point.Z = s;
      point.Size = p * 0.25;
      point.Hidden = p == 2;
      // 300 characters make a label that a small fixed buffer could not hold.
      if (p == 1) point.SetLabel(std::string(300, 'L').c_str());
      source.AppendPoint(s, point);
    }
  }
  int old, oldInherit;
  source.SetPointTexture(0, 2, 8, old, oldInherit);
  source.SetSeriesTexture(0, 7, old);
  // Position first, then series: this is the last of the four points in series 0.
  source.SetPointFill(3, 0, 1, 2, 33);
  source.SetPointExploded(1, 2, 1);
  for (int i = 0; i < 5; ++i) source.AppendLabel(0, std::to_string(i).c_str());
}

TEST(DataSourcePersist, MemoryAndFileRoundTripsAreByteIdentical) {
  FakeTextures textures;
  textures.Add(7, "wood.bmp");
  textures.Add(8, "Textures/stone.bmp");
  CDataSource source;
  Fill(source);
  // The reference for all later comparisons. Storing what was loaded must give the same bytes
  // again, whichever archive it came through.
  const Bytes first = Save(source, &textures);

  CDataSource fromMemory;
  ASSERT_EQ(Load(first, fromMemory, &textures), 0);
  EXPECT_EQ(Save(fromMemory, &textures), first);

  const std::string path = testing::TempDir() + "velmar_data_source.bin";
  {
    CFileArchive archive(true);
    ASSERT_TRUE(archive.Open(path.c_str(), 128));
    ASSERT_EQ(source.Serialize(archive, &textures), 0);
    // The file is read back only after the archive is closed, so that nothing is still waiting to
    // be written; the result tells whether closing worked.
    ASSERT_TRUE(archive.Close());
  }
  EXPECT_EQ(ReadFile(path), first);

  CDataSource fromFile;
  // The target is not empty, so the load has to replace old content rather than add to it.
  ASSERT_EQ(fromFile.SetTitle("replaced by the load"), 0);
  ASSERT_EQ(fromFile.AddSeries(9), 0);
  {
    CFileArchive archive(false);
    ASSERT_TRUE(archive.Open(path.c_str(), 128));
    ASSERT_EQ(fromFile.Serialize(archive, &textures), 0);
  }
  // Compared with the other loaded source and not with the original, whose hidden flags a load
  // does not bring back.
  EXPECT_EQ(Describe(fromFile), Describe(fromMemory));
  EXPECT_EQ(Save(fromFile, &textures), first);
  std::remove(path.c_str());

  // What the load dropped: the hidden flags, and the empty series name became no text.
  int hiddenLoaded = 0;
  CDataPoint point;
  ASSERT_EQ(fromMemory.GetPoint(2, 0, point), 0);
  hiddenLoaded = point.Hidden;
  EXPECT_EQ(hiddenLoaded, 0);
  char buffer[8];
  // The bytes still matched above, so an absent name and an empty one are stored alike.
  EXPECT_EQ(fromMemory.GetLabel(buffer, sizeof(buffer), 1, 2), ERR_BAD_LABEL_POS);
  int visible = 0;
  ASSERT_EQ(fromMemory.GetPointCount(0, visible, 0), 0);
  // All four points count as visible, although the one at position 2 was hidden in the source.
  EXPECT_EQ(visible, 4);
}

TEST(DataSourcePersist, CloneCopiesEverything) {
  FakeTextures textures;
  textures.Add(7, "wood.bmp");
  textures.Add(8, "stone.bmp");
  CDataSource source;
  Fill(source);
  std::unique_ptr<CDataSource> copy;
  ASSERT_EQ(source.Clone(copy), 0);
  ASSERT_NE(copy, nullptr);
  // Unlike a load, Clone keeps the hidden flags and the empty series name, so its description
  // equals that of the original.
  EXPECT_EQ(Describe(*copy), Describe(source));
  EXPECT_EQ(Save(*copy, &textures), Save(source, &textures));

  // The copy is independent of the original.
  ASSERT_EQ(copy->SetTitle("other"), 0);
  ASSERT_EQ(copy->SetPointLabel(1, 0, "short"), 0);
  ASSERT_EQ(copy->DeleteSeries(2), 0);
  ASSERT_EQ(copy->SetLabel("z", 0, 2), 0);
  char buffer[64];
  ASSERT_EQ(source.GetTitle(buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "Velmar Line Template");
  CDataPoint point;
  ASSERT_EQ(source.GetPoint(1, 0, point), 0);
  EXPECT_EQ(std::strlen(point.LabelText()), 300u);
  int count = 0;
  ASSERT_EQ(source.GetSeriesCount(count, 1), 0);
  EXPECT_EQ(count, 3);
}

TEST(DataSourcePersist, CloneRefusesALabelWithoutText) {
  CDataSource source;
  ASSERT_EQ(source.AppendLabel(0, "a"), 0);
  ASSERT_EQ(source.InsertLabel(1, 1), ERR_BAD_LABEL_POS);
  // This insert succeeds and leaves a label that has no text yet, which is what makes Clone give
  // up with an error and no copy.
  ASSERT_EQ(source.InsertLabel(0, 1), 0);
  std::unique_ptr<CDataSource> copy;
  EXPECT_EQ(source.Clone(copy), ERR_BAD_LABEL_POS);
  EXPECT_EQ(copy, nullptr);
}

TEST(DataSourcePersist, EmptySourceRoundTrip) {
  CDataSource source;
  const Bytes bytes = Save(source, nullptr);
  // Six fields of 4 bytes, three axes of 28 bytes each and the end marker: 24 + 84 + 4 = 112
  // bytes. An empty text takes only its length.
  ASSERT_EQ(bytes.size(), 4u + 4 + 4 + 4 + 4 + 4 + 3 * (4 + 8 + 8 + 4 + 4) + 4);
  CDataSource loaded;
  ASSERT_EQ(Load(bytes, loaded, nullptr), 0);
  EXPECT_EQ(Describe(loaded), Describe(source));
}

}  // namespace
