// drawing-record OUTPUT: writes what the program's chart draws for a table of cases, one line
// each, so that two builds of the program (the i686 and the x86_64 Windows builds) can be held
// to drawing the same chart: equal files, equal drawing.
//
// A case is a window size, a pixel ratio, the slider positions the user went through and the
// ticks since the start. The window is the program's own, from its stored layout, on the
// window-free backend; its handlers zoom and scroll; the chart paints onto a recording canvas,
// at the size in logical pixels the Windows backend gives it at that pixel ratio. Each line
// holds the case, the bottom axis's range as bits, the number of calls drawn and a hash of
// every call with every coordinate as its bits: one bit different anywhere changes the line.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "chart/tests/RecordingCanvas.h"
#include "ui/MainForm.h"

namespace {

using loopchart::chart::testing_support::RecordingCanvas;

struct WindowSize {
  int width;
  int height;
};

// The client sizes in logical pixels: the layout's own, common screens' work areas, and sizes
// small enough to squeeze the plot or leave the chart no height at all.
constexpr WindowSize kWindowSizes[] = {
    {852, 524}, {1366, 705}, {1920, 1017}, {427, 262}, {160, 120}};
// Dots per inch, from ratio 1 (96) to 2 (192) in the steps Windows offers.
constexpr int kDpis[] = {96, 120, 144, 168, 192};
// The slider positions of each case's change events, in order: none (the start, automatic),
// a first move, the two ends, positions whose upper limit is no short decimal, and a return to
// 100 that leaves the axis fixed.
const std::vector<std::vector<int>> kSliderRuns = {{},        {40},     {200},    {1},
                                                   {137, 61}, {3, 100}, {199, 73}};
constexpr int kTicks[] = {0, 1, 97, 250};

// The extent in device pixels of [begin, end) logical pixels: the Windows backend scales a
// child window's edges, each rounded to the nearest pixel.
int PhysicalSpan(int begin, int end, int dpi) {
  const auto scaled = [dpi](int logical) {
    return static_cast<int>(std::lround(static_cast<double>(logical) * dpi / 96.0));
  };
  return scaled(end) - scaled(begin);
}

class CanonicalText {
 public:
  void Bits(double value) {
    char digits[17];
    const auto end = std::to_chars(digits, digits + 16, std::bit_cast<std::uint64_t>(value), 16);
    text_.append(digits, end.ptr);
    text_ += ' ';
  }
  void Point(PointF p) {
    Bits(p.x);
    Bits(p.y);
  }
  void Rect(const RectF& r) {
    Bits(r.left);
    Bits(r.top);
    Bits(r.right);
    Bits(r.bottom);
  }
  void Colour(Rgb c) {
    Number(c.red);
    Number(c.green);
    Number(c.blue);
    Number(c.alpha);
  }
  void Number(long value) {
    text_ += std::to_string(value);
    text_ += ' ';
  }
  void Text(std::string_view text) {
    text_ += '"';
    text_ += text;
    text_ += "\" ";
  }
  void EndCall() { text_ += '\n'; }

  // FNV-1a, 64 bits.
  std::uint64_t Hash() const {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text_) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ULL;
    }
    return hash;
  }

 private:
  std::string text_;
};

CanonicalText Canonical(const RecordingCanvas& canvas) {
  CanonicalText out;
  for (const RecordingCanvas::Call& call : canvas.calls) {
    out.Number(static_cast<long>(call.kind));
    out.Rect(call.rect);
    out.Point(call.from);
    out.Point(call.to);
    for (const PointF p : call.points) out.Point(p);
    out.Colour(call.colour);
    out.Bits(call.width);
    out.Text(call.text);
    out.Number(static_cast<long>(call.h));
    out.Number(static_cast<long>(call.v));
    if (call.clip) out.Rect(*call.clip);
    out.EndCall();
  }
  return out;
}

std::string Hex(std::uint64_t value) {
  char digits[17];
  const auto end = std::to_chars(digits, digits + 16, value, 16);
  return std::string(digits, end.ptr);
}

std::string CaseName(WindowSize size, int dpi, const std::vector<int>& positions, int ticks) {
  std::string name = std::to_string(size.width);
  name += 'x';
  name += std::to_string(size.height);
  name += '@';
  name += std::to_string(dpi);
  name += "dpi zoom";
  if (positions.empty()) name += ":none";
  for (const int position : positions) {
    name += ':';
    name += std::to_string(position);
  }
  name += " ticks:";
  name += std::to_string(ticks);
  return name;
}

// The program's window at the start of a run, through the case, and the chart's frame.
std::string RecordCase(WindowSize size, int dpi, const std::vector<int>& positions, int ticks) {
  MainForm::ResetZoomToStart();
  TForm1 form(nullptr);
  form.LoadStoredLayout();
  form.Show();
  form.PeerClientResized(size.width, size.height);
  for (const int position : positions) form.TrackBar1->PeerNotified(position);
  for (int tick = 0; tick < ticks; ++tick) form.Timer1Timer(form.Timer1);

  const TChart& chart = *form.Chart1;
  const double scale = dpi / 96.0;
  const SizeF paint_size{PhysicalSpan(chart.Left(), chart.Left() + chart.Width(), dpi) / scale,
                         PhysicalSpan(chart.Top(), chart.Top() + chart.Height(), dpi) / scale};
  RecordingCanvas canvas;
  form.Chart1->PeerPaint(canvas, paint_size);

  const TChartAxis& bottom = chart.BottomAxis();
  std::string line = CaseName(size, dpi, positions, ticks);
  line += " axis ";
  line += Hex(std::bit_cast<std::uint64_t>(bottom.Minimum()));
  line += ' ';
  line += Hex(std::bit_cast<std::uint64_t>(bottom.Maximum()));
  line += " calls ";
  line += std::to_string(canvas.calls.size());
  line += " hash ";
  line += Hex(Canonical(canvas).Hash());
  form.Close();
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  int cases = 0;
  for (const WindowSize size : kWindowSizes) {
    for (const int dpi : kDpis) {
      for (const std::vector<int>& positions : kSliderRuns) {
        for (const int ticks : kTicks) {
          out << RecordCase(size, dpi, positions, ticks) << '\n';
          ++cases;
        }
      }
    }
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%d cases recorded in %s\n", cases, argv[1]);
  return 0;
}
