// Puts data read from a file into a chart that already has its look: the chart's first series
// group and its data source take the new values, labels and series names, and keep everything a
// designer set up.
#pragma once

#include <string>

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
