// One tick's repaint of the program's window on the Windows API backend, beside its floor in the
// same process: the real window built from its layout, shown at the DPI the system gives it
// (under wine: the prefix's), a timer tick and the paint it asks for (the window's paint handler
// drawing the chart through GdiPlusCanvas into its kept buffer and copying what was asked for to
// the screen), then what the loop does before the next message. The floor draws the points the
// chart keeps in and beside its plot, scaled to the window's device pixels, as GDI+ alone draws
// them into a kept buffer (LineWithDots). For reference, the same with a repaint of the whole
// chart after the tick, as when the window is uncovered.
//
// The three are timed in turns, in blocks of about 10 ms of the thread's CPU time each, 21 rounds
// (the way the Linux frame benchmark pairs its frame and floor): each round's ratios are of
// blocks measured within a few milliseconds of each other, so the machine's wandering speed mostly
// cancels out; the report gives the medians of the rounds.
//
//   loopchart_gdiplus_frame_bench [--smoke]      (--smoke: one short round, and a check that the
//                                                 chart was repainted at every frame timed)
#include "components/win32/WindowsApi.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "bench/windows/LineWithDots.h"
#include "bench/windows/ThreadClock.h"
#include "chart/ChartRender.h"
#include "components/Application.h"
#include "components/win32/GdiPlusCanvas.h"
#include "components/win32/Win32Backend.h"
#include "ui/MainForm.h"

namespace {

using loopchart::bench::LineWithDots;
using loopchart::bench::LineWithDotsPicture;
using loopchart::bench::ThreadClock;
using loopchart::win32::GdiPlusCanvas;

constexpr double kTarget = 1.5;  // a tick's repaint, times the floor
constexpr int kRounds = 21;
constexpr double kBlockMicroseconds = 10'000.0;

// The window, its chart's window and the DPI they are shown at.
struct Window {
  TForm1* form = nullptr;
  HWND chart = nullptr;
  double scale = 1.0;  // device pixels per logical pixel
};

void SetZoom(const Window& window, int position) {
  RunHandlersSafely([&] { window.form->TrackBar1->PeerNotified(position); });
}

// Paints what is asked for now, then lets the loop do what it does before the next message.
void PaintNow(const Window& window) {
  UpdateWindow(window.chart);
  Application->ProcessMessages();
}

void TickAndRepaint(const Window& window) {
  RunHandlersSafely([&] { window.form->Timer1->PeerTick(); });
  PaintNow(window);
}

void TickAndRepaintEverything(const Window& window) {
  RunHandlersSafely([&] { window.form->Timer1->PeerTick(); });
  window.form->Chart1->Invalidate();
  PaintNow(window);
}

// What the floor draws for the chart as it is now: the points that reach into its plot, at the
// window's scale, with the chart's colours.
LineWithDotsPicture FloorFor(const Window& window) {
  RECT client;
  GetClientRect(window.chart, &client);
  const double scale = window.scale;
  const HDC screen = GetDC(window.chart);
  Gdiplus::Graphics metrics_graphics(screen);
  GdiPlusCanvas metrics(metrics_graphics, scale);
  const loopchart::chart::ChartScene scene = window.form->Chart1->Scene();
  const loopchart::chart::ChartGeometry geometry = loopchart::chart::LayoutChart(
      scene.backdrop, metrics, {client.right / scale, client.bottom / scale});
  ReleaseDC(window.chart, screen);

  LineWithDotsPicture picture;
  picture.width = client.right;
  picture.height = client.bottom;
  const RectF& plot = geometry.plot;
  picture.plot = Gdiplus::RectF(
      static_cast<float>(plot.left * scale), static_cast<float>(plot.top * scale),
      static_cast<float>(plot.Width() * scale), static_cast<float>(plot.Height() * scale));
  const auto& style = scene.backdrop.series.front();
  const auto& values = scene.values.front();
  const double reach = style.pointer_diameter / 2.0 + 1.0;
  const auto near_plot = [&](PointF p) {
    return p.x >= plot.left - reach && p.x <= plot.right + reach;
  };
  const std::size_t count = std::min(values.x.size(), values.y.size());
  for (std::size_t i = 0; i < count; ++i) {
    const PointF p = geometry.ToPixel(values.x[i], values.y[i]);
    const bool neighbour_near =
        (i > 0 && near_plot(geometry.ToPixel(values.x[i - 1], values.y[i - 1]))) ||
        (i + 1 < count && near_plot(geometry.ToPixel(values.x[i + 1], values.y[i + 1])));
    if (near_plot(p) || neighbour_near) {
      picture.points.emplace_back(static_cast<float>(p.x * scale), static_cast<float>(p.y * scale));
    }
  }
  picture.line_width = static_cast<float>(scale);
  picture.dot_diameter = static_cast<float>(style.pointer_diameter * scale);
  picture.background = GdiPlusCanvas::ToColor(scene.backdrop.plot_background);
  picture.line = GdiPlusCanvas::ToColor(style.colour);
  return picture;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct CaseResult {
  double tick_us = 0.0;  // one frame's median time
  double floor_us = 0.0;
  double full_us = 0.0;
  double tick_ratio = 0.0;  // medians of the rounds' ratios to the floor
  double full_ratio = 0.0;
  bool every_frame_painted = true;
};

// The three kinds of frame for the window at one zoom, in turns.
CaseResult Measure(const Window& window, const ThreadClock& clock, int rounds, double block_us) {
  LineWithDots floor(FloorFor(window));
  const auto tick = [&] { TickAndRepaint(window); };
  const auto full = [&] { TickAndRepaintEverything(window); };
  const auto bottom = [&] { floor.Draw(); };
  // Times `count` frames; the microseconds they took.
  const auto time_block = [&](int count, const auto& draw) {
    const double start = clock.Microseconds();
    for (int i = 0; i < count; ++i) draw();
    return clock.Microseconds() - start;
  };
  // As many as take about a block, from a few first.
  const auto count_for = [&](const auto& draw) {
    const double few = time_block(3, draw) / 3.0;
    return std::clamp(static_cast<int>(block_us / std::max(few, 1.0)), 2, 10000);
  };
  const int tick_count = count_for(tick);
  const int floor_count = count_for(bottom);
  const int full_count = count_for(full);

  CaseResult result;
  std::vector<double> ticks;
  std::vector<double> floors;
  std::vector<double> fulls;
  std::vector<double> tick_ratios;
  std::vector<double> full_ratios;
  for (int round = 0; round < rounds; ++round) {
    const long painted_before = window.form->Chart1->FramesPainted();
    const double tick_us = time_block(tick_count, tick) / tick_count;
    if (window.form->Chart1->FramesPainted() - painted_before != tick_count) {
      result.every_frame_painted = false;
    }
    const double floor_us = time_block(floor_count, bottom) / floor_count;
    const double full_us = time_block(full_count, full) / full_count;
    ticks.push_back(tick_us);
    floors.push_back(floor_us);
    fulls.push_back(full_us);
    tick_ratios.push_back(tick_us / floor_us);
    full_ratios.push_back(full_us / floor_us);
  }
  result.tick_us = Median(ticks);
  result.floor_us = Median(floors);
  result.full_us = Median(fulls);
  result.tick_ratio = Median(tick_ratios);
  result.full_ratio = Median(full_ratios);
  return result;
}

// Runs the loop until the chart has been painted; false when it was not within 30 s.
bool WaitForFirstPaint(const Window& window) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (window.form->Chart1->FramesPainted() == 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application->ProcessMessages();
  }
  return true;
}

// What a tick asks to be repainted, in device pixels, as the window has it after the tick.
RECT TickArea(const Window& window) {
  RunHandlersSafely([&] { window.form->Timer1->PeerTick(); });
  RECT area{};
  GetUpdateRect(window.chart, &area, FALSE);
  PaintNow(window);
  return area;
}

int Run(bool smoke) {
  Window window;
  Application->CreateForm(window.form);
  window.form->Timer1->SetEnabled(false);  // the ticks come from the benchmark
  window.form->Show();
  window.chart = loopchart::win32::WindowOf(*window.form->Chart1);
  window.scale = loopchart::win32::DpiOf(*window.form->Chart1) / 96.0;
  if (window.chart == nullptr || !WaitForFirstPaint(window)) {
    std::fprintf(stderr, "the chart's window was not painted\n");
    return 1;
  }
  const ThreadClock clock;
  if (clock.Microseconds() < 0.0) {
    std::fprintf(stderr, "no clock of the thread's CPU time\n");
    return 1;
  }
  RECT client;
  GetClientRect(window.chart, &client);
  const RECT tick_area = TickArea(window);
  std::printf(
      "GDI+ frame at %.0f dpi: chart %ldx%ld device pixels, a tick repaints %ldx%ld of "
      "them; clock: %s\n",
      window.scale * 96.0, client.right, client.bottom, tick_area.right - tick_area.left,
      tick_area.bottom - tick_area.top, clock.Source());
  std::printf("%-10s %10s %10s %10s %13s %10s %13s\n", "", "tick", "floor", "ratio", "target",
              "full", "full repaint");
  std::printf("%-10s %10s %10s %10s %13s %10s %13s\n", "", "us (CPU)", "us (CPU)", "(paired)", "",
              "us (CPU)", "ratio");
  bool painted = true;
  for (const int zoom : {100, 200}) {
    SetZoom(window, zoom);
    PaintNow(window);
    const CaseResult result = smoke ? Measure(window, clock, 1, 0.0)
                                    : Measure(window, clock, kRounds, kBlockMicroseconds);
    painted = painted && result.every_frame_painted;
    char name[16];
    std::snprintf(name, sizeof name, "zoom%d", zoom);
    std::printf("%-10s %10.1f %10.1f %10.2f %13s %10.1f %13.2f\n", name, result.tick_us,
                result.floor_us, result.tick_ratio,
                result.tick_ratio <= kTarget ? "<=1.5 ok" : ">1.5 MISS", result.full_us,
                result.full_ratio);
    std::fflush(stdout);
  }
  delete window.form;
  if (!painted) {
    std::fprintf(stderr, "the chart was not repainted at every tick timed\n");
    return 1;
  }
  if (smoke) std::printf("smoke: every kind of frame ran and the chart was repainted\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = argc > 1 && std::string_view(argv[1]) == "--smoke";
  // As the program's manifest declares.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const ApplicationSession session;
  Application->Initialize();
  return Run(smoke);
}
