// Puts data read from a file into a chart that already has its look: the chart's first series
// group and its data source take the new values, labels and series names, and keep everything a
// designer set up.
#pragma once

#include <string>
#include <string_view>

struct ChartData;
class CChart;
class CChartWindow;

// Applies the data to the chart's first series group:
//  - series that exist keep their colours, textures and fills; points that exist keep theirs;
//  - series the chart lacks get the group's default style, series beyond the data are removed;
//  - category labels become the X labels (the slices' names for a pie), series names the Z labels;
//  - the axis ranges are recomputed from the data as after the Data commands.
// The chart type stays: a stock chart takes series in threes and a stacked bar chart a multiple of
// its stack size (otherwise nothing changes and message says why); a pie takes the first series
// (message notes what was left out). True when the data was applied (message may hold a note).
bool ApplyChartData(CChart& chart, const ChartData& data, std::string& message);

// The data of the first chart of a window that has one; false (message says why) otherwise.
bool ApplyChartData(CChartWindow& window, const ChartData& data, std::string& message);

// A CSV file's text read and applied to the window's first chart: false with the reason (the line
// and column of a fault in the file) when the chart was left as it was.
bool ImportCsvText(CChartWindow& window, std::string_view text, std::string& message);
// The same for a file; "-" is standard input.
bool ImportCsvFile(CChartWindow& window, const std::string& path, std::string& message);

// The data of the window's first chart as CSV text (wide shape); empty without data.
std::string ExportCsvText(CChartWindow& window);
// Writes it to path, replacing an existing file only with a complete new one.
bool ExportCsvFile(CChartWindow& window, const std::string& path, std::string& message);

// The whole content of a file ("-": standard input); false with a message when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& message);
