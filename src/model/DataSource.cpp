/*
 * Holds the data of a chart in memory (series with their points, axis labels, names and ranges, a
 * title and a second text) and saves it to or loads it from an archive. Callers address data by
 * index: the accessors go through FindSeries, FindPoint or IsAxis first and answer a bad index
 * with an ERR_ code. A point can take its fill or texture from its series, which the getters
 * resolve at the time of the call. Loading fills a separate object and swaps it in at the end, so
 * a failed load leaves the present content alone. Textures are kept as plain numbers; references
 * to them are taken and released here only in the course of a load.
 */
#include "model/DataSource.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "base/Errors.h"
#include "model/TextureReferences.h"
#include "persist/Archive.h"

namespace {

// Counts the terminating null, so a texture name keeps at most 255 characters.
constexpr size_t kTextureNameCapacity = 256;
// Smallest possible size of the records that a count announces, to refuse counts that the rest of
// a stream cannot hold before anything is allocated for them.
constexpr uint64_t kMinLabelBytes = 4;                 // empty string
// 20 bytes: two colours, the fill style, a texture number of 0 with no name after it, and the
// repeated point count. It must follow the layout in Store; a value larger than the real minimum
// would refuse valid records.
constexpr uint64_t kMinSeriesBytes = 4 + 4 + 4 + 4 + 4;  // colours, fill, texture, point count
// 64 bytes: two colours and the fill style, four doubles, then exploded, texture number, two
// inherit flags and the length of an empty label.
constexpr uint64_t kMinPointBytes = 4 + 4 + 4 + 4 * 8 + 4 + 4 + 4 + 4 + 4;

// Red goes to the lowest byte and the top byte stays 0. For example r=255, g=128, b=0 gives
// 0x000080FF.
PackedColor PackBytes(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<PackedColor>(r) | (static_cast<PackedColor>(g) << 8) |
         (static_cast<PackedColor>(b) << 16);
}

// The top byte is ignored, so a packed colour that carries something there does not survive a
// round trip through bytes.
void UnpackBytes(PackedColor color, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = static_cast<uint8_t>(color & 0xFF);
  g = static_cast<uint8_t>((color >> 8) & 0xFF);
  b = static_cast<uint8_t>((color >> 16) & 0xFF);
}

void UnpackFloats(PackedColor color, float& r, float& g, float& b) {
  uint8_t rb, gb, bb;
  UnpackBytes(color, rb, gb, bb);
  r = rb / 255.0f;
  g = gb / 255.0f;
  b = bb / 255.0f;
}

// component x 255, truncated toward zero, low 8 bits kept (two's complement), without ever
// converting an out-of-range float to an integer.
uint8_t FloatToByte(float component) {
  const float scaled = component * 255.0f;
  // Catches NaN and infinity, and also finite components so large that the product overflows a
  // float.
  if (!std::isfinite(scaled)) return 0;
  // fmod keeps the sign of its first argument, hence the correction on the next line. 2.0 scales
  // to 510 and gives 254; -0.1 scales to -25.5, is cut to -25 and gives 231. Values outside 0..1
  // therefore wrap round and are not clamped.
  double low = std::fmod(std::trunc(static_cast<double>(scaled)), 256.0);
  if (low < 0.0) low += 256.0;
  return static_cast<uint8_t>(low);
}

PackedColor PackFloats(float r, float g, float b) {
  return PackBytes(FloatToByte(r), FloatToByte(g), FloatToByte(b));
}

// max is the whole buffer size with the terminator. Longer text is cut without an error: "Sales"
// into 4 bytes gives "Sal" and ERR_SUCCESS. Missing text empties the buffer and returns
// ERR_NO_STRING, which lets callers tell it from a stored empty string.
int CopyOut(char* buffer, size_t max, const char* text) {
  if (max == 0) return ERR_ZERO_LENGTH;
  if (buffer == nullptr) return ERR_STRING_COPY;
  if (text == nullptr) {
    buffer[0] = '\0';
    return ERR_NO_STRING;
  }
  const size_t n = std::min(std::strlen(text), max - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return ERR_SUCCESS;
}

int CopyOut(char* buffer, size_t max, const std::optional<std::string>& text) {
  return CopyOut(buffer, max, text ? text->c_str() : nullptr);
}

int StoreText(std::optional<std::string>& field, const char* text) {
  try {
    if (text == nullptr) {
      field.reset();
    } else {
      // The temporary is complete before the old value is given up, so text may point into the
      // field itself.
      field = std::string(text);
    }
  } catch (const std::bad_alloc&) {
    // After a failed allocation the field has no text; the previous value is not kept.
    field.reset();
    return ERR_NO_MEMORY;
  }
  return ERR_SUCCESS;
}

void WriteText(CChartArchive& archive, const char* text) {
  // Cut to the limit that ReadText enforces, since a longer length would make the whole record
  // unreadable. Missing and empty text are both written as length 0 and so can't be told apart
  // after loading.
  int32_t length = text != nullptr
                       ? static_cast<int32_t>(std::min<size_t>(std::strlen(text), kMaxStoredTextLength))
                       : 0;
  archive.SerializeInt(length);
  if (length > 0) archive.Write(text, static_cast<size_t>(length));
}

void WriteText(CChartArchive& archive, const std::optional<std::string>& text) {
  WriteText(archive, text ? text->c_str() : nullptr);
}

// Length-prefixed text. Length 0 loads as no text. capacity > 0 keeps at most capacity - 1
// characters (the rest is read and dropped). The length is checked against what the stream still
// holds before anything is allocated.
int ReadText(CChartArchive& archive, std::optional<std::string>& out, size_t capacity = 0) {
  int32_t length = 0;
  archive.SerializeInt(length);
  // The sign test has to come before the casts, because a negative length would turn into a huge
  // unsigned number.
  if (archive.HasFailed() || length < 0 || static_cast<uint64_t>(length) > kMaxStoredTextLength ||
      static_cast<uint64_t>(length) > archive.RemainingBytes()) {
    return ERR_BAD_SIGNATURE;
  }
  if (length == 0) {
    out.reset();
    return ERR_SUCCESS;
  }
  std::string text(static_cast<size_t>(length), '\0');
  if (archive.Read(text.data(), text.size()) != text.size()) return ERR_BAD_SIGNATURE;
  // Stored bytes may contain a null; the text ends at the first one, so that its size agrees with
  // what c_str() users see. A leading null leaves an empty string here, not a missing one.
  text.resize(std::strlen(text.c_str()));
  if (capacity > 0 && text.size() > capacity - 1) text.resize(capacity - 1);
  out = std::move(text);
  return ERR_SUCCESS;
}

// One function serves both directions, depending on the mode of the archive. The int32_t in
// between fixes the type that goes into the record. Nothing is reported here: Load looks for read
// errors with HasFailed.
void TransferInt(CChartArchive& archive, int& value) {
  int32_t v = value;
  archive.SerializeInt(v);
  value = v;
}

void TransferColor(CChartArchive& archive, PackedColor& value) {
  uint32_t v = value;
  archive.SerializeInt(v);
  value = v;
}

void TransferDouble(CChartArchive& archive, double& value) { archive.SerializeDouble(value); }

// Writes the number and, when it is not 0, the texture's name. On loading, the number only tells
// whether a name follows; the name is what finds the texture again.
void StoreTextureRef(CChartArchive& archive, ITextureReferences* textures, int texture) {
  int32_t id = texture;
  archive.SerializeInt(id);
  if (id == 0) return;
  char name[kTextureNameCapacity] = "";
  // A texture whose name can't be had still gets an empty text, because the reader expects one
  // after any number other than 0.
  if (textures == nullptr || !textures->GetTextureName(texture, name, sizeof(name))) name[0] = '\0';
  name[sizeof(name) - 1] = '\0';
  WriteText(archive, name);
}

// Replaces the stored number by the one that AcquireTexture returns for the stored name. acquired
// receives one entry for each reference taken, so a texture used by two points is listed twice and
// is released twice if the load fails.
int LoadTextureRef(CChartArchive& archive, ITextureReferences* textures, int& texture,
                   std::vector<int>& acquired) {
  int32_t id = 0;
  archive.SerializeInt(id);
  texture = 0;
  if (id == 0) return ERR_SUCCESS;
  std::optional<std::string> name;
  const int code = ReadText(archive, name, kTextureNameCapacity);
  if (code != ERR_SUCCESS) return code;
  // An unknown or unnamed texture is no error: the series or point loads with texture 0. The name
  // has been read by now in any case, which keeps the stream in step.
  if (textures == nullptr || !name || name->empty()) return ERR_SUCCESS;
  acquired.push_back(0);  // room first, so a taken reference is always recorded
  texture = textures->AcquireTexture(name->c_str());
  if (texture != 0) {
    acquired.back() = texture;
  } else {
    acquired.pop_back();
  }
  return ERR_SUCCESS;
}

}  // namespace

CDataSource::~CDataSource() = default;

// Returns null for an index out of range. Series holds its elements through pointers, so the
// result stays valid while other series are added or removed, until this series itself goes.
CDataSeries* CDataSource::FindSeries(int s) {
  if (s < 0 || static_cast<size_t>(s) >= Series.size()) return nullptr;
  return Series[static_cast<size_t>(s)].get();
}

const CDataSeries* CDataSource::FindSeries(int s) const {
  if (s < 0 || static_cast<size_t>(s) >= Series.size()) return nullptr;
  return Series[static_cast<size_t>(s)].get();
}

// The point index comes first and the series index second, here and in the public methods; swapped
// arguments still compile. The result points into a vector and must not be kept across an
// insertion into or a removal from that series.
CDataPoint* CDataSource::FindPoint(int p, int s) {
  CDataSeries* series = FindSeries(s);
  if (series == nullptr || p < 0 || static_cast<size_t>(p) >= series->Points.size()) return nullptr;
  return &series->Points[static_cast<size_t>(p)];
}

const CDataPoint* CDataSource::FindPoint(int p, int s) const {
  const CDataSeries* series = FindSeries(s);
  if (series == nullptr || p < 0 || static_cast<size_t>(p) >= series->Points.size()) return nullptr;
  return &series->Points[static_cast<size_t>(p)];
}

// ---- Labels ----

int CDataSource::AppendLabel(int axis, const char* text) {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  const int count = static_cast<int>(Labels[axis].size());
  int code = InsertLabel(count, axis);
  if (code != ERR_SUCCESS) return code;
  // If storing the text fails, the label added above stays at the end of the axis without text,
  // and the error is returned.
  return SetLabel(text, count, axis);
}

int CDataSource::InsertLabel(int position, int axis) {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  std::vector<CAxisLabel>& labels = Labels[axis];
  // A position equal to the count is allowed and appends; with 3 labels 0 to 3 are valid. The
  // other label methods accept only existing positions, here 0 to 2.
  if (position < 0 || static_cast<size_t>(position) > labels.size()) return ERR_BAD_LABEL_POS;
  try {
    labels.emplace(labels.begin() + position);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
  return ERR_SUCCESS;
}

int CDataSource::DeleteLabel(int position, int axis) {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  std::vector<CAxisLabel>& labels = Labels[axis];
  if (position < 0 || static_cast<size_t>(position) >= labels.size()) return ERR_BAD_LABEL_POS;
  labels.erase(labels.begin() + position);
  return ERR_SUCCESS;
}

int CDataSource::SetLabel(const char* text, int position, int axis) {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  std::vector<CAxisLabel>& labels = Labels[axis];
  if (position < 0 || static_cast<size_t>(position) >= labels.size()) return ERR_BAD_LABEL_POS;
  try {
    labels[static_cast<size_t>(position)].SetText(text);
  } catch (const std::bad_alloc&) {
    // The label remains in the list and merely loses its text, so the positions of the others
    // don't change.
    labels[static_cast<size_t>(position)].SetText(nullptr);
    return ERR_NO_MEMORY;
  }
  return ERR_SUCCESS;
}

// Hands out the label's own text without copying it. The caller must not free it, and must not use
// it once the label is changed or deleted. On an error the pointer passed in is left as it was.
int CDataSource::GetLabelPtr(const char*& text, int position, int axis) const {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  const std::vector<CAxisLabel>& labels = Labels[axis];
  if (position < 0 || static_cast<size_t>(position) >= labels.size()) return ERR_BAD_LABEL_POS;
  const char* stored = labels[static_cast<size_t>(position)].Text();
  if (stored == nullptr) return ERR_BAD_LABEL_POS;
  text = stored;
  return ERR_SUCCESS;
}

int CDataSource::GetLabel(char* buffer, size_t max, int position, int axis) const {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  const std::vector<CAxisLabel>& labels = Labels[axis];
  if (position < 0 || static_cast<size_t>(position) >= labels.size()) return ERR_BAD_LABEL_POS;
  const char* stored = labels[static_cast<size_t>(position)].Text();
  // Checked ahead of CopyOut, which would answer ERR_NO_STRING and empty the buffer. A label
  // without text counts as a bad position here and leaves the buffer untouched.
  if (stored == nullptr) return ERR_BAD_LABEL_POS;
  return CopyOut(buffer, max, stored);
}

int CDataSource::CreateLabels(int count, int axis) {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  // The old labels go first, so they are lost even when count is 0 or negative, or when the
  // allocation below fails.
  Labels[axis].clear();
  if (count <= 0) return ERR_SUCCESS;
  try {
    Labels[axis].resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  } catch (const std::length_error&) {
    return ERR_NO_MEMORY;
  }
  return ERR_SUCCESS;
}

int CDataSource::GetLabelCount(int axis, int& count) const {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  count = static_cast<int>(Labels[axis].size());
  return ERR_SUCCESS;
}

int CDataSource::DeleteLabels(int axis) {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  Labels[axis].clear();
  return ERR_SUCCESS;
}

// ---- Textures ----

int CDataSource::GetPointTexture(int p, int s, int& texture) const {
  const CDataPoint* point = FindPoint(p, s);
  if (point == nullptr) return ERR_BAD_POINT;
  // FindSeries can't return null at this point, because FindPoint has already found the series. A
  // series texture set later shows at once on the points that inherit it.
  texture = point->InheritTexture != 0 ? FindSeries(s)->Texture : point->Texture;
  return ERR_SUCCESS;
}

int CDataSource::GetSeriesTexture(int s, int& texture) const {
  const CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  texture = series->Texture;
  return ERR_SUCCESS;
}

int CDataSource::SetPointTexture(int p, int s, int texture, int& oldTexture, int& oldInherit) {
  CDataPoint* point = FindPoint(p, s);
  if (point == nullptr) return ERR_BAD_POINT;
  // These are the point's own stored values, not the texture that GetPointTexture resolves: a
  // point that inherited still reports the number in its own field, with oldInherit nonzero. The
  // caller needs both to restore the former state.
  oldTexture = point->Texture;
  oldInherit = point->InheritTexture;
  point->Texture = texture;
  point->InheritTexture = 0;
  return ERR_SUCCESS;
}

int CDataSource::SetSeriesTexture(int s, int texture, int& oldTexture) {
  CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  oldTexture = series->Texture;
  series->Texture = texture;
  return ERR_SUCCESS;
}

// ---- Colours ----

int CDataSource::GetPointColor(int p, int s, PackedColor& color) const {
  const CDataPoint* point = FindPoint(p, s);
  if (point == nullptr) return ERR_BAD_POINT;
  // Resolves inheritance for the first colour alone; GetPointFill does so for the complete fill.
  color = point->InheritFill != 0 ? FindSeries(s)->Color1 : point->Color1;
  return ERR_SUCCESS;
}

int CDataSource::GetPointColorF(int p, int s, float& r, float& g, float& b) const {
  PackedColor color = 0;
  const int code = GetPointColor(p, s, color);
  // r, g and b are written only on success, as in the other split-colour getters.
  if (code == ERR_SUCCESS) UnpackFloats(color, r, g, b);
  return code;
}

int CDataSource::GetPointColorB(int p, int s, uint8_t& r, uint8_t& g, uint8_t& b) const {
  PackedColor color = 0;
  const int code = GetPointColor(p, s, color);
  if (code == ERR_SUCCESS) UnpackBytes(color, r, g, b);
  return code;
}

int CDataSource::GetSeriesColor(int s, PackedColor& color) const {
  const CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  color = series->Color1;
  return ERR_SUCCESS;
}

int CDataSource::GetSeriesColorF(int s, float& r, float& g, float& b) const {
  PackedColor color = 0;
  const int code = GetSeriesColor(s, color);
  if (code == ERR_SUCCESS) UnpackFloats(color, r, g, b);
  return code;
}

int CDataSource::GetSeriesColorB(int s, uint8_t& r, uint8_t& g, uint8_t& b) const {
  PackedColor color = 0;
  const int code = GetSeriesColor(s, color);
  if (code == ERR_SUCCESS) UnpackBytes(color, r, g, b);
  return code;
}

int CDataSource::SetPointColor(int p, int s, PackedColor color) {
  CDataPoint* point = FindPoint(p, s);
  if (point == nullptr) return ERR_BAD_POINT;
  point->Color1 = color;
  // The flag covers the whole fill. Once it is cleared, the point's own Color2 and FillStyle apply
  // as well, although only Color1 was set here.
  point->InheritFill = 0;
  return ERR_SUCCESS;
}

int CDataSource::SetPointColorF(int p, int s, float r, float g, float b) {
  return SetPointColor(p, s, PackFloats(r, g, b));
}

int CDataSource::SetPointColorB(int p, int s, uint8_t r, uint8_t g, uint8_t b) {
  return SetPointColor(p, s, PackBytes(r, g, b));
}

// Changes the first colour only. It reaches the points whose InheritFill is set; the others keep
// their own.
int CDataSource::SetSeriesColor(int s, PackedColor color) {
  CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  series->Color1 = color;
  return ERR_SUCCESS;
}

int CDataSource::SetSeriesColorF(int s, float r, float g, float b) {
  return SetSeriesColor(s, PackFloats(r, g, b));
}

int CDataSource::SetSeriesColorB(int s, uint8_t r, uint8_t g, uint8_t b) {
  return SetSeriesColor(s, PackBytes(r, g, b));
}

// ---- Series and points ----

int CDataSource::GetPointCount(int s, int& count, int all) const {
  const CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  if (all != 0) {
    count = series->PointCount();
    return ERR_SUCCESS;
  }
  int visible = 0;
  for (const CDataPoint& point : series->Points) {
    if (point.Hidden == 0) ++visible;
  }
  count = visible;
  return ERR_SUCCESS;
}

// Stops at the first point that isn't hidden. An unknown series and one without points both give
// false.
bool CDataSource::HasShownPoint(int s) const {
  const CDataSeries* series = FindSeries(s);
  if (series == nullptr) return false;
  for (const CDataPoint& point : series->Points)
    if (point.Hidden == 0) return true;
  return false;
}

int CDataSource::DeleteSeries(int s) {
  if (FindSeries(s) == nullptr) return ERR_BAD_SERIES;
  // The series behind this one move down, so an index kept by a caller then names a different
  // series.
  Series.erase(Series.begin() + s);
  return ERR_SUCCESS;
}

// A pointCount of 0 or less adds a series without points. The series is complete before it enters
// the list, so a failed allocation leaves Series unchanged.
int CDataSource::AddSeries(int pointCount) {
  try {
    auto series = std::make_unique<CDataSeries>();
    if (pointCount > 0) series->Points.resize(static_cast<size_t>(pointCount));
    Series.push_back(std::move(series));
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  } catch (const std::length_error&) {
    return ERR_NO_MEMORY;
  }
  return ERR_SUCCESS;
}

int CDataSource::InheritSeriesStyle(int s) {
  CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  for (CDataPoint& point : series->Points) {
    // The texture numbers of the points are discarded, while their own colours and fill styles
    // stay stored and are merely unused as long as InheritFill is set.
    point.Texture = 0;
    point.InheritTexture = 1;
    point.InheritFill = 1;
  }
  return ERR_SUCCESS;
}

int CDataSource::SetPointFill(int p, int s, PackedColor color1, PackedColor color2,
                              int fillStyle) {
  CDataPoint* point = FindPoint(p, s);
  if (point == nullptr) return ERR_BAD_POINT;
  point->Color1 = color1;
  point->Color2 = color2;
  point->FillStyle = fillStyle;
  point->InheritFill = 0;
  return ERR_SUCCESS;
}

int CDataSource::SetSeriesFill(int s, PackedColor color1, PackedColor color2, int fillStyle) {
  CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  series->Color1 = color1;
  series->Color2 = color2;
  series->FillStyle = fillStyle;
  return ERR_SUCCESS;
}

int CDataSource::GetPointFill(int p, int s, PackedColor& color1, PackedColor& color2,
                              int& fillStyle) const {
  const CDataPoint* point = FindPoint(p, s);
  if (point == nullptr) return ERR_BAD_POINT;
  // Both colours and the style come from the same place, never a mix of point and series.
  if (point->InheritFill != 0) return GetSeriesFill(s, color1, color2, fillStyle);
  color1 = point->Color1;
  color2 = point->Color2;
  fillStyle = point->FillStyle;
  return ERR_SUCCESS;
}

int CDataSource::GetSeriesFill(int s, PackedColor& color1, PackedColor& color2,
                               int& fillStyle) const {
  const CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  color1 = series->Color1;
  color2 = series->Color2;
  fillStyle = series->FillStyle;
  return ERR_SUCCESS;
}

// Adds an empty point and then fills it through SetPoint. point must not refer to an element of
// this same series, because the vector may move its elements on growing. If the copy fails, the
// new point stays at the end and the error is returned.
int CDataSource::AppendPoint(int s, const CDataPoint& point) {
  CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  try {
    series->Points.emplace_back();
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
  return SetPoint(series->PointCount() - 1, s, point);
}

int CDataSource::GetPoint(int p, int s, CDataPoint& point) const {
  // Looked up separately to tell a bad series from a bad point; the colour and texture methods
  // report ERR_BAD_POINT for both.
  if (FindSeries(s) == nullptr) return ERR_BAD_SERIES;
  const CDataPoint* stored = FindPoint(p, s);
  if (stored == nullptr) return ERR_BAD_POINT;
  return CopyPoint(point, *stored) == 0 ? ERR_SUCCESS : ERR_STRING_COPY;
}

int CDataSource::SetPoint(int p, int s, const CDataPoint& point) {
  if (FindSeries(s) == nullptr) return ERR_BAD_SERIES;
  CDataPoint* stored = FindPoint(p, s);
  if (stored == nullptr) return ERR_BAD_POINT;
  return CopyPoint(*stored, point) == 0 ? ERR_SUCCESS : ERR_STRING_COPY;
}

int CDataSource::DeletePoint(int p, int s) {
  CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  if (FindPoint(p, s) == nullptr) return ERR_BAD_POINT;
  series->Points.erase(series->Points.begin() + p);
  return ERR_SUCCESS;
}

int CDataSource::InsertPoint(int p, int s, const CDataPoint& point) {
  CDataSeries* series = FindSeries(s);
  if (series == nullptr) return ERR_BAD_SERIES;
  // In an empty series p is ignored, so that a first point can be inserted with whatever position
  // the caller gives.
  if (series->Points.empty()) return AppendPoint(s, point);
  // p must name an existing point, which then moves behind the new one. With 3 points 0 to 2 are
  // valid and 3 gives ERR_BAD_POINT; adding at the end is the task of AppendPoint.
  if (FindPoint(p, s) == nullptr) return ERR_BAD_POINT;
  try {
    series->Points.emplace(series->Points.begin() + p);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
  return SetPoint(p, s, point);
}

int CDataSource::InheritPointTexture(int p, int s) {
  CDataPoint* point = FindPoint(p, s);
  if (point == nullptr) return ERR_BAD_POINT;
  // The point's own texture number stays stored and is only passed over by GetPointTexture.
  point->InheritTexture = 1;
  return ERR_SUCCESS;
}

int CDataSource::InheritPointFill(int p, int s) {
  CDataPoint* point = FindPoint(p, s);
  if (point == nullptr) return ERR_BAD_POINT;
  point->InheritFill = 1;
  return ERR_SUCCESS;
}

int CDataSource::SetPointExploded(int p, int s, int exploded) {
  CDataPoint* point = FindPoint(p, s);
  if (point == nullptr) return ERR_BAD_POINT;
  point->Exploded = exploded;
  return ERR_SUCCESS;
}

int CDataSource::SetPointLabel(int p, int s, const char* text) {
  CDataPoint* point = FindPoint(p, s);
  if (point == nullptr) return ERR_BAD_POINT;
  return point->SetLabel(text) == 0 ? ERR_SUCCESS : ERR_STRING_COPY;
}

// ---- Axes and texts ----

int CDataSource::GetAxisRange(double& minimum, double& maximum, int axis) const {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  minimum = Minimum[axis];
  maximum = Maximum[axis];
  return ERR_SUCCESS;
}

int CDataSource::SetAxisRange(double minimum, double maximum, int axis) {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  // Both values are stored as given; a minimum above the maximum is not refused or exchanged.
  Minimum[axis] = minimum;
  Maximum[axis] = maximum;
  return ERR_SUCCESS;
}

int CDataSource::SetAxisName(const char* text, int axis) {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  return StoreText(AxisNames[axis], text);
}

int CDataSource::GetAxisName(char* buffer, size_t max, int axis) const {
  if (!IsAxis(axis)) return ERR_BAD_AXIS;
  return CopyOut(buffer, max, AxisNames[axis]);
}

// With all equal to 0 only series that have points count, hidden points included. Three series
// with an empty middle one give 2, although index 2 is still valid, so loops over indices need all
// nonzero.
int CDataSource::GetSeriesCount(int& count, int all) const {
  if (all != 0) {
    count = static_cast<int>(Series.size());
    return ERR_SUCCESS;
  }
  int filled = 0;
  for (const auto& series : Series) {
    if (!series->Points.empty()) ++filled;
  }
  count = filled;
  return ERR_SUCCESS;
}

int CDataSource::GetTitle(char* buffer, size_t max) const { return CopyOut(buffer, max, Title); }

int CDataSource::SetTitle(const char* text) { return StoreText(Title, text); }

int CDataSource::SetSecondaryText(const char* text) { return StoreText(SecondaryText, text); }

int CDataSource::GetSecondaryText(char* buffer, size_t max) const {
  return CopyOut(buffer, max, SecondaryText);
}

// ---- Copy ----

int CDataSource::Clone(std::unique_ptr<CDataSource>& newSource) const {
  try {
    auto copy = std::make_unique<CDataSource>();
    copy->Title = Title;
    copy->SecondaryText = SecondaryText;
    for (int axis = 0; axis < kAxisCount; ++axis) {
      copy->AxisNames[axis] = AxisNames[axis];
      copy->Minimum[axis] = Minimum[axis];
      copy->Maximum[axis] = Maximum[axis];
      for (const CAxisLabel& label : Labels[axis]) {
        // A label without text ends the copy, with the same code that GetLabel returns for it.
        if (label.Text() == nullptr) return ERR_BAD_LABEL_POS;
        copy->Labels[axis].push_back(label);
      }
    }
    copy->Reserved = Reserved;
    copy->SourceId = SourceId;
    for (const auto& series : Series) {
      // Creates the points at once, so that the loop below can address them by index.
      const int code = copy->AddSeries(series->PointCount());
      if (code != ERR_SUCCESS) return code;
      CDataSeries& target = *copy->Series.back();
      target.Color1 = series->Color1;
      target.Color2 = series->Color2;
      target.FillStyle = series->FillStyle;
      target.Texture = series->Texture;
      for (size_t i = 0; i < series->Points.size(); ++i) {
        if (CopyPoint(target.Points[i], series->Points[i]) != 0) return ERR_STRING_COPY;
      }
    }
    newSource = std::move(copy);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
  return ERR_SUCCESS;
}

// Serialize takes over loaded data through this swap. A member added to the class must be added
// here too, or it would keep its old value after a load; Clone needs the same care.
void CDataSource::Swap(CDataSource& other) noexcept {
  std::swap(Title, other.Title);
  std::swap(SecondaryText, other.SecondaryText);
  for (int axis = 0; axis < kAxisCount; ++axis) {
    std::swap(AxisNames[axis], other.AxisNames[axis]);
    std::swap(Minimum[axis], other.Minimum[axis]);
    std::swap(Maximum[axis], other.Maximum[axis]);
    std::swap(Labels[axis], other.Labels[axis]);
  }
  std::swap(Series, other.Series);
  std::swap(Reserved, other.Reserved);
  std::swap(SourceId, other.SourceId);
}

// ---- Ranges ----

int CDataSource::GetMaxPointCount(int& count) const {
  int largest = 0;
  for (const auto& series : Series) largest = std::max(largest, series->PointCount());
  count = largest;
  return ERR_SUCCESS;
}

void CDataSource::ComputePlainRanges(double& size, double& x, double& y, double& z,
                                     int wantMaximum) const {
  // Starts at the far end of the range, so the first ordinary value replaces it. Without points
  // the results stay at -DBL_MAX for a maximum and DBL_MAX for a minimum, which callers must
  // expect.
  const double start = wantMaximum != 0 ? -DBL_MAX : DBL_MAX;
  double values[4] = {start, start, start, start};
  for (const auto& series : Series) {
    for (const CDataPoint& point : series->Points) {
      const double candidates[4] = {point.Size, point.X, point.Y, point.Z};
      for (int i = 0; i < 4; ++i) {
        // Hidden points take part as well. A NaN fails both comparisons and is thus passed over.
        if (wantMaximum != 0 ? candidates[i] > values[i] : candidates[i] < values[i]) {
          values[i] = candidates[i];
        }
      }
    }
  }
  size = values[0];
  x = values[1];
  y = values[2];
  z = values[3];
}

int CDataSource::ComputeRanges(double& size, double& x, double& y, double& z, int wantMaximum,
                               int stacked, int groupSize) const {
  if (stacked != 0) return ComputeStackedRanges(size, x, y, z, wantMaximum, groupSize);
  ComputePlainRanges(size, x, y, z, wantMaximum);
  return ERR_SUCCESS;
}

// Treats each run of groupSize consecutive series as one stack and compares the sums of Y at equal
// point positions. With groupSize 2 and the Y values {1, 2} and {3, 4} the sums are 4 and 6, so
// the maximum is 6 and the minimum 4.
int CDataSource::ComputeStackedRanges(double& size, double& x, double& y, double& z,
                                      int wantMaximum, int groupSize) const {
  const size_t count = Series.size();
  // A group size below 1 cannot divide the series into stacks.
  if (groupSize <= 0 || count % static_cast<size_t>(groupSize) != 0) {
    // The results are still set along with the error, so that a minimum and a maximum call
    // together give the range 0 to 1.
    size = x = y = z = wantMaximum != 0 ? 1.0 : 0.0;
    return ERR_SERIES_COUNT;
  }
  const size_t group = static_cast<size_t>(groupSize);
  double stackY = wantMaximum != 0 ? -DBL_MAX : DBL_MAX;
  for (size_t first = 0; first < count; first += group) {
    // The first series of a stack sets the number of positions. A shorter one behind it leads to
    // ERR_BAD_POINT before any result is written; extra points of a longer one don't enter the
    // sums.
    const size_t positions = Series[first]->Points.size();
    for (size_t i = 0; i < positions; ++i) {
      double sum = 0.0;
      for (size_t k = 0; k < group; ++k) {
        const CDataSeries& series = *Series[first + k];
        if (i >= series.Points.size()) return ERR_BAD_POINT;
        sum += series.Points[i].Y;
      }
      if (wantMaximum != 0 ? sum > stackY : sum < stackY) stackY = sum;
    }
  }
  // Size, X and Z don't stack, so they come from the plain calculation; its Y is dropped for the
  // stacked one.
  double plainY = 0.0;
  ComputePlainRanges(size, x, plainY, z, wantMaximum);
  y = stackY;
  return ERR_SUCCESS;
}

// ---- Persistence ----

int CDataSource::Serialize(CChartArchive& archive, ITextureReferences* textures) {
  if (archive.IsStoring()) return Store(archive, textures);

  // Loaded into a fresh object and taken over only when the whole record was read.
  std::vector<int> acquired;
  int code = ERR_SUCCESS;
  try {
    CDataSource loaded;
    code = loaded.Load(archive, textures, acquired);
    // Afterwards loaded holds the previous content and destroys it at the end of the block.
    if (code == ERR_SUCCESS) Swap(loaded);
  } catch (const std::bad_alloc&) {
    code = ERR_NO_MEMORY;
  } catch (const std::length_error&) {
    code = ERR_NO_MEMORY;
  }
  if (code != ERR_SUCCESS && textures != nullptr) {
    // Gives back what the abandoned load had taken. After a successful load the references remain
    // with the new content.
    for (int texture : acquired) textures->ReleaseTexture(texture);
  }
  return code;
}

// Load reads the fields in exactly this order, so the two must change together, and with them the
// minimum sizes at the top. Local copies are passed because the transfer functions take a
// reference they may write to.
int CDataSource::Store(CChartArchive& archive, ITextureReferences* textures) {
  int code = CheckSignature(archive, kMarkerDataSource);
  if (code != ERR_SUCCESS) return code;
  int id = SourceId;
  TransferInt(archive, id);
  int seriesCount = 0;
  // Empty series have to be counted too, since the loops below write a record for each one.
  GetSeriesCount(seriesCount, 1);
  TransferInt(archive, seriesCount);
  int reserved = Reserved;
  TransferInt(archive, reserved);
  WriteText(archive, Title);
  WriteText(archive, SecondaryText);
  for (int axis = 0; axis < kAxisCount; ++axis) {
    WriteText(archive, AxisNames[axis]);
    double minimum = Minimum[axis];
    double maximum = Maximum[axis];
    TransferDouble(archive, minimum);
    TransferDouble(archive, maximum);
    int labelCount = static_cast<int>(Labels[axis].size());
    TransferInt(archive, labelCount);
    // Written twice on purpose of the format: Load compares the two counts and refuses the record
    // when they differ.
    TransferInt(archive, labelCount);
    for (const CAxisLabel& label : Labels[axis]) WriteText(archive, label.Text());
  }
  // All point counts go ahead of the series records, which lets Load check the total before
  // reading any points. Each count is repeated inside its series record and compared there.
  for (int s = 0; s < seriesCount; ++s) {
    int pointCount = 0;
    GetPointCount(s, pointCount, 1);
    TransferInt(archive, pointCount);
  }
  for (const auto& series : Series) {
    PackedColor color1 = series->Color1;
    PackedColor color2 = series->Color2;
    int fillStyle = series->FillStyle;
    TransferColor(archive, color1);
    TransferColor(archive, color2);
    TransferInt(archive, fillStyle);
    StoreTextureRef(archive, textures, series->Texture);
    int pointCount = series->PointCount();
    TransferInt(archive, pointCount);
    // Hidden is not part of the record; Load shows all points again.
    for (const CDataPoint& point : series->Points) {
      PackedColor pointColor1 = point.Color1;
      PackedColor pointColor2 = point.Color2;
      int pointFill = point.FillStyle;
      double values[4] = {point.X, point.Y, point.Z, point.Size};
      int exploded = point.Exploded;
      int inheritTexture = point.InheritTexture;
      int inheritFill = point.InheritFill;
      TransferColor(archive, pointColor1);
      TransferColor(archive, pointColor2);
      TransferInt(archive, pointFill);
      for (double& value : values) TransferDouble(archive, value);
      TransferInt(archive, exploded);
      StoreTextureRef(archive, textures, point.Texture);
      TransferInt(archive, inheritTexture);
      TransferInt(archive, inheritFill);
      WriteText(archive, point.LabelText());
    }
  }
  return CheckSignature(archive, kMarkerDataSourceEnd);
}

// Meant for a fresh object, since series are appended and an early return leaves it partly filled.
// References already taken stay listed in acquired on failure, and Serialize releases them.
int CDataSource::Load(CChartArchive& archive, ITextureReferences* textures,
                      std::vector<int>& acquired) {
  int code = CheckSignature(archive, kMarkerDataSource);
  if (code != ERR_SUCCESS) return code;
  TransferInt(archive, SourceId);
  int seriesCount = 0;
  TransferInt(archive, seriesCount);
  // Each series needs at least 24 bytes: 4 in the list of point counts and 20 for its own record.
  // Ten series thus need 240.
  if (!archive.CountFits(seriesCount, 4 + kMinSeriesBytes) ||
      !archive.ReserveObjects(static_cast<uint64_t>(seriesCount))) {
    return ERR_BAD_SIGNATURE;
  }
  TransferInt(archive, Reserved);
  if ((code = ReadText(archive, Title)) != ERR_SUCCESS) return code;
  if ((code = ReadText(archive, SecondaryText)) != ERR_SUCCESS) return code;

  for (int axis = 0; axis < kAxisCount; ++axis) {
    if ((code = ReadText(archive, AxisNames[axis])) != ERR_SUCCESS) return code;
    TransferDouble(archive, Minimum[axis]);
    TransferDouble(archive, Maximum[axis]);
    int labelCount = 0;
    TransferInt(archive, labelCount);
    if (!archive.CountFits(labelCount, kMinLabelBytes) ||
        !archive.ReserveObjects(static_cast<uint64_t>(labelCount))) {
      return ERR_BAD_SIGNATURE;
    }
    if (labelCount > 0 && (code = CreateLabels(labelCount, axis)) != ERR_SUCCESS) return code;
    int repeatedCount = 0;
    TransferInt(archive, repeatedCount);
    if (repeatedCount != labelCount) return ERR_BAD_SIGNATURE;
    for (CAxisLabel& label : Labels[axis]) {
      std::optional<std::string> text;
      if ((code = ReadText(archive, text)) != ERR_SUCCESS) return code;
      label.SetText(std::move(text));
    }
  }

  // The point counts come first; together with the series records they must still fit into what
  // the stream holds before the series are allocated.
  uint64_t pointsAnnounced = 0;
  for (int s = 0; s < seriesCount; ++s) {
    int pointCount = 0;
    TransferInt(archive, pointCount);
    if (archive.HasFailed() || pointCount < 0) return ERR_BAD_SIGNATURE;
    // The sum is kept in 64 bits, as the byte total of large counts would not fit into 32.
    pointsAnnounced += static_cast<uint64_t>(pointCount);
    // What must still follow: the remaining counts, all series records and the points announced so
    // far. With 2 series and a first count of 10 that is 1*4 + 2*20 + 10*64 = 684 bytes. Checking
    // in each pass stops before memory is taken for points that can't be there.
    const uint64_t needed = static_cast<uint64_t>(seriesCount - s - 1) * 4 +
                            static_cast<uint64_t>(seriesCount) * kMinSeriesBytes +
                            pointsAnnounced * kMinPointBytes;
    if (needed > archive.RemainingBytes()) return ERR_BAD_SIGNATURE;
    if (!archive.ReserveObjects(static_cast<uint64_t>(pointCount))) return ERR_BAD_SIGNATURE;
    if ((code = AddSeries(pointCount)) != ERR_SUCCESS) return code;
  }

  for (const auto& series : Series) {
    TransferColor(archive, series->Color1);
    TransferColor(archive, series->Color2);
    TransferInt(archive, series->FillStyle);
    code = LoadTextureRef(archive, textures, series->Texture, acquired);
    if (code != ERR_SUCCESS) return code;
    int pointCount = 0;
    TransferInt(archive, pointCount);
    // The points were allocated from the earlier list, so a different count here would put the
    // reading loop out of step with the stream.
    if (pointCount != series->PointCount()) return ERR_BAD_SIGNATURE;
    for (CDataPoint& point : series->Points) {
      TransferColor(archive, point.Color1);
      TransferColor(archive, point.Color2);
      TransferInt(archive, point.FillStyle);
      TransferDouble(archive, point.X);
      TransferDouble(archive, point.Y);
      TransferDouble(archive, point.Z);
      TransferDouble(archive, point.Size);
      TransferInt(archive, point.Exploded);
      code = LoadTextureRef(archive, textures, point.Texture, acquired);
      if (code != ERR_SUCCESS) return code;
      TransferInt(archive, point.InheritTexture);
      TransferInt(archive, point.InheritFill);
      std::optional<std::string> label;
      if ((code = ReadText(archive, label)) != ERR_SUCCESS) return code;
      if (point.SetLabel(label ? label->c_str() : nullptr) != 0) return ERR_NO_MEMORY;
      point.Hidden = 0;
    }
  }
  code = CheckSignature(archive, kMarkerDataSourceEnd);
  // The transfer functions return no error, so a number that could not be read may come to light
  // only here. Without this test such a record could be taken over as good.
  if (code == ERR_SUCCESS && archive.HasFailed()) code = ERR_BAD_SIGNATURE;
  return code;
}
