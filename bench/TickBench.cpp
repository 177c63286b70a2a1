#include <benchmark/benchmark.h>

#include <vector>

#include "signal/PointData.h"
#include "signal/ScrollStep.h"
#include "signal/SeriesModel.h"

namespace {

using loopchart::signal::Point;
using loopchart::signal::SeriesModel;

// The stored signal repeated to `count` points.
void FillSeries(SeriesModel& series, std::size_t count) {
  const auto stored = loopchart::signal::DecodePointData(loopchart::signal::StoredSeries1Data());
  std::vector<Point> points(count);
  for (std::size_t i = 0; i < count; ++i) {
    points[i] = {static_cast<double>(i), stored[i % stored.size()].y};
  }
  series.AssignPoints(points);
}

void BM_Tick(benchmark::State& state) {
  SeriesModel series;
  FillSeries(series, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    loopchart::signal::ScrollOneSample(series);
    benchmark::DoNotOptimize(series.YValues().Values.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Tick)->Arg(250)->Arg(10'000)->Arg(1'000'000)->Complexity(benchmark::oN);

}  // namespace
