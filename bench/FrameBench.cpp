// One frame of the program: a tick and a full render of the chart into an image, for the real
// window built from its layout, beside its floor: the same image cleared and the same 250 points
// drawn as one antialiased 1-pixel polyline. After the run a summary gives each frame's ratio
// to its floor.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartRender.h"
#include "chart/qt/ChartImage.h"
#include "components/Application.h"
#include "components/qt/QtCanvas.h"
#include "ui/MainForm.h"

namespace {

struct FrameCase {
  int width;
  int height;
  int zoom;   // the slider's position
  int ratio;  // device pixel ratio

  std::string Name() const {
    return std::to_string(width) + "x" + std::to_string(height) + "/zoom" + std::to_string(zoom) +
           "/dpr" + std::to_string(ratio);
  }
  QSize Size() const { return {width, height}; }
};

TForm1* g_form = nullptr;

// The zoom as the slider sets it: the real handler, reporting failures as the loop does.
void SetZoom(int position) {
  RunHandlersSafely([&] { g_form->TrackBar1->PeerNotified(position); });
}

void Tick() {
  RunHandlersSafely([&] { g_form->Timer1->PeerTick(); });
}

void BM_Frame(benchmark::State& state, FrameCase c) {
  SetZoom(c.zoom);
  loopchart::qt::ChartImageRenderer renderer;
  const auto ratio = static_cast<qreal>(c.ratio);
  // The first frame sizes the image, the second keeps the backdrop: both as the window's first two.
  for (int frame = 0; frame < 2; ++frame) renderer.Render(*g_form->Chart1, c.Size(), ratio);
  for (auto _ : state) {
    Tick();
    const QImage& image = renderer.Render(*g_form->Chart1, c.Size(), ratio);
    benchmark::DoNotOptimize(image.constBits());
  }
}

// The chart's points where the frame draws them, and the colours it clears and draws with.
struct FloorPicture {
  std::vector<QPointF> points;
  QColor background;
  QColor line;
};

FloorPicture FloorFor(const FrameCase& c) {
  SetZoom(c.zoom);
  QImage metrics_image(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter metrics_painter(&metrics_image);
  loopchart::qt::QtCanvas metrics(metrics_painter);
  const loopchart::chart::ChartScene scene = g_form->Chart1->Scene();
  const auto geometry = loopchart::chart::LayoutChart(
      scene, metrics, {static_cast<double>(c.width), static_cast<double>(c.height)});
  FloorPicture floor;
  const auto& series = scene.series.front();
  for (std::size_t i = 0; i < series.x.size(); ++i) {
    const PointF p = geometry.ToPixel(series.x[i], series.y[i]);
    floor.points.emplace_back(p.x, p.y);
  }
  floor.background = loopchart::qt::QtCanvas::ToQColor(scene.background);
  floor.line = loopchart::qt::QtCanvas::ToQColor(series.colour);
  return floor;
}

void BM_Floor(benchmark::State& state, FrameCase c) {
  const FloorPicture floor = FloorFor(c);
  const auto ratio = static_cast<qreal>(c.ratio);
  QImage image(c.Size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(floor.background);  // every page touched before the timing starts, as the frame's is
  for (auto _ : state) {
    image.fill(floor.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(floor.line, 1.0));
    painter.drawPolyline(floor.points.data(), static_cast<int>(floor.points.size()));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

// Prints as usual, and keeps each benchmark's real time per iteration for the
// summary: the median when the runs are repeated.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      times_[run.run_name.str()] = run.GetAdjustedRealTime() * TimeFactor(run.time_unit);
    }
  }

  void PrintSummary(const std::vector<FrameCase>& cases) const {
    std::printf("\n%-30s %12s %12s %8s %8s\n", "frame (tick + full render)", "frame us", "floor us",
                "ratio", "target");
    for (const FrameCase& c : cases) {
      const auto frame = times_.find("BM_Frame/" + c.Name());
      const auto floor = times_.find("BM_Floor/" + c.Name());
      if (frame == times_.end() || floor == times_.end()) continue;
      const double ratio = frame->second / floor->second;
      std::printf("%-30s %12.1f %12.1f %8.2f %8s\n", c.Name().c_str(), frame->second, floor->second,
                  ratio, ratio <= 1.3 ? "<=1.3 ok" : ">1.3 MISS");
    }
    std::fflush(stdout);
  }

 private:
  // Microseconds per unit.
  static double TimeFactor(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-3;
      case benchmark::kMicrosecond: return 1.0;
      case benchmark::kMillisecond: return 1e3;
      case benchmark::kSecond: return 1e6;
    }
    return 1.0;
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const ApplicationSession session;
  Application->Initialize();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  auto form = std::make_unique<TForm1>(nullptr);
  form->LoadStoredLayout();
  form->Timer1->SetEnabled(false);  // the ticks come from the benchmark
  form->Show();
  QCoreApplication::processEvents();
  g_form = form.get();

  std::vector<FrameCase> cases;
  for (const int ratio : {1, 2}) {
    for (const auto& [width, height] : {std::pair{737, 393}, std::pair{3840, 2160}}) {
      for (const int zoom : {100, 200}) cases.push_back({width, height, zoom, ratio});
    }
  }
  for (const FrameCase& c : cases) {
    benchmark::RegisterBenchmark(("BM_Floor/" + c.Name()).c_str(), BM_Floor, c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_Frame/" + c.Name()).c_str(), BM_Frame, c)
        ->Unit(benchmark::kMicrosecond);
  }

  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary(cases);
  benchmark::Shutdown();
  g_form = nullptr;
  form.reset();
  return 0;
}
