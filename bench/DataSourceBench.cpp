// Point access in a data source of 100 series x 1000 points: the cost must not depend on where
// the point sits.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/DataSource.h"

namespace {

// Times single reads from one data source that the benchmarks share. SampleSource fills it on the
// first call and returns the same object from then on, always as const, so no benchmark can change
// what the next one reads. GetPointAt repeats one fixed position, the random variant walks a
// prepared list, and the last benchmark reads a point's fill instead of its values.
constexpr int kSeries = 100;
constexpr int kPoints = 1000;

const CDataSource& SampleSource() {
  static CDataSource* source = [] {
    auto* built = new CDataSource();
    for (int s = 0; s < kSeries; ++s) {
      built->AddSeries(0);
      for (int p = 0; p < kPoints; ++p) {
        CDataPoint point;
        point.X = p;
        // Point 3 of series 2 gets (111 + 22) % 101 = 32.
        point.Y = (p * 37 + s * 11) % 101;
        point.Z = s;
        built->AppendPoint(s, point);
      }
    }
    return built;
  }();
  return *source;
}

// The point index comes before the series index, as in GetPoint; AppendPoint takes the series
// first.
void GetPointAt(benchmark::State& state, int p, int s) {
  const CDataSource& source = SampleSource();
  CDataPoint point;
  for (auto _ : state) {
    benchmark::DoNotOptimize(source.GetPoint(p, s, point));
    benchmark::DoNotOptimize(point.Y);
  }
}

void BM_GetPointFirst(benchmark::State& state) { GetPointAt(state, 0, 0); }
void BM_GetPointMiddle(benchmark::State& state) { GetPointAt(state, kPoints / 2, kSeries / 2); }
void BM_GetPointLast(benchmark::State& state) { GetPointAt(state, kPoints - 1, kSeries - 1); }

void BM_GetPointRandom(benchmark::State& state) {
  const CDataSource& source = SampleSource();
  // The fixed seed gives the same positions in every run, and drawing them here keeps the
  // generator's cost out of the timed loop.
  std::mt19937 random(12345);
  std::vector<std::pair<int, int>> positions(4096);
  for (auto& position : positions) {
    position = {static_cast<int>(random() % kPoints), static_cast<int>(random() % kSeries)};
  }
  CDataPoint point;
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index only because 4096 is a power of two: read 4096 is back at position
    // 0. Another list size needs a modulo.
    const auto& [p, s] = positions[i++ & (positions.size() - 1)];
    benchmark::DoNotOptimize(source.GetPoint(p, s, point));
    benchmark::DoNotOptimize(point.Y);
  }
}

// The read the series groups do for every point they lay out.
void BM_GetPointFillLast(benchmark::State& state) {
  const CDataSource& source = SampleSource();
  PackedColor color1, color2;
  int fillStyle;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        source.GetPointFill(kPoints - 1, kSeries - 1, color1, color2, fillStyle));
    benchmark::DoNotOptimize(color1);
  }
}

}  // namespace

BENCHMARK(BM_GetPointFirst);
BENCHMARK(BM_GetPointMiddle);
BENCHMARK(BM_GetPointLast);
BENCHMARK(BM_GetPointRandom);
BENCHMARK(BM_GetPointFillLast);
