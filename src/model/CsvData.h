// Chart data in CSV files (RFC 4180: quoted fields, "" inside quotes, CRLF or LF line ends, UTF-8
// with or without a byte-order mark; ';' separates the fields when the header line holds no
// comma). Two shapes, told apart by the header:
//  - wide: the first column holds the category labels, every further column one series named by
//    its header cell; an empty cell is a hidden point;
//  - long: named columns series, label and y, optionally x, z and size, one row per point; the rows
//    of a series are its points in order.
// Numbers are read and written in the C locale. Texts are held in the engine's encoding
// (Windows-1252); files are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CDataSource;

constexpr int kCsvMaxSeries = 1000;
constexpr int kCsvMaxPointsPerSeries = 100000;

enum class CsvShape { Wide, Long };

struct ChartDataPoint {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  double Size = 0.0;
  bool Hidden = false;
};

struct ChartDataSeries {
  std::string Name;  // Windows-1252
  std::vector<ChartDataPoint> Points;
};

// What a CSV file says about a chart, independent of any chart.
struct ChartData {
  CsvShape Shape = CsvShape::Wide;
  std::string CategoryTitle;            // the wide header's first cell (Windows-1252)
  std::vector<std::string> Categories;  // one label per point position (Windows-1252)
  std::vector<ChartDataSeries> Series;
  // Columns the long shape gave; without them X is the point's position, Z the series number and
  // Size the value.
  bool HasX = false;
  bool HasZ = false;
  bool HasSize = false;

  size_t MaxPointCount() const;
};

// Where and why a file was refused.
struct CsvProblem {
  int Line = 0;    // 1-based line of the file
  int Column = 0;  // 1-based field number; 0 when the whole line is meant
  std::string Reason;

  // "line 3, column 2: ..." (or "line 3: ...").
  std::string Message() const;
};

// Reads a whole file's text. False with the problem filled in when the file is refused; data is
// then left as it was.
bool ReadCsvData(std::string_view text, ChartData& data, CsvProblem& problem);

// The data in the wide shape, UTF-8, LF line ends; fields are quoted where they must be. Numbers
// are written in their shortest form that reads back to the same value.
std::string WriteCsvData(const ChartData& data);

// The data of a data source in the wide shape: category labels from axis 0, series names from
// axis 2, the values Y (a hidden point gives an empty cell).
ChartData ChartDataFromSource(const CDataSource& source);

// The records of any CSV text with the same rules (byte-order mark, separator, quoting; blank lines
// skipped), fields as they are written (no conversion). Used for job lists.
struct CsvRecord {
  int Line = 0;
  std::vector<std::string> Fields;
};
bool ReadCsvRecords(std::string_view text, std::vector<CsvRecord>& records, CsvProblem& problem);

