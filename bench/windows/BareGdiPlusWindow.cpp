// The bare GDI+ window the scrolling benchmark holds the program against: a window of the
// program's size with a trackbar where the program has its slider and a child window where it has
// its chart. Every 500 ms, as the program's clock ticks, the child moves the stored signal's first
// sample to its end and redraws the 250 points as an antialiased line with its dots into a kept
// buffer (LineWithDots, GDI+ alone), which its paint copies to the screen. It draws nothing else:
// no title, axes or legend, and it does not look at the trackbar.
//
//   bare_gdiplus_window [--frames=N]      (ends with exit code 0 after N redraws; runs until
//                                          closed without it)
#include "components/win32/WindowsApi.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "bench/windows/LineWithDots.h"
#include "signal/PointData.h"

namespace {

using loopchart::bench::LineWithDots;
using loopchart::bench::LineWithDotsPicture;

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMilliseconds = 500;
// In logical pixels, as the program's layout has them.
constexpr RECT kClient{0, 0, 852, 524};
constexpr RECT kTrackBar{16, 471, 833, 516};
constexpr RECT kChart{48, 32, 785, 425};
// The plot inside the child, where the program's chart has its plot's frame.
constexpr RECT kPlot{38, 31, 729, 364};

struct Plot {
  std::vector<double> samples;  // the stored signal, the first shown at the left
  std::unique_ptr<LineWithDots> floor;
  int frames_left = -1;  // redraws before the window ends; negative: no end
};

int Scaled(int logical, int dpi) { return MulDiv(logical, dpi, 96); }

// The points of the samples, spread over the plot from its left to its right edge and from the
// smallest value at its bottom to the largest at its top.
void PlacePoints(Plot& plot) {
  LineWithDotsPicture& picture = plot.floor->Picture();
  const auto [low, high] = std::minmax_element(plot.samples.begin(), plot.samples.end());
  const double span = *high > *low ? *high - *low : 1.0;
  const float inset = picture.dot_diameter / 2 + 1;
  const float left = picture.plot.X + inset;
  const float width = picture.plot.Width - 2 * inset;
  const float bottom = picture.plot.GetBottom() - inset;
  const float height = picture.plot.Height - 2 * inset;
  const std::size_t count = plot.samples.size();
  picture.points.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double along = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
    picture.points[i] =
        Gdiplus::PointF(left + static_cast<float>(along) * width,
                        bottom - static_cast<float>((plot.samples[i] - *low) / span) * height);
  }
}

void Redraw(HWND window, Plot& plot) {
  std::rotate(plot.samples.begin(), plot.samples.begin() + 1, plot.samples.end());
  PlacePoints(plot);
  plot.floor->Draw();
  const Gdiplus::RectF& area = plot.floor->Picture().plot;
  const RECT dirty{static_cast<LONG>(area.X), static_cast<LONG>(area.Y),
                   static_cast<LONG>(area.GetRight()) + 1, static_cast<LONG>(area.GetBottom()) + 1};
  InvalidateRect(window, &dirty, FALSE);
  if (plot.frames_left > 0 && --plot.frames_left == 0) PostQuitMessage(0);
}

LRESULT CALLBACK PlotProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* plot = reinterpret_cast<Plot*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(
                            reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams));
      break;
    case WM_TIMER:
      if (plot != nullptr && wparam == kTickTimer) Redraw(window, *plot);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC screen = BeginPaint(window, &paint);
      if (plot != nullptr) {
        const RECT& r = paint.rcPaint;
        BitBlt(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, plot->floor->BufferDc(),
               r.left, r.top, SRCCOPY);
      }
      EndPaint(window, &paint);
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::optional<int> FramesOption(int argc, char** argv) {
  constexpr std::string_view kOption = "--frames=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument.substr(0, kOption.size()) == kOption) {
      return std::atoi(argv[i] + kOption.size());
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  ULONG_PTR gdiplus = 0;
  const Gdiplus::GdiplusStartupInput startup;
  if (Gdiplus::GdiplusStartup(&gdiplus, &startup, nullptr) != Gdiplus::Ok) return 1;

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW frame_class{};
  frame_class.lpfnWndProc = FrameProc;
  frame_class.hInstance = instance;
  frame_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  frame_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  frame_class.lpszClassName = L"BareGdiPlusFrame";
  WNDCLASSW plot_class{};
  plot_class.lpfnWndProc = PlotProc;
  plot_class.hInstance = instance;
  plot_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  plot_class.lpszClassName = L"BareGdiPlusPlot";
  if (RegisterClassW(&frame_class) == 0 || RegisterClassW(&plot_class) == 0) return 1;

  const int dpi = static_cast<int>(GetDpiForSystem());
  const DWORD style = WS_OVERLAPPEDWINDOW;
  RECT frame{0, 0, Scaled(kClient.right, dpi), Scaled(kClient.bottom, dpi)};
  AdjustWindowRectExForDpi(&frame, style, FALSE, 0, static_cast<UINT>(dpi));
  const HWND window = CreateWindowExW(0, frame_class.lpszClassName, L"Bare GDI+ window", style, 0,
                                      0, frame.right - frame.left, frame.bottom - frame.top,
                                      nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  const HWND trackbar = CreateWindowExW(
      0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS,
      Scaled(kTrackBar.left, dpi), Scaled(kTrackBar.top, dpi),
      Scaled(kTrackBar.right - kTrackBar.left, dpi), Scaled(kTrackBar.bottom - kTrackBar.top, dpi),
      window, nullptr, instance, nullptr);
  SendMessageW(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(1, 200));
  SendMessageW(trackbar, TBM_SETTICFREQ, 10, 0);
  SendMessageW(trackbar, TBM_SETPOS, TRUE, 100);

  Plot plot;
  for (const loopchart::signal::Point& point :
       loopchart::signal::DecodePointData(loopchart::signal::StoredSeries1Data())) {
    plot.samples.push_back(point.y);
  }
  if (const std::optional<int> frames = FramesOption(argc, argv)) plot.frames_left = *frames;
  LineWithDotsPicture picture;
  picture.width = Scaled(kChart.right - kChart.left, dpi);
  picture.height = Scaled(kChart.bottom - kChart.top, dpi);
  picture.plot = Gdiplus::RectF(static_cast<float>(Scaled(kPlot.left, dpi)),
                                static_cast<float>(Scaled(kPlot.top, dpi)),
                                static_cast<float>(Scaled(kPlot.right - kPlot.left, dpi)),
                                static_cast<float>(Scaled(kPlot.bottom - kPlot.top, dpi)));
  picture.line_width = static_cast<float>(dpi) / 96.0f;
  picture.dot_diameter = 3.0f * static_cast<float>(dpi) / 96.0f;
  picture.background = Gdiplus::Color(255, 255, 255, 255);
  picture.line = Gdiplus::Color(255, 68, 102, 163);
  plot.floor = std::make_unique<LineWithDots>(picture);
  PlacePoints(plot);
  plot.floor->Draw();
  const HWND chart = CreateWindowExW(
      0, plot_class.lpszClassName, L"", WS_CHILD | WS_VISIBLE, Scaled(kChart.left, dpi),
      Scaled(kChart.top, dpi), picture.width, picture.height, window, nullptr, instance, &plot);
  if (chart == nullptr || SetTimer(chart, kTickTimer, kTickMilliseconds, nullptr) == 0) return 1;
  ShowWindow(window, SW_SHOW);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DestroyWindow(window);
  plot.floor.reset();
  Gdiplus::GdiplusShutdown(gdiplus);
  return 0;
}
