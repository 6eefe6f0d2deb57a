/*
 * Turns CSV text into chart data and chart data back into CSV. Reading strips the byte-order mark,
 * picks the separator from the first line and lets one record reader split the text; the header
 * then decides whether the long or the wide reader consumes the remaining records. Both readers
 * pull rows from the same reader into one reused field vector, and the first problem stops the
 * read with its line and column. Writing goes the other way and quotes whatever the reader would
 * otherwise split or trim.
 */
#include "model/CsvData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "base/TextEncoding.h"
#include "model/DataSource.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the same characters, so the result lives only as long as the text passed in.
// Spaces and tabs go, line ends stay.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Changes the ASCII letters alone and so does not depend on the locale; header names match in any
// case, as "Series" or "SERIES".
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ';' separates the fields when the first line holds no comma outside quotes but a semicolon.
char DetectSeparator(std::string_view text) {
  // A doubled quote flips the state twice and so changes nothing. The header a;b gives ';',
  // "a,b";c also gives ';' because its comma is quoted, and a;b,c gives ','. Quoted line breaks do
  // not end the scan, since the quote test comes first.
  bool quoted = false, comma = false, semicolon = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    comma = comma || c == ',';
    semicolon = semicolon || c == ';';
  }
  return !comma && semicolon ? ';' : ',';
}

// A field of a record and the line it starts on.
struct CsvField {
  std::string Text;
  int Line = 0;
  // Tells a line holding just "" from a blank line: the first is a record, the second is skipped.
  bool Quoted = false;
};

// Splits the text into records, one at a time.
class CsvRecordReader {
 public:
  // Keeps a view and no copy, so the text must outlive the reader.
  CsvRecordReader(std::string_view text, char separator) : Text(text), Separator(separator) {}

  enum class Step { Record, End, Failed };

  // The next record that is not a blank line; fields[0 .. count) hold it.
  Step Next(std::vector<CsvField>& fields, size_t& count, CsvProblem& problem) {
    for (;;) {
      if (Pos >= Text.size()) return Step::End;
      const Step step = ReadRecord(fields, count, problem);
      if (step != Step::Record) return step;
      const bool blank = count == 1 && !fields[0].Quoted && fields[0].Text.empty();
      if (!blank) return Step::Record;
    }
  }

  // Line ends after the current position (an upper bound of the records still to come).
  size_t RemainingLines() const {
    // The 1 added counts a last line without a line end: "a\nb" holds one '\n' and gives 2.
    return static_cast<size_t>(std::count(Text.begin() + static_cast<std::ptrdiff_t>(Pos), Text.end(), '\n')) + 1;
  }

 private:
  // Reads fields until a line end or the end of the text and leaves Pos at the start of the next
  // record. A separator promises one more field, so "a," gives two fields, the second one empty.
  Step ReadRecord(std::vector<CsvField>& fields, size_t& count, CsvProblem& problem) {
    count = 0;
    for (;;) {
      // The vector grows but does not shrink, so the strings keep their memory from record to
      // record. Entries from count onwards are leftovers of longer records and must not be read.
      if (count == fields.size()) fields.emplace_back();
      CsvField& field = fields[count++];
      field.Text.clear();
      field.Line = Line;
      field.Quoted = false;
      // Blanks are skipped only to look for an opening quote; an unquoted field goes back to this
      // position and is trimmed as a whole.
      const size_t fieldStart = Pos;
      while (Pos < Text.size() && IsBlank(Text[Pos])) ++Pos;
      if (Pos < Text.size() && Text[Pos] == '"') {
        field.Quoted = true;
        // Line moves on over line breaks inside the quotes, so the opening line is kept for the
        // message about a missing closing quote.
        const int openLine = Line;
        ++Pos;
        for (;;) {
          const size_t quote = Text.find('"', Pos);
          if (quote == std::string_view::npos) {
            problem = {openLine, static_cast<int>(count), "the quoted field is not closed"};
            return Step::Failed;
          }
          const std::string_view chunk = Text.substr(Pos, quote - Pos);
          // Line breaks inside quotes belong to the field but still count, which keeps later line
          // numbers true to the file.
          Line += static_cast<int>(std::count(chunk.begin(), chunk.end(), '\n'));
          field.Text.append(chunk);
          Pos = quote + 1;
          // Two quotes in a row stand for one. The field "a ""b"" c" arrives as the chunks a, b
          // and c with their blanks, joined by single quotes to a "b" c.
          if (Pos < Text.size() && Text[Pos] == '"') {
            field.Text += '"';
            ++Pos;
            continue;
          }
          break;
        }
        while (Pos < Text.size() && IsBlank(Text[Pos])) ++Pos;
        // Blanks alone may stand between the closing quote and the separator or line end: "a" ,b
        // is accepted, "a"x is refused.
        if (Pos < Text.size() && Text[Pos] != Separator && Text[Pos] != '\n' && Text[Pos] != '\r') {
          problem = {Line, static_cast<int>(count), "text follows the closing quote of the field"};
          return Step::Failed;
        }
      } else {
        // A quote further inside an unquoted field is an ordinary character here.
        Pos = fieldStart;
        size_t end = Pos;
        while (end < Text.size() && Text[end] != Separator && Text[end] != '\n' && Text[end] != '\r')
          ++end;
        field.Text.assign(Trim(Text.substr(Pos, end - Pos)));
        Pos = end;
      }
      if (Pos < Text.size() && Text[Pos] == Separator) {
        ++Pos;
        continue;
      }
      // End of the record: CRLF, LF, a lone CR or the end of the text.
      if (Pos < Text.size() && Text[Pos] == '\r') ++Pos;
      // Testing for CR first and LF second takes CRLF as one line end, so Line rises by one.
      if (Pos < Text.size() && Text[Pos] == '\n') ++Pos;
      ++Line;
      return Step::Record;
    }
  }

  std::string_view Text;
  char Separator;
  size_t Pos = 0;
  // The 1-based number of the line at Pos.
  int Line = 1;
};

// Accepts a finite number that fills the whole text and leaves value alone otherwise. from_chars
// takes no leading plus, so it is removed first, and "+-5" is refused because the rest would read
// as -5. Empty text and "1,5" fail, as do "inf" and "nan", which from_chars itself would accept.
bool ParseNumber(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  double v = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Cell text in a message: at most 40 characters.
std::string Quote(const std::string& text) {
  return "\"" + (text.size() > 40 ? text.substr(0, 40) + "..." : text) + "\"";
}

// Converts a cell to Windows-1252, or fills in the problem. The column passed in is 1-based,
// unlike the indexes into fields.
bool ConvertText(const CsvField& field, int column, std::string& out, CsvProblem& problem) {
  Cp1252Mismatch mismatch;
  if (Utf8ToCp1252(field.Text, out, &mismatch)) return true;
  const long bad = static_cast<long>(mismatch.CodePoint);
  if (mismatch.CodePoint == 0xFFFD) {
    problem = {field.Line, column, "the text is not valid UTF-8"};
  } else {
    char code[24];
    // Pads to at least four hex digits: code point 0x1A0 is shown as U+01A0.
    std::snprintf(code, sizeof code, "U+%04lX", bad);
    problem = {field.Line, column,
               std::string("the character ") + code +
                   " is not in the Windows-1252 character set of chart texts"};
  }
  return false;
}

bool ReadValue(const CsvField& field, int column, double& value, CsvProblem& problem) {
  if (ParseNumber(field.Text, value)) return true;
  problem = {field.Line, column, Quote(field.Text) + " is not a number"};
  return false;
}

bool CheckFieldCount(const std::vector<CsvField>& fields, size_t count, size_t expected,
                     CsvProblem& problem) {
  if (count == expected) return true;
  // Points at the first missing or surplus field. With 3 header fields, a row of 2 gives column 3
  // and a row of 5 gives column 4.
  problem = {fields[0].Line, static_cast<int>(std::min(count, expected) + 1),
             "the row has " + std::to_string(count) + " fields where the header has " +
                 std::to_string(expected)};
  return false;
}

std::string TooManyPoints() {
  return "a series has more than " + std::to_string(kCsvMaxPointsPerSeries) + " points";
}

std::string TooManySeries() {
  return "the file has more than " + std::to_string(kCsvMaxSeries) + " series";
}

// Expects the header record in fields. Its names must be converted before the first call of Next,
// which overwrites them.
bool ReadWide(CsvRecordReader& reader, std::vector<CsvField>& fields, size_t columns,
              ChartData& data, CsvProblem& problem) {
  if (columns < 2) {
    problem = {fields[0].Line, 0,
               "the header names no series (the first column holds the labels, every further "
               "column one series)"};
    return false;
  }
  if (columns - 1 > static_cast<size_t>(kCsvMaxSeries)) {
    // Column 1 holds the labels and series 1000 stands in column 1001, so the first series too
    // many is in column 1002.
    problem = {fields[0].Line, kCsvMaxSeries + 2, TooManySeries()};
    return false;
  }
  if (!ConvertText(fields[0], 1, data.CategoryTitle, problem)) return false;
  data.Series.resize(columns - 1);
  for (size_t c = 1; c < columns; ++c)
    if (!ConvertText(fields[c], static_cast<int>(c + 1), data.Series[c - 1].Name, problem))
      return false;

  // Room for one point a line saves the copies of growing vectors.
  const size_t rows = std::min<size_t>(reader.RemainingLines(), kCsvMaxPointsPerSeries);
  data.Categories.reserve(rows);
  for (ChartDataSeries& series : data.Series) series.Points.reserve(rows);

  // Saved now because fields holds the data rows later on.
  const int headerLine = fields[0].Line;
  size_t count = 0;
  for (;;) {
    const CsvRecordReader::Step step = reader.Next(fields, count, problem);
    if (step == CsvRecordReader::Step::Failed) return false;
    if (step == CsvRecordReader::Step::End) break;
    if (!CheckFieldCount(fields, count, columns, problem)) return false;
    // Tested before the row is added, so exactly kCsvMaxPointsPerSeries rows are still accepted.
    if (data.Categories.size() >= static_cast<size_t>(kCsvMaxPointsPerSeries)) {
      problem = {fields[0].Line, 0, TooManyPoints()};
      return false;
    }
    data.Categories.emplace_back();
    if (!ConvertText(fields[0], 1, data.Categories.back(), problem)) return false;
    for (size_t c = 1; c < columns; ++c) {
      ChartDataPoint point;
      // The row's label is already in Categories, so the third data row gets X = 2.
      point.X = static_cast<double>(data.Categories.size() - 1);
      if (fields[c].Text.empty()) {
        // The point is still added, with Y = 0, so every series keeps one point per row and
        // positions match the categories.
        point.Hidden = true;
      } else if (!ReadValue(fields[c], static_cast<int>(c + 1), point.Y, problem)) {
        return false;
      }
      data.Series[c - 1].Points.push_back(point);
    }
  }
  if (data.Categories.empty()) {
    problem = {headerLine + 1, 0, "the file has a header but no data rows"};
    return false;
  }
  return true;
}

// The values index both kLongNames and the index array, so the names must stay in this order.
enum LongColumn { kLongSeries, kLongLabel, kLongY, kLongX, kLongZ, kLongSize, kLongColumnCount };
constexpr const char* kLongNames[kLongColumnCount] = {"series", "label", "y", "x", "z", "size"};

// The long shape's column of each name (-1 when absent); false when the header is not a long one.
bool LongColumns(const std::vector<CsvField>& fields, size_t count, int (&index)[kLongColumnCount]) {
  std::fill(std::begin(index), std::end(index), -1);
  for (size_t c = 0; c < count; ++c) {
    const std::string name = Lower(fields[c].Text);
    // The first column of a name wins. A second one enters no index, which is how ReadLong finds
    // it.
    for (int k = 0; k < kLongColumnCount; ++k)
      if (name == kLongNames[k] && index[k] < 0) index[k] = static_cast<int>(c);
  }
  // Without all three names the header counts as wide: "label,y" is a label column and one series
  // called y.
  return index[kLongSeries] >= 0 && index[kLongLabel] >= 0 && index[kLongY] >= 0;
}

// One row of the long shape as the next point of series s.
bool AppendLongPoint(const std::vector<CsvField>& fields, const int (&index)[kLongColumnCount],
                     size_t s, ChartData& data, std::string& label, CsvProblem& problem) {
  // Sets the defaults first and lets the optional columns replace them. Without those columns, the
  // second row of the third series gets X = 1, Z = 2 and Size = Y.
  ChartDataSeries& series = data.Series[s];
  const CsvField& seriesField = fields[static_cast<size_t>(index[kLongSeries])];
  if (series.Points.size() >= static_cast<size_t>(kCsvMaxPointsPerSeries)) {
    problem = {seriesField.Line, 0, TooManyPoints()};
    return false;
  }
  const size_t position = series.Points.size();
  ChartDataPoint point;
  point.X = static_cast<double>(position);
  point.Z = static_cast<double>(s);
  const CsvField& yField = fields[static_cast<size_t>(index[kLongY])];
  if (yField.Text.empty()) {
    point.Hidden = true;
  } else if (!ReadValue(yField, index[kLongY] + 1, point.Y, problem)) {
    return false;
  }
  // Has to follow the reading of Y and precede the optional columns, where a size cell may replace
  // it.
  point.Size = point.Y;
  double* targets[3] = {&point.X, &point.Z, &point.Size};
  const int optional[3] = {kLongX, kLongZ, kLongSize};
  for (int k = 0; k < 3; ++k) {
    const int column = index[optional[k]];
    if (column < 0) continue;
    const CsvField& field = fields[static_cast<size_t>(column)];
    // An empty optional cell keeps the default, whereas an empty y cell hides the point.
    if (field.Text.empty()) continue;
    if (!ReadValue(field, column + 1, *targets[k], problem)) return false;
  }
  const CsvField& labelField = fields[static_cast<size_t>(index[kLongLabel])];
  if (!ConvertText(labelField, index[kLongLabel] + 1, label, problem)) return false;
  // The first series to reach a position names its category. If series A has 2 rows and then B has
  // 3, labels 0 and 1 come from A and label 2 from B; B's first two labels are converted but not
  // kept.
  if (data.Categories.size() <= position) data.Categories.push_back(label);
  series.Points.push_back(point);
  return true;
}

bool ReadLong(CsvRecordReader& reader, std::vector<CsvField>& fields, size_t columns,
              const int (&index)[kLongColumnCount], ChartData& data, CsvProblem& problem) {
  // Refuses a header column that no index entry points to: it either repeats a known name or is
  // unknown.
  for (size_t c = 0; c < columns; ++c) {
    const std::string name = Lower(fields[c].Text);
    const int* known = std::find_if(std::begin(index), std::end(index),
                                    [&](int k) { return k == static_cast<int>(c); });
    if (known == std::end(index)) {
      const bool repeated =
          std::find(std::begin(kLongNames), std::end(kLongNames), name) != std::end(kLongNames);
      problem = {fields[c].Line, static_cast<int>(c + 1),
                 repeated ? "the column " + Quote(fields[c].Text) + " is named twice"
                          : "unknown column " + Quote(fields[c].Text) +
                                " (the columns are series, label, y and optionally x, z, size)"};
      return false;
    }
  }
  data.Shape = CsvShape::Long;
  data.HasX = index[kLongX] >= 0;
  data.HasZ = index[kLongZ] >= 0;
  data.HasSize = index[kLongSize] >= 0;

  const int headerLine = fields[0].Line;
  // Holds positions and not pointers, because data.Series moves its elements as it grows.
  std::unordered_map<std::string, size_t> seriesByName;
  // Fails the range test below until a first row has chosen a series.
  size_t lastSeries = SIZE_MAX;
  std::string name, label;
  size_t count = 0;
  for (;;) {
    const CsvRecordReader::Step step = reader.Next(fields, count, problem);
    if (step == CsvRecordReader::Step::Failed) return false;
    if (step == CsvRecordReader::Step::End) break;
    if (!CheckFieldCount(fields, count, columns, problem)) return false;
    const CsvField& seriesField = fields[static_cast<size_t>(index[kLongSeries])];
    if (!ConvertText(seriesField, index[kLongSeries] + 1, name, problem)) return false;
    // Rows of one series usually follow each other: the last series is tried first.
    if (lastSeries < data.Series.size() && data.Series[lastSeries].Name == name) {
      if (!AppendLongPoint(fields, index, lastSeries, data, label, problem)) return false;
      continue;
    }
    auto found = seriesByName.find(name);
    if (found == seriesByName.end()) {
      // Applies to new names alone; rows of known series are still taken once the limit is
      // reached.
      if (data.Series.size() >= static_cast<size_t>(kCsvMaxSeries)) {
        problem = {seriesField.Line, index[kLongSeries] + 1, TooManySeries()};
        return false;
      }
      // The size before the new element is added is the position it will have.
      found = seriesByName.emplace(name, data.Series.size()).first;
      data.Series.emplace_back();
      data.Series.back().Name = name;
    }
    lastSeries = found->second;
    if (!AppendLongPoint(fields, index, lastSeries, data, label, problem)) return false;
  }
  if (data.Series.empty()) {
    problem = {headerLine + 1, 0, "the file has a header but no data rows"};
    return false;
  }
  return true;
}

}  // namespace

size_t ChartData::MaxPointCount() const {
  size_t largest = 0;
  for (const ChartDataSeries& series : Series) largest = std::max(largest, series.Points.size());
  return largest;
}

std::string CsvProblem::Message() const {
  std::string text = "line " + std::to_string(Line);
  if (Column > 0) text += ", column " + std::to_string(Column);
  return text + ": " + Reason;
}

bool ReadCsvData(std::string_view text, ChartData& data, CsvProblem& problem) {
  // Must come before the split, or the mark would become part of the first header name and
  // "series" would not be recognised.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  CsvRecordReader reader(text, DetectSeparator(text));
  std::vector<CsvField> fields;
  size_t columns = 0;
  const CsvRecordReader::Step step = reader.Next(fields, columns, problem);
  if (step == CsvRecordReader::Step::Failed) return false;
  if (step == CsvRecordReader::Step::End) {
    problem = {1, 0, "the file is empty"};
    return false;
  }
  // Filled on the side and moved into data at the end, so a refused file cannot leave half its
  // rows there.
  ChartData read;
  int index[kLongColumnCount];
  const bool ok = LongColumns(fields, columns, index)
                      ? ReadLong(reader, fields, columns, index, read, problem)
                      : ReadWide(reader, fields, columns, read, problem);
  if (!ok) return false;
  data = std::move(read);
  return true;
}

// Records may differ in length, as no header sets the number of fields. After a failure, records
// holds those read before the problem.
bool ReadCsvRecords(std::string_view text, std::vector<CsvRecord>& records, CsvProblem& problem) {
  records.clear();
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  CsvRecordReader reader(text, DetectSeparator(text));
  std::vector<CsvField> fields;
  size_t count = 0;
  for (;;) {
    const CsvRecordReader::Step step = reader.Next(fields, count, problem);
    if (step == CsvRecordReader::Step::Failed) return false;
    if (step == CsvRecordReader::Step::End) return true;
    CsvRecord record;
    record.Line = fields[0].Line;
    // Copies count fields and not the whole vector, which may hold leftovers of a longer record.
    for (size_t i = 0; i < count; ++i) record.Fields.push_back(fields[i].Text);
    records.push_back(std::move(record));
  }
}

namespace {

void AppendField(std::string& out, const std::string& text) {
  const std::string utf8 = Cp1252ToUtf8(text);
  // Edge blanks need quotes because the reader trims unquoted fields. Semicolons need them because
  // DetectSeparator could take one in a header without commas for the separator.
  const bool quote = utf8.find_first_of(",;\"\r\n") != std::string::npos ||
                     (!utf8.empty() && (IsBlank(utf8.front()) || IsBlank(utf8.back())));
  if (!quote) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    // Doubles each quote, so a "b" is written as "a ""b""".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendNumber(std::string& out, double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error == std::errc()) out.append(buffer, end);
}

}  // namespace

std::string WriteCsvData(const ChartData& data) {
  std::string out;
  AppendField(out, data.CategoryTitle);
  for (const ChartDataSeries& series : data.Series) {
    out += ',';
    AppendField(out, series.Name);
  }
  out += '\n';
  // Covers the longer of points and labels; whichever runs out first gives empty cells.
  const size_t rows = std::max(data.MaxPointCount(), data.Categories.size());
  for (size_t p = 0; p < rows; ++p) {
    AppendField(out, p < data.Categories.size() ? data.Categories[p] : std::string());
    for (const ChartDataSeries& series : data.Series) {
      out += ',';
      // A missing point and a hidden one both give an empty cell, so a shorter series reads back
      // filled up with hidden points.
      if (p < series.Points.size() && !series.Points[p].Hidden) AppendNumber(out, series.Points[p].Y);
    }
    out += '\n';
  }
  return out;
}

ChartData ChartDataFromSource(const CDataSource& source) {
  ChartData data;
  char text[1024] = "";
  if (source.GetAxisName(text, sizeof text, 0) == 0) data.CategoryTitle = text;
  int seriesCount = 0;
  source.GetSeriesCount(seriesCount, 1);
  int points = 0;
  source.GetMaxPointCount(points);
  data.Series.resize(static_cast<size_t>(seriesCount));
  for (int s = 0; s < seriesCount; ++s) {
    ChartDataSeries& series = data.Series[static_cast<size_t>(s)];
    const char* name = nullptr;
    if (source.GetLabelPtr(name, s, 2) == 0) series.Name = name;
    int count = 0;
    source.GetPointCount(s, count, 1);
    for (int p = 0; p < count; ++p) {
      CDataPoint stored;
      // Stops at the first point the source refuses and keeps the ones before it.
      if (source.GetPoint(p, s, stored) != 0) break;
      ChartDataPoint point;
      point.X = stored.X;
      point.Y = stored.Y;
      point.Z = stored.Z;
      point.Size = stored.Size;
      point.Hidden = stored.Hidden != 0;
      series.Points.push_back(point);
    }
  }
  for (int p = 0; p < points; ++p) {
    const char* label = nullptr;
    // A missing label becomes an empty text, so later labels keep their positions.
    data.Categories.emplace_back(source.GetLabelPtr(label, p, 0) == 0 ? label : "");
  }
  return data;
}
