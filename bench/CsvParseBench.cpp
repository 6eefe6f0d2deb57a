// Reading CSV chart data: 100 000 rows must parse in well under 100 ms. Both shapes: a wide file of
// 100 000 category rows x 3 series, and a long file of 100 000 point rows (one series).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/CsvData.h"

namespace {

// Times ReadCsvData on two generated texts that are already in memory. WideText and LongText build
// their string on the first call and return the same one afterwards, and Parse takes it by
// reference, so generating it stays outside the timed loop. Each benchmark runs ten repetitions,
// from which Smallest and Largest report the extremes.
constexpr int kRows = 100000;

// The comma in "South, East" is inside quotes, so the header has four fields like the rows. Row 12
// reads "Day 12",12.2,84,-36e-1, the last value being -3.6.
const std::string& WideText() {
  static const std::string text = [] {
    std::string built = "Day,North,\"South, East\",West\n";
    for (int r = 0; r < kRows; ++r) {
      built += "\"Day " + std::to_string(r) + "\"," + std::to_string(r % 977) + "." +
               std::to_string(r % 10) + "," + std::to_string((r * 7) % 1013) + ",-" +
               std::to_string((r * 3) % 89) + "e-1\n";
    }
    return built;
  }();
  return text;
}

// Row 12 reads cloud,p12,12.25,156,12.
const std::string& LongText() {
  static const std::string text = [] {
    std::string built = "series,label,x,y,z\n";
    for (int r = 0; r < kRows; ++r) {
      built += "cloud,p" + std::to_string(r) + "," + std::to_string(r % 500) + ".25," +
               std::to_string((r * 13) % 997) + "," + std::to_string(r % 40) + "\n";
    }
    return built;
  }();
  return text;
}

void Parse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    // A new ChartData for each pass, so none starts with the series of the one before; making and
    // destroying it counts in the time.
    ChartData data;
    CsvProblem problem;
    if (!ReadCsvData(text, data, problem)) state.SkipWithError(problem.Message().c_str());
    benchmark::DoNotOptimize(data.Series.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

double Smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Largest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void Wide100kRows(benchmark::State& state) { Parse(state, WideText()); }
void Long100kRows(benchmark::State& state) { Parse(state, LongText()); }

BENCHMARK(Wide100kRows)->Unit(benchmark::kMillisecond)->Repetitions(10)
    ->ComputeStatistics("min", Smallest)->ComputeStatistics("max", Largest);
BENCHMARK(Long100kRows)->Unit(benchmark::kMillisecond)->Repetitions(10)
    ->ComputeStatistics("min", Smallest)->ComputeStatistics("max", Largest);

}  // namespace
